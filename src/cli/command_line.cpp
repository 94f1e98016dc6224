/*
 * Reads a command's argument list into its own, data and common option maps, then checks
 * everything that needs no data before any work runs. ParseCommandLine looks each "--name" up
 * first among the command's declared options, then among the data options when the command takes
 * data rules, then among CommonOptions() when TakesCommonOption allows it. It stores the value in
 * the matching map of TCommandLine. CheckCommandLine must run after it: it reads those maps,
 * through CommonValue's fallback to declared defaults, and fills a TWritePlan.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <utility>

#include "cli/cli.h"
#include "cli/data_options.h"

namespace sorvel {

namespace {

// Data rules apply only to a command that reads a data file and also declares that it takes them.
bool TakesDataRules(const TAnalysis& c) { return c.NeedsData && c.TakesDataRules; }

// Null for any name outside the common options; callers take that as "not a common option".
const TOptionSpec* FindCommonOption(const std::string& name) {
  for (const auto& o : CommonOptions())
    if (o.Name == name) return &o;
  return nullptr;
}

// "out/Chart.PNG" gives ".png", with the dot kept; "a.b/chart" gives "" because the last dot lies
// before the last '/'.
std::string LowerExtension(const std::string& path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// "1600x1000": two whole numbers of 16 to 20000 pixels.
bool ReadChartSize(const std::string& text, int& width, int& height) {
  // The first 'x' or 'X' splits the text, so "16x16x16" leaves "16x16" as the height, which the
  // digit test then refuses.
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto whole = [](const std::string& t, int& v) {
    // Five digits at most keeps std::stoi in range; empty sides, signs and spaces are refused.
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos)
      return false;
    v = std::stoi(t);
    return v >= 16 && v <= 20000;
  };
  return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

// A file can be written only into a folder that exists.
bool FolderExists(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // A bare file name has no parent folder and is written into the current one, so it passes; a
  // failing check yields false through ec rather than throwing.
  if (parent.empty()) return true;
  return fs::is_directory(parent, ec);
}

int Usage(std::ostream& err, const std::string& text) {
  err << "sorvelstats-cli: " << text << '\n';
  return CliUsage;
}

}  // namespace

const std::vector<TOptionSpec>& CommonOptions() {
  // Built once on first call, so the pointers FindCommonOption hands out stay valid for the
  // program's run.
  static const std::vector<TOptionSpec> options = {
      TextOption("sheet", "", "",
                 "the sheet of an .xlsx or .ods workbook DATAFILE [default: the first]")
          .WithHint("NAME|N"),
      ChoiceOption("format", "", "text",
                   "report format (text: what \"Save As\" .txt writes; html, pdf and odt hold "
                   "the chart too; pdf and odt need --output)",
                   {{"text", "Text", 0},
                    {"rtf", "RTF", 1},
                    {"html", "HTML", 2},
                    {"md", "Markdown", 3},
                    {"pdf", "PDF", 4},
                    {"odt", "OpenDocument text", 5}})
          .WithRefusal("--format takes text, rtf, html, md, pdf or odt"),
      TextOption("output", "", "", "write the report to FILE [default: standard output]")
          .WithHint("FILE"),
      TextOption("chart", "", "", "write the picture to FILE (.png, .svg or .pdf)")
          .WithHint("FILE"),
      TextOption("chart-size", "", "",
                 "its size in pixels, as 1600x1000 [default: the chart's own]")
          .WithHint("WxH"),
  };
  return options;
}

// Any name other than these five is never a common option.
bool TakesCommonOption(const TAnalysis& command, const std::string& name) {
  if (name == "sheet") return command.NeedsData;
  if (name == "format" || name == "output") return command.WritesReport;
  if (name == "chart" || name == "chart-size") return command.DrawsPicture;
  return false;
}

// A given value wins even when it is empty; a name that is not a common option gives "".
std::string TCommandLine::CommonValue(const std::string& name) const {
  if (auto it = Common.find(name); it != Common.end()) return it->second;
  const TOptionSpec* spec = FindCommonOption(name);
  return spec ? spec->Default : std::string();
}

int ParseCommandLine(const TAnalysis& command, const std::vector<std::string>& args,
                     TCommandLine& line, std::ostream& err) {
  // Positional files accepted: the declared file list's length, else one data file for a command
  // that needs data, else none.
  const std::size_t files =
      command.Files.empty() ? (command.NeedsData ? 1 : 0) : command.Files.size();
  // args[0] is the command's name; --help or -h anywhere ends parsing at once, so errors elsewhere
  // on the line go unreported.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      line.Help = true;
      return CliOk;
    }
    // Anything not starting with "--" counts as a file. Once the files are full, a data command
    // prints its usage line and other commands name the extra argument.
    if (a.rfind("--", 0) != 0) {
      if (line.Files.size() < files) {
        line.Files.push_back(a);
        continue;
      }
      if (!command.Files.empty()) {
        err << UsageLine(command) << '\n';
        return CliUsage;
      }
      return Usage(err, "unexpected argument '" + a + "'");
    }
    // Splits at the first '=', so "--a=b=c" gives name "a" and value "b=c".
    std::string name = a.substr(2), value;
    const auto eq = name.find('=');
    const bool hasValue = eq != std::string::npos;
    if (hasValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    TOptions* into = &line.Given;
    const TOptionSpec* spec = command.FindOption(name);
    // The command's own option shadows a data or common option of the same name, and `into`
    // follows whichever spec was found.
    if (!spec && TakesDataRules(command) && (spec = FindDataRuleOption(name))) into = &line.Rules;
    if (!spec && TakesCommonOption(command, name) && (spec = FindCommonOption(name)))
      into = &line.Common;
    // Gives a clearer message than the generic unknown-option one below.
    if (!spec && !command.DrawsPicture && (name == "chart" || name == "chart-size"))
      return Usage(err, command.Name + " draws no chart");
    if (!spec)
      return Usage(err, command.Name + " has no option '--" + name + "' (sorvelstats-cli " +
                            command.Name + " --help lists them)");
    // A flag without "=value" becomes "1". Any other kind takes the next argument as it stands, so
    // "--output --chart" sets output to "--chart".
    if (spec->Kind == TOptionKind::Flag && !hasValue) {
      value = "1";
    } else if (!hasValue) {
      if (i + 1 >= args.size()) return Usage(err, "the option '--" + name + "' needs a value");
      value = args[++i];
    }
    (*into)[name] = value;
  }
  return CliOk;
}

int CheckCommandLine(const TAnalysis& command, const TCommandLine& line, TWritePlan& plan,
                     std::ostream& err) {
  // The format is checked here rather than while parsing, so the default "text" goes through the
  // same table as a given value.
  const std::string format = line.CommonValue("format");
  static const std::pair<const char*, TReportFormat> formats[] = {
      {"text", TReportFormat::Text},   {"rtf", TReportFormat::Rtf}, {"html", TReportFormat::Html},
      {"md", TReportFormat::Markdown}, {"pdf", TReportFormat::Pdf}, {"odt", TReportFormat::Odt}};
  const auto known = std::find_if(std::begin(formats), std::end(formats),
                                  [&](const auto& f) { return format == f.first; });
  if (known == std::end(formats)) return Usage(err, FindCommonOption("format")->Refusal);
  plan.Format = known->second;
  // Data commands need exactly their declared files and every Required option; otherwise only the
  // usage line is printed.
  if (!command.Files.empty()) {
    // A data command: its files and its required options, or its usage line.
    const bool required =
        std::all_of(command.Options.begin(), command.Options.end(),
                    [&](const TOptionSpec& o) { return !o.Required || line.Given.count(o.Name); });
    if (line.Files.size() != command.Files.size() || !required) {
      err << UsageLine(command) << '\n';
      return CliUsage;
    }
  } else if (command.NeedsData && line.Files.empty()) {
    if (!command.DataOptional) return Usage(err, command.Name + " needs a data file");
    // Typed values only: the options that act on a data file have nothing to act on.
    const std::string without = line.Common.count("sheet") ? "sheet"
                                : line.Rules.empty()       ? ""
                                                           : line.Rules.begin()->first;
    if (!without.empty()) return Usage(err, "--" + without + " needs a data file");
  }
  plan.Output = line.CommonValue("output");
  if (plan.Format == TReportFormat::Pdf || plan.Format == TReportFormat::Odt) {
    // binary files never go to a terminal or a pipe by accident
    if (plan.Output.empty())
      return Usage(err, "--format " + format + " writes a file: give it with --output FILE");
    if (!HasDocumentSaver())
      return Usage(err, "this build has no Qt, so --format " + format + " is not available");
  }
  plan.Chart = line.CommonValue("chart");
  const std::string size = line.CommonValue("chart-size");
  // A malformed size is refused even when no --chart is given.
  if (!size.empty() && !ReadChartSize(size, plan.ChartWidth, plan.ChartHeight))
    return Usage(err, "--chart-size takes WIDTHxHEIGHT in pixels, each 16 to 20000, as 1600x1000");
  if (!plan.Chart.empty()) {
    const std::string ext = LowerExtension(plan.Chart);
    if (ext != ".png" && ext != ".svg" && ext != ".pdf")
      return Usage(err, "--chart takes a file ending in .png, .svg or .pdf");
    if (!HasPictureSaver()) return Usage(err, "this build has no Qt, so --chart is not available");
  }
  // Checked only after every value check has passed; a missing folder gives CliFileError, not
  // CliUsage.
  for (const std::string* path : {&plan.Output, &plan.Chart})
    if (!path->empty() && !FolderExists(*path)) {
      err << "sorvelstats-cli: cannot write '" << *path << "': no such folder\n";
      return CliFileError;
    }
  return CliOk;
}

}  // namespace sorvel
