/*
 * Turns the option texts given to an analysis into typed values and runs the analysis with them.
 * The factory helpers build option specs, and the registry adds the Variable Selection and
 * decimals options to an analysis when it is added. ValidateOptions reads each declared option,
 * given or defaulted, by its kind and stops at the first refusal; command-line misuse is marked as
 * a usage fault. It gathers the Variable Selection texts and resolves them together once the other
 * values are read. RunValidated validates, builds the context, runs the analysis, tells the run
 * observer and passes a transform error on as a warning; TOptionValues then serves the values by
 * name and kind.
 */
#include "analysis/analysis.h"
#include "analysis/run_observer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/column_selection.h"
#include "data/data_list.h"
#include "data/data_rules.h"
#include "numerics/text.h"

namespace sorvel {

namespace {

// Used only in the logic_error messages of TOptionValues::Get; "?" is reached only for a value
// outside the enumeration.
const char* KindName(TOptionKind kind) {
  switch (kind) {
    case TOptionKind::Number: return "number";
    case TOptionKind::PositiveNumber: return "positive number";
    case TOptionKind::Probability: return "probability";
    case TOptionKind::WholeNumber: return "whole number";
    case TOptionKind::Choice: return "choice";
    case TOptionKind::Flag: return "flag";
    case TOptionKind::Column: return "column";
    case TOptionKind::Columns: return "columns";
    case TOptionKind::Text: return "text";
    case TOptionKind::Choices: return "list of choices";
  }
  return "?";
}

// The three number kinds read interchangeably, so Number() works on a probability or
// positive-number option; a whole number is not one of them.
bool IsNumberKind(TOptionKind k) {
  return k == TOptionKind::Number || k == TOptionKind::PositiveNumber ||
         k == TOptionKind::Probability;
}

// Refusal messages name the option by its label, falling back to its option name when the label is
// empty.
std::string LabelOf(const TOptionSpec& spec) { return spec.Label.empty() ? spec.Name : spec.Label; }

// A column by its 1-based number, its exact name, or its name regardless of case when
// only one column matches: the data rules' resolution, so every option reads columns alike.
bool ResolveColumn(const std::string& text, const TDataList* data, int& column) {
  // Without a data set no text resolves; a FindColumn result of 0 counts as no match.
  if (!data) return false;
  column = FindColumn(*data, text);
  return column != 0;
}

// A check box's text: 1/true/yes/on or empty/0/false/no/off.
bool ReadFlag(const std::string& text, int& code) {
  // Lower-casing first lets "Yes" or "ON" through; the empty text reads as 0, like FlagOption's
  // default.
  const std::string l = Lower(text);
  if (l == "1" || l == "true" || l == "yes" || l == "on")
    code = 1;
  else if (l.empty() || l == "0" || l == "false" || l == "no" || l == "off")
    code = 0;
  else
    return false;
  return true;
}

bool IsColumnSelectionOption(const std::string& name) {
  for (const auto& o : ColumnSelectionOptions())
    if (o.Name == name) return true;
  return false;
}

// usage separates misuse of the command line (unknown option, bad choice) from a value out of
// range; RunValidated maps it to Misuse or Refuse.
TValidation Refuse(std::string message, bool usage = false) {
  TValidation v;
  v.Ok = false;
  v.UsageFault = usage;
  v.Message = std::move(message);
  return v;
}

}  // namespace

// Throws rather than refusing: a missing name or wrong kind is a fault of the analysis code, not
// of the user. Example: Whole() on a probability option throws "option 'x' is a probability, read
// as a whole number".
const TOptionValues::TValue& TOptionValues::Get(const std::string& name, TOptionKind kind) const {
  auto it = values_.find(name);
  if (it == values_.end()) throw std::logic_error("no option '" + name + "'");
  const TOptionKind have = it->second.Kind;
  const bool fits = have == kind || (IsNumberKind(have) && IsNumberKind(kind)) ||
                    (kind == TOptionKind::Column && have == TOptionKind::Column);
  if (!fits)
    throw std::logic_error("option '" + name + "' is a " + KindName(have) + ", read as a " +
                           KindName(kind));
  return it->second;
}

// Accepts any of the three number kinds; on a WholeNumber option it throws even though
// ValidateOptions also stores the number there.
double TOptionValues::Number(const std::string& name) const {
  return Get(name, TOptionKind::Number).Number;
}
int TOptionValues::Whole(const std::string& name) const {
  return Get(name, TOptionKind::WholeNumber).Code;
}
bool TOptionValues::Flag(const std::string& name) const {
  return Get(name, TOptionKind::Flag).Code != 0;
}
// Skips the kind check, so any option's trimmed text can be read, such as a column or choice as
// typed.
const std::string& TOptionValues::Text(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) throw std::logic_error("no option '" + name + "'");
  return it->second.Text;
}
int TOptionValues::Column(const std::string& name) const {
  return Get(name, TOptionKind::Column).Code;
}
const std::vector<int>& TOptionValues::Columns(const std::string& name) const {
  return Get(name, TOptionKind::Columns).Columns;
}

