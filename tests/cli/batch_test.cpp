// sorvelstats-cli batch: the list read as a shell would, each line run as its own command
// line would run, one document, and a failed line never reported as success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/batch.h"
#include "cli_run.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// Each case pairs a line with the words SplitShellWords must give: spaces and tabs separate words,
// single quotes keep text exactly, double quotes still let a backslash escape a quote, a bare
// backslash escapes the next character, '' is an empty word, and # opens a comment only at the
// start of a word, so "b#c" stays whole. In "'it'\''s" the quoted 'it', the escaped quote and 's'
// join into one word, it's.
TEST(BatchWords, SplitsAsAShellDoes) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Words;
  };
  // clang-format off
  const TCase cases[] = {
      {"a  b\tc", {"a", "b", "c"}},
      {"x --process-if 'A > 2' --title \"Week \\\"3\\\"\"", {"x", "--process-if", "A > 2", "--title", "Week \"3\""}},
      {"a 'it'\\''s' b", {"a", "it's", "b"}},
      {"a\\ b c", {"a b", "c"}},
      {"a '' b", {"a", "", "b"}},
      {"a # the rest", {"a"}},
      {"a b#c", {"a", "b#c"}},
      {"# all of it", {}},
      {"\"$HOME\"", {"$HOME"}},  // no expansion: the words are taken as written
  };
  // clang-format on
  for (const TCase& c : cases) {
    // Fresh vectors for each case, so words left from an earlier case cannot make a later one
    // pass.
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(SplitShellWords(c.Line, words, error)) << c.Line;
    EXPECT_EQ(words, c.Words) << c.Line;
  }
  std::vector<std::string> words;
  std::string error;
  // An unclosed quote makes the split fail, and the error names which kind of quote was left open.
  EXPECT_FALSE(SplitShellWords("a 'b c", words, error));
  EXPECT_EQ(error, "a quote (') is not closed");
  EXPECT_FALSE(SplitShellWords("a \"b c", words, error));
  EXPECT_EQ(error, "a quote (\") is not closed");
}

TEST(BatchWords, ReadsTheLinesOfAFile) {
  std::istringstream in(
      "# monthly report\n"
      "\n"
      "sorvelstats-cli descriptive-statistics a.csv \\\n"
      "  --decimals 2\r\n"
      "   # indented comment\n"
      "/usr/bin/sorvelstats-cli explore b.csv\n"
      "x 'open\n"
      "sorvelstats-cli\n");
  const std::vector<TBatchLine> lines = ReadBatchLines(in);
  // Four entries: the comment lines, including the indented one, and the blank line give none,
  // while the two lines with errors still count.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[0].Words,
            (std::vector<std::string>{"descriptive-statistics", "a.csv", "--decimals", "2"}));
  EXPECT_EQ(lines[1].Number, 6);
  EXPECT_EQ(lines[1].Words, (std::vector<std::string>{"explore", "b.csv"}));
  EXPECT_EQ(lines[2].Number, 7);
  EXPECT_EQ(lines[2].Error, "a quote (') is not closed");
  EXPECT_EQ(lines[3].Error, "the line names no command");
}

// A list in a folder of its own beside a copy of the example data, run from elsewhere.
class BatchRun : public ::testing::Test {
 protected:
  // The folder is named after the test so tests in this fixture never share files, and it is
  // emptied first so leftovers from an earlier run cannot change the result.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("sorvel-batch-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(SORVEL_SOURCE_DIR) / "examples/process.sorvel",
                  folder_ / "process.sorvel");
    // Direct runs use this absolute path; the lists name only "process.sorvel", which is found
    // through the copy beside the list.
    data_ = (fs::path(SORVEL_SOURCE_DIR) / "examples/process.sorvel").string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Writes in binary so line endings reach the batch reader exactly as given; the default name is
  // the one the failure message at the check below quotes.
  std::string List(const std::string& text, const std::string& name = "month.batch") {
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path folder_;
  std::string data_;
};

