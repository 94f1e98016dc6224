// Two analyses that share none of the program's common records (the A_Array, the run
// information, the statistics record) run on two threads at once, each with settings of
// its own, and give what each gives alone: the core reads the snapshot its context
// carries, not the program's settings, and keeps its scratch (the report being written,
// StatError, the run tests' codes, cached tables) per thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis.h"
#include "distributions/power_curves.h"
#include "numerics/format.h"
#include "output/report_text.h"
#include "quality/control_test_selection.h"
#include "shell/analysis_registry.h"

using namespace sorvel;

namespace {

// The report's text and, when there is one, the chart's colouring and every series' values.
std::string RunText(const TAnalysis& analysis, const TOptions& options, const TDataRules& rules,
                    const TAnalysisSettings& settings) {
  const TOutcome out = RunValidated(analysis, options, nullptr, rules, settings, {}, {});
  std::string text = out.Error + ReportPlainText(out.Report);
  if (out.Chart) {
    text += out.Chart->BlackWhite ? "[black and white]\n" : "[colour]\n";
    for (const TChartSeries& s : out.Chart->Series) {
      text += s.Title + ':';
      for (double y : s.Y) text += ' ' + FormatGeneral(y, 17);
      text += '\n';
    }
  }
  return text;
}

TEST(ReentrantRuns, TwoThreadsWithTheirOwnSettingsGiveWhatEachGivesAlone) {
  // As registered (the registry adds the decimals option).
  const TAnalysis& power = *AnalysisRegistry().Find(PowerCurvesCommand);
  const TAnalysis& tests = *AnalysisRegistry().Find(ControlTestSelectionCommand);
  const TOptions powerOptions{{"mean", "10"}, {"std-err", "2"}, {"critical-value", "15"}};
  const TOptions testOptions{{"standard", "1,2,7"}};
  const TDataRules rules = CurrentDataRules();

  TAnalysisSettings mono;
  mono.BlackWhite = true;
  mono.Confidence = 0.90;
  TAnalysisSettings longRun;
  longRun.Confidence = 0.99;
  longRun.ControlTests.TestParam[2] = 11;  // run of 11 above or below the centre line
  longRun.ControlTests.TestParam[7] = 3;   // zone rule 1: 3 of 4
  longRun.ControlTests.TestWindow[7] = 4;

  const std::string powerAlone = RunText(power, powerOptions, rules, mono);
  const std::string testsAlone = RunText(tests, testOptions, rules, longRun);
  // The settings reach the runs: each differs from the run with the built-in settings.
  ASSERT_NE(powerAlone, RunText(power, powerOptions, rules, {}));
  ASSERT_NE(testsAlone, RunText(tests, testOptions, rules, {}));
  EXPECT_NE(powerAlone.find("[black and white]"), std::string::npos) << powerAlone;
  EXPECT_NE(testsAlone.find("Run: 11 Consecutive"), std::string::npos) << testsAlone;
  EXPECT_NE(testsAlone.find("Zone Rule 1: 3 of 4"), std::string::npos) << testsAlone;

  // Many runs each, both threads let go at once, so that their reports, tables and codes
  // overlap in time.
  constexpr int Runs = 400;
  std::vector<std::string> powerRuns(Runs), testRuns(Runs);
  std::atomic<int> ready{0};
  auto together = [&ready] {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
  };
  std::thread a([&] {
    together();
    for (auto& r : powerRuns) r = RunText(power, powerOptions, rules, mono);
  });
  std::thread b([&] {
    together();
    for (auto& r : testRuns) r = RunText(tests, testOptions, rules, longRun);
  });
  a.join();
  b.join();
  for (int i = 0; i < Runs; ++i) {
    EXPECT_EQ(powerRuns[static_cast<std::size_t>(i)], powerAlone) << "power curves, run " << i;
    EXPECT_EQ(testRuns[static_cast<std::size_t>(i)], testsAlone) << "control tests, run " << i;
  }
}

}  // namespace
