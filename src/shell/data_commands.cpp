/*
 * Defines the data commands: registry entries with no window that read a data file from the
 * command line and either print a listing (data-info, describe) or write a changed data set
 * through the outcome's Save record. DataCommand sets the fields they share and ChangeCommand adds
 * one required column option for the commands that change data. Each Run parses its options,
 * resolves column names and numbers through ColumnList or FindColumn, and calls a data or explore
 * routine. Bad arguments become a Misuse outcome and data the routine rejects a Refuse outcome.
 * RegisterDataCommands adds the nine entries to the registry that DataCommands builds.
 */
#include "shell/data_commands.h"

#include <charconv>
#include <sstream>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/edit_script.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "explore/compute_variables.h"
#include "explore/describe.h"
#include "numerics/format.h"

namespace sorvel {

namespace {

// An option of a data command: most are texts that the command reads and refuses with
// its own messages.
TOptionSpec Spec(std::string name, std::string help, std::string hint = {},
                 TOptionKind kind = TOptionKind::Text, std::string byDefault = {}) {
  // A flag is built without default text, so byDefault only matters for text and choice options.
  TOptionSpec s = kind == TOptionKind::Flag
                      ? FlagOption(std::move(name), "", std::move(help))
                      : TextOption(std::move(name), "", std::move(byDefault), std::move(help));
  // Kind is set after construction, so a Choice option built through TextOption ends up a Choice.
  s.Kind = kind;
  return std::move(s).WithHint(std::move(hint));
}

TOptionSpec RequiredSpec(TOptionSpec s) {
  s.Required = true;
  return s;
}

// A missing value prints as "-", so data-info shows "-" for a specification limit that is not set.
std::string Number(double x) { return IsPresent(x) ? FormatGeneral(x) : "-"; }

// A data command: no window, no decimals, the data file named first, a listing or a data
// set instead of a report, and an empty data set is no refusal.
TAnalysis DataCommand(std::string name, std::string summary, std::vector<std::string> files) {
  TAnalysis a;
  a.Name = std::move(name);
  a.Summary = std::move(summary);
  a.NeedsData = true;
  a.NoDataMessage.clear();
  a.HasDecimals = false;
  a.WritesReport = false;
  // Files names the positional arguments, read back by the Run functions through c.Files
  // (data-copy's OUT is c.Files.at(1)).
  a.Files = std::move(files);
  return a;
}

// The written data set: to --save OUT, or to standard output.
TDataToSave SaveTo(const TAnalysisContext& c) {
  TDataToSave s;
  s.Data = c.Data;
  // An empty Path stands for standard output; data-copy replaces it with its OUT argument.
  s.Path = c.Options.Has("save") ? c.Options.Text("save") : std::string();
  return s;
}

const TOptionSpec SaveOption =
    Spec("save", "write the data set to OUT as Save writes it [default: standard output]", "OUT");

// "A,B", "2", "all": column numbers; empty with the unknown name in `bad`.
std::vector<int> ColumnList(const TDataList& d, const std::string& text, std::string& bad) {
  std::vector<int> cols;
  // "all" expands to every column 1 .. MaxCol; on a data set with no columns it yields an empty
  // list, which ColumnsOf reports as an unknown column ''.
  if (text == "all") {
    for (int c = 1; c <= d.MaxCol(); ++c) cols.push_back(c);
    return cols;
  }
  std::size_t start = 0;
  // The loop runs while start <= size, so a trailing comma or an empty text produces an empty item
  // that FindColumn must resolve, or the list is refused with that empty item as the bad name.
  // "A,2" resolves A, then column 2; a name given twice is kept twice.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    const int c = FindColumn(d, item);
    if (c == 0) {
      bad = item;
      return {};
    }
    cols.push_back(c);
    start = comma + 1;
  }
  return cols;
}

// The columns of option `name`, or the command-line fault naming the unknown one.
bool ColumnsOf(const TAnalysisContext& c, const std::string& name, std::vector<int>& cols,
               TOutcome& fault) {
  std::string bad;
  cols = ColumnList(*c.Data, c.Options.Text(name), bad);
  // An empty list always counts as a fault, whatever the cause.
  if (cols.empty()) fault = TOutcome::Misuse("--" + name + ": no column '" + bad + "'");
  return !cols.empty();
}

std::string TypeLine(const TDataList& d, int c) {
  // StringVar and LevelCount are indexed by the column number from 1; one level is written in the
  // singular.
  if (!d.StringVar[c]) return "  Type: numeric\n";
  return "  Type: text, " + std::to_string(d.LevelCount(c)) +
         (d.LevelCount(c) == 1 ? " level" : " levels") + "\n";
}

// data-info with data options: the status texts, the cases Process If passes and, per
// column, what a load of the column delivers (after the transformation).
std::string DataInfoWithRules(const TDataList& d, const TDataRules& rules) {
  std::ostringstream out;
  out << "Cases: " << d.Ncount << '\n';
  out << "Columns: " << d.MaxCol() << '\n';
  out << MissingStatusText() << '\n'
      << TransformStatusText() << '\n'
      << ProcessIfStatusText() << '\n';
  out << "Rows passing Process If: " << CasesPassing(d, rules) << '\n';
  for (int c = 1; c <= d.MaxCol(); ++c) {
    out << '\n' << "Column " << c << ": " << d.ColumnName(c) << '\n' << TypeLine(d, c);
    const TLoad load = LoadSets(d, rules, ColumnRequest(c));
    std::size_t n = 0;
    double low = 0, high = 0;
    for (const TLoadedSet& set : load.Sets)
      for (double x : set.Values) {
        // The n == 0 test lets the first loaded value set both ends. Sets {3, 1} and {7} give
        // "Loaded: 3  Low: 1  High: 7".
        if (n == 0 || x < low) low = x;
        if (n == 0 || x > high) high = x;
        ++n;
      }
    out << "  Loaded: " << n << "  Low: " << (n ? FormatGeneral(low) : "-")
        << "  High: " << (n ? FormatGeneral(high) : "-") << '\n';
  }
  return out.str();
}

std::string DataInfoText(const TDataList& d) {
  std::ostringstream out;
  out << "Cases: " << d.Ncount << '\n';
  out << "Columns: " << d.MaxCol() << '\n';
  for (int c = 1; c <= d.MaxCol(); ++c) {
    int valid = 0;
    // A row counts as valid when HasValue holds, and Missing is the rest of Ncount.
    for (int row = 1; row <= d.Ncount; ++row) valid += d.HasValue(c, row) ? 1 : 0;
    out << '\n' << "Column " << c << ": " << d.ColumnName(c) << '\n';
    out << "  Title: " << d.ColumnTitle(c) << '\n';
    out << "  LSL: " << Number(d.ColumnLSL(c)) << "  Target: " << Number(d.ColumnTarget(c))
        << "  USL: " << Number(d.ColumnUSL(c)) << '\n';
    out << TypeLine(d, c);
    out << "  Valid: " << valid << "  Missing: " << d.Ncount - valid << '\n';
    // A column's range holds values, -2147483647 included; "-" is for no values only.
    out << "  Low: " << (d.Highlow[c] ? FormatGeneral(d.ColumnLow[c]) : "-")
        << "  High: " << (d.Highlow[c] ? FormatGeneral(d.ColumnHigh[c]) : "-") << '\n';
  }
  return out.str();
}

TAnalysis DataInfo() {
  TAnalysis a = DataCommand("data-info", "what a data file holds after loading", {"FILE"});
  a.Details =
      "Reads FILE as the data editor opens it and prints what the data set holds: cases,\n"
      "columns, and for each column its name, title, specification limits, type (numeric\n"
      "or text with its levels), valid and missing values and range. With data options:\n"
      "the rules' states, the cases Process If passes and what a load of each column gives.";
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    // The listing form is chosen by c.DataRules: a null or empty rule set gives the plain listing,
    // any other the one with the rules' states and loads.
    const bool rules = c.DataRules && !c.DataRules->empty();
    o.Listing = rules ? DataInfoWithRules(*c.Data, c.Rules) : DataInfoText(*c.Data);
    return o;
  };
  return a;
}

