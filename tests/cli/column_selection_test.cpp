// The Variable Selection options of the command line, through a stand-in analysis that
// declares them and prints the groups it was handed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_run.h"
#include "data/column_selection.h"
#include "data/data_state.h"
#include "numerics/format.h"
#include "shell/analysis_registry.h"

namespace sorvel {
namespace {

// The command name the probe is registered and run under.
constexpr const char* Probe = "selection-probe";

// The kind option (1 to 4, default 3) becomes the ColumnSelectionTest, so it decides which
// selection options are accepted; kind 4 refuses --reference and kind 1 takes one level. Run
// prints "typed values" when there is no selection, and otherwise prints each group as its name
// followed by its values.
TAnalysis ProbeAnalysis() {
  TAnalysis a;
  a.Name = Probe;
  a.Summary = "prints the groups of its Variable Selection";
  a.NeedsData = true;
  a.DataOptional = true;
  a.Options.push_back(WholeOption("kind", "", "3", 1, 4, "test kind"));
  a.ColumnSelectionTest = [](const TOptionValues& o) { return o.Whole("kind"); };
  a.Run = [](const TAnalysisContext& c) {
    TOutcome out;
    auto line = [&](const std::string& text) { out.Report.Lines.push_back({{{text, {}}}}); };
    const TColumnSelection* sel = c.Options.ColumnSelection();
    if (!sel) {
      line("typed values");
      return out;
    }
    TRunInfo ri;
    // TwoSample decides whether one group or two are printed.
    for (int g = 1; g <= (sel->TwoSample ? 2 : 1); ++g) {
      std::string text = SelectedGroupName(*c.Data, *sel, g) + ":";
      for (double x : SelectedGroupValues(*c.Data, *sel, ri, g)) text += " " + FormatGeneral(x);
      line(text);
    }
    return out;
  };
  return a;
}

class CliColumnSelection : public ::testing::Test {
 protected:
  // The probe is added to the shared registry for each test; TearDown removes it and resets the
  // data state so neither the command nor the loaded file reaches another test.
  void SetUp() override {
    AnalysisRegistry().Add(ProbeAnalysis());
    // One file per test: ctest runs this fixture's tests side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file_ = (std::filesystem::temp_directory_path() / ("sorvel_selection_probe_" + test + ".txt"))
                .string();
    // Tab-separated, with empty cells missing: Before is 10, 11, missing, 13 and After is 12,
    // missing, 14, 15. With --exclude-incomplete-pairs rows 2 and 3 drop out, leaving 10 13 and 12
    // 15. "--missing X = 10" turns Before's 10 missing, leaving 11 13.
    std::ofstream(file_) << "Shift\tBefore\tAfter\tLine\n"
                            "Day\t10\t12\t1\nNight\t11\t\t2\nDay\t\t14\t1\nNight\t13\t15\t3\n";
  }
  void TearDown() override {
    AnalysisRegistry().Remove(Probe);
    std::filesystem::remove(file_);
    ResetDataState();
  }
  std::string file_;
};

TEST_F(CliColumnSelection, ChoicesReachTheAnalysisOrAreRefusedByName) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Out, Err;
  };
  // Placeholder for the data file path, replaced with the real path when each case's arguments are
  // built.
  const std::string f = "@FILE@";
  const TCase cases[] = {
      {{}, CliOk, "typed values\n", ""},
      {{f}, CliOk, "typed values\n", ""},
      // clang-format off
      {{f, "--group1", "before", "--group2", "3"}, CliOk, "Before: 10 11 13\nAfter: 12 14 15\n", ""},
      {{f, "--group1", "Before", "--group2", "After", "--exclude-incomplete-pairs"}, CliOk,
       "Before: 10 13\nAfter: 12 15\n", ""},
      {{f, "--group1", "Before", "--group2", "After", "--missing", "X = 10"}, CliOk,
       "Before: 11 13\nAfter: 12 14 15\n", ""},
      // clang-format on
      {{f, "--reference", "Shift", "--data", "Before", "--level1", "Night", "--level2", "1"},
       // clang-format off
       CliOk, "Night: 11 13\nDay: 10\n", ""},
      {{f, "--kind", "1", "--reference", "Line", "--data", "After", "--level1", "1"}, CliOk,
       "1: 12 14\n", ""},
      {{f, "--group1", "Before", "--group2", "Wieght"}, CliUsage, "",
       // clang-format on
       "sorvelstats-cli: --group2: no column 'Wieght'\n"},
      {{f, "--reference", "Shift", "--data", "Before", "--level1", "Day", "--level2", "Evening"},
       // clang-format off
       CliUsage, "", "sorvelstats-cli: --level2: no level 'Evening' in column 'Shift'\n"},
      {{f, "--reference", "Line", "--data", "Before", "--level1", "4", "--level2", "1"}, CliUsage,
       "", "sorvelstats-cli: --level1: no level '4' in column 'Line'\n"},
      {{f, "--kind", "4", "--reference", "Line", "--data", "Before", "--level1", "1", "--level2", "2"},
       CliUsage, "", "sorvelstats-cli: two dependent samples take --group1 and --group2, not --reference\n"},
      // clang-format on
      {{"--group1", "Before"}, CliUsage, "", "sorvelstats-cli: --group1 needs a data file\n"},
      {{"--missing", "X = 0"}, CliUsage, "", "sorvelstats-cli: --missing needs a data file\n"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args{Probe};
    // The probe's name comes first, then the case's arguments with the placeholder replaced; a
    // column is matched regardless of case ("before") or by number ("3" is After), and level "1"
    // here resolves to Day.
    for (const auto& a : c.Args) args.push_back(a == f ? file_ : a);
    const TCliRun r = Cli(args);
    std::string shown;
    for (const auto& a : c.Args) shown += " " + a;
    // Errors must match exactly, including the program prefix and the trailing newline.
    EXPECT_EQ(r.Status, c.Status) << shown << ": " << r.Err;
    EXPECT_EQ(r.Out, c.Out) << shown;
    EXPECT_EQ(r.Err, c.Err) << shown;
  }
}

// Help shows DATAFILE in brackets because the probe sets DataOptional, and it lists every
// selection option with its value word.
TEST_F(CliColumnSelection, HelpListsTheOptionsAndTheOptionalDataFile) {
  const TCliRun r = Cli({Probe, "--help"});
  ASSERT_EQ(r.Status, CliOk);
  EXPECT_NE(r.Out.find("Usage: sorvelstats-cli selection-probe [DATAFILE] [--option value ...]"),
            std::string::npos)
      << r.Out;
  for (const char* o :
       {"--group1 COLUMN", "--group2 COLUMN", "--exclude-incomplete-pairs ", "--reference COLUMN",
        "--data COLUMN", "--level1 TEXT", "--level2 TEXT", "--missing RULE"})
    EXPECT_NE(r.Out.find(o), std::string::npos) << o;
}

}  // namespace
}  // namespace sorvel
