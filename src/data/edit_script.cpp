/*
 * Reads an edit script, one step per line, into TScriptStep records and replays them on a data set
 * through the edit functions, so each step that changes something is recorded in the TEditLog and
 * can be undone. ParseEditScript checks only the shape of each line: SplitScriptLine yields the
 * words and ReadStep checks the verb, the word count, the numbers and the options. Columns stay as
 * text until replay, because earlier steps may add, delete or rename them. TReplayer looks up rows
 * and columns on the data set as it stands at each step. ReplayEdits stops at the first failing
 * step and reports its line; steps before it stay done.
 */
#include "data/edit_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/cell_text.h"
#include "data/data_rules.h"
#include "data/data_state.h"

namespace sorvel {

namespace {

// Cases one insert-rows may add: more is a damaged line, not a request for a billion
// empty cases.
constexpr int MaxInsertedRows = 10000000;

// Words counts the fixed words after the verb. Verbs without options need exactly that many;
// paste, replace and transform need at least that many, and the rest are options.
struct TVerbSpec {
  const char* Word;
  TScriptVerb Verb;
  const char* Usage;  // the words after the verb, for the messages
  int Words;          // how many (before any option)
};

// clang-format off
constexpr TVerbSpec Verbs[] = {
    {"set", TScriptVerb::Set, "R C TEXT", 3},
    {"paste", TScriptVerb::Paste, "R C FILE [--names] [--to R2 C2]", 3},
    {"clear", TScriptVerb::Clear, "R C ROWS COLS", 4},
    {"cut", TScriptVerb::Cut, "R C ROWS COLS", 4},
    {"insert-rows", TScriptVerb::InsertRows, "R N", 2},
    {"delete-rows", TScriptVerb::DeleteRows, "R N", 2},
    {"insert-columns", TScriptVerb::InsertColumns, "C N", 2},
    {"delete-columns", TScriptVerb::DeleteColumns, "C N", 2},
    {"name", TScriptVerb::Name, "C TEXT", 2},
    {"describe", TScriptVerb::Describe, "C title|usl|target|lsl TEXT", 3},
    {"transpose", TScriptVerb::Transpose, "", 0},
    {"case-numbers", TScriptVerb::CaseNumbers, "", 0},
    {"replace", TScriptVerb::Replace,
     "FIND WITH [--all] [--relation REL] [--or REL VALUE] [--within R1 C1 R2 C2] [--from R C]", 2},
    {"auto-recode", TScriptVerb::AutoRecode, "COLUMNS", 1},
    {"run-numbers", TScriptVerb::RunNumbers, "COLUMNS", 1},
    {"weight-cases", TScriptVerb::WeightCases, "C", 1},
    {"transform", TScriptVerb::Transform,
     "COLUMNS NAME [--a A] [--b B] [--c C] [--normal-first] [--modify]", 2},
    {"new", TScriptVerb::New, "", 0},
    {"undo", TScriptVerb::Undo, "", 0},
    {"redo", TScriptVerb::Redo, "", 0},
};
// clang-format on

constexpr const char* DescFields[] = {"", "title", "usl", "target", "lsl"};
// Indexed by description row 1..4. Slot 0 is never matched because the loop in ReadStep starts at
// 1, so DescRow 0 still means no field was named.
constexpr const char* DescCaptions[] = {"", "Title", "USL", "Target", "LSL"};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// A whole number from 1 to 2147483647, digits only.
bool ReadCount(const std::string& word, int& n) {
  // Only digits are accepted, so signs and spaces fail. from_chars reports out of range for values
  // such as "2147483648", which fails the ec test, and n >= 1 rejects "0".
  if (word.empty() || word.size() > 10) return false;
  for (char ch : word)
    if (ch < '0' || ch > '9') return false;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  return ec == std::errc() && n >= 1;
}

int ReadRelation(const std::string& word) {
  // clang-format off
  static const std::pair<const char*, int> relations[] = {
      {"=", RelEqual}, {">", RelGreater}, {">=", RelGreaterEqual}, {"<", RelLess},
      {"<=", RelLessEqual}};
  // clang-format on
  for (const auto& [text, rel] : relations)
    if (word == text) return rel;
  // RelNone is the failure value that the --relation and --or options test for.
  return RelNone;
}

// Reads one line's words into a step; false with the reason.
bool ReadStep(const std::vector<std::string>& words, TScriptStep& s, std::string& why) {
  // words[0] must exist; ParseEditScript calls this only for lines that hold a word, so
  // SplitScriptLine has given at least one.
  const TVerbSpec* spec = nullptr;
  for (const TVerbSpec& v : Verbs)
    if (words[0] == v.Word) spec = &v;
  if (!spec) {
    why = "no step '" + words[0] + "'";
    return false;
  }
  s.Verb = spec->Verb;
  // The usage line for messages, for example "insert-rows R N", or just "transpose" when Usage is
  // empty.
  const std::string usage = std::string(spec->Word) + (*spec->Usage ? " " : "") + spec->Usage;
  const std::size_t fixed = 1 + static_cast<std::size_t>(spec->Words);
  const bool takesOptions = s.Verb == TScriptVerb::Paste || s.Verb == TScriptVerb::Replace ||
                            s.Verb == TScriptVerb::Transform;
  // For example, "set 3 A" has 3 words against a fixed 4, so the reason becomes "the step is set R
  // C TEXT".
  if (words.size() < fixed || (!takesOptions && words.size() > fixed)) {
    why = "the step is " + usage;
    return false;
  }
  // count and column write the reason into why and return false, so each case can chain them with
  // && and return the result.
  auto count = [&](std::size_t i, const char* what, int& n) {
    if (ReadCount(words[i], n)) return true;
    why =
        std::string(what) + " must be a whole number from 1 to 2147483647, not '" + words[i] + "'";
    return false;
  };
  auto column = [&](std::size_t i, std::string& c) {
    c = words[i];
    if (!c.empty()) return true;
    why = "a column must be a number or a name, not empty";
    return false;
  };
  switch (s.Verb) {
    case TScriptVerb::Set: s.Text = words[3]; return count(1, "R", s.Row) && column(2, s.Column);
    case TScriptVerb::Paste:
      s.Text = words[3];
      if (s.Text.empty()) {
        why = "paste needs a file";
        return false;
      }
      if (!count(1, "R", s.Row) || !column(2, s.Column)) return false;
      break;
    case TScriptVerb::Clear:
    case TScriptVerb::Cut:
      return count(1, "R", s.Row) && column(2, s.Column) && count(3, "ROWS", s.Count) &&
             count(4, "COLS", s.Cols);
    case TScriptVerb::InsertRows:
    case TScriptVerb::DeleteRows: return count(1, "R", s.Row) && count(2, "N", s.Count);
    case TScriptVerb::InsertColumns:
    case TScriptVerb::DeleteColumns: return column(1, s.Column) && count(2, "N", s.Count);
    case TScriptVerb::Name: s.Text = words[2]; return column(1, s.Column);
    case TScriptVerb::Describe:
      for (int r = 1; r <= 4; ++r)
        if (words[2] == DescFields[r]) s.DescRow = r;
      if (s.DescRow == 0) {
        why = "describe takes title, usl, target or lsl, not '" + words[2] + "'";
        return false;
      }
      s.Text = words[3];
      // USL, Target and LSL may be set blank, which clears them; any other text must parse as a
      // limit. Title takes any text.
      if (s.DescRow >= 2 && !TrimBlanks(s.Text).empty() && !IsPresent(ParseLimitText(s.Text))) {
        why = std::string(DescCaptions[s.DescRow]) + " takes a number, not '" + s.Text + "'";
        return false;
      }
      return column(1, s.Column);
    case TScriptVerb::Replace:
      s.Text = words[1];
      s.With = words[2];
      break;
    case TScriptVerb::AutoRecode:
    case TScriptVerb::RunNumbers:
    case TScriptVerb::WeightCases: return column(1, s.Column);
    case TScriptVerb::Transform:
      if (!column(1, s.Column)) return false;
      s.TransformNo = TransformByName(words[2]);
      // TransformByName gives TransformNone or less for a name it does not know.
      if (s.TransformNo <= TransformNone) {
        why = "no transform '" + words[2] + "'";
        return false;
      }
      break;
    default: return true;
  }
  // Options of paste, replace and transform.
  for (std::size_t i = fixed; i < words.size(); ++i) {
    const std::string& o = words[i];
    // needs(n) holds when at least n words follow the option at i.
    auto needs = [&](std::size_t n) {
      if (i + n < words.size()) return true;
      why = o + " needs " + std::to_string(n) + (n == 1 ? " word" : " words");
      return false;
    };
    if (s.Verb == TScriptVerb::Paste && o == "--names" && !s.Names) {
      s.Names = true;
    } else if (o == "--to" && s.Verb == TScriptVerb::Paste && s.ToRow == 0) {
      if (!needs(2) || !count(i + 1, "R2", s.ToRow) || !column(i + 2, s.ToColumn)) return false;
      i += 2;
    } else if (s.Verb == TScriptVerb::Replace && o == "--all" && !s.All) {
      s.All = true;
    } else if (s.Verb == TScriptVerb::Replace && o == "--relation") {
      if (!needs(1)) return false;
      // The word after --relation is consumed here, so the loop's ++i moves past it.
      if ((s.Relation1 = ReadRelation(words[++i])) == RelNone) {
        why = "--relation takes = > >= < <=, not '" + words[i] + "'";
        return false;
      }
    } else if (s.Verb == TScriptVerb::Replace && o == "--or" && s.Relation2 == RelNone) {
      if (!needs(2)) return false;
      if ((s.Relation2 = ReadRelation(words[++i])) == RelNone) {
        why = "--or takes = > >= < <= and a value, not '" + words[i] + "'";
        return false;
      }
      s.Value2 = words[++i];
    } else if (s.Verb == TScriptVerb::Replace && o == "--within" && !s.Within) {
      if (!needs(4) || !count(i + 1, "R1", s.WithinTop) || !column(i + 2, s.WithinLeft) ||
          !count(i + 3, "R2", s.WithinBottom) || !column(i + 4, s.WithinRight))
        return false;
      s.Within = true;
      i += 4;
    } else if (s.Verb == TScriptVerb::Replace && o == "--from" && s.ToRow == 0) {
      if (!needs(2) || !count(i + 1, "R", s.ToRow) || !column(i + 2, s.ToColumn)) return false;
      i += 2;
    } else if (s.Verb == TScriptVerb::Transform && (o == "--a" || o == "--b" || o == "--c")) {
      if (!needs(1)) return false;
      (o == "--a" ? s.A : o == "--b" ? s.B : s.C) = words[++i];
    } else if (s.Verb == TScriptVerb::Transform && o == "--normal-first" && !s.NormalFirst) {
      s.NormalFirst = true;
    } else if (s.Verb == TScriptVerb::Transform && o == "--modify" && !s.Modify) {
      s.Modify = true;
    } else {
      why = "'" + o + "' is not an option of " + usage + " (or is given twice)";
      return false;
    }
  }
  // The transform's parameters are checked now on a scratch record, so a bad A, B or C is reported
  // with its line before any step is replayed.
  if (s.Verb == TScriptVerb::Transform) {
    TTransformRec t;
    if (!SetTransform(t, s.TransformNo, s.A, s.B, s.C, s.NormalFirst, why)) {
      why = "transform " + words[2] + ": " + why;
      return false;
    }
  }
  return true;
}

std::string LineError(int line, const std::string& why) {
  return "line " + std::to_string(line) + ": " + why;
}

// A path that does not exist passes the first test and fails when the stream opens.
bool ReadWhole(const std::filesystem::path& path, std::string& text, std::string& why) {
  std::error_code ec;
  // Only a file: a folder cannot be read, and a device or pipe may never end.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    why = "cannot read '" + path.string() + "': not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read '" + path.string() + "'";
    return false;
  }
  // Reads the whole file as bytes. bad() then tells a read error apart from the normal end of
  // file.
  text.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    why = "cannot read '" + path.string() + "'";
    return false;
  }
  return true;
}

