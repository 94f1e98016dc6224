/*
 * Fills a TAnalysisSettings from the shared confidence level, the chart black-and-white flag, the
 * report title and the control-test settings.
 */
#include "shell/program_settings.h"

#include "numerics/intervals.h"
#include "output/chart.h"
#include "quality/control_tests.h"

namespace sorvel {

TAnalysisSettings ProgramAnalysisSettings() {
  TAnalysisSettings s;
  s.Confidence = SharedConfI().conf;
  s.BlackWhite = ChartBlackWhite();
  s.ReportTitle = SharedReportTitle();
  s.ControlTests = ControlTestSettings();
  return s;
}

}  // namespace sorvel
