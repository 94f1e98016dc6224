/*
 * Reads, checks and stores the three data rules: the missing-value rule, the Process If row filter
 * and the transformation. It also runs the data commands that write whole columns or weight cases.
 * Typed rule texts go through ParseMissingText or ParseProcessIfText into a choice.
 * ApplyMissingChoice and ApplyProcessIfChoice turn that choice into the shared MissingRec and
 * ProcessIfRec, and SetTransform fills a TTransformRec; the status texts are read back from these
 * shared records. The commands read parsed cells from a TDataList, gather each new column's texts
 * in a TColumnTexts and write them in one grid pass. They then flag the editor through
 * DataCommandDone and parse again only the columns they wrote, or every row when rows were
 * removed.
 */
#include "data/data_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/grid_edit.h"  // MaxColumnsExceededText
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/specfunc.h"

namespace sorvel {

// Shared by every number list read in the process: the blank-comma question is put at most once,
// and only ResetDataRules sets it back to Unasked.
TBlankCommas BlankCommasAnswer = TBlankCommas::Unasked;

namespace {

// Trims only ASCII white space; the unsigned char cast keeps std::isspace defined for bytes above
// 127.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

std::string Lower(std::string_view t) {
  std::string s(t);
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// A function-local static, so SetBlankCommaQuestion can install the question before any list is
// read; while it is empty, blank commas are answered No.
TBlankCommaQuestion& BlankCommaAsker() {
  static TBlankCommaQuestion ask;
  return ask;
}

// Relation symbols by code, RelNone .. RelNotIn ("=" stands for none, as the label shows).
const char* const MissingSigns[] = {"=", "=", ">", ">=", "<", "<="};
// Indexed by the Process If sign code, from RelAll (shown as "All") to RelNotIn, in the same order
// as the codes.
const char* const ProcessIfSigns[] = {"All", "=", ">", ">=", "<", "<=", "<>", "in", "Not in"};

}  // namespace

// Accepts only plain decimal text (digits, sign, point, exponent), so words such as "inf" or "nan"
// and thousands separators are refused before std::from_chars runs.
bool ReadTypedNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (text.empty()) return false;
  for (char ch : text)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' && ch != '+' &&
        ch != 'e' && ch != 'E')
      return false;
  std::string t(text);
  std::size_t sign = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  // std::from_chars rejects a leading '+', so it is dropped here; a lone "+" becomes empty and is
  // refused below.
  if (t[0] == '+') t.erase(0, 1), sign = 0;
  // "5." and ".5" as the value boxes accept them.
  if (!t.empty() && t.back() == '.') t.pop_back();
  // Gives a bare leading point a zero after any sign, e.g. "-.5" becomes "-0.5" and ".25" becomes
  // "0.25", which std::from_chars would otherwise refuse.
  if (sign < t.size() && t[sign] == '.') t.insert(sign, "0");
  if (t.empty() || t == "-") return false;
  double x = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
  // The whole text must be consumed and the value finite, so "1e5x" cannot occur and "1e999" (out
  // of range) is refused; value is left untouched on every failure.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(x)) return false;
  value = x;
  return true;
}

// ---------------------------------------------------------------- transformation

std::string TransformCaption(int no) {
  // One caption per transform code from TransformNone to TransformChiSquare, in code order;
  // TransformName's table below uses the same order.
  static const char* const captions[] = {
      "No Transform",
      "LINEAR  Y = AX + B",
      "POWER1  Y = (AX + B)^C",
      "POWER2  Y = (AX + B)^1/C",
      "INV     Y = B/(AX)^C",
      "LOG     Y = Ln(AX + B)",
      "EXP     Y = Exp(AX + B)",
      "ARCSIN  Y = Arcsin(AX + B)",
      "SIN     Y = Sin(AX + B) Rad",
      "Random: Uniform (A, B)",
      "Random: Normal (A=mean, B=std)",
      "Random: Exponential (A=min, B=mean)",
      "Random: Chi-Square(A=df, B=scale, C=min)",
  };
  return no >= 0 && no <= TransformChiSquare ? captions[no] : "";
}

namespace {
const char* const TransformNames[] = {"none",   "linear",      "power1",    "power2", "inv",
                                      "log",    "exp",         "arcsin",    "sin",    "uniform",
                                      "normal", "exponential", "chi-square"};
}

std::string TransformName(int no) {
  return no >= 0 && no <= TransformChiSquare ? TransformNames[no] : "";
}

// Matches the short names case-insensitively after trimming, e.g. " Log " gives the LOG code; -1
// when no name matches.
int TransformByName(std::string_view name) {
  const std::string want = Lower(Trim(name));
  for (int i = 0; i <= TransformChiSquare; ++i)
    if (want == TransformNames[i]) return i;
  return -1;
}

bool TransformUsesC(int no) {
  return no == TransformPower1 || no == TransformPower2 || no == TransformInv ||
         no == TransformChiSquare;
}

// Only the transforms that use C are checked here: all three constants must be non-blank, and
// POWER2 refuses a C that reads as 0 because it raises to 1/C. A and B are not read as numbers
// here; SetTransform does that.
bool TransformConstantsOk(int no, std::string_view a, std::string_view b, std::string_view c) {
  if (!TransformUsesC(no)) return true;
  if (Trim(a).empty() || Trim(b).empty() || Trim(c).empty()) return false;
  double cv = 0;
  return !(no == TransformPower2 && ReadTypedNumber(c, cv) && cv == 0);
}