// Row 0 of the data grid holds the column names, so the cases are the row count less one.
int Cases(const TDataList& list) { return list.DataGrid.RowCount() - 1; }

// Doing one step: its cells looked up on the data set as it stands.
class TReplayer {
 public:
  // Keeps references to the data set and the log, which must outlive the replayer. folder_ is
  // where relative paste files are looked up.
  TReplayer(TDataList& list, TEditLog& log, const std::filesystem::path& folder)
      : list_(list), log_(log), folder_(folder) {}

  // False with why. Done: `changed` when the data set changed, `note` what to tell (why
  // nothing changed, or what the command says).
  bool Do(const TScriptStep& s, bool& changed, std::string& note, std::string& why);

 private:
  bool Edit(const TScriptStep& s, std::string& note, std::string& why);
  // FindColumn gives 0 when the text names no column. `last` may be MaxCol + 1 for insert-columns:
  // with 5 columns, "6" gives c = 6, while "7" still fails.
  bool Column(const std::string& text, int& c, std::string& why, int last) const {
    c = FindColumn(list_, text);
    // A number one past the last column is where new columns go.
    if (c == 0 && last > list_.MaxCol()) {
      int n = 0;
      if (ReadCount(text, n) && n == last) c = n;
    }
    if (c != 0 && c <= last) return true;
    why = "no column '" + text + "' (the data set has " + std::to_string(list_.MaxCol()) +
          (list_.MaxCol() == 1 ? " column)" : " columns)");
    return false;
  }
  bool Column(const std::string& text, int& c, std::string& why) const {
    return Column(text, c, why, list_.MaxCol());
  }
  // Rows are already 1 or more from ReadCount, so only the upper bound is checked. The 64-bit
  // argument keeps r + rows - 1 from overflowing.
  bool Row(std::int64_t r, std::string& why, int last) const {
    if (r <= last) return true;
    why = "row " + std::to_string(r) + " is past the last case (" + std::to_string(Cases(list_)) +
          ")";
    return false;
  }
  bool Row(std::int64_t r, std::string& why) const { return Row(r, why, Cases(list_)); }
  // The block of `rows` x `cols` from (c, r) lies inside the data.
  bool Block(int r, int c, int rows, int cols, std::string& why) const {
    if (!Row(std::int64_t(r) + rows - 1, why)) return false;
    if (std::int64_t(c) + cols - 1 <= list_.MaxCol()) return true;
    why = "column " + std::to_string(c + cols - 1) + " is past the last column (" +
          std::to_string(list_.MaxCol()) + ")";
    return false;
  }
  // "A,B,3" or "all".
  bool Columns(const std::string& text, std::vector<int>& cols, std::string& why) const {
    cols.clear();
    if (text == "all") {
      for (int c = 1; c <= list_.MaxCol(); ++c) cols.push_back(c);
      return true;
    }
    std::size_t start = 0;
    // The loop also runs after the last comma. "A,B,3" gives the pieces "A", "B" and "3", and a
    // trailing comma gives an empty piece that Column must resolve.
    while (start <= text.size()) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      int c = 0;
      if (!Column(text.substr(start, comma - start), c, why)) return false;
      cols.push_back(c);
      start = comma + 1;
    }
    return true;
  }
  bool Paste(const TScriptStep& s, std::string& why);
  bool Replace(const TScriptStep& s, std::string& note, std::string& why);
  bool Transform(const TScriptStep& s, std::string& why);

 public:
  bool FileFault = false;  // the last step failed on a file it reads

 private:
  TDataList& list_;
  TEditLog& log_;
  std::filesystem::path folder_;
};

