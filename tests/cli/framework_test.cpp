// The command line over the analysis registry: typed options validated as the window
// validates them, output places checked before any work, the list of commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_run.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "hypothesis/nonparametric.h"
#include "numerics/picture.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// Splits one line of the --list output on tab characters. An empty field between two tabs is kept.
// A tab at the very end gives no empty last field, because getline stops at the end of the stream.
// The list test relies on this count being exactly five.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream s(line);
  for (std::string x; std::getline(s, x, '\t');) f.push_back(x);
  return f;
}

// Every command, analysis or data command, goes through one parse and one check: a fault
// of the command line is a usage error (2) told by the program, a refusal of the input is
// the window's message (1), a file that cannot be read is 3.
TEST(CliOptions, RefusalsAreTheWindowsMessagesAndUsageFaultsAreTold) {
  // Built from SORVEL_SOURCE_DIR so the golden data file is found in the source tree whatever the
  // working directory is. The cases that get past the usage check need a file that really opens.
  const std::string lines = std::string(SORVEL_SOURCE_DIR) + "/tests/golden/data-rules/lines.dat";
  // Err is compared only as a prefix of standard error. A case can give the whole message with its
  // newline, or just the start of a long usage text or of an operating-system message. Status uses
  // the named codes from the comment above: refused 1, usage 2, file 3.
  struct {
    std::vector<std::string> Args;
    int Status;
    std::string Err;  // start of standard error
  } cases[] = {
      {{"test-statistics", "--value", "2,5"}, CliRefused, "'2,5' is not a valid number!\n"},
      {{"test-statistics", "--distribution", "t", "--value", "2", "--df", "1,0"},
       CliRefused,
       "'1,0' is not a valid number!\n"},
      {{"test-statistics", "--decimals", "12"}, CliRefused, "Decimals must be from 0 to 9!\n"},
      {{"test-statistics", "--decimals", "x"}, CliRefused, "'x' is not a whole number!\n"},
      {{"test-statistics", "--tails", "both"},
       CliUsage,
       "sorvelstats-cli: 'both' is not a choice of --tails (two|lower|upper)\n"},
      {{"test-statistics", "--colour", "red"},
       CliUsage,
       "sorvelstats-cli: test-statistics has no option '--colour'"},
      {{"test-statistics", "--value"},
       CliUsage,
       "sorvelstats-cli: the option '--value' needs a value\n"},
      {{"test-statistics", "--format", "docx"},
       CliUsage,
       "sorvelstats-cli: --format takes text, rtf, html, md, pdf or odt\n"},
      {{"test-statistics", "--format", "pdf"},
       CliUsage,
       "sorvelstats-cli: --format pdf writes a file: give it with --output FILE\n"},
      {{"test-statistics", "--format", "odt", "--output", "r.odt"},
       CliUsage,
       "sorvelstats-cli: this build has no Qt, so --format odt is not available\n"},
      {{"test-statistics", "--chart-size", "10x10"},
       CliUsage,
       "sorvelstats-cli: --chart-size takes WIDTHxHEIGHT"},
      {{"test-statistics", "--sheet", "2"},
       CliUsage,
       "sorvelstats-cli: test-statistics has no option '--sheet'"},
      {{"test-statistics", "extra.dat"}, CliUsage, "sorvelstats-cli: unexpected argument"},
      {{"about"}, CliUsage, "sorvelstats-cli: the command 'about' (Help > About...) only opens"},
      {{"descriptive-statistics"},
       CliUsage,
       "sorvelstats-cli: descriptive-statistics needs a data file\n"},
      {{"descriptive-statistics", "/no/such/file.dat"}, CliFileError, "sorvelstats-cli: "},
      {{"descriptive-statistics", "x.dat", "--chart", "x.png"},
       CliUsage,
       "sorvelstats-cli: descriptive-statistics draws no chart\n"},
      {{"descriptive-statistics", lines, "--missing"},
       CliUsage,
       "sorvelstats-cli: the option '--missing' needs a value\n"},
      // The data commands: their files and required options, else their usage line.
      {{"data-copy", lines},
       CliUsage,
       "Usage: sorvelstats-cli data-copy IN OUT [--no-names] [--no-descriptions]\n"},
      {{"data-copy", lines, "a.dat", "b.dat"}, CliUsage, "Usage: sorvelstats-cli data-copy IN OUT"},
      {{"data-copy", lines, "out.dat", "--missing", "X = 1"},
       CliUsage,
       "sorvelstats-cli: data-copy has no option '--missing'"},
      {{"data-info", "--bogus", "x.dat"},
       CliUsage,
       "sorvelstats-cli: data-info has no option '--bogus'"},
      {{"data-info", lines, "--output", "x.txt"},
       CliUsage,
       "sorvelstats-cli: data-info has no option '--output'"},
      {{"describe", lines},
       CliUsage,
       "Usage: sorvelstats-cli describe FILE --selected-variables COLUMNS [--by COLUMN]"},
      {{"describe", lines, "--selected-variables", "Value", "--conf", "100"},
       CliUsage,
       "sorvelstats-cli: --conf takes a percentage between 0 and 100, not '100'\n"},
      {{"transform", lines, "--select-variables-to-transform", "Value"},
       CliUsage,
       "sorvelstats-cli: transform needs --transform\n"},
      {{"transform", lines, "--select-variables-to-transform", "Value", "--transform", "log",
        "--mode", "replace"},
       CliUsage,
       "sorvelstats-cli: --mode takes add-new-variable or modify-existing-variable\n"},
      {{"weight-cases", lines, "--weight-cases-by", "Line,Shift"},
       CliUsage,
       "sorvelstats-cli: --weight-cases-by takes one column\n"},
      {{"compute-variables-from-sample-data", lines, "--statistic", "mean"},
       CliUsage,
       "sorvelstats-cli: compute-variables-from-sample-data needs --statistic and "
       "--dependent-variable\n"},
      {{"compute-variables-from-sample-data", lines, "--dependent-variable", "Value", "--statistic",
        "mean", "--subgroups-per-run", "0"},
       CliUsage,
       "sorvelstats-cli: --subgroups-per-run takes a positive whole number, not '0'\n"},
      {{"data-info", "/no/such/file.dat"}, CliFileError, "sorvelstats-cli: "},
  };
  // Each case goes through the whole command line, parse and check included. A usage fault, a
  // refusal or an unreadable file must print nothing on standard output.
  for (const auto& c : cases) {
    TCliRun r = Cli(c.Args);
    // Many cases share a command, so the trace adds the last argument to tell them apart. For
    // example, "test-statistics 12" marks the decimals case.
    SCOPED_TRACE(c.Args[0] + " " + (c.Args.size() > 1 ? c.Args.back() : ""));
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    // substr(0, n) returns the whole string when standard error is shorter than the expected text.
    // A short or empty message then fails the comparison instead of reading past the end.
    EXPECT_EQ(r.Err.substr(0, c.Err.size()), c.Err);
    EXPECT_EQ(r.Out, "");
  }
  // The cases that name lines.dat can load it into the shared data state. Clearing that state
  // keeps the later tests in this binary from starting with its columns.
  ResetDataState();
}