bool SetTransform(TTransformRec& t, int no, std::string_view a, std::string_view b,
                  std::string_view c, bool normFirst, std::string& error) {
  if (no < 0 || no > TransformChiSquare) {
    error = "no transform number " + std::to_string(no);
    return false;
  }
  // Works on a copy, so a failed constant leaves t exactly as it was and only `error` is set.
  TTransformRec n = t;
  n.no = no;
  n.astr = std::string(Trim(a));
  n.Bstr = std::string(Trim(b));
  n.Cstr = std::string(Trim(c));
  n.NORMFirst = normFirst;
  n.Error = false;
  n.ErrorString.clear();
  if (no != TransformNone) {
    // The comma expression sets the error text and then returns false. With TransformNone none of
    // the constants are read, so their typed texts are kept without being checked.
    if (!ReadTypedNumber(n.astr, n.a)) return error = "A is not a number: '" + n.astr + "'", false;
    if (!ReadTypedNumber(n.Bstr, n.B)) return error = "B is not a number: '" + n.Bstr + "'", false;
    if (TransformUsesC(no) && !ReadTypedNumber(n.Cstr, n.c))
      return error = "C is not a number: '" + n.Cstr + "'", false;
    if (no == TransformPower2 && n.c == 0) return error = "C must not be 0 for POWER2", false;
  }
  t = std::move(n);
  return true;
}

void TransformErrorReport(TTransformRec& t) {
  // The message is built from t before t.no is cleared, so it describes the transformation that
  // failed.
  const std::string text = TransformErrorText(t);
  t.no = TransformNone;
  DataMessage(text);
}

// ---------------------------------------------------------------- number list

void SetBlankCommaQuestion(TBlankCommaQuestion ask) { BlankCommaAsker() = std::move(ask); }

// Reads numbers separated by anything else. A comma or tab that does not follow a number marks an
// empty item (MissingValue with empty text). A tab always does; a comma does only if the
// blank-comma question is answered Yes. Example: "1,,3" gives 1, missing, 3 with Yes and 1, 3 with
// No. Items past MaxListItems are silently dropped.
TNumberList ReadNumberList(std::string_view text) {
  TNumberList list;
  auto add = [&](std::string t, double v) {
    if (static_cast<int>(list.Texts.size()) >= MaxListItems) return;
    list.Texts.push_back(std::move(t));
    list.Values.push_back(v);
  };
  // Asks at most once: the answer is stored in BlankCommasAnswer, and later lists reuse it without
  // asking.
  auto blankCommas = [] {
    if (BlankCommasAnswer == TBlankCommas::Unasked) {
      const auto& ask = BlankCommaAsker();
      BlankCommasAnswer = ask && ask() ? TBlankCommas::Yes : TBlankCommas::No;
    }
    return BlankCommasAnswer == TBlankCommas::Yes;
  };
  auto inNumber = [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.' ||
           ch == 'E' || ch == 'e';
  };
  std::size_t i = 0;
  bool afterNumber = false;  // the character before was the end of a number
  while (i < text.size()) {
    const char ch = text[i];
    // A number can start with '-', '.' or a digit but not with '+'; it then runs over digits,
    // signs, points and exponent letters, so "3-4" is read as one token and then refused.
    if (ch == '-' || ch == '.' || std::isdigit(static_cast<unsigned char>(ch))) {
      std::size_t j = i;
      while (j < text.size() && inNumber(text[j])) ++j;
      std::string t(text.substr(i, j - i));
      i = j;
      afterNumber = true;
      // A token that is only a sign or a point is skipped without adding an item, but afterNumber
      // stays set, so a comma right after it adds no blank.
      if (t == "." || t == "-" || t == "E" || t == "+") continue;
      double v = 0;
      // These repairs match ReadTypedNumber's: ".5" becomes "0.5", "-.5" becomes "-0.5" and "7."
      // becomes "7". A token that still fails to read becomes a missing item, not an error.
      if (t[0] == '.') t.insert(0, "0");
      if (t.rfind("-.", 0) == 0) t.insert(1, "0");
      if (t.size() > 1 && t.back() == '.') t.pop_back();
      if (ReadTypedNumber(t, v))
        add(t, v);
      else
        add("", MissingValue);
      continue;
    }
    // afterNumber is true only for the character right after a number, so in "1, ,3" the blank
    // between the commas resets it and the second comma counts as empty.
    if ((ch == ',' || ch == '\t') && !afterNumber) {
      if (ch == '\t' || blankCommas()) add("", MissingValue);
    }
    afterNumber = false;
    ++i;
  }
  return list;
}

// ---------------------------------------------------------------- choices

void ApplyMissingChoice(const TMissingChoice& choice) {
  TMissingRec m;
  // Signs are clamped to RelNone..RelLessEqual, so a stray code cannot index past MissingSigns.
  m.Sign1 = std::clamp(choice.Sign1, int(RelNone), int(RelLessEqual));
  m.Sign2 = std::clamp(choice.Sign2, int(RelNone), int(RelLessEqual));
  DataRuleChanged();
  // Both signs none gives the default record; DataRuleChanged has already been called, so clearing
  // the rule is also reported.
  if (m.Sign1 == RelNone && m.Sign2 == RelNone) {
    MissingRec = m;
    return;
  }
  m.Xstr1 = std::string(Trim(choice.Value1));
  m.Xstr2 = std::string(Trim(choice.Value2));
  // A condition whose value does not read as a number is dropped to RelNone, while the other
  // condition is kept.
  if (m.Sign1 != RelNone && !ReadTypedNumber(m.Xstr1, m.X1)) m.Sign1 = RelNone;
  if (m.Sign2 != RelNone && !ReadTypedNumber(m.Xstr2, m.X2)) m.Sign2 = RelNone;
  m.Signtext1 = MissingSigns[m.Sign1];
  m.Signtext2 = MissingSigns[m.Sign2];
  // Active is set whenever either sign was chosen, even if a value then failed to read.
  m.Active = true;
  MissingRec = m;
}