TEST_F(BatchRun, EachLineAsItsOwnRunAndTheFailureInTheDocument) {
  const std::string list = List(
      "# two analyses and one that is refused\n"
      "descriptive-statistics process.sorvel --columns diameter,2 --decimals 2\n"
      "descriptive-statistics process.sorvel --decimals 12\n"
      "sorvelstats-cli variables-control-charts process.sorvel --chart-variables Diameter "
      "--sample-variable Subgroup\n");
  // The same three commands run alone give the text each entry must match in the batch document.
  const TCliRun first =
      Cli({"descriptive-statistics", data_, "--columns", "diameter,2", "--decimals", "2"});
  const TCliRun failing = Cli({"descriptive-statistics", data_, "--decimals", "12"});
  const TCliRun third = Cli({"variables-control-charts", data_, "--chart-variables", "Diameter",
                             "--sample-variable", "Subgroup"});
  // Checking these statuses first ensures the batch comparisons below test a real success, a real
  // refusal and a real success.
  ASSERT_EQ(first.Status, CliOk) << first.Err;
  ASSERT_EQ(failing.Status, CliRefused);
  ASSERT_EQ(third.Status, CliOk) << third.Err;

  const TCliRun batch = Cli({"batch", list});
  // the first failure's status, at the end, after every line ran
  EXPECT_EQ(batch.Status, CliRefused);
  // The failure names the list file and its own line number, 3 counting the comment line, then the
  // refusal text on the next line.
  EXPECT_NE(batch.Err.find("month.batch, line 3 failed (exit 1):\nDecimals must be from 0 to 9!"),
            std::string::npos)
      << batch.Err;
  // each report whole, in order, as its own run prints it; the refusal as its own run says it
  const std::size_t a = batch.Out.find(first.Out);
  // In the document a refusal appears as "Error: " followed by what the direct run wrote to
  // standard error.
  const std::size_t b = batch.Out.find("Error: " + failing.Err);
  const std::size_t c = batch.Out.find(third.Out);
  ASSERT_NE(a, std::string::npos) << batch.Out;
  ASSERT_NE(b, std::string::npos) << batch.Out;
  ASSERT_NE(c, std::string::npos) << batch.Out;
  // Position order proves the entries appear in the order of the list's lines.
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(batch.Out.find("3 entries, 1 failed"), std::string::npos);
  EXPECT_NE(batch.Out.find("1. Descriptive Statistics"), std::string::npos);
  // The echoed command line is the line as written in the list, with the relative file name and
  // without the program path.
  EXPECT_NE(batch.Out.find("Command line: sorvelstats-cli descriptive-statistics process.sorvel "
                           "--columns diameter,2 --decimals 2"),
            std::string::npos);

  // Markdown and HTML hold the same entries (their numbers are checked against the text
  // reports by tests/golden/documents.py)
  const TCliRun md = Cli({"batch", list, "--format", "md"});
  // Markdown and HTML return the same first-failure status as text output.
  EXPECT_EQ(md.Status, CliRefused);
  // Entry 2 is the refused line, yet it still gets its numbered heading.
  EXPECT_NE(md.Out.find("## 2. Descriptive Statistics"), std::string::npos);
  EXPECT_NE(md.Out.find("Decimals must be from 0 to 9!"), std::string::npos);
  const TCliRun html = Cli({"batch", list, "--format=html"});
  EXPECT_EQ(html.Status, CliRefused);
  EXPECT_NE(html.Out.find("<b>Error:</b> Decimals must be from 0 to 9!"), std::string::npos);
  EXPECT_NE(html.Out.find("<h2"), std::string::npos);
}

// With --output the document goes to the file and nothing to standard output; the summary uses the
// singular "1 entry".
TEST_F(BatchRun, AllLinesRunGiveSuccessAndAFile) {
  const std::string list = List("descriptive-statistics process.sorvel --columns diameter\n");
  const std::string out = (folder_ / "report.html").string();
  const TCliRun batch = Cli({"batch", list, "--format", "html", "--output", out});
  EXPECT_EQ(batch.Status, CliOk) << batch.Err;
  EXPECT_TRUE(batch.Out.empty());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("1 entry</p>"), std::string::npos);
  // No file with the ".part" suffix may remain beside the finished output.
  EXPECT_FALSE(fs::exists(out + ".part"));
}