TAnalysis DataCopy() {
  TAnalysis a = DataCommand("data-copy", "reads a data file and writes it as the data editor saves",
                            {"IN", "OUT"});
  a.TakesDataRules = false;
  a.Details =
      "Reads IN as the data editor opens it and writes OUT as the editor saves it: tab\n"
      "separated (comma separated, quoted where needed, when OUT ends in .csv), with CR LF\n"
      "line ends. Comment lines (\"*\" lines) of IN are not kept.";
  a.Options = {
      Spec("no-names", "leave out the line of column names", "", TOptionKind::Flag),
      Spec("no-descriptions", "leave out the Title:, USL:, Target: and LSL: lines", "",
           TOptionKind::Flag),
  };
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    o.Save = SaveTo(c);
    // data-copy declares no --save option, so OUT always comes from its second file argument.
    o.Save->Path = c.Files.at(1);
    o.Save->VarNames = !c.Options.Flag("no-names");
    o.Save->Descriptions = !c.Options.Flag("no-descriptions");
    return o;
  };
  return a;
}

TAnalysis DescribeCommandEntry() {
  TAnalysis a = DataCommand(
      DescribeCommand, "the descriptive engine's statistics record of columns, by level", {"FILE"});
  a.Details =
      "Prints the descriptive engine's statistics record of each column (of each level of\n"
      "the --by column): \"Variable\", \"Group\" with --by, then one Field<TAB>value line per\n"
      "field with 17 significant digits; a blank line between sets. Fields the code does not\n"
      "compute hold 0.";
  a.Options = {
      RequiredSpec(Spec("selected-variables", "names or numbers, separated by commas", "COLUMNS")),
      Spec("by", "one set per level of this column", "COLUMN"),
      Spec("code",
           "D descriptives, T normality tests and moments, S moments, L Lin-Mudholkar, "
           "A Anderson-Darling, I confidence intervals of the mean and SD (MeanLower ... "
           "StdDevUpper lines), N 3-sigma limits",
           "D|T|S|L|A|I|N", TOptionKind::Text, "D"),
      Spec("conf", "the intervals' confidence level", "PERCENT", TOptionKind::Text, "95"),
  };
  a.Run = [](const TAnalysisContext& c) {
    const std::string& code = c.Options.Text("code");
    // The code must be exactly one character of DescribeCodes: "DT" and "" are refused.
    if (code.size() != 1 || std::string(DescribeCodes).find(code[0]) == std::string::npos)
      return TOutcome::Misuse("--code takes one of D, T, S, L, A, I, N, not '" + code + "'");
    const std::string& conf = c.Options.Text("conf");
    double level = 0;
    // The negated test also refuses a value for which both comparisons fail; "95" is passed to
    // Describe as 0.95.
    if (!ReadPlainNumber(conf, level) || !(level > 0 && level < 100))
      return TOutcome::Misuse("--conf takes a percentage between 0 and 100, not '" + conf + "'");
    TOutcome o;
    std::vector<int> cols;
    if (!ColumnsOf(c, "selected-variables", cols, o)) return o;
    const std::string& by = c.Options.Text("by");
    int byColumn = 0;
    // byColumn stays 0 when --by is empty, which Describe is given as no grouping.
    if (!by.empty() && (byColumn = FindColumn(*c.Data, by)) == 0)
      return TOutcome::Misuse("--by: no column '" + by + "'");
    const TDescribeResult res = Describe(*c.Data, c.Rules, cols, byColumn, code[0], level / 100);
    if (!res.Error.empty())
      o = TOutcome::Refuse(res.Error);
    else
      o.Listing = DescribeText(res);
    // Set after either branch, so a refused run still carries the transformation error.
    o.TransformError = res.TransformError;
    return o;
  };
  return a;
}

