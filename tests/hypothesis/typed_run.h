// Runs one registered analysis that reads no data set on option texts, as the window
// and the command line do, and gives its report as plain text.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "output/report_text.h"

namespace sorvel {

struct TTypedRun {
  TOutcome Outcome;
  std::string Report;
  std::string Warning;
};

inline TTypedRun RunTyped(const TAnalysis& analysis, const TOptions& options) {
  TAnalysisRegistry registry;
  registry.Add(analysis);
  TTypedRun run;
  run.Outcome = RunValidated(registry.All().front(), options, nullptr, {},
                             [&](const std::string& w) { run.Warning = w; });
  run.Report = ReportPlainText(run.Outcome.Report);
  return run;
}

}  // namespace sorvel