// A load that cannot transform (LN of 0 and -99) comes back in the analysis's outcome: the
// analysis leaves the editor's transformation alone and shows nothing; the front end that
// ran under the editor's rules warns once and switches it off, and the command line says it
// once on standard error.
TEST(CliTransformError, TheOutcomeCarriesItAndTheFrontEndSwitchesTheTransformOff) {
  // The same golden file holds the values that the log transform cannot take (LN of 0 and -99).
  const std::string lines = std::string(SORVEL_SOURCE_DIR) + "/tests/golden/data-rules/lines.dat";
  // The message of the general load path. The two nonparametric commands below report with
  // NPTransformErrorText instead, so each case carries its own expected start.
  const std::string loadError = "Transform Error - Turning Off Transform!";
  struct {
    std::vector<std::string> Args;  // command, then options (the file goes after the command)
    std::string Message;            // the warning, or the start of it
  } cases[] = {
      {{"describe", "--selected-variables", "Value"}, loadError},
      {{"compute-variables-from-sample-data", "--dependent-variable", "Value", "--statistic",
        "mean"},
       loadError},
      {{"crosstabs", "--rows", "Shift", "--cols", "Value"}, loadError},
      {{"variables-control-charts", "--chart-variables", "Value"}, loadError},
      {{"nonparametric-tests", "--group1", "Value", "--group2", "Line"}, NPTransformErrorText},
      {{"oneway-anova", "--measure", "Value", "--groups", "Shift", "--type", "kruskal-wallis"},
       NPTransformErrorText},
  };
  // Read once, in binary, so that each pass can reload byte-identical text through LoadText after
  // the state was reset.
  std::ifstream file(lines, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  // Counts occurrences, overlapping ones included, because each search restarts one character
  // after the last hit. For example, "aa" in "aaa" counts 2. The command-line check below needs
  // exactly 1.
  auto count = [](const std::string& in, const std::string& what) {
    int n = 0;
    for (auto at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    // The analysis must be reachable from the command line. The ASSERT stops this case before a
    // null would be dereferenced.
    const TAnalysis* analysis = FindCommandLineCommand(c.Args[0]);
    ASSERT_NE(analysis, nullptr);
    TOptions options;
    // Turns the flag/value pairs after the command name into options without their leading "--".
    // For example, {"describe", "--selected-variables", "Value"} gives
    // options["selected-variables"] = "Value". The bound k + 1 < size drops a trailing flag that
    // has no value.
    for (std::size_t k = 1; k + 1 < c.Args.size(); k += 2)
      options[c.Args[k].substr(2)] = c.Args[k + 1];
    // The false pass runs with a snapshot of the rules, as a window would. The true pass runs
    // under the editor's live rules, as the front end does. Only the true pass may change
    // TransformRec.
    for (const bool frontEnd : {false, true}) {
      // Reloaded on each pass because the end of the previous pass cleared both the data and the
      // rules.
      test::LoadText(text);
      std::vector<std::string> shown, warned;
      // Anything the data layer would show to the user lands in shown. The transform error must
      // travel only through the outcome and the warn callback, so shown has to stay empty.
      SetDataMessageHandler([&](const std::string& m) { shown.push_back(m); });
      std::string error;
      // Switches the log transform on before the run, so loading the column meets values it cannot
      // transform. The false argument and the text arguments go straight to SetTransform and are
      // not examined here.
      ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error)) << error;
      auto warn = [&](const std::string& w) { warned.push_back(w); };
      // The rules as given (a window's snapshot), or the editor's rules as they stand.
      const TOutcome o = frontEnd ? RunValidated(*analysis, options, &DataList(), {}, warn)
                                  : RunValidated(*analysis, options, &DataList(),
                                                 CurrentDataRules(), {}, {}, warn);
      // rfind with position 0 only matches at the start, so this checks that TransformError begins
      // with the expected message.
      EXPECT_EQ(o.TransformError.rfind(c.Message, 0), 0u) << o.TransformError;
      // Exactly one warning per run, and it is the same text the outcome carries. A second warning
      // from the load path would fail here.
      ASSERT_EQ(warned.size(), 1u);
      EXPECT_EQ(warned[0], o.TransformError);
      EXPECT_TRUE(shown.empty());
      // Only the front-end pass may turn the editor's transformation off. The snapshot pass must
      // leave TransformLog in place.
      EXPECT_EQ(TransformRec.no, frontEnd ? TransformNone : TransformLog);
      // Both resets are needed before the next pass calls SetTransform and LoadText again.
      // Otherwise the front-end pass would start with the transform already off.
      ResetDataRules();
      ResetDataState();
    }
    // The command-line form needs the data file right after the command and the transform given as
    // an option. Its standard error must name the failure exactly once.
    std::vector<std::string> args = c.Args;
    args.insert(args.begin() + 1, lines);
    args.insert(args.end(), {"--transform", "log"});
    const TCliRun run = Cli(args);
    EXPECT_EQ(count(run.Err, c.Message), 1) << run.Err;
  }
}