void ResetProcessIf() {
  ProcessIfRec = TProcessIfRec();
  DataRuleChanged();
}

namespace {

// The code of the level of text column `col` whose text is `text` (exact, as the editor
// numbers its levels); 0 when there is none or the column is numeric.
int LevelCode(const TDataList& list, int col, std::string_view text) {
  // A linear scan over the column's levels by exact, case-sensitive text; numeric columns and
  // out-of-range columns give 0.
  if (text.empty() || col < 1 || col > list.MaxCol() || !list.StringVar[col]) return 0;
  for (int l = 1; l <= list.LevelCount(col); ++l)
    if (list.GetLevelName(col, l) == text) return l;
  return 0;
}

// An "in" list of a text column whose items may be level texts: comma-separated numbers
// and level texts (a level keeps its text for display); empty items are skipped, unknown
// texts are missing. Nothing (false) when no item is a level text.
bool ReadLevelList(const TDataList& list, int col, std::string_view text, TNumberList& items) {
  // The result is built apart from `items`, so `items` is untouched when no level text is found
  // and the caller falls back to ReadNumberList. Example with levels M1 = 1 and M2 = 2: "M2, 7, X"
  // gives values 2, 7 and MissingValue, with texts "M2", "7" and "".
  bool anyLevel = false;
  TNumberList result;
  std::size_t start = 0;
  // n also counts empty items, so at most MaxListItems comma-separated pieces are looked at,
  // whether or not they are blank.
  for (int n = 0; start <= text.size() && n < MaxListItems; ++n) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = Trim(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    double x = 0;
    if (ReadTypedNumber(item, x)) {
      result.Texts.emplace_back(item);
      result.Values.push_back(x);
    } else if (const int level = LevelCode(list, col, item)) {
      anyLevel = true;
      result.Texts.emplace_back(item);
      result.Values.push_back(level);
    } else {
      result.Texts.emplace_back();
      result.Values.push_back(MissingValue);
    }
  }
  // `items` is replaced only when at least one level text was found, so a plain number list still
  // goes through ReadNumberList's blank-comma handling.
  if (anyLevel) items = std::move(result);
  return anyLevel;
}

}  // namespace

void ApplyProcessIfChoice(const TProcessIfChoice& choice, const TDataList& list) {
  TProcessIfRec p;
  // A condition is used only with a sign above RelAll and a column within the table; with neither
  // condition used, the rule is cleared and reported as cleared.
  auto inUse = [&](int col, int sign) {
    return sign > RelAll && sign <= RelNotIn && col >= 1 && col <= list.MaxCol();
  };
  const bool use1 = inUse(choice.Column1, choice.Sign1), use2 = inUse(choice.Column2, choice.Sign2);
  DataRuleChanged();
  if (!use1 && !use2) {
    ProcessIfRec = p;
    return;
  }
  // Any AndOr value other than ProcessIfOr is stored as ProcessIfAnd.
  p.AndOr = choice.AndOr == ProcessIfOr ? ProcessIfOr : ProcessIfAnd;
  auto set = [&](bool use, int col, int sign, const std::string& value, int& pi, int& s,
                 std::string& xstr, std::string& xv, std::string& signText, double& x,
                 std::vector<double>& la, std::vector<std::string>& sla, int& count) {
    if (!use) return;
    pi = col;
    s = sign;
    xstr = list.ColumnName(col);
    signText = ProcessIfSigns[sign];
    std::string_view v = Trim(value);
    // Optional brackets around the list are removed before reading, so "[1,2]" and "1,2" give the
    // same items.
    if (sign == RelIn || sign == RelNotIn) {
      if (!v.empty() && v.front() == '[') v.remove_prefix(1);
      if (!v.empty() && v.back() == ']') v.remove_suffix(1);
      TNumberList items;
      if (!ReadLevelList(list, col, v, items)) items = ReadNumberList(v);
      count = static_cast<int>(items.Values.size());
      // LA and SLA are 1-based: index 0 holds a placeholder, and items 1..count follow in typed
      // order.
      la.assign(1, 0.0);
      sla.assign(1, std::string());
      la.insert(la.end(), items.Values.begin(), items.Values.end());
      sla.insert(sla.end(), items.Texts.begin(), items.Texts.end());
      xv = "[";
      // The shown list uses each item's text, so a level keeps its typed name and a missing item
      // appears as nothing between commas, e.g. "[M2,7,]".
      for (int i = 1; i <= count; ++i) xv += (i > 1 ? "," : "") + sla[i];
      xv += "]";
    } else {
      xv = std::string(v);
      // A single value is read as a number, else as a level text of the column (its level code),
      // else it stands as 0.
      if (!ReadTypedNumber(v, x)) x = LevelCode(list, col, v);  // a level's text, else 0
    }
  };
  set(use1, choice.Column1, choice.Sign1, choice.Value1, p.PiIndex1, p.Sign1, p.Xstr1, p.XV1,
      p.Signtext1, p.X1, p.LA1, p.SLA1, p.LA1count);
  set(use2, choice.Column2, choice.Sign2, choice.Value2, p.PiIndex2, p.Sign2, p.Xstr2, p.XV2,
      p.Signtext2, p.X2, p.LA2, p.SLA2, p.LA2count);
  p.Active = true;
  ProcessIfRec = std::move(p);
}