// Kept behind a shared pointer to a const copy of the selection.
void TOptionValues::SetColumnSelection(const TColumnSelection& sel) {
  selection_ = std::make_shared<const TColumnSelection>(sel);
}

namespace {

// Common constructor of the option helpers; Default holds the text that ValidateOptions reads when
// the option is not given.
TOptionSpec MakeOption(std::string name, TOptionKind kind, std::string label, std::string initial,
                       std::string help) {
  TOptionSpec s;
  s.Name = std::move(name);
  s.Kind = kind;
  s.Label = std::move(label);
  s.Default = std::move(initial);
  s.Help = std::move(help);
  return s;
}

}  // namespace

TOptionSpec NumberOption(std::string name, std::string label, std::string initial,
                         std::string help) {
  return MakeOption(std::move(name), TOptionKind::Number, std::move(label), std::move(initial),
                    std::move(help));
}

TOptionSpec PositiveNumberOption(std::string name, std::string label, std::string initial,
                                 std::string help) {
  return MakeOption(std::move(name), TOptionKind::PositiveNumber, std::move(label),
                    std::move(initial), std::move(help));
}

TOptionSpec ProbabilityOption(std::string name, std::string label, std::string initial,
                              std::string help) {
  return MakeOption(std::move(name), TOptionKind::Probability, std::move(label), std::move(initial),
                    std::move(help));
}

TOptionSpec WholeOption(std::string name, std::string label, std::string initial, int min, int max,
                        std::string help) {
  TOptionSpec s = MakeOption(std::move(name), TOptionKind::WholeNumber, std::move(label),
                             std::move(initial), std::move(help));
  s.Min = min;
  s.Max = max;
  return s;
}

TOptionSpec ChoiceOption(std::string name, std::string label, std::string initial, std::string help,
                         std::vector<TChoice> choices) {
  TOptionSpec s = MakeOption(std::move(name), TOptionKind::Choice, std::move(label),
                             std::move(initial), std::move(help));
  s.Choices = std::move(choices);
  return s;
}

// Built as a Choice and then retyped, so it takes the same choice list and the same refusal
// handling.
TOptionSpec ChoicesOption(std::string name, std::string label, std::string initial,
                          std::string help, std::vector<TChoice> choices) {
  TOptionSpec s = ChoiceOption(std::move(name), std::move(label), std::move(initial),
                               std::move(help), std::move(choices));
  s.Kind = TOptionKind::Choices;
  return s;
}

// A flag defaults to "0", that is off; column options default to the empty text, meaning none
// chosen.
TOptionSpec FlagOption(std::string name, std::string label, std::string help) {
  return MakeOption(std::move(name), TOptionKind::Flag, std::move(label), "0", std::move(help));
}

TOptionSpec ColumnOption(std::string name, std::string label, std::string help) {
  return MakeOption(std::move(name), TOptionKind::Column, std::move(label), "", std::move(help));
}

TOptionSpec ColumnsOption(std::string name, std::string label, std::string help) {
  return MakeOption(std::move(name), TOptionKind::Columns, std::move(label), "", std::move(help));
}

TOptionSpec TextOption(std::string name, std::string label, std::string initial, std::string help) {
  return MakeOption(std::move(name), TOptionKind::Text, std::move(label), std::move(initial),
                    std::move(help));
}

const TOptionSpec* TAnalysis::FindOption(const std::string& name) const {
  for (const auto& o : Options)
    if (o.Name == name) return &o;
  return nullptr;
}