// Each bad line is followed by a good one: the batch status is the bad line's kind (usage or file
// error), its message goes into the document rather than standard error, and the good line still
// runs as entry 2.
TEST_F(BatchRun, LinesThatCannotRun) {
  struct TCase {
    const char* Line;
    int Status;
    const char* Error;
  };
  // clang-format off
  const TCase cases[] = {
      {"no-such-command x", CliUsage, "sorvelstats-cli: unknown command 'no-such-command' (sorvelstats-cli --list shows the commands)"},
      {"batch other.batch", CliUsage, "sorvelstats-cli: a batch file cannot run batch"},
      {"data-info process.sorvel", CliUsage, "sorvelstats-cli: 'data-info' writes no report; a batch runs analyses"},
      {"descriptive-statistics process.sorvel --output x.txt", CliUsage, "sorvelstats-cli: --output is not taken in a batch file: the batch writes one document"},
      {"descriptive-statistics process.sorvel --format html", CliUsage, "sorvelstats-cli: --format is not taken in a batch file: the batch writes one document"},
      {"descriptive-statistics 'process.sorvel", CliUsage, "sorvelstats-cli: a quote (') is not closed"},
      {"descriptive-statistics missing.sorvel", CliFileError, "missing.sorvel"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    // List rewrites month.batch on each pass, so each case runs on its own two-line list.
    const std::string list =
        List(std::string(c.Line) + "\ndescriptive-statistics process.sorvel\n");
    const TCliRun batch = Cli({"batch", list});
    EXPECT_EQ(batch.Status, c.Status) << c.Line << '\n' << batch.Err;
    EXPECT_NE(batch.Out.find(c.Error), std::string::npos) << c.Line << '\n' << batch.Out;
    // the line after it still ran
    EXPECT_NE(batch.Out.find("2. Descriptive Statistics"), std::string::npos) << c.Line;
    EXPECT_NE(batch.Out.find("2 entries, 1 failed"), std::string::npos) << c.Line;
  }
}

// These faults stop the batch before any line runs: the status and message go to standard error
// and the document is never started, so standard output stays empty.
TEST_F(BatchRun, RefusedBeforeAnyLineRuns) {
  const std::string list = List("descriptive-statistics process.sorvel\n");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Error;
  };
  // clang-format off
  const std::vector<TCase> cases = {
      {{"batch"}, CliUsage, "sorvelstats-cli: batch needs a FILE of command lines\n"},
      {{"batch", list, "--format", "rtf"}, CliUsage, "sorvelstats-cli: batch --format takes text, html, md, pdf or odt\n"},
      {{"batch", list, "--format", "pdf"}, CliUsage, "sorvelstats-cli: --format pdf writes a file: give it with --output FILE\n"},
      {{"batch", list, "--decimals", "2"}, CliUsage, "sorvelstats-cli: batch has no option '--decimals' (sorvelstats-cli batch --help lists them)\n"},
      {{"batch", (folder_ / "none.batch").string()}, CliFileError, "cannot read"},
      {{"batch", list, "--output", (folder_ / "no/such/x.txt").string()}, CliFileError, "no such folder"},
      {{"batch", List("# only a comment\n\n", "empty.batch")}, CliUsage, "holds no command lines"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    // Each case is checked by substring, so a file error need only contain "cannot read" or "no
    // such folder" rather than the full path.
    const TCliRun batch = Cli(c.Args);
    EXPECT_EQ(batch.Status, c.Status) << batch.Err;
    EXPECT_NE(batch.Err.find(c.Error), std::string::npos) << batch.Err;
    EXPECT_TRUE(batch.Out.empty());
  }
  // this program is built without the Qt writers
  const TCliRun odt =
      Cli({"batch", list, "--format", "odt", "--output", (folder_ / "x.odt").string()});
  // Even with --output given, odt is a usage error here, not a file error.
  EXPECT_EQ(odt.Status, CliUsage);
  EXPECT_EQ(odt.Err, "sorvelstats-cli: this build has no Qt, so --format odt is not available\n");
}

}  // namespace
}  // namespace sorvel