// The data editor's Data-menu commands that change the data: they change the loaded data
// set (after the data options) and write it as Save writes it.
TAnalysis ChangeCommand(std::string name, std::string summary, std::string details,
                        TOptionSpec columns) {
  TAnalysis a = DataCommand(std::move(name), std::move(summary), {"FILE"});
  a.Details = std::move(details);
  // The column option is made required whatever the caller built; Transform and the others append
  // their further options after it.
  columns.Required = true;
  a.Options = {std::move(columns)};
  return a;
}

// The columns a data command changes, as text ("all" allowed); not the analyses' ColumnsOption.
TOptionSpec DataCommandColumnsOption(std::string name) {
  return Spec(std::move(name), "names or numbers, separated by commas, or all", "COLUMNS");
}

TAnalysis Transform() {
  TAnalysis a = ChangeCommand(
      "transform", "adds transformed columns or transforms columns in place",
      "Writes the values as --transform transforms them as new columns f(name) or over the\n"
      "columns; rows outside Process If and missing values become empty cells.",
      DataCommandColumnsOption("select-variables-to-transform"));
  TOptionSpec mode =
      Spec("mode", "where the transformed values go", "", TOptionKind::Choice, "add-new-variable");
  mode.Choices = {{"add-new-variable", "Add New Variable", 0},
                  {"modify-existing-variable", "Modify Existing Variable", 1}};
  mode.Refusal = "--mode takes add-new-variable or modify-existing-variable";
  a.Options.push_back(std::move(mode));
  a.Options.push_back(SaveOption);
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    std::vector<int> cols;
    if (!ColumnsOf(c, "select-variables-to-transform", cols, o)) return o;
    if (TransformRec.no == TransformNone) return TOutcome::Misuse("transform needs --transform");
    const auto res =
        AddTransformedVariables(*c.Data, cols, c.Options.Choice<int>("mode") == 1, true);
    if (!res.Message.empty()) return TOutcome::Refuse(res.Message);
    // The columns that could be transformed are kept; the others are told (exit 1).
    for (const auto& f : res.Failed)
      o.Error += (o.Error.empty() ? "" : "\n") + std::string(TransformFailedText) + f;
    // The status is set on the existing outcome instead of building one with Refuse, so the Save
    // below still writes the columns that were transformed.
    if (!o.Error.empty()) o.Status = TOutcome::TStatus::Refused;
    o.Save = SaveTo(c);
    return o;
  };
  return a;
}