// Built once on first use; Add appends them in this order to analyses with a ColumnSelectionTest.
const std::vector<TOptionSpec>& ColumnSelectionOptions() {
  static const std::vector<TOptionSpec> options = {
      ColumnOption("group1", "Group 1",
                   "the first group's column (Variable Selection, \"Define Columns\")"),
      ColumnOption("group2", "Group 2", "the second group's column (two-sample tests)"),
      FlagOption("exclude-incomplete-pairs", "Exclude Incomplete Pairs",
                 "with --group2: only rows holding both values"),
      ColumnOption("reference", "Reference",
                   "the grouping column (\"Define Reference\"; not for dependent samples)"),
      ColumnOption("data", "Data", "with --reference: the column analysed"),
      TextOption(
          "level1", "Level 1", "",
          "with --reference: the first group's level (its number, or its text in a text column)"),
      TextOption("level2", "Level 2", "", "with --reference: the second group's level"),
  };
  return options;
}

// The reverse of validation: only non-empty texts are written, so options left at their defaults
// stay absent, and the exclusion flag appears only when set.
void ColumnSelectionToOptions(const TColumnSelection& sel, TOptions& options) {
  const TColumnSelectionTexts t = ColumnSelectionToTexts(sel);
  auto put = [&](const char* name, const std::string& text) {
    if (!text.empty()) options[name] = text;
  };
  put("group1", t.Group1);
  put("group2", t.Group2);
  if (t.ExcludeIncompletePairs) options["exclude-incomplete-pairs"] = "1";
  put("reference", t.Reference);
  put("data", t.Data);
  put("level1", t.Level1);
  put("level2", t.Level2);
}

TOptionSpec DecimalsOption(int initial) {
  return WholeOption("decimals", "Decimals", std::to_string(initial), 0, 9,
                     "decimals of the report");
}

// An option the analysis already declares under the same name is kept, so its own spec wins. A
// second analysis with an existing name replaces the first in place and keeps its position in the
// list.
void TAnalysisRegistry::Add(TAnalysis analysis) {
  if (analysis.ColumnSelectionTest)
    for (const auto& o : ColumnSelectionOptions())
      if (!analysis.FindOption(o.Name)) analysis.Options.push_back(o);
  if (analysis.HasDecimals && !analysis.FindOption("decimals"))
    analysis.Options.push_back(DecimalsOption());
  auto it = std::find_if(analyses_.begin(), analyses_.end(),
                         [&](const TAnalysis& a) { return a.Name == analysis.Name; });
  if (it != analyses_.end())
    *it = std::move(analysis);
  else
    analyses_.push_back(std::move(analysis));
}

void TAnalysisRegistry::Remove(const std::string& name) {
  std::erase_if(analyses_, [&](const TAnalysis& a) { return a.Name == name; });
}

const TAnalysis* TAnalysisRegistry::Find(const std::string& name) const {
  for (const auto& a : analyses_)
    if (a.Name == name) return &a;
  return nullptr;
}