bool TReplayer::Paste(const TScriptStep& s, std::string& why) {
  TGridRect sel;
  // The selection starts as the single cell (R, C). With --to it stretches to (R2, C2).
  if (!Row(s.Row, why) || !Column(s.Column, sel.Left, why)) return false;
  sel.Top = sel.Bottom = s.Row;
  sel.Right = sel.Left;
  if (s.ToRow != 0) {
    if (!Row(s.ToRow, why) || !Column(s.ToColumn, sel.Right, why)) return false;
    sel.Bottom = s.ToRow;
  }
  std::filesystem::path path(s.Text);
  // Relative paste files are taken from the script's folder, not the working folder.
  if (path.is_relative()) path = folder_ / path;
  std::string text;
  if (!ReadWhole(path, text, why)) {
    // Marks that the failure came from a file the step reads, not from the script itself.
    FileFault = true;
    return false;
  }
  const TPasteResult res =
      EditPaste(log_, list_, TEditPage::Data, text, sel, [&] { return s.Names; });
  if (res.Status == TPasteResult::NoText) {
    why = "'" + s.Text + "' holds no text";
    return false;
  }
  if (res.Status == TPasteResult::TooManyColumns) {
    why = MaxColumnsExceededText;
    return false;
  }
  return true;
}

bool TReplayer::Replace(const TScriptStep& s, std::string& note, std::string& why) {
  TFindSpec spec;
  spec.Relation1 = s.Relation1;
  spec.Value1 = s.Text;
  spec.Relation2 = s.Relation2;
  spec.Value2 = s.Value2;
  // Without --within the search covers every case and column.
  TGridRect bounds{1, 1, list_.MaxCol(), Cases(list_)};
  if (s.Within) {
    if (!Row(s.WithinTop, why) || !Row(s.WithinBottom, why) ||
        !Column(s.WithinLeft, bounds.Left, why) || !Column(s.WithinRight, bounds.Right, why))
      return false;
    bounds.Top = s.WithinTop;
    bounds.Bottom = s.WithinBottom;
  }
  // The search starts at the block's top-left cell, whichever corners --within gave, unless --from
  // names a start cell.
  int c = std::min(bounds.Left, bounds.Right), r = std::min(bounds.Top, bounds.Bottom);
  if (s.ToRow != 0) {
    if (!Row(s.ToRow, why) || !Column(s.ToColumn, c, why)) return false;
    r = s.ToRow;
  }
  // A single replace finds the next match from (c, r) and types the replacement there as its own
  // Replace step. --all replaces every match in one step and counts as found when it replaced any.
  const bool found = s.All ? EditReplaceAll(log_, list_, spec, bounds, c, r, s.With) > 0
                           : FindCell(list_, spec, bounds, c, r, true);
  // Not finding anything is a note, not an error, so the replay goes on.
  if (!found)
    note = "Find and Replace Not Found";  // what the window says
  else if (!s.All)
    EditTypeCell(log_, list_, TEditPage::Data, c, r, s.With, TEditKind::Replace);
  return true;
}