TAnalysis GenerateRunNumbersCommand() {
  TAnalysis a = ChangeCommand(
      "generate-run-numbers", "numbers the combinations of columns' levels",
      "Adds a column Run numbering the combinations of the columns (run 1: a value missing).",
      DataCommandColumnsOption("selected-variables"));
  a.Options.push_back(SaveOption);
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    std::vector<int> cols;
    if (!ColumnsOf(c, "selected-variables", cols, o)) return o;
    // Checked before generating: a data set already at MaxColumns has no room for the Run column.
    if (c.Data->MaxCol() >= MaxColumns) return TOutcome::Refuse(MaxColumnsExceededText);
    // A false result from GenerateRunNumbers is reported as too few cases.
    if (!GenerateRunNumbers(*c.Data, cols))
      return TOutcome::Refuse("Run numbers need more than one case.");
    o.Save = SaveTo(c);
    return o;
  };
  return a;
}

TAnalysis AutoRecode() {
  TAnalysis a = ChangeCommand(
      "auto-recode-variables", "new columns holding the level codes of chosen columns",
      "Adds a column name_R per column with its distinct values coded 1, 2, ... ascending.",
      DataCommandColumnsOption("recoded-variables"));
  a.Options.push_back(SaveOption);
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    std::vector<int> cols;
    if (!ColumnsOf(c, "recoded-variables", cols, o)) return o;
    const auto res = AutoRecodeVariables(*c.Data, cols);
    if (!res.Message.empty()) return TOutcome::Refuse(res.Message);
    o.Save = SaveTo(c);
    return o;
  };
  return a;
}

TAnalysis WeightCasesCommand() {
  TAnalysis a =
      ChangeCommand("weight-cases", "repeats each case by its rounded weight",
                    "Repeats each case by its weight rounded to the nearest integer; a case of "
                    "weight 0 is dropped, one with a missing or negative weight kept once.",
                    Spec("weight-cases-by", "the weight column, by name or number", "COLUMN"));
  a.Options.push_back(SaveOption);
  a.Run = [](const TAnalysisContext& c) {
    TOutcome o;
    std::vector<int> cols;
    if (!ColumnsOf(c, "weight-cases-by", cols, o)) return o;
    // ColumnList accepts "A,B", so the count is checked here: only one weight column is taken.
    if (cols.size() != 1) return TOutcome::Misuse("--weight-cases-by takes one column");
    // The callback shows the new row count as a warning and returns true, so the weighting always
    // goes ahead.
    const auto res = WeightCases(*c.Data, cols[0], [&](std::int64_t n) {
      c.Warning("New Row Count = " + std::to_string(n));
      return true;
    });
    if (!res.Message.empty()) return TOutcome::Refuse(res.Message);
    if (!res.Note.empty()) c.Warning(res.Note);
    o.Save = SaveTo(c);
    return o;
  };
  return a;
}

// Joins the statistics' option names with "|" for the help texts of --statistic and --statistics.
std::string StatisticNames(bool across) {
  std::string s;
  const int count = across ? AcrossStatisticCount : SampleStatisticCount;
  for (int i = 0; i < count; ++i)
    s += std::string(i ? "|" : "") +
         (across ? AcrossStatisticName(i).Option : SampleStatisticName(i).Option);
  return s;
}

