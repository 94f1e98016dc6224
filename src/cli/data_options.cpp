/*
 * Declares the data options and turns their values into the data set's rules. DataRuleOptions is
 * the one declaration that the command line's parser consults and the help lists.
 * TDataRuleSession::Apply resets every rule, then applies weighting, seed, the blank-comma answer,
 * the missing rule, the transform and process-if, in that order, against the loaded DataList. For
 * its lifetime the session sends the data set's messages to its stream, and its destructor puts
 * back the handler it replaced.
 */
#include "cli/data_options.h"

#include <charconv>

#include "cli/cli.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "numerics/distributions.h"

namespace sorvel {

namespace {

// One choice per transform number from TransformNone through TransformChiSquare, its name being
// what --transform takes.
std::vector<TChoice> TransformChoices() {
  std::vector<TChoice> c;
  for (int no = TransformNone; no <= TransformChiSquare; ++no)
    c.push_back({TransformName(no), TransformCaption(no), no});
  return c;
}

}  // namespace

const std::vector<TOptionSpec>& DataRuleOptions() {
  // These defaults are what Apply falls back to: transform "none", A = 1, B = 0, C = 1,
  // blank-commas "no".
  static const std::vector<TOptionSpec> options = {
      ColumnOption(
          "weight-cases", "",
          "Weight Cases by this column before the run (each case repeated by its rounded weight)"),
      TextOption(
          "missing", "", "",
          "missing-value rule, e.g. \"X <= -99 or X = 0\" (at most two conditions; = > >= < <=)")
          .WithHint("RULE"),
      ChoiceOption("transform", "", "none", "transformation of every loaded value",
                   TransformChoices()),
      NumberOption("transform-a", "", "1", "the transformation's constant A"),
      NumberOption("transform-b", "", "0", "the transformation's constant B"),
      NumberOption("transform-c", "", "1", "the transformation's constant C"),
      FlagOption("normal-first", "",
                 "replace each value by a Normal(10, 1) draw before transforming"),
      WholeOption("seed", "", "", 0, 2147483647,
                  "start the random generator here (random draws repeat)")
          .WithHint("N"),
      TextOption("process-if", "", "",
                 "cases taking part, e.g. \"Line in [1,3] or Shift = 2\" (= > >= < <= <> in, "
                 "Not in; and/or)")
          .WithHint("RULE"),
      ChoiceOption("blank-commas", "", "no", "blank commas in an \"in\" list mean missing values",
                   {{"yes", "Yes", 1}, {"no", "No", 0}}),
  };
  return options;
}

const TOptionSpec* FindDataRuleOption(const std::string& name) {
  for (const auto& o : DataRuleOptions())
    if (o.Name == name) return &o;
  return nullptr;
}

TDataRuleSession::TDataRuleSession(std::ostream& err) : err_(err) {
  // The replaced handler is kept so that the destructor can reinstall it.
  previous_ = SetDataMessageHandler([this](const std::string& text) { err_ << text << '\n'; });
}

TDataRuleSession::~TDataRuleSession() { SetDataMessageHandler(previous_); }

int TDataRuleSession::Apply(const TOptions& rules) {
  // Every rule starts from off, so rules of an earlier run never carry over.
  ResetDataRules();
  // The given value, else the declared default, else "".
  auto get = [&](const std::string& name) -> std::string {
    auto it = rules.find(name);
    if (it != rules.end()) return it->second;
    const TOptionSpec* s = FindDataRuleOption(name);
    return s ? s->Default : std::string();
  };
  auto usage = [&](const std::string& text) {
    err_ << "sorvelstats-cli: " << text << '\n';
    return CliUsage;
  };
  TDataList& list = DataList();

  // The file is loaded, weighted, then the rules set, as in the editor.
  if (rules.count("weight-cases")) {
    const std::string col = get("weight-cases");
    const int c = FindColumn(list, col);
    if (c == 0) return usage("--weight-cases: no column '" + col + "'");
    auto r = WeightCases(list, c, [&](std::int64_t n) {
      err_ << "New Row Count = " << n << '\n';
      return true;
    });
    if (!r.Message.empty()) {
      err_ << r.Message << '\n';
      return CliRefused;
    }
    if (!r.Note.empty()) err_ << r.Note << '\n';
  }
  if (rules.count("seed")) {
    const std::string s = get("seed");
    std::uint64_t seed = 0;
    // The whole text must be read, so "", "-1" and "12abc" are refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), seed);
    if (ec != std::errc() || end != s.data() + s.size())
      return usage("--seed takes a whole number, not '" + s + "'");
    SeedRandom(seed);
  }
  // Always applied, so an absent option still sets the answer to No.
  const std::string blank = get("blank-commas");
  if (blank != "yes" && blank != "no")
    return usage("--blank-commas takes yes or no, not '" + blank + "'");
  BlankCommasAnswer = blank == "yes" ? TBlankCommas::Yes : TBlankCommas::No;

  if (rules.count("missing")) {
    TMissingChoice choice;
    std::string error;
    if (!ParseMissingText(get("missing"), choice, error)) return usage("--missing: " + error);
    ApplyMissingChoice(choice);
  }
  // The transform is always set, "none" included; a negative number means the name is unknown.
  const std::string name = get("transform");
  const int no = TransformByName(name);
  if (no < 0) return usage("--transform: no transform '" + name + "'");
  // Only given options trip this check, so the default constants never do.
  for (const char* k : {"transform-a", "transform-b", "transform-c", "normal-first"})
    if (no == TransformNone && rules.count(k))
      return usage(std::string("--") + k + " needs --transform");
  std::string error;
  // The constants go in as text; SetTransform judges them and fills `error`.
  if (!SetTransform(TransformRec, no, get("transform-a"), get("transform-b"), get("transform-c"),
                    rules.count("normal-first") != 0, error))
    return usage("--transform " + name + ": " + error);
  DataRuleChanged();
  // Process-if is read against the list's columns and applied last, after DataRuleChanged.
  if (rules.count("process-if")) {
    TProcessIfChoice choice;
    if (!ParseProcessIfText(get("process-if"), list, choice, error))
      return usage("--process-if: " + error);
    ApplyProcessIfChoice(choice, list);
  }
  return CliOk;
}

}  // namespace sorvel
