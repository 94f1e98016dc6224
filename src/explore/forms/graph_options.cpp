/*
 * Helpers for the graph windows' command options. GraphWindowOptions adds the shared title and
 * chart colour flag to a copy of the caller's selection, ChoiceText finds a choice's text by its
 * code in the registered command, and GraphWindowCommandLine gives a command line only for windows
 * that replay.
 */
#include "explore/forms/graph_options.h"

#include "output/chart.h"
#include "shell/analysis_registry.h"
#include "ui/analysis_window.h"

namespace sorvel {

TOptions GraphWindowOptions(const std::optional<TOptions>& selection) {
  TOptions o = selection.value_or(TOptions{});
  // The windows draw with the shared title, which the caller's title box writes.
  o["title"] = SharedReportTitle();
  o["black-white"] = FlagText(ChartBlackWhite());
  return o;
}

std::string FlagText(bool on) { return on ? "1" : "0"; }

std::string ChoiceText(const std::string& command, const std::string& option, int code) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  const TOptionSpec* spec = analysis ? analysis->FindOption(option) : nullptr;
  if (!spec) return {};
  for (const TChoice& c : spec->Choices)
    if (c.Code == code) return c.Value;
  return {};
}

std::string GraphWindowCommandLine(const std::string& command, bool replays,
                                   const TOptions& options) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  // An unregistered command also gives an empty line.
  if (!replays || !analysis) return {};
  return WindowCommandLine(*analysis, options, true);
}

}  // namespace sorvel