TOutcome ComputeVariables(const TAnalysisContext& c) {
  const TOptionValues& o = c.Options;
  // --across-rows picks the mode, and each mode reads only its own option names (statistics and
  // selected-variables, or statistic and dependent-variable); the other mode's options are
  // ignored.
  const bool across = o.Flag("across-rows");
  const std::string& statistic = o.Text(across ? "statistics" : "statistic");
  if (statistic.empty() || o.Text(across ? "selected-variables" : "dependent-variable").empty())
    return TOutcome::Misuse(std::string(ComputeVariablesCommand) + " needs " +
                            (across ? "--statistics and --selected-variables with --across-rows"
                                    : "--statistic and --dependent-variable"));
  const int stat = across ? AcrossStatisticByOption(statistic) : SampleStatisticByOption(statistic);
  if (stat < 0) return TOutcome::Misuse("no statistic '" + statistic + "'");
  int subgroups = 0;
  if (const std::string& k = o.Text("subgroups-per-run"); !k.empty()) {
    // The whole text must be a whole number of at least 1: "3" is taken, "3x", "0" or a value too
    // large for int is refused.
    auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), subgroups);
    if (ec != std::errc() || end != k.data() + k.size() || subgroups < 1)
      return TOutcome::Misuse("--subgroups-per-run takes a positive whole number, not '" + k + "'");
  }
  double minimumRange = 0;
  if (const std::string& r = o.Text("minimum-range"); !r.empty())
    if (!ReadPlainNumber(r, minimumRange) || !(minimumRange > 0))
      return TOutcome::Misuse("--minimum-range takes a positive number, not '" + r + "'");
  TDataList& d = *c.Data;
  const std::string& newName = o.Text("new-variable-name");
  TOutcome out;
  TComputeResult res;
  if (across) {
    std::vector<int> cols;
    if (!ColumnsOf(c, "selected-variables", cols, out)) return out;
    res = ComputeAcrossRows(d, c.Rules, cols, stat,
                            newName.empty() ? DefaultAcrossName(stat, 0) : newName);
  } else {
    TSampleInputs in;
    in.Statistic = stat;
    in.Dependent = FindColumn(d, o.Text("dependent-variable"));
    if (in.Dependent == 0)
      return TOutcome::Misuse("--dependent-variable: no column '" + o.Text("dependent-variable") +
                              "'");
    if (!o.Text("independent-variables").empty() &&
        !ColumnsOf(c, "independent-variables", in.Independent, out))
      return out;
    in.NewName = newName;
    TComputeDialogs dialogs;
    std::string refusal;
    // With no --subgroups-per-run the routine's own k stays. A count above MaxSubgroups records a
    // refusal and returns false: MaxSubgroups 4, smallest run 8 and a request of 5 give "at most 4
    // (half the smallest run of 8)".
    dialogs.AskSubgroups = [&](const TBkbSizes& sizes, int& k) {
      if (subgroups == 0) return true;  // the dialog's default
      if (subgroups > sizes.MaxSubgroups) {
        refusal = "--subgroups-per-run: at most " + std::to_string(sizes.MaxSubgroups) +
                  " (half the smallest run of " + std::to_string(sizes.Smallest) + ")";
        return false;
      }
      k = subgroups;
      return true;
    };
    // Without --minimum-range this returns false, and per the option's help a run of zero variance
    // is then refused.
    dialogs.AskMinimumRange = [&](const std::string&, double& range) {
      range = minimumRange;
      return minimumRange > 0;
    };
    res = ComputeSampleVariable(d, c.Rules, in, dialogs);
    // The refusal from AskSubgroups wins over res.Message, because the check below only replaces
    // an outcome that is still Ok.
    if (!refusal.empty()) out = TOutcome::Misuse(refusal);
  }
  if (out.Status == TOutcome::TStatus::Ok && !res.Message.empty())
    out = TOutcome::Refuse(res.Message);
  // Kept on every outcome, so a refused or misused run still carries the transformation error.
  out.TransformError = res.TransformError;
  if (out.Status != TOutcome::TStatus::Ok) return out;
  out.Save = SaveTo(c);
  // With --save the report lines go to standard output; without, the data set does.
  if (!out.Save->Path.empty())
    for (const auto& line : res.ReportLines) out.Listing += line + '\n';
  return out;
}