bool TReplayer::Transform(const TScriptStep& s, std::string& why) {
  std::vector<int> cols;
  if (!Columns(s.Column, cols, why)) return false;
  // The step's own transformation, for this command only: the data set's rules stay.
  const TTransformRec saved = TransformRec;
  std::string error;
  // error is not read: the same call with the same parameters already passed in ReadStep.
  SetTransform(TransformRec, s.TransformNo, s.A, s.B, s.C, s.NormalFirst, error);
  const TDataCommandResult res = EditAddTransformedVariables(log_, list_, cols, s.Modify, false);
  TransformRec = saved;
  if (!res.Message.empty()) {
    why = res.Message;
    return false;
  }
  // Columns the command could not transform are joined as "A, B" after TransformFailedText.
  for (const auto& f : res.Failed) why += (why.empty() ? "" : ", ") + f;
  if (why.empty()) return true;
  why = TransformFailedText + why;
  return false;
}

bool TReplayer::Do(const TScriptStep& s, bool& changed, std::string& note, std::string& why) {
  note.clear();
  // The log's step count and bytes before the edit. A change in either after it means a step was
  // recorded, even when a full log dropped an old step to make room.
  const int steps = log_.UndoCount();
  const std::size_t bytes = log_.Bytes();
  if (!Edit(s, note, why)) return false;
  // An edit that left the texts as they were records no step (so an undo after it takes
  // back the step before); a full log drops its oldest step as it records one.
  changed = s.Verb == TScriptVerb::Undo || s.Verb == TScriptVerb::Redo ||
            log_.UndoCount() != steps || log_.Bytes() != bytes;
  if (!changed && note.empty()) note = "no change, so no step to undo";
  return true;
}

