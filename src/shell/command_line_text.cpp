/*
 * Turns an analysis and its option texts into the argument list, and the shell line, that rerun it
 * from a terminal. CommandLineArguments walks the analysis's declared options in their order
 * through AddOption, which drops texts at their default. It then appends undeclared options and
 * the data-rule options from CurrentDataRuleOptions, each as one "--name=value" word.
 * CommandLineText quotes each argument with ShellQuote and joins them after the program name.
 */
#include "shell/command_line_text.h"

#include "data/data_rules.h"

namespace sorvel {

namespace {

// Characters a POSIX shell passes through unquoted; any other character, a blank or a quote among
// them, makes ShellQuote wrap the whole word.
bool ShellSafe(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '/':
    case ',':
    case ':':
    case '+':
    case '@':
    case '%':
    case '=': return true;
    default: return false;
  }
}

// Any text but empty and "0" counts as set, so "1" and "yes" compare as equal.
bool IsSet(const std::string& flagText) { return !flagText.empty() && flagText != "0"; }

// One option as its arguments; nothing when it is at its default.
void AddOption(std::vector<std::string>& args, const TOptionSpec* spec, const std::string& name,
               const std::string& value) {
  if (spec && spec->Kind == TOptionKind::Flag) {
    // A flag is written only when its state differs from the default: default "1" and value "0"
    // give "--name=0", default "" and value "1" give "--name".
    if (IsSet(value) == IsSet(spec->Default)) return;
    args.push_back(IsSet(value) ? "--" + name : "--" + name + "=0");
    return;
  }
  if (!spec) {  // one word, read the same for a flag and a value
    args.push_back("--" + name + "=" + value);
    return;
  }
  // Plain text comparison: "5.0" against a default of "5" is still written.
  if (value == spec->Default) return;
  args.push_back("--" + name);
  args.push_back(value);
}

}  // namespace

std::string ShellQuote(std::string_view word) {
  bool safe = !word.empty();
  for (char c : word) safe = safe && ShellSafe(c);
  if (safe) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::vector<std::string> CommandLineArguments(const TAnalysis& analysis, const TOptions& options,
                                              const std::string& dataFile, const TOptions& rules) {
  std::vector<std::string> args = {analysis.Name};
  // A path read as an option would not name the file.
  if (!dataFile.empty()) args.push_back(dataFile[0] == '-' ? "./" + dataFile : dataFile);
  for (const TOptionSpec& spec : analysis.Options) {
    auto it = options.find(spec.Name);
    if (it != options.end()) AddOption(args, &spec, spec.Name, it->second);
  }
  for (const auto& [name, value] : options)
    if (!analysis.FindOption(name)) AddOption(args, nullptr, name, value);
  for (const auto& [name, value] : rules) AddOption(args, nullptr, name, value);
  return args;
}

TOptions CurrentDataRuleOptions() {
  TOptions rules;
  auto join = [](const std::vector<std::string>& texts, const std::string& by) {
    std::string line;
    for (const std::string& t : texts) line += (line.empty() ? "" : by) + t;
    return line;
  };
  if (const auto missing = MissingConditionTexts(); !missing.empty())
    rules["missing"] = join(missing, " or ");
  if (const auto cases = ProcessIfConditionTexts(); !cases.empty())
    rules["process-if"] = join(cases, ProcessIfJoin());
  // Each transformation constant is left out at its default (a 1, b 0, c 1).
  const TTransformRec& t = TransformRec;
  if (t.no != TransformNone) {
    rules["transform"] = TransformName(t.no);
    if (t.astr != "1") rules["transform-a"] = t.astr;
    if (t.Bstr != "0") rules["transform-b"] = t.Bstr;
    if (t.Cstr != "1") rules["transform-c"] = t.Cstr;
  }
  if (t.NORMFirst) rules["normal-first"] = "1";
  return rules;
}

std::string CommandLineText(const TAnalysis& analysis, const TOptions& options,
                            const std::string& dataFile, const TOptions& rules) {
  std::string line = "sorvelstats-cli";
  for (const std::string& a : CommandLineArguments(analysis, options, dataFile, rules))
    line += ' ' + ShellQuote(a);
  return line;
}

}  // namespace sorvel
