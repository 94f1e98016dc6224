// data-copy reads and writes through the editor's Open and Save: the examples come back
// byte for byte, and a copy of a copy is the copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "cli/data_options.h"
#include "data/data_list.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "shell/analysis_registry.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int RunData(std::vector<std::string> args, std::string* out = nullptr) {
  std::ostringstream o, e;
  int status = RunCli(args, o, e);
  if (out) *out = o.str();
  return status;
}

TEST(DataCommands, CopyKeepsEveryCell) {
  fs::path dir = fs::temp_directory_path() / ("sorvel_data_copy_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path examples = fs::path(SORVEL_SOURCE_DIR) / "examples";
  for (const char* name :
       {"process.sorvel", "fill_weights.sorvel", "defects.sorvel", "heights.dat"}) {
    fs::path in = examples / name, once = dir / "once.dat", twice = dir / "twice.dat";
    ASSERT_EQ(RunData({"data-copy", in.string(), once.string()}), 0) << name;
    ASSERT_EQ(RunData({"data-copy", once.string(), twice.string()}), 0) << name;
    EXPECT_EQ(Bytes(once), Bytes(twice)) << name;
    // The examples are written the way the writer writes, except for heights.dat's comment.
    if (std::string(name) != "heights.dat") {
      EXPECT_EQ(Bytes(in), Bytes(once)) << name;
    }
    std::string infoIn, infoCopy;
    RunData({"data-info", in.string()}, &infoIn);
    RunData({"data-info", once.string()}, &infoCopy);
    EXPECT_EQ(infoIn, infoCopy) << name;
  }
  // --no-names and --no-descriptions leave those lines out.
  fs::path bare = dir / "bare.dat";
  ASSERT_EQ(RunData({"data-copy", (examples / "process.sorvel").string(), bare.string(),
                     "--no-names", "--no-descriptions"}),
            0);
  EXPECT_EQ(Bytes(bare).substr(0, 7), "1\t10.01");
  fs::remove_all(dir);
  ResetDataState();
}

// An OUT ending in .csv is written comma-separated and reads back as the same data set;
// R's file keeps its numbers, missing values and names through both layouts.
TEST(DataCommands, CopyToCsvKeepsTheDataSet) {
  fs::path dir = fs::temp_directory_path() / ("sorvel_data_copy_csv_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path examples = fs::path(SORVEL_SOURCE_DIR) / "examples";
  for (const char* name : {"airquality.csv", "process.sorvel", "defects.sorvel"}) {
    fs::path in = examples / name, csv = dir / "once.csv", again = dir / "twice.csv",
             tab = dir / "tab.dat";
    ASSERT_EQ(RunData({"data-copy", in.string(), csv.string()}), 0) << name;
    ASSERT_EQ(RunData({"data-copy", csv.string(), again.string()}), 0) << name;
    ASSERT_EQ(RunData({"data-copy", csv.string(), tab.string()}), 0) << name;
    EXPECT_EQ(Bytes(csv), Bytes(again)) << name;
    EXPECT_EQ(Bytes(csv).find('\t'), std::string::npos) << name;
    std::string infoIn, infoCsv, infoTab;
    RunData({"data-info", in.string()}, &infoIn);
    RunData({"data-info", csv.string()}, &infoCsv);
    RunData({"data-info", tab.string()}, &infoTab);
    EXPECT_EQ(infoIn, infoCsv) << name;
    EXPECT_EQ(infoIn, infoTab) << name;
  }
  std::string info;
  RunData({"data-info", (examples / "airquality.csv").string()}, &info);
  EXPECT_NE(info.find("Column 2: Ozone\n  Title: \n  LSL: -  Target: -  USL: -\n  Type: numeric\n  "
                      "Valid: 116  Missing: 37"),
            std::string::npos)
      << info;
  fs::remove_all(dir);
  ResetDataState();
}

// Each data command through the registry, as the command line runs it: the data file
// loaded, the data options applied, the options validated, then Run; its outcome carries
// a listing or the data set to write, never a report.
TEST(DataCommands, EachRunsThroughTheRegistry) {
  const std::string lines = std::string(SORVEL_SOURCE_DIR) + "/tests/golden/data-rules/lines.dat";
  const fs::path edits =
      fs::temp_directory_path() / ("sorvel_replay_" + std::to_string(::getpid()) + ".edits");
  std::ofstream(edits) << "set 1 Value 8\ninsert-columns 5 1\n";
  struct {
    std::string Name;
    TOptions Options, Rules;
    std::string Listing;  // start of the listing
    bool Saves;
    std::string SavedTo;
    int Columns, Cases;  // of the data set after the run
  } cases[] = {
      {"data-info", {}, {}, "Cases: 5\nColumns: 4\n\nColumn 1: Line\n", false, "", 4, 5},
      {"data-info", {}, {{"process-if", "Line = 3"}}, "Cases: 5\nColumns: 4\n", false, "", 4, 5},
      {"data-copy", {{"no-names", "1"}}, {}, "", true, "copy.dat", 4, 5},
      {"describe", {{"selected-variables", "Value"}}, {}, "Variable\tValue\n", false, "", 4, 5},
      {"compute-variables-from-sample-data",
       {{"dependent-variable", "Value"}, {"statistic", "mean"}},
       {},
       "",
       true,
       "",
       5,
       5},
      {"transform",
       {{"select-variables-to-transform", "Line"}},
       {{"transform", "log"}},
       "",
       true,
       "",
       5,
       5},
      {"generate-run-numbers", {{"selected-variables", "Line,Shift"}}, {}, "", true, "", 5, 5},
      {"auto-recode-variables",
       {{"recoded-variables", "Line"}, {"save", "r.dat"}},
       {},
       "",
       true,
       "r.dat",
       5,
       5},
      // Weights 1, 3, missing, 0.4 (no case), 2.
      {"weight-cases", {{"weight-cases-by", "Weight"}}, {}, "", true, "", 4, 7},
      {"data-replay", {{"edits", edits.string()}}, {}, "", true, "", 5, 5},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TAnalysis* command = FindCommandLineCommand(c.Name);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->WritesReport);
    ASSERT_TRUE(FileToDataGrid(lines).Ok);
    std::ostringstream err;
    TDataRuleSession session(err);
    ASSERT_EQ(session.Apply(c.Rules), CliOk) << err.str();
    std::vector<std::string> files = {lines};
    if (c.Name == "data-copy") files.push_back("copy.dat");
    std::vector<std::string> warnings;
    const TOutcome o = RunValidated(*command, c.Options, &DataList(), {},
                                    [&](const std::string& w) { warnings.push_back(w); }, nullptr,
                                    {files, &c.Rules});
    ASSERT_EQ(o.Status, TOutcome::TStatus::Ok) << o.Error;
    EXPECT_TRUE(o.Report.Empty());
    EXPECT_EQ(o.Listing.substr(0, c.Listing.size()), c.Listing);
    ASSERT_EQ(o.Save.has_value(), c.Saves);
    if (c.Saves) {
      EXPECT_EQ(o.Save->Data, &DataList());
      EXPECT_EQ(o.Save->Path, c.SavedTo);
    }
    EXPECT_EQ(DataList().MaxCol(), c.Columns);
    EXPECT_EQ(DataList().Ncount, c.Cases);
    covered.insert(c.Name);
  }
  std::set<std::string> registered;
  for (const TAnalysis& a : DataCommands().All()) registered.insert(a.Name);
  EXPECT_EQ(covered, registered);
  fs::remove(edits);
  ResetDataState();
}

// What a data command changes goes out as Save writes it: to standard output, or to
// --save OUT with the report lines on standard output.
TEST(DataCommands, TheChangedDataSetIsWrittenWhereAsked) {
  const std::string lines = std::string(SORVEL_SOURCE_DIR) + "/tests/golden/data-rules/lines.dat";
  std::string out;
  ASSERT_EQ(RunData({"auto-recode-variables", lines, "--recoded-variables", "Line"}, &out), 0);
  EXPECT_EQ(out.rfind("Line\tShift\tWeight\tValue\tLine_R\r\n", 0), 0u) << out;
  fs::path saved =
      fs::temp_directory_path() / ("sorvel_across_" + std::to_string(::getpid()) + ".dat");
  ASSERT_EQ(
      RunData({"compute-variables-from-sample-data", lines, "--across-rows", "--selected-variables",
               "Line,Shift", "--statistics", "count", "--save", saved.string()},
              &out),
      0);
  EXPECT_EQ(out.rfind("Count1 added to Data Editor\n", 0), 0u) << out;
  EXPECT_EQ(Bytes(saved).rfind("Line\tShift\tWeight\tValue\tCount1\r\n", 0), 0u);
  fs::remove(saved);
  ResetDataState();
}

// data-replay writes the edited data set to --save OUT only: never over FILE unless --save
// names it, and nothing at all when a step fails.
TEST(DataCommands, ReplayWritesOnlyWhereAsked) {
  const fs::path golden = fs::path(SORVEL_SOURCE_DIR) / "tests/golden/data-replay";
  const fs::path dir = fs::temp_directory_path() / ("sorvel_replay_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "scores.dat", out = dir / "clean.dat";
  fs::copy_file(golden / "scores.dat", file);
  const std::string original = Bytes(file), cleaned = Bytes(golden / "cleanup.txt");
  const std::string cleanup = (golden / "cleanup.edits").string();

  EXPECT_EQ(RunData({"data-replay", file.string(), "--edits", cleanup, "--save", out.string()}), 0);
  EXPECT_EQ(Bytes(out), cleaned);
  EXPECT_EQ(Bytes(file), original);

  fs::remove(out);
  std::ostringstream o, e;
  EXPECT_EQ(RunCli({"data-replay", file.string(), "--edits", (golden / "bad-row.edits").string(),
                    "--save", out.string()},
                   o, e),
            CliRefused);
  EXPECT_EQ(e.str(), "line 2: row 9 is past the last case (4)\n");
  EXPECT_EQ(o.str(), "");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(Bytes(file), original);

  // A file that cannot be read is a file fault, as for the data file.
  const fs::path pastes = dir / "pastes.edits";
  std::ofstream(pastes) << "set 1 1 x\npaste 1 1 nowhere.txt\n";
  for (const fs::path& edits : {dir / "nowhere.edits", pastes}) {
    std::ostringstream o2, e2;
    EXPECT_EQ(
        RunCli({"data-replay", file.string(), "--edits", edits.string(), "--save", out.string()},
               o2, e2),
        CliFileError)
        << edits;
    EXPECT_EQ(e2.str().rfind("sorvelstats-cli: ", 0), 0u) << e2.str();
    EXPECT_NE(e2.str().find("cannot read '"), std::string::npos) << e2.str();
    EXPECT_FALSE(fs::exists(out));
  }

  EXPECT_EQ(RunData({"data-replay", file.string(), "--edits", cleanup, "--save", file.string()}),
            0);
  EXPECT_EQ(Bytes(file), cleaned);
  fs::remove_all(dir);
  ResetDataState();
}

}  // namespace
}  // namespace sorvel