// Each case checks its rows and columns first. The results of several edit functions are not read
// here, because Do finds out whether anything changed from the log.
bool TReplayer::Edit(const TScriptStep& s, std::string& note, std::string& why) {
  int c = 0;
  switch (s.Verb) {
    case TScriptVerb::Set:
      if (!Row(s.Row, why) || !Column(s.Column, c, why)) return false;
      EditTypeCell(log_, list_, TEditPage::Data, c, s.Row, s.Text);
      return true;
    case TScriptVerb::Paste: return Paste(s, why);
    case TScriptVerb::Clear:
    case TScriptVerb::Cut: {
      if (!Row(s.Row, why) || !Column(s.Column, c, why) || !Block(s.Row, c, s.Count, s.Cols, why))
        return false;
      EditClearBlock(log_, list_, TEditPage::Data, {c, s.Row, c + s.Cols - 1, s.Row + s.Count - 1},
                     s.Verb == TScriptVerb::Cut ? TEditKind::Cut : TEditKind::Clear);
      return true;
    }
    case TScriptVerb::InsertRows:
      // Case number Cases + 1 is allowed, so rows can be added after the last case.
      if (!Row(s.Row, why, Cases(list_) + 1)) return false;
      if (s.Count > MaxInsertedRows) {
        why = "insert-rows adds at most " + std::to_string(MaxInsertedRows) + " cases at once";
        return false;
      }
      EditInsertRows(log_, list_, s.Row, s.Count);
      return true;
    case TScriptVerb::DeleteRows:
      // Both the first and the last deleted case must exist.
      if (!Row(s.Row, why) || !Row(std::int64_t(s.Row) + s.Count - 1, why)) return false;
      EditDeleteRows(log_, list_, s.Row, s.Count);
      return true;
    case TScriptVerb::InsertColumns:
      // A column one past the last appends the new columns at the end.
      if (!Column(s.Column, c, why, list_.MaxCol() + 1)) return false;
      if (!list_.CanAddColumns(s.Count)) {
        why = MaxColumnsExceededText;
        return false;
      }
      EditInsertColumns(log_, list_, c, s.Count);
      return true;
    case TScriptVerb::DeleteColumns:
      // Block with row 1 and one row checks only that columns c..c+Count-1 exist.
      if (!Column(s.Column, c, why) || !Block(1, c, 1, s.Count, why)) return false;
      EditDeleteColumns(log_, list_, c, s.Count);
      return true;
    case TScriptVerb::Name:
      if (!Column(s.Column, c, why)) return false;
      EditColumnName(log_, list_, c, s.Text);
      return true;
    case TScriptVerb::Describe:
      if (!Column(s.Column, c, why)) return false;
      EditTypeCell(log_, list_, TEditPage::Descriptions, c, s.DescRow, s.Text);
      return true;
    case TScriptVerb::Transpose:
      if (EditTranspose(log_, list_)) return true;
      why = MaxColumnsExceededText;
      return false;
    case TScriptVerb::CaseNumbers:
      if (EditInsertCaseNumbers(log_, list_)) return true;
      why = MaxColumnsExceededText;
      return false;
    case TScriptVerb::Replace: return Replace(s, note, why);
    case TScriptVerb::AutoRecode: {
      std::vector<int> cols;
      if (!Columns(s.Column, cols, why)) return false;
      why = EditAutoRecode(log_, list_, cols).Message;
      return why.empty();
    }
    case TScriptVerb::RunNumbers: {
      std::vector<int> cols;
      if (!Columns(s.Column, cols, why)) return false;
      if (!list_.CanAddColumns(1)) {
        why = MaxColumnsExceededText;
        return false;
      }
      if (EditGenerateRunNumbers(log_, list_, cols)) return true;
      why = "Run numbers need more than one case.";
      return false;
    }
    case TScriptVerb::WeightCases: {
      if (!Column(s.Column, c, why)) return false;
      // The confirmation always answers yes, so the replay never stops to ask.
      const TWeightResult res = EditWeightCases(log_, list_, c, [](std::int64_t) { return true; });
      why = res.Message;
      note = res.Note;
      return why.empty();
    }
    case TScriptVerb::Transform: return Transform(s, why);
    case TScriptVerb::New: EditNew(log_, list_); return true;
    case TScriptVerb::Undo:
      if (log_.Undo(list_).Done) return true;
      why = "nothing to undo";
      return false;
    case TScriptVerb::Redo:
      if (log_.Redo(list_).Done) return true;
      why = "nothing to redo";
      return false;
  }
  // Reached by no listed verb; each case above returns.
  return true;
}

}  // namespace