// The picture saver is replaced by one that always succeeds, so only the folder check can fail.
// The run must end with the file code, print nothing on standard output and name the missing
// folder on standard error. This shows the places are checked before any report or chart is
// produced.
TEST(CliOptions, OutputPlacesAreCheckedBeforeTheReportIsWritten) {
  SetPictureSaver([](const TGraphicToSave&, const std::string&, std::string&) { return true; });
  for (std::vector<std::string> args :
       {std::vector<std::string>{"test-statistics", "--chart", "/no/such/folder/z.png"},
        std::vector<std::string>{"test-statistics", "--output", "/no/such/folder/z.txt"}}) {
    TCliRun r = Cli(args);
    EXPECT_EQ(r.Status, CliFileError);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("no such folder"), std::string::npos) << r.Err;
  }
  // Puts the picture saver back to none so later tests get the default behaviour.
  SetPictureSaver(nullptr);
}

// --list prints one tab-separated line per command with five fields. Field 0 is the name, field 2
// the title, field 3 is available or not-built, and field 4 is command-line or window-only. Each
// line is checked against the shell's own answers.
TEST(CliList, EveryCommandWithItsStateAndWhereItRuns) {
  TCliRun r = Cli({"--list"});
  ASSERT_EQ(r.Status, CliOk);
  std::stringstream lines(r.Out);
  std::map<std::string, std::vector<std::string>> byName;
  for (std::string line; std::getline(lines, line);) {
    auto f = Fields(line);
    ASSERT_EQ(f.size(), 5u) << line;
    byName[f[0]] = f;
    const bool available = f[3] == "available";
    EXPECT_TRUE(available || f[3] == "not-built") << line;
    // Only names that FindCommand knows are compared with IsCommandAvailable. The other names need
    // only one of the two valid states.
    if (FindCommand(f[0])) {
      EXPECT_EQ(available, IsCommandAvailable(f[0]));
    }
    EXPECT_EQ(f[4] == "command-line", RunsFromCommandLine(f[0])) << line;
  }
  EXPECT_EQ(byName["test-statistics"][4], "command-line");
  EXPECT_EQ(byName["about"][3], "available");
  EXPECT_EQ(byName["process-if"][3], "available");  // File > Process If is built
  EXPECT_EQ(byName["about"][4], "window-only");
  EXPECT_EQ(byName["omega-squared"][3], "available");
  EXPECT_EQ(byName["omega-squared"][4], "command-line");
  EXPECT_EQ(byName["data-info"][4], "command-line");
  EXPECT_EQ(byName["data-copy"][4], "command-line");
  for (const char* data :
       {"transform", "generate-run-numbers", "auto-recode-variables", "weight-cases"})
    EXPECT_EQ(byName[data][4], "command-line") << data;
  EXPECT_EQ(byName["descriptive-statistics"][2], "Descriptive Statistics");
}