// ---------------------------------------------------------------- texts

std::vector<std::string> MissingConditionTexts() {
  std::vector<std::string> texts;
  const TMissingRec& m = MissingRec;
  if (!m.Active) return texts;
  auto text = [](int sign, const std::string& typed, double x) {
    return "X " + std::string(MissingSigns[sign]) + " " +
           (typed.empty() ? FormatGeneral(x) : typed);
  };
  if (m.Sign1 != RelNone) texts.push_back(text(m.Sign1, m.Xstr1, m.X1));
  if (m.Sign2 != RelNone) texts.push_back(text(m.Sign2, m.Xstr2, m.X2));
  return texts;
}

std::vector<std::string> ProcessIfConditionTexts() {
  std::vector<std::string> texts;
  const TProcessIfRec& p = ProcessIfRec;
  if (!p.Active) return texts;
  auto text = [](int col, int sign, const std::string& name, const std::string& xv, double x,
                 const std::vector<double>& la, int count) {
    // A stored column name wins; without one, the name is taken from the current data set and then
    // from the default "Col" + n.
    std::string n = name.empty() ? DataList().ColumnName(col) : name;
    if (n.empty()) n = DefaultColumnName(col);
    std::string v = xv;
    // A list condition without a stored display text is rebuilt from LA, where a MissingValue item
    // shows as empty.
    if (v.empty() && (sign == RelIn || sign == RelNotIn)) {
      v = "[";
      for (int i = 1; i <= count && i < static_cast<int>(la.size()); ++i)
        v += (i > 1 ? "," : "") + (la[i] == MissingValue ? std::string() : FormatGeneral(la[i]));
      v += "]";
    } else if (v.empty()) {
      v = FormatGeneral(x);
    }
    return n + " " + ProcessIfSigns[sign] + " " + v;
  };
  if (p.Sign1 > RelAll && p.Sign1 <= RelNotIn)
    texts.push_back(text(p.PiIndex1, p.Sign1, p.Xstr1, p.XV1, p.X1, p.LA1, p.LA1count));
  if (p.Sign2 > RelAll && p.Sign2 <= RelNotIn)
    texts.push_back(text(p.PiIndex2, p.Sign2, p.Xstr2, p.XV2, p.X2, p.LA2, p.LA2count));
  return texts;
}

std::string ProcessIfJoin() { return ProcessIfRec.AndOr == ProcessIfOr ? " or " : " and "; }

std::string MissingStatusText() {
  const auto t = MissingConditionTexts();
  if (t.empty()) return "Missing Off";
  // E.g. "Missing: X = -99, or X > 1000" when both conditions are set.
  return "Missing: " + t[0] + (t.size() > 1 ? ", or " + t[1] : "");
}

std::string TransformStatusText() {
  return TransformRec.no != TransformNone ? "Transform: " + TransformFormulaText()
                                          : "Transform Off";
}

std::string ProcessIfStatusText() {
  const auto t = ProcessIfConditionTexts();
  if (t.empty()) return "Process If Off";
  return "Process If: " + t[0] + (t.size() > 1 ? ProcessIfJoin() + t[1] : "");
}