// Blanks are spaces and tabs. A word is either a run of non-blanks or a quoted text. For example,
// set 1 A "say ""hi""" gives set, 1, A and say "hi".
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    // A line of blanks gives no words and true.
    if (i >= n) return true;
    std::string w;
    if (line[i] != '"') {
      while (i < n && !IsBlank(line[i])) w += line[i++];
      words.push_back(std::move(w));
      continue;
    }
    // A quoted word: "" inside stands for one quote.
    ++i;
    bool closed = false;
    while (i < n) {
      if (line[i] == '"') {
        if (i + 1 < n && line[i + 1] == '"') {
          w += '"';
          i += 2;
          continue;
        }
        closed = true;
        ++i;
        break;
      }
      w += line[i++];
    }
    if (!closed) {
      error = "a quote is not closed";
      return false;
    }
    // A closing quote must be followed by a blank or the end of the line, so "ab"c is refused.
    if (i < n && !IsBlank(line[i])) {
      error = "a closing quote is followed by '" + std::string(1, line[i]) +
              "' (a quote inside a quoted text is written twice)";
      return false;
    }
    words.push_back(std::move(w));
  }
}

bool ParseEditScript(std::string_view text, std::vector<TScriptStep>& steps, std::string& error) {
  steps.clear();
  // A byte-order mark that an editor put before the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> words;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Lines ending in CR LF lose the CR. Any CR left inside a line is caught as a control
    // character below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char ch : line)
      if (static_cast<unsigned char>(ch) < 32 && ch != '\t') {
        error = LineError(number, "a control character (byte " +
                                      std::to_string(static_cast<unsigned char>(ch)) + ")");
        return false;
      }
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and lines starting with # are skipped but still counted, so error line numbers
    // match the file.
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::string why;
    if (!SplitScriptLine(line, words, why)) {
      error = LineError(number, why);
      return false;
    }
    TScriptStep step;
    // The line number travels with the step so that replay errors and notes can name it.
    step.Line = number;
    if (!ReadStep(words, step, why)) {
      error = LineError(number, why);
      return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

TReplayResult ReplayEdits(TDataList& list, TEditLog& log, const std::vector<TScriptStep>& steps,
                          const std::filesystem::path& folder) {
  // Steps counts only the steps that changed the data set. Notes carry the line they came from. On
  // the first failure the result returns with Ok false, and earlier steps stay done and in the
  // log.
  TReplayResult res;
  TReplayer replayer(list, log, folder);
  for (const TScriptStep& s : steps) {
    std::string note, why;
    bool changed = false;
    if (!replayer.Do(s, changed, note, why)) {
      res.Error = LineError(s.Line, why);
      res.FileFault = replayer.FileFault;
      return res;
    }
    if (!note.empty()) res.Notes.push_back(LineError(s.Line, note));
    if (changed) ++res.Steps;
  }
  res.Ok = true;
  return res;
}

TReplayResult ReplayEditFile(TDataList& list, TEditLog& log, const std::filesystem::path& path) {
  TReplayResult res;
  std::string text;
  // FileFault tells the caller that the script file itself could not be read, as opposed to a bad
  // line.
  if (!ReadWhole(path, text, res.Error)) {
    res.FileFault = true;
    return res;
  }
  std::vector<TScriptStep> steps;
  if (!ParseEditScript(text, steps, res.Error)) return res;
  // The script's own folder becomes the folder for relative paste files.
  return ReplayEdits(list, log, steps, path.parent_path());
}

}  // namespace sorvel