TEST(CliHelp, GeneratedFromTheOptionsAndForTheDataCommands) {
  TCliRun t = Cli({"test-statistics", "--help"});
  EXPECT_EQ(t.Status, CliOk);
  EXPECT_NE(t.Out.find("--tails two|lower|upper"), std::string::npos) << t.Out;
  EXPECT_NE(t.Out.find("two: \"Two\""), std::string::npos);
  EXPECT_NE(t.Out.find("--decimals 0..9"), std::string::npos);
  EXPECT_NE(t.Out.find("--chart FILE"), std::string::npos);
  EXPECT_EQ(t.Out.find("--sheet"), std::string::npos);  // no data file, no sheet
  TCliRun d = Cli({"descriptive-statistics", "--help"});
  EXPECT_NE(d.Out.find("descriptive-statistics DATAFILE"), std::string::npos) << d.Out;
  EXPECT_EQ(d.Out.find("--chart"), std::string::npos);
  EXPECT_NE(d.Out.find("--sheet NAME|N"), std::string::npos) << d.Out;
  TCliRun info = Cli({"data-info", "--help"});
  EXPECT_EQ(info.Status, CliOk);
  EXPECT_NE(info.Out.find("Usage: sorvelstats-cli data-info FILE"), std::string::npos);
  TCliRun copy = Cli({"data-copy", "--help"});
  EXPECT_EQ(copy.Status, CliOk);
  EXPECT_NE(copy.Out.find("CR LF"), std::string::npos);
  EXPECT_NE(copy.Out.find("\"*\" lines"), std::string::npos);
  TCliRun describe = Cli({"describe", "--help"});
  EXPECT_NE(describe.Out.find("--code D|T|S|L|A|I|N"), std::string::npos) << describe.Out;
  EXPECT_NE(describe.Out.find("--process-if RULE"), std::string::npos);
  EXPECT_EQ(describe.Out.find("--format"), std::string::npos);  // no report
}

// Every command's --help names every option it takes, and only those.
TEST(CliHelp, EveryCommandListsWhatItTakes) {
  // Both registries are walked, so the analyses and the data commands alike must produce a usage
  // line and name their options.
  for (const TAnalysisRegistry* registry :
       std::vector<const TAnalysisRegistry*>{&AnalysisRegistry(), &DataCommands()})
    for (const TAnalysis& a : registry->All()) {
      SCOPED_TRACE(a.Name);
      TCliRun h = Cli({a.Name, "--help"});
      ASSERT_EQ(h.Status, CliOk);
      // The help text must begin with the usage line for this exact name; rfind at position 0
      // checks only the start.
      EXPECT_EQ(h.Out.rfind("Usage: sorvelstats-cli " + a.Name, 0), 0u);
      for (const TOptionSpec& o : a.Options)
        EXPECT_NE(h.Out.find("  --" + o.Name), std::string::npos) << o.Name;
      // Each shared option is checked in both directions: present when the analysis flag is set,
      // absent when it is not. --process-if needs data and data rules together.
      const bool rules = a.NeedsData && a.TakesDataRules;
      EXPECT_EQ(h.Out.find("  --process-if") != std::string::npos, rules);
      EXPECT_EQ(h.Out.find("  --sheet") != std::string::npos, a.NeedsData);
      EXPECT_EQ(h.Out.find("  --output") != std::string::npos, a.WritesReport);
      // The trailing space keeps "--chart-size" from being taken for "--chart". Only a command
      // that draws a picture may list --chart FILE.
      EXPECT_EQ(h.Out.find("  --chart ") != std::string::npos, a.DrawsPicture);
    }
}

}  // namespace
}  // namespace sorvel