// Resolution order: all-digit text is a column number (0 if out of range, never looked up as a
// name), then an exact name, then a name that matches when case is ignored.
int FindColumn(const TDataList& list, std::string_view text) {
  text = Trim(text);
  if (text.empty()) return 0;
  if (std::all_of(text.begin(), text.end(),
                  [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && n >= 1 && n <= list.MaxCol() ? n : 0;
  }
  // The first exact match wins, so duplicate exact names resolve to the leftmost column.
  for (int c = 1; c <= list.MaxCol(); ++c)
    if (list.ColumnName(c) == text) return c;
  const std::string want = Lower(text);
  int found = 0;
  for (int c = 1; c <= list.MaxCol(); ++c)
    if (Lower(list.ColumnName(c)) == want) {
      // Two columns matching only when case is ignored make the name ambiguous, which gives 0 (not
      // found).
      if (found) return 0;
      found = c;
    }
  return found;
}

// ---------------------------------------------------------------- typed rule texts

namespace {

// Splits at the word `a` or `b` (case ignored) standing between blanks outside brackets.
std::vector<std::pair<std::string, std::string>> SplitJoined(
    std::string_view text, const std::vector<std::string>& words) {
  // Each part carries the joining word before it; the first part has an empty join. Example: "A =
  // 1 or B in [x or y]" splits into ("", "A = 1") and ("or", "B in [x or y]"), because words
  // inside brackets do not split.
  std::vector<std::pair<std::string, std::string>> parts;  // (joining word, part)
  std::string join;
  std::size_t start = 0;
  int depth = 0;
  const std::string lower = Lower(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    if (text[i] == ']') --depth;
    // Only white space outside brackets can start a joining word; the candidate word begins on the
    // next character.
    if (depth > 0 || !std::isspace(static_cast<unsigned char>(text[i]))) continue;
    for (const auto& w : words) {
      const std::size_t e = i + 1 + w.size();
      // The word must be followed by white space, so "order" does not split at "or", and a
      // trailing "or" with nothing after it is not a join.
      if (lower.compare(i + 1, w.size(), w) == 0 && e < text.size() &&
          std::isspace(static_cast<unsigned char>(text[e]))) {
        parts.emplace_back(join, std::string(Trim(text.substr(start, i - start))));
        join = w;
        start = e;
        i = e - 1;
        break;
      }
    }
  }
  // The part after the last join, or the whole text when there is none, is always appended, so the
  // result holds at least one part.
  parts.emplace_back(join, std::string(Trim(text.substr(start))));
  return parts;
}

// The relation at the start of t ("<=", "Not in", ...); 0 when none. `len` is its length.
int ReadRelation(std::string_view t, bool processIf, std::size_t& len) {
  struct TSym {
    const char* Text;
    int Sign;
    bool Word;
  };
  // Two-character relations are listed before their one-character prefixes, so "<=" is not read as
  // "<" followed by "=".
  static const TSym syms[] = {{">=", RelGreaterEqual, false}, {"<=", RelLessEqual, false},
                              {"<>", RelNotEqual, false},     {"=", RelEqual, false},
                              {">", RelGreater, false},       {"<", RelLess, false},
                              {"not in", RelNotIn, true},     {"in", RelIn, true}};
  const std::string lower = Lower(t.substr(0, 6));
  for (const auto& s : syms) {
    const std::size_t n = std::char_traits<char>::length(s.Text);
    if (lower.compare(0, n, s.Text) != 0) continue;
    // For the missing-value rule, "<>", "in" and "not in" match but give 0, so such a condition is
    // refused.
    if (!processIf && s.Sign > RelLessEqual) return 0;
    // A word relation must be followed by white space, '[' or the end of the text, so a value such
    // as "inside" is not read as "in".
    if (s.Word && n < t.size() && !std::isspace(static_cast<unsigned char>(t[n])) && t[n] != '[')
      continue;
    len = n;
    return s.Sign;
  }
  return 0;
}

}  // namespace

bool ParseMissingText(std::string_view text, TMissingChoice& choice, std::string& error) {
  TMissingChoice c;
  // Defaults of "0" stand for a second condition that was not typed; its sign stays unset.
  c.Value1 = c.Value2 = "0";
  const auto parts = SplitJoined(text, {"or"});
  if (Trim(text).empty()) {
    error = "the missing-value rule is empty";
    return false;
  }
  if (parts.size() > 2) {
    error =
        "the missing-value rule has more than two conditions: '" + std::string(Trim(text)) + "'";
    return false;
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string_view t = Trim(parts[k].second);
    const std::string whole(t);
    // Each condition must start with X (any case), e.g. "x >= 100"; the relation and value follow
    // after optional blanks.
    if (t.empty() || (t[0] != 'X' && t[0] != 'x')) {
      error = "a missing-value condition starts with X: '" + whole + "'";
      return false;
    }
    t = Trim(t.substr(1));
    std::size_t len = 0;
    // Passing processIf false limits the relations to = > >= < <=.
    const int sign = ReadRelation(t, false, len);
    if (sign == 0) {
      error = "no relation (= > >= < <=) in the missing-value condition '" + whole + "'";
      return false;
    }
    std::string value(Trim(t.substr(len)));
    double x = 0;
    if (!ReadTypedNumber(value, x)) {
      error = "not a number in the missing-value condition '" + whole + "'";
      return false;
    }
    (k == 0 ? c.Sign1 : c.Sign2) = sign;
    (k == 0 ? c.Value1 : c.Value2) = value;
  }
  choice = c;
  return true;
}

bool ParseProcessIfText(std::string_view text, const TDataList& list, TProcessIfChoice& choice,
                        std::string& error) {
  TProcessIfChoice c;
  if (Trim(text).empty()) {
    error = "the Process If rule is empty";
    return false;
  }
  const auto parts = SplitJoined(text, {"and", "or"});
  if (parts.size() > 2) {
    error = "Process If has more than two conditions: '" + std::string(Trim(text)) + "'";
    return false;
  }
  // The second part's join decides between And and Or; a single condition keeps the choice's
  // default AndOr.
  if (parts.size() == 2) c.AndOr = parts[1].first == "or" ? ProcessIfOr : ProcessIfAnd;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string whole = parts[k].second;
    std::string_view t = whole;
    // The column: everything up to the first blank or relation character.
    std::size_t end = 0;
    // The column ends at the first blank or relation character, so "Temp>5" and "Temp > 5" both
    // give the column "Temp"; a name containing a blank cannot be typed here.
    while (end < t.size() && !std::isspace(static_cast<unsigned char>(t[end])) && t[end] != '=' &&
           t[end] != '<' && t[end] != '>')
      ++end;
    const std::string name(t.substr(0, end));
    // FindColumn also accepts a column number, so "3 = 1" tests column 3.
    const int col = FindColumn(list, name);
    if (col == 0) {
      error = "no column '" + name + "'";
      return false;
    }
    t = Trim(t.substr(end));
    std::size_t len = 0;
    const int sign = ReadRelation(t, true, len);
    if (sign == 0) {
      error = "no relation (= > >= < <= <> in, Not in) in the Process If condition '" + whole + "'";
      return false;
    }
    std::string_view v = Trim(t.substr(len));
    std::string value;
    if (sign == RelIn || sign == RelNotIn) {
      if (!v.empty() && v.front() == '[') {
        if (v.back() != ']') {
          error = "an unclosed list in the Process If condition '" + whole + "'";
          return false;
        }
        v = v.substr(1, v.size() - 2);
      }
      // Items are numbers or, in a text column, level texts; the texts stay as typed, so the
      // rule reads back as the user wrote it ("Machine = M1", not the level's code).
      std::size_t start = 0;
      // Items are split at commas, e.g. "in [1, M1]"; empty items are allowed and kept as empty
      // texts in the stored value.
      while (start <= v.size()) {
        std::size_t comma = v.find(',', start);
        if (comma == std::string_view::npos) comma = v.size();
        std::string_view item = Trim(v.substr(start, comma - start));
        double x = 0;
        const std::string shown(item);
        // Only a non-number that is not a level of this column is an error; levels are checked
        // here against the current data set.
        if (!item.empty() && !ReadTypedNumber(item, x)) {
          const int level = LevelCode(list, col, item);
          if (!level) {
            error = "'" + std::string(item) + "' is not a number" +
                    (list.StringVar[col] ? " or a level of " + list.ColumnName(col) : "") +
                    " in the Process If condition '" + whole + "'";
            return false;
          }
        }
        // The stored value joins the trimmed items with commas, without brackets;
        // ApplyProcessIfChoice reads it again.
        value += (start > 0 ? "," : "") + shown;
        start = comma + 1;
      }
    } else {
      double x = 0;
      value = std::string(v);
      if (!ReadTypedNumber(v, x)) {
        const int level = LevelCode(list, col, v);
        if (!level) {
          error = "'" + value + "' is not a number" +
                  (list.StringVar[col] ? " or a level of " + list.ColumnName(col) : "") +
                  " in the Process If condition '" + whole + "'";
          return false;
        }
      }
    }
    (k == 0 ? c.Column1 : c.Column2) = col;
    (k == 0 ? c.Sign1 : c.Sign2) = sign;
    (k == 0 ? c.Value1 : c.Value2) = value;
  }
  choice = c;
  return true;
}

// ---------------------------------------------------------------- data commands

namespace {

// The editor's end of every data command: the file modified, the windows told.
void DataCommandDone() {
  // The flags only mark the file changed and tell the windows; parsing the new texts is left to
  // each caller.
  DataEditor.FileModified = true;
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = true;
}

// ... and every row parsed again.
void DataRewritten(TDataList& list) {
  DataCommandDone();
  // Every row is flagged so that UpdateData parses the whole table again, not just the rows
  // already flagged.
  list.SetAllRowsModified();
  list.UpdateData();
}

// The new texts of a column, rows 1, 2, ... added in order, laid end to end (a string
// per cell of a million-row column would cost an allocation each).
class TColumnTexts {
 public:
  // Row texts are stored end to end: end_[r] is where row r's text ends, and end_[0] = 0. Example:
  // Add("ab"), Add(""), Add("c") gives the text "abc" and end_ {0, 2, 2, 3}, so row 2 is "" and
  // row 3 is "c". Rows must be added in order starting at 1.
  explicit TColumnTexts(int rows) { end_.reserve(std::size_t(std::max(rows, 0)) + 1); }
  void Add(std::string_view t) {
    text_.append(t);
    end_.push_back(text_.size());
  }
  int Rows() const { return static_cast<int>(end_.size()) - 1; }
  std::size_t Bytes() const { return text_.size(); }
  // r must be between 1 and Rows(); there is no bounds check.
  std::string_view operator[](int r) const {
    return std::string_view(text_).substr(end_[std::size_t(r) - 1],
                                          end_[std::size_t(r)] - end_[std::size_t(r) - 1]);
  }

 private:
  std::string text_;
  std::vector<std::size_t> end_{0};
};

// Writes the texts into column c in one pass over the grid (a cell at a time would give
// every row of a million its own strings).
void WriteColumn(TDataList& list, int c, const TColumnTexts& texts) {
  // Writes only the rows that both the grid and the texts have; rows past the shorter of the two
  // are left as they are.
  const int rows = std::min(list.DataGrid.RowCount() - 1, texts.Rows());
  list.DataGrid.EditRows(
      1, rows,
      [&](int r, std::span<std::string_view> cells) {
        // A row whose cell span does not reach column c is skipped rather than widened.
        if (c < static_cast<int>(cells.size())) cells[c] = texts[r];
      },
      texts.Bytes());
}

// Appends a column `name` holding the texts; returns its number.
int AppendColumn(TDataList& list, const std::string& name, const TColumnTexts& texts) {
  const int c = list.MaxCol() + 1;
  list.InsertColumns(c, 1);
  list.SetCellText(c, 0, name);
  WriteColumn(list, c, texts);
  return c;
}

}  // namespace

TDataCommandResult AddTransformedVariables(TDataList& list, const std::vector<int>& columns,
                                           bool modify, bool turnOff) {
  TDataCommandResult result;
  // With no active transformation the result is empty: nothing is done and nothing is failed.
  if (TransformRec.no == TransformNone) return result;
  // Pending edits are parsed first, so Value and DataValid below read the current texts.
  if (list.DataChanged) list.UpdateData();
  const int added = modify ? 0 : static_cast<int>(columns.size());
  // ColCount includes the case-number column 0, so this counts it as well as the new columns; with
  // modify set, no columns are added and the check only fails if the table is already past the
  // limit.
  if (list.DataGrid.ColCount() + added > MaxColumns) {
    result.Message = MaxColumnsExceededText;
    return result;
  }
  std::vector<int> written;
  for (int col : columns) {
    if (col < 1 || col > list.MaxCol()) continue;
    const std::string name = list.ColumnName(col);
    TColumnTexts texts(list.Ncount);
    bool failed = false;
    // Error is cleared for each column, so one column's failure does not mark the next.
    TransformRec.Error = false;
    for (int r = 1; r <= list.Ncount && !failed; ++r) {
      double x = list.Value(col, r);
      // Rows rejected by Process If or the missing-value rule get an empty cell; the
      // transformation sees only the kept values.
      if (!list.ProcessOK(r) || !list.DataValid(col, r))
        texts.Add("");
      else if (TransformValue(TransformRec, x))
        texts.Add(FormatGeneral(x));
      else
        failed = true;
    }
    // A column whose transformation fails at any row is left unwritten and named in Failed; the
    // other columns go on.
    if (failed) {
      result.Failed.push_back(name);
      continue;
    }
    if (modify) {
      WriteColumn(list, col, texts);
      written.push_back(col);
    } else {
      // Appended columns go after the last column, so the column numbers still to be read in
      // `columns` stay valid.
      written.push_back(AppendColumn(list, "f(" + name + ")", texts));
    }
    result.Done = true;
  }
  if (turnOff) TransformRec.no = TransformNone;
  DataCommandDone();
  // The written columns' texts are parsed again; the other columns are as they were.
  list.ReparseColumns(written);
  return result;
}

bool GenerateRunNumbers(TDataList& list, const std::vector<int>& columns) {
  list.UpdateData();
  TRunInfo ri;
  std::vector<int> cols;
  for (int c : columns)
    if (c >= 1 && c <= list.MaxCol()) cols.push_back(c);
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  // Nothing is done without a valid column, with fewer than two cases, or without room for one
  // more column.
  if (cols.empty() || list.Ncount < 2 || list.MaxCol() >= MaxColumns) return false;
  ri.RefArray[0] = static_cast<int>(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) ri.RefArray[i + 1] = cols[i];
  list.SetRunData(ri);
  // Run i is the rank of its code among the codes present (code 0, missing, first).
  std::vector<std::int64_t> codes;
  // std::lower_bound below needs RunTable[1..MaxRun] to hold its codes in ascending order. A row
  // whose code is not in the table gets an empty cell.
  for (int i = 1; i <= ri.MaxRun && i < static_cast<int>(list.RunTable.size()); ++i)
    codes.push_back(list.RunTable[i].Code);
  TColumnTexts texts(list.Ncount);
  for (int r = 1; r <= list.Ncount; ++r) {
    // The run number is the code's 1-based position in the table. Example: table codes {0, 11, 12}
    // and a row code of 12 give run "3".
    auto it = std::lower_bound(codes.begin(), codes.end(), list.RowRun[r]);
    texts.Add(it != codes.end() && *it == list.RowRun[r] ? std::to_string(it - codes.begin() + 1)
                                                         : "");
  }
  const int run = AppendColumn(list, "Run", texts);
  DataCommandDone();
  list.ReparseColumns({run});
  return true;
}

TDataCommandResult AutoRecodeVariables(TDataList& list, const std::vector<int>& columns) {
  TDataCommandResult result;
  list.UpdateData();
  std::vector<int> cols;
  for (int c : columns)
    if (c >= 1 && c <= list.MaxCol()) cols.push_back(c);
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  if (cols.empty()) return result;
  // ColCount counts column 0 as well, so every new "_R" column must fit under MaxColumns together
  // with it.
  if (list.DataGrid.ColCount() + static_cast<int>(cols.size()) > MaxColumns) {
    result.Message = MaxColumnsExceededText;
    return result;
  }
  // Read every column before adding any: the new ones must not shift what is read.
  std::vector<TColumnTexts> all;
  for (int col : cols) {
    std::vector<double> values;
    for (int r = 1; r <= list.Ncount; ++r)
      if (list.DataValid(col, r)) values.push_back(list.Value(col, r));
    // The distinct valid values are kept in ascending order, each once, so ranks are dense.
    // Example: values 5, 2, 5, 9 become 2, 1, 2, 3.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    TColumnTexts texts(list.Ncount);
    for (int r = 1; r <= list.Ncount; ++r) {
      if (!list.DataValid(col, r)) {
        texts.Add("");
        continue;
      }
      // The lookup always finds an equal value, since every valid value was put into `values`.
      auto it = std::lower_bound(values.begin(), values.end(), list.Value(col, r));
      texts.Add(std::to_string(it - values.begin() + 1));
    }
    all.push_back(std::move(texts));
  }
  std::vector<int> added;
  for (std::size_t i = 0; i < cols.size(); ++i)
    added.push_back(AppendColumn(list, list.ColumnName(cols[i]) + "_R", all[i]));
  result.Done = true;
  DataCommandDone();
  list.ReparseColumns(added);
  return result;
}

namespace {
// A case's weight rounded to the nearest integer (halves to even); -1 for a missing or
// negative weight, which keeps the case once.
std::int64_t RoundedWeight(const TDataList& list, int weight, int r) {
  // HasValue rather than a MissingValue test, so a typed -2147483647 counts as a weight; it is
  // negative and so kept once.
  if (!list.HasValue(weight, r)) return -1;
  const double w = list.Value(weight, r);
  if (w < 0) return -1;
  // Very large weights are capped well below the int64 range, so the conversion cannot overflow
  // and WeightedCaseCount's sum stops at MaxWeightedCases before it could overflow.
  if (!(w < 9.0e18)) return std::numeric_limits<std::int64_t>::max() / 4;
  // std::nearbyint uses the current rounding mode; with the default, halves go to even: 2.5 gives
  // 2, 3.5 gives 4 and 0.4 gives 0, which drops the case.
  return static_cast<std::int64_t>(std::nearbyint(w));
}
}  // namespace

TWeightCount WeightedCaseCount(TDataList& list, int weight) {
  if (list.DataChanged) list.UpdateData();
  TWeightCount n;
  // Example: weights 2, 0, missing and 1.6 give 2 + 0 + 1 + 2 = 5 cases, with Dropped 1 and
  // KeptOnce 1.
  for (int r = 1; r <= list.Ncount; ++r) {
    const std::int64_t w = RoundedWeight(list, weight, r);
    n.Dropped += w == 0;
    n.KeptOnce += w < 0;
    n.Cases += w < 0 ? 1 : w;
    // Returns as soon as the total passes the limit, so the counts are partial then; the caller
    // only tests Cases against the limit.
    if (n.Cases > MaxWeightedCases) return n;
  }
  return n;
}

std::string WeightCasesQuestion(std::int64_t count) {
  return "New Row Count = " + std::to_string(count) + ", Continue?";
}

std::string KeptOnceNote(std::int64_t keptOnce) {
  if (keptOnce <= 0) return {};
  return std::to_string(keptOnce) +
         (keptOnce == 1 ? " case with a missing or negative weight was kept once."
                        : " cases with a missing or negative weight were kept once.");
}

TWeightResult WeightCases(TDataList& list, int weight,
                          const std::function<bool(std::int64_t count)>& confirm, TEditLog* log) {
  TWeightResult result;
  if (weight < 1 || weight > list.MaxCol()) return result;
  if (list.DataChanged) list.UpdateData();
  // A text column holds level codes, not weights, so it is refused before anything is counted.
  if (list.StringVar[weight]) {
    result.Message = "Column " + list.ColumnName(weight) + " holds text: weights must be numbers!";
    return result;
  }
  const TWeightCount n = WeightedCaseCount(list, weight);
  if (n.Cases > MaxWeightedCases) {
    result.Message = "New Row Count = " + std::to_string(n.Cases) +
                     " is more than a data set can hold; the cases were not weighted.";
    return result;
  }
  // Every case would be dropped, which would leave an empty data set, so nothing changes.
  if (n.Cases == 0) {
    result.Message = "Every weight rounds to 0; the cases were not weighted.";
    return result;
  }
  // A null confirm weights without asking; a refusal returns a result that is neither Done nor
  // carries a message.
  if (confirm && !confirm(n.Cases)) return result;
  const int cases = list.Ncount;
  try {
    // Copies of case r for its rounded weight w >= 2: w - 1 of them, below the cases.
    std::vector<std::int32_t> sources;
    // The copies total the sum of (w - 1) over weights of at least 1, which equals Cases - cases +
    // Dropped. Example above: 5 - 4 + 1 = 2 copies, one of case 1 and one of case 4.
    sources.reserve(std::size_t(n.Cases - cases + n.Dropped));
    for (int r = 1; r <= cases; ++r)
      for (std::int64_t k = RoundedWeight(list, weight, r); k > 1; --k) sources.push_back(r);
    if (log) {
      // The same change as below, recorded: the copies by their sources, the dropped
      // cases with their texts.
      log->DoAppendCaseCopies(list, sources);
      // The edit log records the dropped rows, but the table is parsed again here because removed
      // rows may carry the first row of a level.
      if (n.Dropped != 0) {
        std::vector<std::int32_t> dropped;
        dropped.reserve(std::size_t(n.Dropped));
        for (int r = 1; r <= cases; ++r)
          if (RoundedWeight(list, weight, r) == 0) dropped.push_back(r);
        log->DoDropRows(list, dropped);
        DataRewritten(list);
      }
    } else if (n.Dropped == 0) {
      // Without dropped rows, the copies are appended with their parsed numbers and nothing is
      // parsed again.
      list.AppendCaseCopies(sources);
    } else {
      // Rows go: levels may lose their first rows, so the whole data set is parsed again.
      std::vector<std::int32_t> keep;
      keep.reserve(std::size_t(n.Cases) + 1);
      // Entry 0 keeps the grid's name row; the kept cases follow, then every appended copy, whose
      // grid row numbers start at cases + 1.
      keep.push_back(0);
      for (int r = 1; r <= cases; ++r)
        if (RoundedWeight(list, weight, r) != 0) keep.push_back(r);
      const std::int64_t rows = std::int64_t(cases) + std::int64_t(sources.size());
      // The copies are appended before KeepRows, so the source row numbers in `sources` still
      // refer to the original cases.
      for (std::int64_t r = cases + 1; r <= rows; ++r) keep.push_back(static_cast<std::int32_t>(r));
      list.DataGrid.AppendRowCopies(sources);
      list.DataGrid.KeepRows(keep);
      DataRewritten(list);
    }
  } catch (const std::bad_alloc&) {
    if (log) log->Discard();
    // On running out of memory, the grid is cut back to the original number of rows (cases plus
    // the name row) and every row is parsed again.
    list.DataGrid.SetRowCount(cases + 1);
    result.Message =
        "Not enough memory for " + std::to_string(n.Cases) + " rows; the cases were not weighted.";
    DataRewritten(list);
    return result;
  }
  result.Done = true;
  result.Note = KeptOnceNote(n.KeptOnce);
  DataCommandDone();
  return result;
}

void ResetDataRules() {
  MissingRec = TMissingRec();
  ProcessIfRec = TProcessIfRec();
  TransformRec = TTransformRec();
  // The next blank comma read asks the question again.
  BlankCommasAnswer = TBlankCommas::Unasked;
  // Clears the random state that the last load saved, so a later ReloadAR cannot replay random
  // values made under the old rules.
  ClearLoadRandomState();
}

}  // namespace sorvel