// Every given name is checked before any value is read, so a misspelt option is refused even when
// other values are also bad. Specs are then read in declaration order, and the first failing one
// decides the message.
TValidation ValidateOptions(const TAnalysis& analysis, const TOptions& given,
                            const TDataList* data) {
  for (const auto& [name, text] : given)
    if (!analysis.FindOption(name))
      return Refuse(analysis.Name + " has no option '--" + name + "'", true);

  TValidation out;
  const bool selection = static_cast<bool>(analysis.ColumnSelectionTest);
  TColumnSelectionTexts selectionTexts;
  for (const TOptionSpec& spec : analysis.Options) {
    auto it = given.find(spec.Name);
    // Variable Selection options are not stored in Values; they only fill selectionTexts.
    if (selection && IsColumnSelectionOption(spec.Name)) {
      // Resolved together below: which of them belong together depends on the test kind.
      const std::string t = it != given.end() ? Trim(it->second) : std::string();
      // exclude-incomplete-pairs is the one selection option missing from this map, so the else
      // branch reads it as a flag.
      const std::map<std::string, std::string*> field = {
          {"group1", &selectionTexts.Group1},       {"group2", &selectionTexts.Group2},
          {"reference", &selectionTexts.Reference}, {"data", &selectionTexts.Data},
          {"level1", &selectionTexts.Level1},       {"level2", &selectionTexts.Level2}};
      if (auto f = field.find(spec.Name); f != field.end()) {
        *f->second = t;
      } else {
        int code = 0;
        if (!ReadFlag(t, code))
          return Refuse("--" + spec.Name + " takes no value, or 1 or 0", true);
        selectionTexts.ExcludeIncompletePairs = code != 0;
      }
      continue;
    }
    TOptionValues::TValue v;
    v.Kind = spec.Kind;
    // The given text, or the spec's default when absent, trimmed: " 0.05 " reads as 0.05.
    v.Text = Trim(it != given.end() ? it->second : spec.Default);
    const std::string& t = v.Text;
    switch (spec.Kind) {
      case TOptionKind::Number:
      case TOptionKind::PositiveNumber:
      case TOptionKind::Probability:
        // These refusals are not usage faults: the window shows the same messages for its boxes.
        if (!ReadPlainNumber(t, v.Number)) return Refuse("'" + t + "' is not a valid number!");
        // Written as !(x > 0) so that a NaN fails as well. For a probability, 0 and 1 are both
        // refused.
        if (spec.Kind == TOptionKind::PositiveNumber && !(v.Number > 0))
          return Refuse(!spec.Refusal.empty() ? spec.Refusal
                                              : LabelOf(spec) + " must be greater than 0!");
        if (spec.Kind == TOptionKind::Probability && !(v.Number > 0 && v.Number < 1))
          return Refuse(!spec.Refusal.empty() ? spec.Refusal
                                              : LabelOf(spec) + " must be > 0 and < 1!");
        break;
      case TOptionKind::WholeNumber: {
        // Example: "2.5" is refused, while "1e3" is accepted as 1000 when the range allows it.
        double x = 0;
        // Checked without a cast: converting 3e124 to an integer is undefined.
        if (!ReadPlainNumber(t, x) || !std::isfinite(x) || std::floor(x) != x)
          return Refuse("'" + t + "' is not a whole number!");
        // The range check comes before the cast, so the cast only sees values between Min and Max,
        // both ints.
        if (x < spec.Min || x > spec.Max)
          return Refuse(!spec.Refusal.empty()
                            ? spec.Refusal
                            : LabelOf(spec) + " must be from " + std::to_string(spec.Min) + " to " +
                                  std::to_string(spec.Max) + "!");
        v.Code = static_cast<int>(x);
        v.Number = x;
        break;
      }
      case TOptionKind::Choice: {
        // The match is on the exact, case-sensitive value; the stored Code is what the analysis
        // reads.
        auto c = std::find_if(spec.Choices.begin(), spec.Choices.end(),
                              [&](const TChoice& ch) { return ch.Value == t; });
        if (c == spec.Choices.end()) {
          if (!spec.Refusal.empty()) return Refuse(spec.Refusal, true);
          std::string list;
          for (const auto& ch : spec.Choices) list += (list.empty() ? "" : "|") + ch.Value;
          return Refuse("'" + t + "' is not a choice of --" + spec.Name + " (" + list + ")", true);
        }
        v.Code = c->Code;
        break;
      }
      case TOptionKind::Flag:
        if (!ReadFlag(t, v.Code))
          return Refuse("--" + spec.Name + " takes no value, or 1 or 0", true);
        break;
      case TOptionKind::Column:
        // Leaves the value without a resolved column; the analysis decides whether one is
        // required.
        if (t.empty()) break;  // none chosen: the analysis says what it needs
        if (!ResolveColumn(t, data, v.Code))
          return Refuse("'" + t + "' is not a column of the data set!");
        break;
      case TOptionKind::Columns: {
        std::size_t start = 0;
        // Splits at commas and resolves each trimmed item. "1, X" yields column 1 and column X,
        // duplicates are kept, and an empty text gives an empty list.
        while (start <= t.size() && !t.empty()) {
          const std::size_t comma = t.find(',', start);
          const std::string item =
              Trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          int column = 0;
          if (!ResolveColumn(item, data, column))
            return Refuse("'" + item + "' is not a column of the data set!");
          v.Columns.push_back(column);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        break;
      }
      case TOptionKind::Choices: {
        if (t.empty()) break;  // none checked
        // Codes come out in the spec's choice order, not in typed order, and repeats collapse.
        // Example: "b,a,b" gives the codes of a and then b.
        std::vector<bool> checked(spec.Choices.size(), false);
        for (const std::string& part : Split(t, ',')) {
          const std::string item = Trim(part, " \t\r");  // pasted lines may end in \r
          auto c = std::find_if(spec.Choices.begin(), spec.Choices.end(),
                                [&](const TChoice& ch) { return ch.Value == item; });
          if (c == spec.Choices.end()) {
            if (!spec.Refusal.empty()) {
              std::string message = spec.Refusal;
              // The spec's refusal may carry a "{}" placeholder; its first occurrence is replaced
              // by the rejected item.
              if (const auto at = message.find("{}"); at != std::string::npos)
                message.replace(at, 2, item);
              // An item no window offers is a misuse of the command line, as for Choice.
              return Refuse(message, true);
            }
            std::string list;
            for (const auto& ch : spec.Choices) list += (list.empty() ? "" : "|") + ch.Value;
            return Refuse("'" + item + "' is not a choice of --" + spec.Name + " (" + list + ")",
                          true);
          }
          checked[static_cast<std::size_t>(c - spec.Choices.begin())] = true;
        }
        for (std::size_t k = 0; k < checked.size(); ++k)
          if (checked[k]) v.Codes.push_back(spec.Choices[k].Code);
        break;
      }
      case TOptionKind::Text: break;
    }
    out.Values.Set(spec.Name, std::move(v));
  }
  // Resolved only when some selection text was given, and only after the loop: ColumnSelectionTest
  // reads the other values to pick the test kind.
  if (selection && selectionTexts.Any()) {
    if (!data) {
      // Names the first given selection option in the spec list's order; the generic message
      // covers a selection given by no option name.
      for (const auto& o : ColumnSelectionOptions())
        if (given.count(o.Name)) return Refuse("--" + o.Name + " needs a data file", true);
      return Refuse("the Variable Selection options need a data file", true);
    }
    if (!data->HaveData()) return Refuse(analysis.NoDataMessage);
    TColumnSelection sel;
    TRunInfo ri;
    std::string error;
    // A failed resolution is a usage fault carrying the resolver's own error text.
    if (!ColumnSelectionFromTexts(*data, selectionTexts, analysis.ColumnSelectionTest(out.Values),
                                  sel, ri, error))
      return Refuse(error, true);
    out.Values.SetColumnSelection(sel);
  }
  return out;
}

namespace {
// One observer for the whole process; an empty function is skipped after each run.
TRunObserver runObserver;
}  // namespace

void SetRunObserver(TRunObserver observer) { runObserver = std::move(observer); }

// Runs with the current data rules and default settings. A transform error in the outcome also
// calls EditorTransformOff after the run.
TOutcome RunValidated(const TAnalysis& analysis, const TOptions& given, TDataList* data,
                      const TProgress& progress,
                      const std::function<void(const std::string&)>& warn, bool* usageFault,
                      const TCommandLineInputs& commandLine) {
  TOutcome outcome = RunValidated(analysis, given, data, CurrentDataRules(), TAnalysisSettings{},
                                  progress, warn, usageFault, commandLine);
  if (!outcome.TransformError.empty()) EditorTransformOff();
  return outcome;
}

TOutcome RunValidated(const TAnalysis& analysis, const TOptions& given, TDataList* data,
                      const TDataRules& rules, const TAnalysisSettings& settings,
                      const TProgress& progress,
                      const std::function<void(const std::string&)>& warn, bool* usageFault,
                      const TCommandLineInputs& commandLine) {
  // Reset first so that every early return reports no usage fault.
  if (usageFault) *usageFault = false;
  // An analysis that also takes typed values runs without a data set.
  if (analysis.NeedsData && !analysis.DataOptional && !analysis.NoDataMessage.empty() &&
      (!data || !data->HaveData()))
    return TOutcome::Refuse(analysis.NoDataMessage);
  // Data goes to validation only when the analysis needs it; otherwise any column option is
  // refused.
  TValidation v = ValidateOptions(analysis, given, analysis.NeedsData ? data : nullptr);
  if (!v.Ok) {
    if (usageFault) *usageFault = v.UsageFault;
    return v.UsageFault ? TOutcome::Misuse(v.Message) : TOutcome::Refuse(v.Message);
  }
  TAnalysisContext context{analysis.NeedsData ? data : nullptr,
                           v.Values,
                           progress,
                           warn,
                           commandLine.Files,
                           commandLine.DataRules,
                           rules,
                           settings};
  TOutcome outcome = analysis.Run(context);
  // The observer sees the given texts, not the validated values, and sees the outcome before the
  // transform warning is issued.
  if (runObserver) runObserver(analysis, given, context.Data, outcome);
  if (usageFault) *usageFault = outcome.UsageFault;
  // A transformation failure does not refuse the run; it reaches the user as a warning through the
  // context.
  if (!outcome.TransformError.empty()) context.Warning(outcome.TransformError);
  return outcome;
}

}  // namespace sorvel
