// The command line's texts for people: every --help and --list, generated from the option
// declarations and the registries, so that they cannot drift from what the commands take.
#include <iomanip>

#include "cli/command_line.h"
#include "cli/data_options.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"

namespace sorvel {

namespace {

// A declared Hint wins; otherwise the kind decides. A whole number from 0 to 2147483647 shows
// "0..2147483647", and --format, having no hint, shows "text|rtf|html|md|pdf|odt".
std::string ValueHint(const TOptionSpec& o) {
  if (!o.Hint.empty()) return o.Hint;
  switch (o.Kind) {
    case TOptionKind::Number: return "X";
    case TOptionKind::PositiveNumber: return "X>0";
    case TOptionKind::Probability: return "P";
    case TOptionKind::WholeNumber: return std::to_string(o.Min) + ".." + std::to_string(o.Max);
    case TOptionKind::Choice: {
      std::string s;
      for (const auto& c : o.Choices) s += (s.empty() ? "" : "|") + c.Value;
      return s;
    }
    case TOptionKind::Flag: return "";
    case TOptionKind::Column: return "COLUMN";
    case TOptionKind::Columns: return "COLUMNS";
    case TOptionKind::Text: return "TEXT";
    case TOptionKind::Choices: return "A,B,...";
  }
  return "";
}

// "--name HINT" (a flag alone).
std::string OptionHead(const TOptionSpec& o) {
  // A flag has an empty hint, so its head is "--name" alone.
  const std::string hint = ValueHint(o);
  return "--" + o.Name + (hint.empty() ? "" : " " + hint);
}

// Choices are appended as value: "caption". A default is added only for a non-flag, non-required
// option whose help lacks "[default:", an empty one showing as "none". So --chart gains "[default:
// none]", while --output keeps its own wording.
void Row(std::ostream& out, const TOptionSpec& o) {
  std::string help = o.Help;
  if (o.Kind == TOptionKind::Choice || o.Kind == TOptionKind::Choices) {
    help += " (";
    for (std::size_t i = 0; i < o.Choices.size(); ++i)
      help += (i ? ", " : "") + o.Choices[i].Value + ": \"" + o.Choices[i].Caption + "\"";
    help += ")";
  }
  // A default the help does not state itself; a required option has none.
  if (o.Kind != TOptionKind::Flag && !o.Required && help.find("[default:") == std::string::npos)
    help += " [default: " + (o.Default.empty() ? std::string("none") : o.Default) + "]";
  // The head is left-aligned in 30 columns; a longer head pushes the help right by one space.
  out << std::left << std::setw(30) << "  " + OptionHead(o) << ' ' << help << '\n';
}

// Throws std::logic_error for an undeclared name.
const TOptionSpec& Common(const std::string& name) {
  for (const auto& o : CommonOptions())
    if (o.Name == name) return o;
  throw std::logic_error("no common option '" + name + "'");
}

}  // namespace

// An analysis without declared files shows DATAFILE, bracketed when optional, and a generic option
// tail. A data command lists its files, then each option, required ones bare and the rest
// bracketed.
std::string UsageLine(const TAnalysis& a) {
  std::string s = "Usage: sorvelstats-cli " + a.Name;
  if (a.Files.empty()) {
    if (a.NeedsData) s += a.DataOptional ? " [DATAFILE]" : " DATAFILE";
    return s + " [--option value ...]";
  }
  for (const auto& f : a.Files) s += " " + f;
  for (const auto& o : a.Options)
    s += o.Required ? " " + OptionHead(o) : " [" + OptionHead(o) + "]";
  if (a.TakesDataRules) s += " [data options]";
  return s;
}

// Options come in a fixed order: the command's own, --sheet, the data options, then the other
// common ones. Each group is listed under the same condition that lets ParseCommandLine accept it.
void PrintCommandHelp(const TAnalysis& a, std::ostream& out) {
  out << UsageLine(a) << '\n';
  if (!a.Summary.empty()) out << a.Summary << '\n';
  if (a.NeedsData && a.Files.empty())
    out << "DATAFILE is read as the data editor opens it (a data file of this program, "
           "delimited text, or a sheet of an .xlsx or .ods workbook)"
        << (a.DataOptional ? "; without it the typed values are analysed" : "") << ".\n";
  if (!a.Details.empty()) out << a.Details << '\n';
  out << "Options:\n";
  for (const auto& o : a.Options) Row(out, o);
  if (TakesCommonOption(a, "sheet")) Row(out, Common("sheet"));
  if (a.NeedsData && a.TakesDataRules)
    for (const auto& o : DataRuleOptions()) Row(out, o);
  for (const auto& o : CommonOptions())
    if (o.Name != "sheet" && TakesCommonOption(a, o.Name)) Row(out, o);
}

void PrintProgramUsage(std::ostream& out) {
  out << "Usage: sorvelstats-cli --list | --version | --help\n"
         "       sorvelstats-cli COMMAND --help\n"
         "       sorvelstats-cli COMMAND [DATAFILE] [--option value ...]\n"
         "       sorvelstats-cli batch FILE [--format text|html|md|pdf|odt] [--output OUT]\n"
         "         runs the command lines in FILE (one a line, # comments; data files\n"
         "         relative to FILE's folder) and writes one document of their reports\n"
         "       sorvelstats-cli validate [--area NAME] [--format text|html|md] [--output OUT]\n"
         "         runs the bundled reference cases and writes the validation report\n"
         "Common options (each where the command has use for it):\n";
  // The decimals option is listed ahead of the common ones.
  Row(out, DecimalsOption());
  for (const auto& o : CommonOptions()) Row(out, o);
  out << "Exit status: 0 report written; 1 the analysis refused its input; 2 usage error;\n"
         "             3 a file could not be read or written.\n";
}

void PrintCommandList(std::ostream& out) {
  // Five tab-separated fields per line, an empty menu path or caption printed as "-".
  auto line = [&](const std::string& name, const std::string& path, const std::string& caption) {
    out << name << '\t' << (path.empty() ? "-" : path) << '\t' << (caption.empty() ? "-" : caption)
        << '\t' << (IsCommandAvailable(name) ? "available" : "not-built") << '\t'
        << (RunsFromCommandLine(name) ? "command-line" : "window-only") << '\n';
  };
  for (const auto& e : CommandTable())
    line(e.Name, e.Menu + " > " + StripAccelerator(e.Caption), e.WindowCaption);
  for (const auto& e : WindowsWithoutMenu()) line(e.Name, "", e.WindowCaption);
  // Data commands have neither a menu path nor a window caption.
  for (const auto& c : DataCommands().All()) line(c.Name, "", "");
}

}  // namespace sorvel