TAnalysis ComputeVariablesCommandEntry() {
  TAnalysis a = DataCommand(ComputeVariablesCommand,
                            "adds a column computed within groups or across rows", {"FILE"});
  a.Details =
      "Adds one column computed within the groups of the dependent variable (the\n"
      "combinations of the independent variables), or with --across-rows across the\n"
      "selected columns of each row, and writes the data set as Save writes it (to standard\n"
      "output, or to OUT with --save; the report lines then go to standard output).";
  a.Options = {
      Spec("across-rows", "compute across the --selected-variables of each row", "",
           TOptionKind::Flag),
      Spec("dependent-variable", "the column analysed", "COLUMN"),
      Spec("independent-variables", "the grouping columns [default: one group]", "COLUMNS"),
      Spec("statistic", "the statistic within groups: " + StatisticNames(false), "S"),
      Spec("statistics", "the statistic across rows: " + StatisticNames(true), "S"),
      Spec("selected-variables",
           "across rows: the columns, names or numbers separated by commas, or all", "COLUMNS"),
      Spec("new-variable-name",
           "the new column's name [default: dependent name + suffix; across rows the "
           "statistic + 1]",
           "NAME"),
      Spec("subgroups-per-run",
           "bartlett-kendall-box: random subgroups per run [default: the square root of the "
           "average run size when every run has more than 5 values, else 1]",
           "K"),
      Spec("minimum-range",
           "bartlett-kendall-*: the range used for a run of zero variance (without it such a "
           "run is refused)",
           "R"),
      SaveOption,
  };
  // Run is the named function rather than a lambda, since it is too long to sit inline.
  a.Run = ComputeVariables;
  return a;
}

TAnalysis DataReplay() {
  TAnalysis a = DataCommand(
      "data-replay", "replays a file of data editor edits and writes the data set", {"FILE"});
  a.TakesDataRules = false;
  a.Details =
      "Does the steps of EDITS on FILE as the data editor would, each one undo step, and\n"
      "writes the data set as Save writes it (to standard output, or to OUT with --save;\n"
      "FILE itself is written only when --save names it). One step per line: set R C TEXT,\n"
      "paste R C FILE [--names] [--to R2 C2], clear R C ROWS COLS, cut R C ROWS COLS,\n"
      "insert-rows R N, delete-rows R N, insert-columns C N, delete-columns C N, name C\n"
      "TEXT, describe C title|usl|target|lsl TEXT, transpose, case-numbers, replace FIND\n"
      "WITH [--all] [--relation REL] [--or REL VALUE] [--within R1 C1 R2 C2] [--from R C],\n"
      "auto-recode COLUMNS, run-numbers COLUMNS, weight-cases C, transform COLUMNS NAME\n"
      "[--a A] [--b B] [--c C] [--normal-first] [--modify], new, undo, redo. Rows and\n"
      "columns count from 1; a column may be named (COLUMNS: separated by commas, or all).\n"
      "Words are separated by blanks; a text with blanks, or an empty one, goes in double\n"
      "quotes (\"\" for a quote inside). Lines starting with # are comments. Paste files are\n"
      "read relative to EDITS's folder. A step that cannot be done stops the run with its\n"
      "line number (exit 1; 3 when a file cannot be read; nothing written); a step that\n"
      "changes nothing is noted on standard error.";
  a.Options = {RequiredSpec(Spec("edits", "the file of edit steps, one per line", "EDITS")),
               SaveOption};
  a.Run = [](const TAnalysisContext& c) {
    // A fresh edit log per run, so undo and redo in the file reach only the steps of this replay.
    TEditLog log;
    const TReplayResult r = ReplayEditFile(*c.Data, log, c.Options.Text("edits"));
    if (!r.Ok) {
      TOutcome o = TOutcome::Refuse(r.Error);
      // FileFault tells a file that could not be read (exit 3) from a step that failed (exit 1).
      o.FileFault = r.FileFault;
      return o;
    }
    TOutcome o;
    // Notes hold the steps that changed nothing, shown on standard error as the details describe.
    o.Notes = r.Notes;
    o.Save = SaveTo(c);
    return o;
  };
  return a;
}

}  // namespace

void RegisterDataCommands(TAnalysisRegistry& registry) {
  // The entries are added in this order; each one is built anew by its function on this call.
  registry.Add(DataInfo());
  registry.Add(DataCopy());
  registry.Add(DescribeCommandEntry());
  registry.Add(ComputeVariablesCommandEntry());
  registry.Add(Transform());
  registry.Add(GenerateRunNumbersCommand());
  registry.Add(AutoRecode());
  registry.Add(WeightCasesCommand());
  registry.Add(DataReplay());
}

}  // namespace sorvel
