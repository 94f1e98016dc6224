#include "data/data_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "data/loads.h"
#include "data/shared_records.h"

namespace sorvel {

namespace {

// Rows of DescGrid below the names in row 0; DescLabels puts their captions in column 0, and
// ColumnTitle, ColumnUSL, ColumnTarget and ColumnLSL read them by these numbers.
constexpr int DescTitle = 1, DescUSL = 2, DescTarget = 3, DescLSL = 4;

// What CellArray holds for a cell without a number: no typed text parses to a NaN.
constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr const char* DescLabels[5] = {"", "Title:", "USL:", "Target:", "LSL:"};

// Nearest integer, halves to even, kept inside the range where doubles are exact integers.
std::int64_t RoundLevel(double x) {
  constexpr double lim = 9007199254740992.0;  // 2^53
  // The negated tests also catch NaN: a NaN fails the first test and comes back as the low bound.
  if (!(x > -lim)) return -static_cast<std::int64_t>(lim);
  if (!(x < lim)) return static_cast<std::int64_t>(lim);
  // Under the default rounding mode 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
  return static_cast<std::int64_t>(std::nearbyint(x));
}

// Saturates rather than wrapping: a total of 2^31 + 5 becomes 2147483647, which MaxSizeA_Array and
// ri.v then take as int32.
std::int32_t ClampInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// An unknown sign holds for no value; with a NaN operand every comparison is false except
// RelNotEqual, which is true.
bool Relation(double x, int sign, double y) {
  switch (sign) {
    case RelEqual: return x == y;
    case RelGreater: return x > y;
    case RelGreaterEqual: return x >= y;
    case RelLess: return x < y;
    case RelLessEqual: return x <= y;
    case RelNotEqual: return x != y;
    default: return false;
  }
}

// The missing-value rule keeps x (x is a number).
bool MissingKeeps(const TMissingRec& m, double x) {
  // Either active condition drops the value: with Sign1 = RelLess, X1 = 0 and Sign2 = RelEqual, X2
  // = 999, both -1 and 999 are rejected; an inactive rule keeps every number.
  if (m.Active) {
    if (m.Sign1 != RelNone && Relation(x, m.Sign1, m.X1)) return false;
    if (m.Sign2 != RelNone && Relation(x, m.Sign2, m.X2)) return false;
  }
  return true;
}

// Process If and the incomplete-pairs filter for the rows of one load: the condition
// columns and rule fields are looked up once, not for every row of a million-row load.
class TRowFilter {
 public:
  // The editor's rules and pairs filter.
  explicit TRowFilter(const TDataList& d)
      : TRowFilter(d, ProcessIfRec, MissingRec, PairCol1, PairCol2) {}
  // The rule fields are copied into c1_ and c2_ once, but the data list, the missing rule and the
  // Process If "in" lists are kept by reference or pointer, so all three must outlive the filter.
  TRowFilter(const TDataList& d, const TProcessIfRec& p, const TMissingRec& missing, int pair1,
             int pair2)
      : d_(d), missing_(missing), pair1_(pair1), pair2_(pair2) {
    // The pairs filter is on only when both columns are set; SetProcessPairs(0, 0) turns it off.
    pairs_ = pair1 != 0 && pair2 != 0;
    active_ = p.Active;
    c1_ = Condition(p.PiIndex1, p.Sign1, p.X1, p.LA1, p.LA1count);
    c2_ = Condition(p.PiIndex2, p.Sign2, p.X2, p.LA2, p.LA2count);
    // Any AndOr other than ProcessIfAnd joins the two conditions with or.
    or_ = p.AndOr != ProcessIfAnd;
  }
  // No row can be rejected: loads skip the per-row test.
  bool PassesAll() const {
    // True when no row can fail: pairs off, and Process If off, both conditions "all", or an or
    // with one condition "all"; an and with one "all" still tests the other condition per row.
    return !pairs_ && (!active_ || (c1_.Sign == RelAll && c2_.Sign == RelAll) ||
                       (or_ && (c1_.Sign == RelAll || c2_.Sign == RelAll)));
  }
  bool operator()(int row) const {
    // Pairs come first: a row missing either pair column, or whose pair value the missing-value
    // rule drops, fails whatever Process If says.
    if (pairs_ && (!Valid(pair1_, row) || !Valid(pair2_, row))) return false;
    if (!active_) return true;
    const bool a = c1_.Holds(row);
    // With or, a true first condition decides (true); with and, a false first condition decides
    // (false); otherwise the second condition gives the answer, e.g. and with c1 false returns
    // false without testing c2.
    if (or_ ? a : !a) return a;
    return c2_.Holds(row);
  }

 private:
  struct TCondition {
    int Sign = RelAll;
    const double* Cells = nullptr;  // the condition column; nullptr: every value missing
    std::size_t Size = 0;
    double X = 0;
    const double* List = nullptr;  // the "in" list's values
    int Count = 0;
    bool Holds(int row) const {
      if (Sign == RelAll) return true;
      // The stored value unchanged: a cell without a number compares as MissingValue.
      double v = MissingValue;
      // Rows past the column's end and NaN cells compare as MissingValue, so a condition "=
      // MissingValue" selects empty cells.
      if (static_cast<std::size_t>(row) < Size && !std::isnan(Cells[row])) v = Cells[row];
      if (Sign == RelIn || Sign == RelNotIn) {
        bool in = false;
        // Exact floating equality against each of the Count listed values; an empty list makes
        // RelIn false and RelNotIn true for every row.
        for (int i = 0; i < Count && !in; ++i) in = v == List[i];
        return Sign == RelIn ? in : !in;
      }
      return Relation(v, Sign, X);
    }
  };
  TCondition Condition(int col, int sign, double x, const std::vector<double>& list,
                       int count) const {
    TCondition c;
    c.Sign = sign;
    c.X = x;
    // A column out of range leaves Cells null and Size 0, so Holds treats every row as
    // MissingValue.
    if (col >= 1 && col <= d_.MaxCol() && col < static_cast<int>(d_.CellArray.size())) {
      c.Cells = d_.CellArray[col].data();
      c.Size = d_.CellArray[col].size();
    }
    // LA lists are 1-based.
    if (list.size() > 1) {
      c.List = list.data() + 1;
      // Count is held to the real entries: with list.size() 4 (slot 0 plus three values) and count
      // 7, only three values are compared.
      c.Count = std::clamp(count, 0, static_cast<int>(list.size()) - 1);
    }
    return c;
  }

  // A pair value counts only when it is a number and the missing-value rule keeps it.
  bool Valid(int c, int r) const {
    return d_.HasValue(c, r) && MissingKeeps(missing_, d_.CellArray[c][r]);
  }

  const TDataList& d_;
  const TMissingRec& missing_;
  int pair1_ = 0, pair2_ = 0;
  bool pairs_ = false, active_ = false, or_ = false;
  TCondition c1_, c2_;
};

// Runs body(first, last) over [1, n] split between the cores when n is large.
template <class F>
void ParallelRows(std::int64_t n, F&& body) {
  // hardware_concurrency may report 0, hence the floor of 1.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Below 20000 rows, or with one core, body runs once on the calling thread over [1, n].
  if (n < 20000 || cores < 2) {
    body(std::int64_t(1), n);
    return;
  }
  unsigned parts = std::min(cores, 8u);
  std::vector<std::thread> threads;
  // Parts 1 and up go to new threads, part 0 stays on the caller, and the last part takes the
  // remainder: n = 50000 on 4 parts gives per = 12500 and ranges 1–12500, 12501–25000,
  // 25001–37500, 37501–50000; body must cope with running at once on disjoint rows.
  std::int64_t per = n / parts;
  for (unsigned i = 1; i < parts; ++i) {
    std::int64_t b = 1 + per * i, e = i + 1 == parts ? n : per * (i + 1);
    // body is captured by reference; the joins below keep it alive until every thread is done.
    threads.emplace_back([&body, b, e] { body(b, e); });
  }
  body(1, per);
  for (auto& t : threads) t.join();
}

}  // namespace

// A new list has one column and one empty case besides the header row and column, named by
// DefaultColumnName(1) in both grids, and is parsed once so CellArray and A_Array exist.
TDataList::TDataList() : DataGrid(2, 2), DescGrid(2, 5) {
  DataGrid.SetNumberedRows(true);
  DataGrid.SetCell(1, 0, DefaultColumnName(1));
  DescGrid.SetCell(1, 0, DefaultColumnName(1));
  for (int r = 1; r <= 4; ++r) DescGrid.SetCell(0, r, DescLabels[r]);
  InitData();
  UpdateData();
}

// ---------------------------------------------------------------- column facts

std::string TDataList::ColumnName(int c) const {
  // Out-of-range columns give an empty name instead of reading the header column or past the grid.
  if (c <= 0 || c > MaxCol()) return {};
  return DataGrid.Cell(c, 0);
}

std::string TDataList::ColumnTitle(int c) const {
  if (c <= 0 || c > MaxCol()) return {};
  return DescGrid.Cell(c, DescTitle);
}

std::string TDataList::ColumnTitleOrName(int c) const {
  if (c <= 0 || c > MaxCol()) return {};
  std::string t = DescGrid.Cell(c, DescTitle);
  // Falls back to the name in DescGrid's row 0, which SetCellText keeps equal to the data grid's
  // header.
  return t.empty() ? DescGrid.Cell(c, 0) : t;
}

double TDataList::ColumnUSL(int c) const {
  // The limits are parsed from the description text on every call; a column out of range reads as
  // MissingValue.
  return c <= 0 || c > MaxCol() ? MissingValue : ParseLimitText(DescGrid.View(c, DescUSL));
}
double TDataList::ColumnTarget(int c) const {
  return c <= 0 || c > MaxCol() ? MissingValue : ParseLimitText(DescGrid.View(c, DescTarget));
}
double TDataList::ColumnLSL(int c) const {
  return c <= 0 || c > MaxCol() ? MissingValue : ParseLimitText(DescGrid.View(c, DescLSL));
}

std::string TDataList::GetLevelName(int c, int level) const {
  // In a text column the level code indexes LevelRow, which holds the first row where that text
  // appears, so the name is that cell's text; code 0 or past the last level gives empty. Numeric
  // columns name a level by its number: level 3 gives "3".
  if (c >= 1 && c <= MaxCol() && c <= MaxColumns && StringVar[c]) {
    if (c < static_cast<int>(LevelRow.size()) && level >= 1 &&
        level < static_cast<int>(LevelRow[c].size()))
      return DataGrid.Cell(c, LevelRow[c][level]);
    return {};
  }
  return std::to_string(level);
}

std::string TDataList::GetRunName(int rn, const TRunInfo& ri) const {
  // A run's name joins its first row's texts in each reference column, e.g. "Low, 2"; a run number
  // without an entry, or one whose row is 0, reads "Missing".
  if (rn < 1 || rn >= static_cast<int>(RunTable.size()) || RunTable[rn].Row == 0) return "Missing";
  int row = RunTable[rn].Row;
  std::string s;
  for (int i = 1; i <= ri.RefArray[0] && i <= MaxColumns; ++i) {
    if (i > 1) s += ", ";
    s += DataGrid.View(ri.RefArray[i], row);
  }
  return s;
}

int TDataList::LevelCount(int c) const {
  // LevelRow[c][0] is a placeholder, so a column with texts "a", "b", "a" holds three entries and
  // reports two levels; numeric columns report 0.
  if (c < 1 || c > MaxCol() || c > MaxColumns || !StringVar[c] ||
      c >= static_cast<int>(LevelRow.size()) || LevelRow[c].empty())
    return 0;
  return static_cast<int>(LevelRow[c].size()) - 1;
}

double TDataList::Value(int c, int r) const {
  // Indexes outside CellArray, including row-statistics columns not yet allocated, read as
  // MissingValue, and a NaN cell reads as MissingValue too.
  if (c < 1 || c >= static_cast<int>(CellArray.size()) || r < 1 ||
      r >= static_cast<int>(CellArray[c].size()))
    return MissingValue;
  const double x = CellArray[c][r];
  return std::isnan(x) ? MissingValue : x;
}

bool TDataList::HasValue(int c, int r) const {
  if (c < 1 || c >= static_cast<int>(CellArray.size()) || r < 1 ||
      r >= static_cast<int>(CellArray[c].size()))
    return false;
  const double x = CellArray[c][r];
  // The row statistics columns are computed and mark a missing statistic by MissingValue.
  return c <= MaxCol() ? !std::isnan(x) : x != MissingValue && !std::isnan(x);
}

// ---------------------------------------------------------------- editing

void TDataList::SetCellText(int c, int r, std::string_view text) {
  // Row 0 is the column name and is copied into DescGrid so both grids name the column alike; a
  // data row flags itself for the next incremental parse.
  if (c < 1 || c > MaxCol() || r < 0 || r >= DataGrid.RowCount()) return;
  const std::string clean = CleanCellText(text);
  DataGrid.SetCell(c, r, clean);
  if (r == 0)
    DescGrid.SetCell(c, 0, clean);
  else
    SetRowModifiedTrue(r);
}

void TDataList::SetDescText(int c, int r, std::string_view text) {
  // Rows 1 to 4 are title, USL, Target and LSL; row 0 goes through SetCellText so a rename reaches
  // both grids.
  if (c < 1 || c > MaxCol() || r < 0 || r > 4) return;
  if (r == 0) {
    SetCellText(c, 0, text);
    return;
  }
  DescGrid.SetCell(c, r, CleanCellText(text));
}

void TDataList::InsertRows(int at, int n) {
  // An index past the end is clamped to RowCount(), which appends. Inserting shifts every row
  // below, so the whole table is flagged rather than single rows.
  at = std::clamp(at, 1, DataGrid.RowCount());
  if (n <= 0) return;
  DataGrid.InsertRows(at, n);
  SetAllRowsModified();
}

void TDataList::DeleteRows(int at, int n) {
  if (at < 1 || at >= DataGrid.RowCount() || n <= 0) return;
  // n is cut to the rows below at: deleting 5 rows from row 4 of a 6-case table (RowCount 7)
  // removes rows 4 to 6.
  n = std::min(n, DataGrid.RowCount() - at);
  DataGrid.DeleteRows(at, n);
  if (DataGrid.RowCount() < 2) DataGrid.SetRowCount(2);  // a data set keeps one case
  SetAllRowsModified();
}

void TDataList::InsertColumns(int at, int n) {
  at = std::clamp(at, 1, DataGrid.ColCount());
  // Only as many columns as MaxColumns still allows are inserted; at the limit n becomes 0 and
  // nothing changes. Both grids get the columns so descriptions stay aligned.
  n = std::min(n, MaxColumns - MaxCol());
  if (n <= 0) return;
  DataGrid.InsertCols(at, n);
  DescGrid.InsertCols(at, n);
  SetAllRowsModified();
}

void TDataList::DeleteColumns(int at, int n) {
  if (at < 1 || at > MaxCol() || n <= 0) return;
  // n is cut to the columns from at to the last one.
  n = std::min(n, MaxCol() - at + 1);
  if (n >= MaxCol()) {  // a data set keeps one column
    DataGrid.DeleteCols(at + 1, n - 1);
    DescGrid.DeleteCols(at + 1, n - 1);
    // The last column is replaced by an empty one (no cell of a long column is touched).
    for (TTextGrid* g : {&DataGrid, &DescGrid}) {
      g->DeleteCols(1, 1);
      g->InsertCols(1, 1);
      g->SetCell(1, 0, DefaultColumnName(1));
    }
  } else {
    DataGrid.DeleteCols(at, n);
    DescGrid.DeleteCols(at, n);
  }
  SetAllRowsModified();
}

void TDataList::SetRowCount(int cases) {
  // The +1 is the header row and at least one case stays, so SetRowCount(0) leaves RowCount 2.
  DataGrid.SetRowCount(std::max(cases, 1) + 1);
  SetAllRowsModified();
}

void TDataList::SetColCount(int cols) {
  // cols is held to 1..MaxColumns; columns added at the end get default names in both grids.
  cols = std::clamp(cols, 1, MaxColumns);
  int old = MaxCol();
  DataGrid.SetColCount(cols + 1);
  DescGrid.SetColCount(cols + 1);
  for (int c = old + 1; c <= cols; ++c) {
    DataGrid.SetCell(c, 0, DefaultColumnName(c));
    DescGrid.SetCell(c, 0, DefaultColumnName(c));
  }
  SetAllRowsModified();
}

bool TDataList::ModifiedColumnNames() const {
  // True as soon as any column's name differs from its default.
  for (int c = 1; c <= MaxCol(); ++c)
    if (!IsDefaultColumnName(DataGrid.View(c, 0), c)) return true;
  return false;
}

void TDataList::NormaliseColumnNames() {
  // An empty name, or "COL" plus an integer in any case that differs from the column's position,
  // goes back to the default: "col7" in column 3 is reset, while "col3" in column 3 and "Colour"
  // stay.
  for (int c = 1; c <= MaxCol(); ++c) {
    std::string name = DataGrid.Cell(c, 0);
    bool reset = name.empty();
    if (!reset && name.size() > 3 && (name[0] == 'C' || name[0] == 'c') &&
        (name[1] == 'O' || name[1] == 'o') && (name[2] == 'L' || name[2] == 'l')) {
      std::string_view rest(name);
      rest.remove_prefix(3);
      // Fewer than 10 characters keeps std::stol in range; a leading '-' counts only when digits
      // follow.
      bool integer = !rest.empty() && rest.size() < 10;
      for (size_t i = 0; i < rest.size(); ++i)
        integer = integer && ((rest[i] >= '0' && rest[i] <= '9') ||
                              (i == 0 && rest[i] == '-' && rest.size() > 1));
      if (integer && std::stol(std::string(rest)) != c) reset = true;
    }
    if (reset) {
      DataGrid.SetCell(c, 0, DefaultColumnName(c));
      DescGrid.SetCell(c, 0, DefaultColumnName(c));
    }
  }
}

bool TDataList::HaveData() const {
  // An untouched data set is one column, one case and that cell empty; any other shape counts as
  // data, even when every cell is empty.
  return !(DataGrid.ColCount() == 2 && DataGrid.RowCount() == 2 && DataGrid.IsEmpty(1, 1));
}

// ---------------------------------------------------------------- maintenance

void TDataList::InitData() {
  // Zero counts make the next MaxSizeCellArray see a change of shape and UpdateData parse every
  // row.
  for (int c = 1; c <= MaxColumns; ++c) Highlow[c] = false;
  Ncount = 0;
  Ccount = 0;
  Rcount = 0;
  DataChanged = true;
}

void TDataList::Cleardata() {
  // Swapping with empty vectors releases their memory, which clear would keep.
  std::vector<std::vector<double>>().swap(CellArray);
  std::vector<std::vector<std::int32_t>>().swap(LevelRow);
  std::vector<std::int64_t>().swap(RowRun);
  std::vector<TRunEntry>().swap(RunTable);
  std::vector<std::uint8_t>().swap(RowModified);
  LevelIndex_.clear();
  RunIndex_ = TKeyIndex();
  InitData();
}

void TDataList::SetRowModifiedTrue(int r) {
  // Only rows already allocated (up to Rcount) get a flag; a row past the old Ncount is parsed by
  // UpdateData as new anyway.
  if (r >= 1 && r <= Rcount && r < static_cast<int>(RowModified.size())) RowModified[r] = 1;
  DataChanged = true;
}

void TDataList::SetRowsModified(int first, int last) {
  for (int r = std::max(first, 1); r <= last; ++r) SetRowModifiedTrue(r);
  DataChanged = true;
}

void TDataList::SetAllRowsModified() {
  // One flag instead of a sweep over the rows; UpdateData sees it and parses the whole table.
  AllRowsModified_ = true;
  DataChanged = true;
}

void TDataList::MaxSizeCellArray() {
  const int cols = DataGrid.ColCount();
  const int rows = DataGrid.RowCount();
  MaxSizeCellChange = false;
  // Called first by UpdateData. A new column count, or more rows than are allocated, resizes
  // CellArray; fewer rows keep the larger allocation and Rcount, so Rcount may exceed Ncount.
  if (cols != Ccount + 1 || rows > Rcount + 1) {
    // The grid changed shape: every column vector is sized to the rows, the row
    // statistics columns start unallocated, and every row is parsed again.
    if (rows > Rcount + 1) {
      RowModified.assign(rows, 0);
      // RowRun is resized only when runs were set up, and its codes are cleared: run modes need
      // SetRunData again.
      if (!RowRun.empty()) RowRun.assign(rows, 0);
      Rcount = rows - 1;
    }
    // Layout: slot 0 unused, 1..cols-1 the data columns, cols..cols+2 the three row-statistics
    // columns, which RowStatsColumn allocates later.
    CellArray.resize(cols + 3);
    for (int c = 1; c < cols; ++c) CellArray[c].resize(std::size_t(Rcount) + 1, NoNumber);
    for (int k = 0; k < 3; ++k) std::vector<double>().swap(CellArray[cols + k]);
    Ccount = cols - 1;
    MaxSizeCellChange = true;
  }
}

void TDataList::SetRow(int row) {
  // Parses one row of every column and clears its modified flag and run code; a text cell marks
  // its column as text, while ranges and level codes are left to UpdateData's column passes.
  if (row < static_cast<int>(RowModified.size())) RowModified[row] = 0;
  if (row < static_cast<int>(RowRun.size())) RowRun[row] = 0;
  const int maxCol = MaxCol();
  for (int c = 1; c <= maxCol; ++c) {
    double x;
    const TCellKind kind = ParseCell(DataGrid.View(c, row), x);
    if (kind == TCellKind::Text && c <= MaxColumns) StringVar[c] = true;
    CellArray[c][row] = kind == TCellKind::Number ? x : NoNumber;
  }
}

void TDataList::SetHighLow(double x, int c) {
  // NaN cells are skipped and the first number seeds both ends: 5, 2, 9 give Low 2 and High 9.
  if (std::isnan(x)) return;
  if (!Highlow[c]) {
    ColumnHigh[c] = ColumnLow[c] = x;
    Highlow[c] = true;
  } else if (x > ColumnHigh[c]) {
    ColumnHigh[c] = x;
  } else if (x < ColumnLow[c]) {
    ColumnLow[c] = x;
  }
}

bool TDataList::HoldsNumericLabels(int c) const {
  // Only asked for a column with no text and no number: a cell IsNumericLabel accepts makes it a
  // text column.
  for (int r = 1; r <= Ncount; ++r)
    if (IsNumericLabel(DataGrid.View(c, r))) return true;
  return false;
}

void TDataList::RecodeTextColumn(int c) {
  // Codes in order of first appearance from the top; equal texts (exact comparison)
  // share a code; an empty cell is missing.
  auto& col = CellArray[c];
  if (static_cast<int>(LevelRow.size()) <= c) LevelRow.resize(c + 1);
  auto& levels = LevelRow[c];
  // Slot 0 is a placeholder, so codes start at 1: texts "b", "a", "b", "" give codes 1, 2, 1, NaN
  // and LevelRow {0, 1, 2}. A number in a text column is coded like any text.
  levels.assign(1, 0);
  // Keys are views into DataGrid, which does not change during this loop.
  std::unordered_map<std::string_view, std::int32_t> codes;
  for (int r = 1; r <= Ncount; ++r) {
    std::string_view t = DataGrid.View(c, r);
    if (t.empty()) {
      col[r] = NoNumber;
      continue;
    }
    auto [it, added] = codes.try_emplace(t, static_cast<std::int32_t>(levels.size()));
    if (added) levels.push_back(r);
    col[r] = it->second;
  }
}

void TDataList::UpdateData() {
  // Order matters: MaxSizeCellArray first, since it may force a full parse, then parsing, then
  // ranges and recoding, then A_Array sizing and invalidating the indexes built on the old codes.
  MaxSizeCellArray();
  const int maxCol = std::min(MaxCol(), MaxColumns);
  const int rows = DataGrid.RowCount() - 1;
  // The old flags catch a text column whose texts were all edited into numbers on the incremental
  // path.
  TColArrayOfBoolean wasText = StringVar;
  for (int c = 1; c <= maxCol; ++c) {
    Highlow[c] = false;
    StringVar[c] = false;
  }
  // Most rows flagged (a block edit of whole columns): the whole-table parse, on every
  // core, is the quicker way.
  std::int64_t flagged = std::max(0, rows - Ncount);
  for (int r = 1; r <= std::min(rows, Ncount) && r < static_cast<int>(RowModified.size()); ++r)
    flagged += RowModified[r];
  // Rows past the old Ncount count as flagged; with 1000 cases and 600 flagged, 1200 > 1000 and
  // the whole table is parsed.
  const bool all = MaxSizeCellChange || AllRowsModified_ || Ncount == 0 || flagged * 2 > rows;
  const int oldN = Ncount;
  Ncount = rows;
  std::int64_t parsed = 0;
  if (all) {
    for (int r = 1; r <= rows; ++r) {
      if (r < static_cast<int>(RowModified.size())) RowModified[r] = 0;
      if (r < static_cast<int>(RowRun.size())) RowRun[r] = 0;
    }
    std::vector<int> columns(static_cast<std::size_t>(std::max(maxCol, 0)));
    for (int c = 1; c <= maxCol; ++c) columns[std::size_t(c - 1)] = c;
    // ParseColumns sets StringVar and the ranges of every listed column.
    ParseColumns(columns, true);
    parsed = rows;
  } else {
    // Incremental path: only new and flagged rows are parsed, overwriting their old values or
    // codes.
    for (int r = 1; r <= rows; ++r)
      if (r > oldN || (r < static_cast<int>(RowModified.size()) && RowModified[r])) {
        SetRow(r);
        ++parsed;
      }
    // A column that was text before keeps its text status only when some cell still
    // holds text; its other rows hold level codes, so a column that turned numeric is
    // parsed again from its texts.
    for (int c = 1; c <= maxCol; ++c) {
      if (!wasText[c] || StringVar[c]) continue;
      auto& col = CellArray[c];
      bool text = false;
      for (int r = 1; r <= rows; ++r) {
        double x;
        const TCellKind kind = ParseCell(DataGrid.View(c, r), x);
        text = text || kind == TCellKind::Text;
        col[r] = kind == TCellKind::Number ? x : NoNumber;
      }
      StringVar[c] = text;
    }
  }
  AllRowsModified_ = false;
  LastParsedRows_ = parsed;

  for (int c = 1; c <= maxCol; ++c) {
    const auto& col = CellArray[c];
    // The whole-table parse found the ranges of numeric columns already.
    if (!all && !StringVar[c]) {
      Highlow[c] = false;
      for (int r = 1; r <= rows; ++r) SetHighLow(col[r], c);
    }
    // A column with neither text nor a number is checked for numeric labels; then every text
    // column is recoded from its texts, overwriting the numbers parsed for it, and its range
    // becomes that of its codes, e.g. three levels give Low 1 and High 3.
    if (!StringVar[c] && !Highlow[c]) StringVar[c] = HoldsNumericLabels(c);
    if (!StringVar[c]) continue;
    RecodeTextColumn(c);
    Highlow[c] = false;
    for (int r = 1; r <= rows; ++r) SetHighLow(col[r], c);
  }
  // A_Array grows to hold one value per case.
  MaxSizeA_Array(Ncount);
  DataChanged = false;
  InvalidateIndexes();
}

void TDataList::ParseColumns(const std::vector<int>& columns, bool wholeRows) {
  // Rows split between the cores, each part with its own text flags and column ranges.
  struct TPart {
    TColArrayOfBoolean Text{}, Any{};
    TColArrayOfDouble Low{}, High{};
  };
  std::vector<TPart> parts;
  std::mutex m;
  // columns.back() sizes the per-row view buffer, so the list must be sorted ascending; wholeRows
  // fetches a row's views once for columns 1..maxCol, which suits the full parse.
  const int maxCol = columns.empty() ? 0 : columns.back();
  // Each part writes only its own rows of CellArray; the flags and ranges are merged under the
  // mutex once per part.
  ParallelRows(Ncount, [&](std::int64_t b, std::int64_t e) {
    TPart part;
    std::vector<std::string_view> views(std::size_t(maxCol) + 1);
    for (std::int64_t r = b; r <= e; ++r) {
      const int row = static_cast<int>(r);
      if (wholeRows) DataGrid.RowViews(row, 1, maxCol, views.data());
      for (int c : columns) {
        double x;
        const TCellKind kind = ParseCell(wholeRows ? views[c - 1] : DataGrid.View(c, row), x);
        if (kind != TCellKind::Number) {
          CellArray[c][row] = NoNumber;
          // An empty cell is no number but not text; only a Text cell marks the column.
          part.Text[c] = part.Text[c] || kind == TCellKind::Text;
          continue;
        }
        CellArray[c][row] = x;
        if (!part.Any[c]) {
          part.Any[c] = true;
          part.Low[c] = part.High[c] = x;
        } else {
          part.Low[c] = std::min(part.Low[c], x);
          part.High[c] = std::max(part.High[c], x);
        }
      }
    }
    std::lock_guard<std::mutex> lock(m);
    parts.push_back(part);
  });
  // A column is text when any part saw text, and its range spans every part's range; min and max
  // make the order the threads finished in irrelevant.
  for (int c : columns) {
    StringVar[c] = Highlow[c] = false;
    for (const auto& part : parts) {
      StringVar[c] = StringVar[c] || part.Text[c];
      if (!part.Any[c]) continue;
      if (!Highlow[c]) {
        Highlow[c] = true;
        ColumnLow[c] = part.Low[c];
        ColumnHigh[c] = part.High[c];
      } else {
        ColumnLow[c] = std::min(ColumnLow[c], part.Low[c]);
        ColumnHigh[c] = std::max(ColumnHigh[c], part.High[c]);
      }
    }
  }
}

void TDataList::AppendCaseCopies(const std::vector<std::int32_t>& sources) {
  // Appends one case per entry of sources, each a copy of that row, and extends CellArray without
  // parsing; the data is brought up to date first so the copied numbers are current.
  if (sources.empty()) return;
  if (DataChanged) UpdateData();
  const int cols = DataGrid.ColCount();
  const int old = Ncount;
  // The new case count saturates at the int32 maximum.
  const int rows = ClampInt32(std::int64_t(old) + std::int64_t(sources.size()));
  DataGrid.AppendRowCopies(sources);
  // Copies below the cases change no level numbering (first appearances stay above) and
  // no column range, so their numbers are their sources' numbers.
  Rcount = std::max(Rcount, rows);
  auto grow = [&](int c) {
    // Built in a new vector, each element written once (a resize would fill it first).
    const auto& col = CellArray[c];
    std::vector<double> grown;
    grown.reserve(std::size_t(Rcount) + 1);
    grown.insert(grown.end(), col.begin(),
                 col.begin() + std::min<std::size_t>(col.size(), std::size_t(old) + 1));
    // Padding to old+1 puts each copy at old+1, old+2 and onward.
    grown.resize(std::size_t(old) + 1, NoNumber);
    // col[src] reads the old vector, so every source must be a parsed case in 1..old.
    for (const std::int32_t src : sources) grown.push_back(col[std::size_t(src)]);
    // Padding to Rcount keeps every column as long as RowModified when Rcount was already larger.
    grown.resize(std::size_t(Rcount) + 1, NoNumber);
    CellArray[c].swap(grown);
  };
  const int last = std::min(cols - 1, static_cast<int>(CellArray.size()) - 1);
  // The columns split between the cores when the copies are many.
  if (sources.size() >= 20000 && last >= 2 && std::thread::hardware_concurrency() >= 2) {
    std::thread half([&] {
      for (int c = 2; c <= last; c += 2) grow(c);
    });
    for (int c = 1; c <= last; c += 2) grow(c);
    half.join();
  } else {
    for (int c = 1; c <= last; ++c) grow(c);
  }
  // The row-statistics columns are dropped; RowStatsColumn rebuilds them for the new case count.
  for (int k = 0; k < 3 && cols + k < static_cast<int>(CellArray.size()); ++k)
    std::vector<double>().swap(CellArray[cols + k]);
  RowModified.resize(std::size_t(Rcount) + 1, 0);
  if (!RowRun.empty()) RowRun.resize(std::size_t(Rcount) + 1, 0);
  Ncount = rows;
  LastParsedRows_ = 0;
  MaxSizeA_Array(Ncount);
  InvalidateIndexes();
}

void TDataList::ReparseColumns(std::vector<int> columns) {
  // Parses only the listed columns, plus any appended at the end, when nothing else changed since
  // the last parse; any other change falls back to a full UpdateData.
  const int cols = DataGrid.ColCount();
  bool flagged = false;
  for (std::size_t r = 1; r < RowModified.size() && !flagged; ++r) flagged = RowModified[r] != 0;
  // Anything else changed since the last parse: the whole table is parsed again.
  if (DataGrid.RowCount() - 1 != Ncount || cols < Ccount + 1 || flagged ||
      static_cast<int>(CellArray.size()) != Ccount + 4) {
    SetAllRowsModified();
    UpdateData();
    return;
  }
  if (cols > Ccount + 1) {  // columns appended at the end, before the row statistics
    const int added = cols - 1 - Ccount;
    // New column vectors go before the three statistics slots so those stay last, and the appended
    // columns are parsed with the listed ones.
    CellArray.insert(CellArray.begin() + Ccount + 1, std::size_t(added), std::vector<double>());
    for (int c = Ccount + 1; c < cols; ++c) columns.push_back(c);
    Ccount = cols - 1;
  }
  for (int k = 0; k < 3; ++k) std::vector<double>().swap(CellArray[cols + k]);
  const int maxCol = std::min(MaxCol(), MaxColumns);
  // Out-of-range entries are dropped and the list sorted and deduplicated, since ParseColumns
  // takes the last entry as the largest.
  std::erase_if(columns, [&](int c) { return c < 1 || c > maxCol; });
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  // assign both sizes each vector and resets it to no number, so no old level codes survive.
  for (int c : columns) CellArray[c].assign(std::size_t(Rcount) + 1, NoNumber);
  ParseColumns(columns, false);
  for (int c : columns) {
    if (!StringVar[c] && !Highlow[c]) StringVar[c] = HoldsNumericLabels(c);
    if (!StringVar[c]) continue;
    RecodeTextColumn(c);
    Highlow[c] = false;
    for (int r = 1; r <= Ncount; ++r) SetHighLow(CellArray[c][r], c);
  }
  AllRowsModified_ = false;
  DataChanged = false;
  LastParsedRows_ = columns.empty() ? 0 : Ncount;
  MaxSizeA_Array(Ncount);
  InvalidateIndexes();
}

void TDataList::MaxSizeA_Array(std::int32_t nA) {
  // Grows only; values sit at 1..nA with slot 0 unused, so nA + 1 elements are needed.
  if (Acount < nA || static_cast<std::int64_t>(A_Array.size()) < std::int64_t(nA) + 1)
    CreateA_Array(nA);
}

void TDataList::CreateA_Array(std::int32_t nA) {
  // Acount records the capacity asked for; the vector is never shrunk here.
  Acount = nA;
  if (static_cast<std::int64_t>(A_Array.size()) < std::int64_t(nA) + 1)
    A_Array.resize(std::size_t(nA) + 1);
}

void TDataList::DisposeA_Array() {
  // After this A_Array must be sized again, as StartLoad does, before a load writes into it.
  Acount = 0;
  std::vector<double>().swap(A_Array);
  A_ArrayCount = 0;
}

void TDataList::InvalidateIndexes() {
  // Indexes are rebuilt on next use, not here.
  for (auto& ix : LevelIndex_) ix.Valid = false;
  RunIndex_.Valid = false;
}

// ---------------------------------------------------------------- filters

bool TDataList::DataValid(double x) const {
  // MissingValue and NaN both fail; otherwise the missing-value rule decides.
  if (x == MissingValue || std::isnan(x)) return false;
  return RuleKeeps(x);
}

bool TDataList::DataValid(int c, int r) const {
  return HasValue(c, r) && RuleKeeps(CellArray[c][r]);
}

bool TDataList::RuleKeeps(double x) const { return MissingKeeps(MissingRec, x); }

// Builds a filter for one row; loops over rows build one TRowFilter instead.
bool TDataList::ProcessOK(int row) const { return TRowFilter(*this)(row); }

void TDataList::SetProcessPairs(int x, int y) {
  // Both zero turns the pairs filter off; a pair with either column at or past ColCount() is
  // ignored and the old pair kept.
  if (x == 0 && y == 0) {
    PairCol1 = PairCol2 = 0;
    return;
  }
  if (x < DataGrid.ColCount() && y < DataGrid.ColCount()) {
    PairCol1 = x;
    PairCol2 = y;
  }
}

// ---------------------------------------------------------------- indexes

bool TDataList::IsLevelMode(int mode) const {
  return mode == LoadMeasureByLevel || mode == LoadColumnsByLevel || mode == LoadRowMeansByLevel ||
         mode == LoadColumnByLevel;
}

namespace {
void BuildIndex(std::vector<std::pair<std::int64_t, std::int32_t>>& pairs,
                std::vector<std::int64_t>& keys, std::vector<std::int32_t>& rows) {
  // Sorting (key, row) pairs leaves rows ascending within each key, so equal_range yields a set's
  // rows in case order; keys and rows become parallel arrays.
  std::sort(pairs.begin(), pairs.end());  // by key, then by row
  keys.resize(pairs.size());
  rows.resize(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    keys[i] = pairs[i].first;
    rows[i] = pairs[i].second;
  }
}
}  // namespace

const TDataList::TKeyIndex& TDataList::LevelIndex(int c) const {
  // Built on first use after a parse and cached, which is why LevelIndex_ is resized inside a
  // const method.
  if (static_cast<int>(LevelIndex_.size()) <= c) LevelIndex_.resize(c + 1);
  TKeyIndex& ix = LevelIndex_[c];
  if (ix.Valid) return ix;
  // Rows indexed by level once per parse: iterating the levels then costs the rows and
  // the levels present, however wide the range of the codes.
  std::vector<std::pair<std::int64_t, std::int32_t>> pairs;
  pairs.reserve(Ncount);
  // A row without a value in column c belongs to no level.
  for (int r = 1; r <= Ncount; ++r)
    if (HasValue(c, r)) pairs.emplace_back(RoundLevel(CellArray[c][r]), r);
  BuildIndex(pairs, ix.Keys, ix.Rows);
  ix.Valid = true;
  return ix;
}

const TDataList::TKeyIndex& TDataList::RunIndex() const {
  TKeyIndex& ix = RunIndex_;
  if (ix.Valid) return ix;
  std::vector<std::pair<std::int64_t, std::int32_t>> pairs;
  pairs.reserve(Ncount);
  // Rows with run code 0 (some reference value missing) are left out, so they never load.
  for (int r = 1; r <= Ncount && r < static_cast<int>(RowRun.size()); ++r)
    if (RowRun[r] > 0) pairs.emplace_back(RowRun[r], r);
  BuildIndex(pairs, ix.Keys, ix.Rows);
  ix.Valid = true;
  return ix;
}

std::pair<const std::int32_t*, const std::int32_t*> TDataList::LevelRows(int c,
                                                                         std::int64_t v) const {
  // A [begin, end) range of row numbers inside the cached index, usable until that index is
  // rebuilt; a level without rows gives an empty range.
  const TKeyIndex& ix = LevelIndex(c);
  auto [b, e] = std::equal_range(ix.Keys.begin(), ix.Keys.end(), v);
  const std::int32_t* base = ix.Rows.data();
  return {base + (b - ix.Keys.begin()), base + (e - ix.Keys.begin())};
}

std::pair<const std::int32_t*, const std::int32_t*> TDataList::RunRows(int v) const {
  // v is a run number, a position in RunTable, translated to its code before the lookup; an
  // unknown run or code 0 gives a null range.
  if (v < 1 || v >= static_cast<int>(RunTable.size()) || RunTable[v].Code <= 0)
    return {nullptr, nullptr};
  const TKeyIndex& ix = RunIndex();
  auto [b, e] = std::equal_range(ix.Keys.begin(), ix.Keys.end(), RunTable[v].Code);
  const std::int32_t* base = ix.Rows.data();
  return {base + (b - ix.Keys.begin()), base + (e - ix.Keys.begin())};
}

std::int64_t TDataList::NextSet(const TRunInfo& ri, std::int64_t v) const {
  // In modes without levels every v is a set. In level modes the result is the smallest present
  // level at or above v, or a value past Alast when none is left, which ends the caller's loop:
  // levels {1, 4, 9} give NextSet(2) = 4 and NextSet(10) = max(10, Alast + 1).
  if (!IsLevelMode(ri.ColRefRun)) return v;
  // Without a grouping column no level holds values.
  if (ri.index < 1 || ri.index > MaxCol())
    return std::max<std::int64_t>(v, std::int64_t(ri.Alast) + 1);
  const TKeyIndex& ix = LevelIndex(ri.index);
  auto it = std::lower_bound(ix.Keys.begin(), ix.Keys.end(), v);
  return it == ix.Keys.end() ? std::max<std::int64_t>(v, std::int64_t(ri.Alast) + 1) : *it;
}

std::int64_t TDataList::PrevSet(const TRunInfo& ri, std::int64_t v) const {
  // Mirror of NextSet: the largest present level at or below v, or a value below Afirst when none
  // is left.
  if (!IsLevelMode(ri.ColRefRun)) return v;
  if (ri.index < 1 || ri.index > MaxCol())
    return std::min<std::int64_t>(v, std::int64_t(ri.Afirst) - 1);
  const TKeyIndex& ix = LevelIndex(ri.index);
  auto it = std::upper_bound(ix.Keys.begin(), ix.Keys.end(), v);
  return it == ix.Keys.begin() ? std::min<std::int64_t>(v, std::int64_t(ri.Afirst) - 1) : *(it - 1);
}

// ---------------------------------------------------------------- loads

void TDataList::AppendValue(double x) {
  if (!DataValid(x)) return;
  // Room for A_ArrayCount + 1 must already exist; StartLoad sizes A_Array.
  A_Array[++A_ArrayCount] = x;
}

void TDataList::AppendCell(double x) {
  if (CellKeeps(x)) A_Array[++A_ArrayCount] = x;
}

int TDataList::FirstIncluded(const TColArrayOfBoolean& included) const {
  // 0 when no column is included.
  for (int c = 1; c <= MaxCol() && c <= MaxColumns; ++c)
    if (included[c]) return c;
  return 0;
}

double TDataList::RowStat(int k, int r) const { return Value(MaxCol() + k, r); }

std::vector<double>& TDataList::RowStatsColumn(int k) {
  // k is clamped into the statistics range; the column is reset to MissingValue only when shorter
  // than Ncount + 1, otherwise it keeps the values last computed.
  k = std::clamp<int>(k, RowStatMean, RowStatCount);
  if (DataChanged) UpdateData();
  auto& col = CellArray[MaxCol() + k];
  if (static_cast<int>(col.size()) < Ncount + 1) col.assign(std::size_t(Ncount) + 1, MissingValue);
  return col;
}

void TDataList::CalcRowStats() {
  // Per passing row: mean, sample standard deviation and count of the included columns' values
  // CellKeeps accepts, transformed. A row with no value keeps mean MissingValue and n 0; sd needs
  // two values. Values 2, 4, 6 give s 12, ss 56, mean 4, sd sqrt((56 − 48) / 2) = 2.
  auto& mean = RowStatsColumn(RowStatMean);
  auto& sd = RowStatsColumn(RowStatStdDev);
  auto& n = RowStatsColumn(RowStatCount);
  const int maxCol = std::min(MaxCol(), MaxColumns);
  const TRowFilter ok(*this);
  for (int r = 1; r <= Ncount; ++r) {
    mean[r] = sd[r] = MissingValue;
    n[r] = 0;
    if (!ok(r)) continue;
    double s = 0, ss = 0;
    int count = 0;
    for (int c = 1; c <= maxCol; ++c) {
      if (!IncludeCol[c]) continue;
      double x = CellArray[c][r];
      if (!CellKeeps(x)) continue;
      if (!Transformed(x)) {
        CalcRowStats();  // the transform is off now: every row on one scale
        return;
      }
      s += x;
      ss += x * x;
      ++count;
    }
    n[r] = count;
    if (count > 0) mean[r] = s / count;
    if (count > 1) sd[r] = std::sqrt(std::max(0.0, (ss - s * s / count) / (count - 1)));
  }
}

bool TDataList::Transformed(double& x) {
  // x is transformed in place; on error the editor's transform is switched off with a message and
  // false returned, so callers start over untransformed.
  if (TransformRec.no == TransformNone) return true;
  if (TransformValue(TransformRec, x)) return true;
  EditorTransformFailed(TransformErrorText(TransformRec));
  return false;
}

bool TDataList::ApplyTransform(int mode) {
  // Row-mean values come from CalcRowStats, which already transformed the cells they average.
  if (mode == LoadRowMeans || mode == LoadRowMeansByLevel || mode == LoadRowMeansByRun) return true;
  if (TransformRec.no == TransformNone || A_ArrayCount == 0) return true;
  if (TransformArray(TransformRec, A_Array.data(), A_ArrayCount)) return true;
  EditorTransformFailed(TransformErrorText(TransformRec));
  return false;
}

void TDataList::StartLoad(const TColArrayOfBoolean* includedColumns) {
  // Brings the data up to date and sizes A_Array: one value per case, or per case and included
  // column for the many-column modes, e.g. 3 included columns of 1000 cases need 3000 slots.
  if (DataChanged) UpdateData();
  // Skipped during ReloadAR so the state it restored stays the one saved by the first load.
  if (!reloading_) SaveLoadRandomState();
  A_ArrayCount = 0;
  std::int64_t need = Ncount;
  if (includedColumns) {
    int included = 0;
    for (int c = 1; c <= std::min(MaxCol(), MaxColumns); ++c)
      included += (*includedColumns)[c] ? 1 : 0;
    need = std::int64_t(std::max(included, 1)) * Ncount;
  }
  MaxSizeA_Array(ClampInt32(need));
}

struct TDataList::TLoadRules {
  // Bundles the row filter with references to the missing rule and included columns, all of which
  // must outlive it.
  TLoadRules(const TDataList& d, const TProcessIfRec& p, const TMissingRec& m,
             const TColArrayOfBoolean& include, int pair1, int pair2)
      : Rows(d, p, m, pair1, pair2), Missing(m), Include(include) {}
  TRowFilter Rows;
  const TMissingRec& Missing;
  const TColArrayOfBoolean& Include;
};

template <class Sink>
void TDataList::VisitSet(int v1, const TRunInfo& ri, const TLoadRules& rules, Sink&& sink) const {
  const int mode = ri.ColRefRun;
  const int maxCol = std::min(MaxCol(), MaxColumns);
  const TRowFilter& ok = rules.Rows;
  const TMissingRec& missing = rules.Missing;
  // Data cells mark "no number" by NaN; the row statistics columns by MissingValue.
  auto cell = [&](double x) {
    if (x == x && MissingKeeps(missing, x)) sink(x);
  };
  auto computed = [&](double x) {
    if (x != MissingValue && x == x && MissingKeeps(missing, x)) sink(x);
  };
  auto column = [&](int c, const std::int32_t* b, const std::int32_t* e) {
    // A column outside CellArray or not allocated, such as a row statistic before RowStatsColumn,
    // yields nothing.
    if (c < 1 || c >= static_cast<int>(CellArray.size()) || CellArray[c].empty()) return;
    const auto& col = CellArray[c];
    auto rowsOf = [&](auto&& append) {
      // Null begin and end mean every case; otherwise the range lists rows from a level or run
      // index.
      if (b == nullptr && e == nullptr) {
        const int last = std::min(Ncount, static_cast<int>(col.size()) - 1);
        if (ok.PassesAll()) {
          for (int r = 1; r <= last; ++r) append(col[r]);
        } else {
          for (int r = 1; r <= last; ++r)
            if (ok(r)) append(col[r]);
        }
      } else {
        for (auto p = b; p != e; ++p)
          if (*p < static_cast<int>(col.size()) && ok(*p)) append(col[*p]);
      }
    };
    // Data columns use the NaN test, row-statistics columns the MissingValue test as well.
    if (c <= MaxCol())
      rowsOf(cell);
    else
      rowsOf(computed);
  };
  auto includedColumns = [&](const std::int32_t* b, const std::int32_t* e, int first, int last) {
    auto row = [&](int r) {
      if (!ok(r)) return;
      for (int c = std::max(first, 1); c <= std::min(last, maxCol); ++c)
        if (rules.Include[c]) cell(CellArray[c][r]);
    };
    if (b == nullptr && e == nullptr)
      for (int r = 1; r <= Ncount; ++r) row(r);
    else
      for (auto p = b; p != e; ++p) row(*p);
  };
  // An empty range over a local zero, for a missing reference column or an unknown run, so the
  // branches need no null checks.
  const std::int32_t none = 0;
  auto emptySet = std::make_pair(&none, &none);
  auto levelRows = [&]() {
    return ri.index >= 1 && ri.index <= MaxCol() ? LevelRows(ri.index, v1) : emptySet;
  };
  auto runRows = [&]() {
    auto rr = RunRows(v1);
    return rr.first ? rr : emptySet;
  };

  switch (mode) {
    case LoadColumn:
      // A column outside 1..MaxColumns or not included gives an empty set.
      if (v1 < 1 || v1 > MaxColumns || !rules.Include[v1]) return;
      column(v1, nullptr, nullptr);
      break;
    case LoadMeasureByLevel: {
      auto [b, e] = levelRows();
      column(ri.measure, b, e);
      break;
    }
    case LoadMeasureByRun:
    case LoadMeasureBySingleRun: {
      auto [b, e] = runRows();
      column(ri.measure, b, e);
      break;
    }
    case LoadAllColumns:
      // Past the data columns this reads a row-statistics column; otherwise all included columns
      // in Afirst..Alast form one set.
      if (v1 > MaxCol())
        column(v1, nullptr, nullptr);
      else
        includedColumns(nullptr, nullptr, ri.Afirst, ri.Alast);
      break;
    case LoadColumnsByLevel: {
      auto [b, e] = levelRows();
      includedColumns(b, e, 1, maxCol);
      break;
    }
    case LoadColumnsByRun: {
      auto [b, e] = runRows();
      includedColumns(b, e, 1, maxCol);
      break;
    }
    case LoadRowMeans: column(MaxCol() + RowStatMean, nullptr, nullptr); break;
    case LoadRowMeansByLevel: {
      auto [b, e] = levelRows();
      column(MaxCol() + RowStatMean, b, e);
      break;
    }
    case LoadRowMeansByRun: {
      auto [b, e] = runRows();
      column(MaxCol() + RowStatMean, b, e);
      break;
    }
    case LoadColumnByLevel: {
      auto [b, e] = levelRows();
      column(ri.ColIndex, b, e);
      break;
    }
    case LoadColumnByRun: {
      auto [b, e] = runRows();
      column(ri.ColIndex, b, e);
      break;
    }
    default: return;
  }
}

void TDataList::FinishSet(int v1, TRunInfo& ri) {
  // Sets DescCol, the column whose descriptions go with the set; the one-set modes also move ri.v
  // to Alast so the next step of the iteration ends.
  switch (ri.ColRefRun) {
    case LoadColumn: DescCol = v1; break;
    case LoadMeasureByLevel:
    case LoadMeasureByRun:
    case LoadMeasureBySingleRun: DescCol = ri.measure; break;
    case LoadAllColumns:
      ri.v = ri.Alast;
      DescCol = ri.Afirst;
      break;
    case LoadRowMeans:
      ri.v = ri.Alast;
      DescCol = FirstIncluded(Included(ri));
      break;
    case LoadColumnsByLevel:
    case LoadColumnsByRun:
    case LoadRowMeansByLevel:
    case LoadRowMeansByRun:
    case LoadColumnByLevel:
    case LoadColumnByRun: DescCol = FirstIncluded(Included(ri)); break;
    default: break;
  }
}

void TDataList::DataToA_Array(int v1, TRunInfo& ri) {
  // Order: StartLoad (parse and size), gather through VisitSet, FinishSet, then transform A_Array
  // in place.
  const int mode = ri.ColRefRun;
  const TColArrayOfBoolean& included = Included(ri);
  StartLoad(mode == LoadAllColumns || mode == LoadColumnsByLevel || mode == LoadColumnsByRun
                ? &included
                : nullptr);
  // Uses the editor's global rules and pairs filter, where LoadSets takes them as arguments.
  const TLoadRules rules(*this, ProcessIfRec, MissingRec, included, PairCol1, PairCol2);
  double* a = A_Array.data();
  std::int32_t n = 0;
  // Writes through a raw pointer without bounds checks, relying on StartLoad's sizing of at most
  // Ncount values per included column.
  VisitSet(v1, ri, rules, [&](double x) { a[++n] = x; });
  A_ArrayCount = n;
  FinishSet(v1, ri);
  // After a transform error the message says the transform is off: the set is loaded
  // again untransformed rather than left half on one scale, half on the other.
  if (!ApplyTransform(mode)) DataToA_Array(v1, ri);
}

TCaseLoad LoadCases(const TDataList& list, const TDataRules& rules,
                    const std::vector<TCaseColumn>& columns, bool complete,
                    const std::function<bool(int row)>& keep) {
  TCaseLoad load;
  const std::size_t nc = columns.size();
  load.Values.resize(nc);
  const TRowFilter ok(list, rules.ProcessIf, rules.Missing, 0, 0);
  const bool everyRow = ok.PassesAll();
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  // Each column's cells looked up once, not for every case.
  struct TColumn {
    const double* Cells = nullptr;
    int Size = 0;
    bool MissingRule = true;
  };
  std::vector<TColumn> cols(nc);
  for (std::size_t k = 0; k < nc; ++k) {
    const int c = columns[k].Column;
    cols[k].MissingRule = columns[k].MissingRule;
    if (c >= 1 && c <= list.MaxCol() && c < static_cast<int>(list.CellArray.size())) {
      cols[k].Cells = list.CellArray[c].data();
      cols[k].Size = static_cast<int>(list.CellArray[c].size());
    }
  }
  const std::size_t cases = static_cast<std::size_t>(std::max(list.Ncount, 0));
  load.Rows.reserve(cases);
  for (auto& v : load.Values) v.reserve(cases);
  // Up to 8 columns use a stack buffer, more a heap vector.
  double row[8];
  std::vector<double> wide(nc > 8 ? nc : 0);
  double* got = nc > 8 ? wide.data() : row;
  for (int r = 1; r <= list.Ncount; ++r) {
    if (!everyRow && !ok(r)) continue;
    bool all = true;
    for (std::size_t k = 0; k < nc; ++k) {
      const TColumn& c = cols[k];
      double v = r < c.Size ? c.Cells[r] : none;  // NaN: no number
      if (v == v && c.MissingRule && !MissingKeeps(rules.Missing, v)) v = none;
      got[k] = v;
      all = all && v == v;
    }
    // keep runs only for rows that passed the filter, after their values are read.
    if ((complete && !all) || (keep && !keep(r))) continue;
    load.Rows.push_back(r);
    for (std::size_t k = 0; k < nc; ++k) load.Values[k].push_back(got[k]);
  }
  if (rules.Transform.no == TransformNone) return load;
  TTransformRec t = rules.Transform;
  t.Error = false;
  std::vector<std::vector<double>> kept = load.Values;
  // The loops end once t.Error is set.
  for (std::size_t i = 0; i < load.Rows.size() && !t.Error; ++i)
    for (std::size_t k = 0; k < columns.size() && !t.Error; ++k) {
      double& x = load.Values[k][i];
      if (columns[k].Transform && !std::isnan(x)) TransformValue(t, x);
    }
  if (t.Error) {
    load.TransformError = TransformErrorText(t);
    load.Values = std::move(kept);
  }
  return load;
}

// Columns kept in row positions: Values[k][r] for r 1..Ncount, NaN for rows filtered out, missing
// or dropped, so rows line up across columns; slot 0 is NaN.
TRowColumns LoadRowColumns(const TDataList& list, const TDataRules& rules,
                           const std::vector<int>& columns,
                           const std::function<bool(int row)>& keep) {
  TRowColumns out;
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  const std::size_t rows = static_cast<std::size_t>(std::max(list.Ncount, 0)) + 1;
  out.Values.assign(columns.size(), std::vector<double>(rows, none));
  const TRowFilter ok(list, rules.ProcessIf, rules.Missing, 0, 0);
  // With nothing to filter and no keep, every row is taken without a test.
  const bool everyRow = ok.PassesAll() && !keep;
  std::vector<const std::vector<double>*> cells(columns.size(), nullptr);
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (columns[k] >= 1 && columns[k] <= list.MaxCol()) cells[k] = &list.CellArray[columns[k]];
  for (int r = 1; r <= list.Ncount; ++r) {
    if (!everyRow && (!ok(r) || (keep && !keep(r)))) continue;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (!cells[k] || r >= static_cast<int>(cells[k]->size())) continue;
      const double x = (*cells[k])[r];
      if (x == x && MissingKeeps(rules.Missing, x)) out.Values[k][r] = x;
    }
  }
  if (rules.Transform.no == TransformNone) return out;
  TTransformRec t = rules.Transform;
  t.Error = false;
  for (std::size_t r = 1; r < rows && !t.Error; ++r)
    for (std::size_t k = 0; k < columns.size() && !t.Error; ++k) {
      double& x = out.Values[k][r];
      // The first failing value stops both loops.
      if (x == x && !TransformValue(t, x)) out.TransformError = TransformErrorText(t);
    }
  if (!out.TransformError.empty()) {
    // Untransformed, all on one scale.
    TDataRules raw = rules;
    raw.Transform.no = TransformNone;
    std::string error = std::move(out.TransformError);
    // Recurses once at most: raw has the transformation off.
    out = LoadRowColumns(list, raw, columns, keep);
    out.TransformError = std::move(error);
  }
  return out;
}

TColumnCases LoadColumnCases(const TDataList& list, const TDataRules& rules, int column,
                             bool rows) {
  TColumnCases out;
  if (column < 1 || column > list.MaxCol()) return out;
  const std::vector<double>& cells = list.CellArray[column];
  const int last = std::min(list.Ncount, static_cast<int>(cells.size()) - 1);
  if (last < 1) return out;
  const TRowFilter ok(list, rules.ProcessIf, rules.Missing, 0, 0);
  const bool everyRow = ok.PassesAll();
  // A block of cases at a time gathered in the cache and appended: each value is written
  // once into the result, with no growth check per value on a million cases.
  const auto most = static_cast<std::size_t>(last);
  out.Values.reserve(most);
  if (rows) out.Rows.reserve(most);
  constexpr int Block = 2048;
  double values[Block];
  std::int32_t at[Block];
  for (int from = 1; from <= last; from += Block) {
    const int to = std::min(last, from + Block - 1);
    std::size_t kept = 0;
    for (int r = from; r <= to; ++r) {
      if (!everyRow && !ok(r)) continue;
      const double x = cells[static_cast<std::size_t>(r)];
      if (x == x && MissingKeeps(rules.Missing, x)) {
        values[kept] = x;
        at[kept] = r;
        ++kept;
      }
    }
    out.Values.insert(out.Values.end(), values, values + kept);
    if (rows) out.Rows.insert(out.Rows.end(), at, at + kept);
  }
  if (rules.Transform.no == TransformNone) return out;
  // In case order, as LoadRowColumns transforms one column: a random transformation draws
  // the same numbers.
  TTransformRec t = rules.Transform;
  t.Error = false;
  const std::size_t n = out.Values.size();
  for (std::size_t i = 0; i < n && !t.Error; ++i)
    if (!TransformValue(t, out.Values[i])) out.TransformError = TransformErrorText(t);
  if (!out.TransformError.empty()) {
    TDataRules raw = rules;
    raw.Transform.no = TransformNone;
    std::string error = std::move(out.TransformError);
    out = LoadColumnCases(list, raw, column, rows);
    out.TransformError = std::move(error);
    return out;
  }
  // A value the transformation leaves without a number is no member, as a NaN row of
  // LoadRowColumns is none.
  std::size_t kept = 0;
  // Compacts Values and Rows together in place, keeping their pairing.
  for (std::size_t i = 0; i < n; ++i)
    if (const double x = out.Values[i]; x == x) {
      out.Values[kept] = x;
      if (rows) out.Rows[kept] = out.Rows[i];
      ++kept;
    }
  out.Values.resize(kept);
  if (rows) out.Rows.resize(kept);
  return out;
}

bool TransformNumber(const TDataRules& rules, double& x, std::string& error) {
  // Works on a copy, so the caller's rules never change.
  TTransformRec t = rules.Transform;
  if (TransformValue(t, x)) return true;
  error = TransformErrorText(t);
  return false;
}

void EditorTransformFailed(const std::string& message) {
  // The transform goes off before the message, so the retry callers make loads untransformed.
  EditorTransformOff();
  DataMessage(message);
}

TLoadRequest ColumnRequest(int column) {
  // A single-column load: LoadColumn mode, range Afirst = Alast = column, only that column
  // included.
  TLoadRequest request;
  request.Run.ColRefRun = LoadColumn;
  request.Run.Afirst = request.Run.Alast = column;
  if (column >= 1 && column <= MaxColumns) request.Columns[column] = true;
  return request;
}

std::int32_t CasesPassing(const TDataList& list, const TDataRules& rules, int pair1, int pair2) {
  // Counts the rows that pass Process If and, when both pair columns are given, the pairs filter,
  // without loading values.
  const TRowFilter ok(list, rules.ProcessIf, rules.Missing, pair1, pair2);
  if (ok.PassesAll()) return list.Ncount;
  std::int32_t n = 0;
  for (int r = 1; r <= list.Ncount; ++r) n += ok(r) ? 1 : 0;
  return n;
}

TLoad LoadSets(const TDataList& list, const TDataRules& rules, const TLoadRequest& request) {
  // GetAR's walk without A_Array: returns each non-empty set with its name and title, using the
  // given rules instead of the editor's; ri is a copy and the list is not parsed here.
  TLoad load;
  TRunInfo ri = request.Run;
  const int mode = ri.ColRefRun;
  const TDataList::TLoadRules filter(list, rules.ProcessIf, rules.Missing, request.Columns,
                                     request.PairCol1, request.PairCol2);
  const bool oneSet = mode == LoadAllColumns || mode == LoadRowMeans;
  const bool byColumn = mode == LoadColumnByLevel || mode == LoadColumnByRun;
  // Each set is gathered in one buffer as large as a set can be and copied out at its size:
  // no vector grows value by value.
  std::int64_t most = std::max(list.Ncount, 0);
  if (mode == LoadAllColumns || mode == LoadColumnsByLevel || mode == LoadColumnsByRun) {
    std::int64_t included = 0;
    for (int c = 1; c <= std::min(list.MaxCol(), MaxColumns); ++c) included += request.Columns[c];
    most *= std::max<std::int64_t>(included, 1);
  }
  // One buffer per thread, kept between calls and only grown; each set is copied out at its own
  // size.
  static thread_local std::vector<double> buffer;
  if (static_cast<std::int64_t>(buffer.size()) < most)
    buffer.resize(static_cast<std::size_t>(most));
  auto load1 = [&](std::int32_t v) {
    TLoadedSet set;
    set.v = v;
    set.ColIndex = ri.ColIndex;
    double* out = buffer.data();
    std::size_t n = 0;
    list.VisitSet(v, ri, filter, [&](double x) { out[n++] = x; });
    // Empty sets are skipped, as GetAR skips them.
    if (n == 0) return;
    set.Values.assign(out, out + n);
    ri.v = set.v = oneSet ? ri.Alast : v;  // where GetAR leaves it
    list.SetCurrentTitles(ri);
    set.Name = ri.CurrentName;
    set.Title = ri.CurrentTitle;
    load.Sets.push_back(std::move(set));
  };
  // As GetAR walks them: the sets Afirst..Alast (the level modes skip absent levels), the
  // one-set modes once, the column-by-group modes once for each included column.
  for (int c = byColumn ? ri.ColFirst : 0; c <= (byColumn ? ri.ColLast : 0); ++c) {
    if (byColumn) {
      // GetAR starts at ColFirst and goes on to the included columns after it.
      if (c < 1 || c > MaxColumns || (c != ri.ColFirst && !request.Columns[c])) continue;
      ri.ColIndex = c;
    }
    // One-set modes load Afirst once and ignore the rest of the range.
    if (oneSet) {
      load1(ri.Afirst);
      continue;
    }
    // NextSet skips absent levels; other modes try every v from Afirst to Alast.
    for (std::int64_t v = list.NextSet(ri, ri.Afirst); v <= ri.Alast; v = list.NextSet(ri, v + 1))
      load1(static_cast<std::int32_t>(v));
  }
  // Row means are computed values: the transformation applies to the cells they come from.
  if (rules.Transform.no == TransformNone || mode == LoadRowMeans || mode == LoadRowMeansByLevel ||
      mode == LoadRowMeansByRun)
    return load;
  // On an error the whole load returns to untransformed values, the sets already transformed and
  // the failing one alike; later sets were never touched.
  TTransformRec t = rules.Transform;
  std::vector<std::vector<double>> kept;
  kept.reserve(load.Sets.size());
  for (TLoadedSet& set : load.Sets) {
    kept.push_back(set.Values);
    t.Error = false;
    // A false result ends this set; t.Error tells whether it was an error.
    for (double& x : set.Values)
      if (!TransformValue(t, x)) break;
    if (t.Error) {
      load.TransformError = TransformErrorText(t);
      break;
    }
  }
  if (!load.TransformError.empty())
    for (std::size_t k = 0; k < load.Sets.size(); ++k)
      if (k < kept.size()) load.Sets[k].Values = std::move(kept[k]);
  return load;
}

// Loads the values of every passing row for the mode into one set named "(All)", ignoring levels;
// run modes keep only rows with a run code.
void TDataList::LoadAllToA_Array(TRunInfo& ri) {
  const int mode = ri.ColRefRun;
  const TColArrayOfBoolean& included = Included(ri);
  StartLoad(mode == LoadColumn || mode == LoadAllColumns || mode == LoadColumnsByLevel ||
                    mode == LoadColumnsByRun || mode == LoadColumnByLevel || mode == LoadColumnByRun
                ? &included
                : nullptr);
  const int maxCol = std::min(MaxCol(), MaxColumns);
  // A row past RowRun, when runs were never set up, counts as run 0.
  auto run = [&](int r) { return r < static_cast<int>(RowRun.size()) ? RowRun[r] : 0; };
  auto measure = [&](int r) {
    if (DataValid(ri.measure, r)) A_Array[++A_ArrayCount] = CellArray[ri.measure][r];
  };
  const TRowFilter ok(*this);
  for (int r = 1; r <= Ncount; ++r) {
    if (!ok(r)) continue;
    switch (mode) {
      case LoadColumn:
      case LoadAllColumns:
      case LoadColumnsByLevel:
      case LoadColumnByLevel:
        for (int c = 1; c <= maxCol; ++c)
          if (included[c]) AppendCell(CellArray[c][r]);
        break;
      case LoadMeasureByLevel: measure(r); break;
      case LoadMeasureByRun:
      case LoadMeasureBySingleRun:
        if (run(r) >= 1) measure(r);
        break;
      case LoadColumnsByRun:
      case LoadColumnByRun:
        if (run(r) > 0)
          for (int c = 1; c <= maxCol; ++c)
            if (included[c]) AppendCell(CellArray[c][r]);
        break;
      case LoadRowMeans:
      case LoadRowMeansByLevel: AppendValue(RowStat(RowStatMean, r)); break;
      case LoadRowMeansByRun:
        if (run(r) >= 1) AppendValue(RowStat(RowStatMean, r));
        break;
      default: break;
    }
  }
  DescCol =
      (mode == LoadMeasureByLevel || mode == LoadMeasureByRun || mode == LoadMeasureBySingleRun)
          ? ri.measure
          : FirstIncluded(included);
  ri.CurrentName = ri.CurrentTitle = "(All)";
  // As in DataToA_Array, a transform error repeats the load untransformed.
  if (!ApplyTransform(mode)) LoadAllToA_Array(ri);
}

void TDataList::SubgroupStatsToA_Array(int v1, TRunInfo& ri) {
  // Fills A_Array with row statistic v1 for the rows of the current set ri.v; no transformation is
  // applied.
  if (DataChanged) UpdateData();
  A_ArrayCount = 0;
  MaxSizeA_Array(Ncount);
  const int mode = ri.ColRefRun;
  const TRowFilter ok(*this);
  auto take = [&](int r) {
    if (ok(r)) AppendValue(RowStat(v1, r));
  };
  if (mode == LoadAllColumns || mode == LoadRowMeans) {
    for (int r = 1; r <= Ncount; ++r) take(r);
  } else if (mode == LoadColumnsByLevel || mode == LoadRowMeansByLevel ||
             mode == LoadColumnByLevel) {
    if (ri.index >= 1 && ri.index <= MaxCol()) {
      auto [b, e] = LevelRows(ri.index, ri.v);
      for (auto p = b; p != e; ++p) take(*p);
    }
  } else if (mode == LoadColumnsByRun || mode == LoadRowMeansByRun || mode == LoadColumnByRun) {
    auto [b, e] = RunRows(ri.v);
    for (auto p = b; p != e; ++p) take(*p);
  }
}

void TDataList::GetGrandHighLow(int colRefRunType, TRunInfo& ri) {
  // Extremes over every passing row for the mode, after transformation except for row means; both
  // stay MissingValue when nothing qualifies.
  if (DataChanged) UpdateData();
  GrandHigh = GrandLow = MissingValue;
  bool any = false;
  const int mode = colRefRunType;
  const int maxCol = std::min(MaxCol(), MaxColumns);
  const TColArrayOfBoolean& included = Included(ri);
  bool transform =
      !(mode == LoadRowMeans || mode == LoadRowMeansByLevel || mode == LoadRowMeansByRun);
  bool failed = false;
  auto take = [&](double x, bool valid) {
    if (!valid || failed) return;
    if (transform && !Transformed(x)) {
      failed = true;
      return;
    }
    if (!any) {
      GrandHigh = GrandLow = x;
      any = true;
    } else {
      GrandHigh = std::max(GrandHigh, x);
      GrandLow = std::min(GrandLow, x);
    }
  };
  const TRowFilter ok(*this);
  for (int r = 1; r <= Ncount; ++r) {
    if (!ok(r)) continue;
    switch (mode) {
      case LoadColumn:
      case LoadAllColumns:
      case LoadColumnsByLevel:
      case LoadColumnsByRun:
      case LoadColumnByLevel:
      case LoadColumnByRun:
        for (int c = 1; c <= maxCol; ++c)
          if (included[c]) take(CellArray[c][r], CellKeeps(CellArray[c][r]));
        break;
      case LoadMeasureByLevel:
      case LoadMeasureByRun:
      case LoadMeasureBySingleRun: take(Value(ri.measure, r), DataValid(ri.measure, r)); break;
      case LoadRowMeans:
      case LoadRowMeansByLevel:
      case LoadRowMeansByRun:
        take(RowStat(RowStatMean, r), DataValid(RowStat(RowStatMean, r)));
        break;
      default: break;
    }
  }
  // The transform went off at an error: the extremes are those of the untransformed values.
  if (failed) GetGrandHighLow(colRefRunType, ri);
}

void TDataList::ReloadAR(TRunInfo& ri) {
  // Loads the current set again from the random state saved by its first load, so a random
  // transformation gives the same values.
  RestoreLoadRandomState();
  reloading_ = true;
  DataToA_Array(ri.v, ri);
  reloading_ = false;
}

// ---------------------------------------------------------------- runs

std::int64_t TDataList::CalcLineRun(int r, const TRunInfo& ri) const {
  // Mixed-radix code: each reference value minus its column's rounded low end, times Cpower[i],
  // plus 1. Lows 1 and 0, spans 3 and 2 give Cpower {2, 1}, so values (2, 1) give 1 + 1·2 + 1·1 =
  // 4; a missing value gives 0.
  std::int64_t code = 1;
  const int n = std::clamp(ri.RefArray[0], 0, MaxColumns);
  for (int i = 1; i <= n; ++i) {
    int c = ri.RefArray[i];
    if (!HasValue(c, r)) return 0;
    double x = Value(c, r);
    std::int64_t low = c >= 1 && c <= MaxColumns ? RoundLevel(ColumnLow[c]) : 0;
    code += (RoundLevel(x) - low) * ri.Cpower[i];
  }
  return code;
}

void TDataList::SetRunData(TRunInfo& ri) {
  // Builds place values, every row's run code, RunTable (one entry per distinct code with its
  // first row) and the run index, then sets the run range; an entry for code 0, present when a row
  // lacks a reference value, loads no rows.
  if (DataChanged) UpdateData();
  const int n = std::clamp(ri.RefArray[0], 0, MaxColumns);
  bool overflow = false;
  for (int i = 1; i <= n; ++i) {
    int c = ri.RefArray[i];
    bool ok = c >= 1 && c <= MaxColumns && c <= MaxCol() && Highlow[c];
    // The span of rounded levels: Low 1.0 and High 5.0 give 5; a column without numbers counts 1.
    ri.MaxLevel[i] = ok ? RoundLevel(ColumnHigh[c]) - RoundLevel(ColumnLow[c]) + 1 : 1;
  }
  ri.Cpower[n > 0 ? n : 0] = 1;
  for (int i = n - 1; i >= 1; --i) {
    std::int64_t p;
    // Place values from the last column inward: Cpower[i] = Cpower[i + 1] · MaxLevel[i + 1].
    if (__builtin_mul_overflow(ri.Cpower[i + 1], ri.MaxLevel[i + 1], &p)) {
      overflow = true;
      p = 1;
    }
    ri.Cpower[i] = p;
  }
  // The full product of spans must fit too, or codes in the first column could pass 64 bits.
  if (!overflow && n >= 1 && ri.MaxLevel[1] > 0) {
    std::int64_t p;
    overflow = __builtin_mul_overflow(ri.Cpower[1], ri.MaxLevel[1], &p);
  }
  RowRun.assign(std::size_t(std::max(Rcount, Ncount)) + 1, 0);
  if (!overflow) {
    for (int r = 1; r <= Ncount; ++r) RowRun[r] = CalcLineRun(r, ri);
  } else {
    // Level spans whose product passes 64 bits: the codes become the ranks of the
    // combinations, which keeps their order and their grouping.
    std::vector<std::int32_t> rows;
    for (int r = 1; r <= Ncount; ++r) {
      bool missing = false;
      for (int i = 1; i <= n; ++i) missing = missing || !HasValue(ri.RefArray[i], r);
      if (!missing) rows.push_back(r);
    }
    auto less = [&](std::int32_t a, std::int32_t b) {
      for (int i = 1; i <= n; ++i) {
        auto x = RoundLevel(Value(ri.RefArray[i], a)), y = RoundLevel(Value(ri.RefArray[i], b));
        if (x != y) return x < y;
      }
      return false;
    };
    // stable_sort keeps equal combinations in row order; a new rank starts wherever the
    // combination changes.
    std::stable_sort(rows.begin(), rows.end(), less);
    std::int64_t code = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k == 0 || less(rows[k - 1], rows[k])) ++code;
      RowRun[rows[k]] = code;
    }
  }
  std::vector<std::pair<std::int64_t, std::int32_t>> pairs;
  pairs.reserve(Ncount);
  for (int r = 1; r <= Ncount; ++r) pairs.emplace_back(RowRun[r], r);
  // Sorted by code, then row, so each RunTable entry's Row is the first case of its run.
  std::sort(pairs.begin(), pairs.end());
  RunTable.assign(1, TRunEntry());
  for (size_t k = 0; k < pairs.size(); ++k)
    if (k == 0 || pairs[k].first != pairs[k - 1].first)
      RunTable.push_back({pairs[k].first, pairs[k].second});
  // The same sorted pairs are the rows of each run (codes 0 never load).
  RunIndex_.Keys.clear();
  RunIndex_.Rows.clear();
  for (const auto& [code, row] : pairs)
    if (code > 0) {
      RunIndex_.Keys.push_back(code);
      RunIndex_.Rows.push_back(row);
    }
  RunIndex_.Valid = true;
  ri.MinRun = 1;
  // The run range covers every RunTable entry after slot 0.
  ri.MaxRun = std::max<std::int32_t>(1, static_cast<std::int32_t>(RunTable.size()) - 1);
  ri.Afirst = ri.MinRun;
  ri.Alast = ri.MaxRun;
}

// ---------------------------------------------------------------- iteration

void TDataList::SetupIndex(TRunInfo& ri) {
  // Places ri just before the first set so GetAR's first step lands on Afirst.
  ri.v = ri.Afirst - 1;
  ri.ColIndex = ri.ColFirst;
}

void TDataList::GetGroupCount(TRunInfo& ri) {
  // Loads each set once to count the non-empty groups and their values, then resets ri; in
  // column-by-group modes only the current column is walked.
  SetupIndex(ri);
  ri.NumberOfGroups = 0;
  ri.TotalCount = 0;
  for (std::int64_t v = NextSet(ri, ri.Afirst); v <= ri.Alast; v = NextSet(ri, v + 1)) {
    ri.v = static_cast<std::int32_t>(v);
    DataToA_Array(ri.v, ri);
    if (A_ArrayCount > 0) {
      ++ri.NumberOfGroups;
      ri.TotalCount += A_ArrayCount;
    }
    v = ri.v;  // one-set modes end the iteration
  }
  SetupIndex(ri);
}

bool TDataList::GetAR(TRunInfo& ri) {
  // Steps to the next non-empty set after ri.v and loads it into A_Array; in column-by-group
  // modes, past the last set of a column it moves to the next included column and starts again at
  // Afirst. False when nothing is left.
  const int mode = ri.ColRefRun;
  std::int64_t v = std::int64_t(ri.v) + 1;
  bool found = false;
  for (;;) {
    for (v = NextSet(ri, v); v <= ri.Alast; v = NextSet(ri, v + 1)) {
      ri.v = static_cast<std::int32_t>(v);
      DataToA_Array(ri.v, ri);
      if (A_ArrayCount > 0) {
        found = true;
        break;
      }
      v = ri.v;
    }
    if (found || !(mode == LoadColumnByLevel || mode == LoadColumnByRun)) break;
    // Column-by-group modes: on to the next included column, all its sets again.
    int next = 0;
    for (int c = ri.ColIndex + 1; c <= ri.ColLast && c <= MaxColumns; ++c)
      if (Included(ri)[c]) {
        next = c;
        break;
      }
    if (next == 0) break;
    ri.ColIndex = next;
    v = ri.Afirst;
  }
  // On failure ri.v stays at most Alast, so repeated calls keep returning false.
  ri.v = ClampInt32(std::min<std::int64_t>(found ? ri.v : v, ri.Alast));
  if (found) SetCurrentTitles(ri);
  return found;
}

bool TDataList::GetLastAR(TRunInfo& ri) {
  // Backward counterpart of GetAR; it does not change columns in column-by-group modes.
  std::int64_t v = std::int64_t(ri.v) - 1;
  bool found = false;
  for (v = PrevSet(ri, v); v >= ri.Afirst; v = PrevSet(ri, v - 1)) {
    ri.v = static_cast<std::int32_t>(v);
    DataToA_Array(ri.v, ri);
    if (A_ArrayCount > 0) {
      found = true;
      break;
    }
  }
  ri.v = ClampInt32(std::max<std::int64_t>(found ? ri.v : v, ri.Afirst));
  if (found) SetCurrentTitles(ri);
  return found;
}

bool TDataList::GetARsubgroupStats(int m, TRunInfo& ri) {
  // Like GetAR, but loads row statistic m of the next set and names it "Group", "Mean", the level
  // number or the run name.
  const int mode = ri.ColRefRun;
  bool found = false;
  std::int64_t v = std::int64_t(ri.v) + 1;
  for (v = NextSet(ri, v); v <= ri.Alast; v = NextSet(ri, v + 1)) {
    ri.v = static_cast<std::int32_t>(v);
    SubgroupStatsToA_Array(m, ri);
    // The one-set modes end the iteration after their set, as their loads do for GetAR.
    if (mode == LoadAllColumns || mode == LoadRowMeans) ri.v = ri.Alast;
    if (A_ArrayCount > 0) {
      found = true;
      break;
    }
    v = ri.v;
  }
  ri.v = ClampInt32(std::min<std::int64_t>(found ? ri.v : v, ri.Alast));
  if (!found) return false;
  if (mode == LoadAllColumns)
    ri.CurrentName = "Group";
  else if (mode == LoadRowMeans)
    ri.CurrentName = "Mean";
  else if (mode == LoadColumnsByLevel || mode == LoadRowMeansByLevel || mode == LoadColumnByLevel)
    ri.CurrentName = std::to_string(ri.v);
  else
    ri.CurrentName = GetRunName(ri.v, ri);
  ri.CurrentTitle = ri.CurrentName;
  return true;
}

void TDataList::SetupVarList(TRunInfo& ri, std::vector<std::string>& varNameList,
                             std::vector<std::string>& varIndexList) {
  // Walks all sets once to list their names and indexes ("column,set" in column-by-group modes,
  // e.g. "3,2"), then resets ri.
  varNameList.clear();
  varIndexList.clear();
  SetupIndex(ri);
  while (GetAR(ri)) {
    varNameList.push_back(ri.CurrentName);
    if (ri.ColRefRun == LoadColumnByLevel || ri.ColRefRun == LoadColumnByRun)
      varIndexList.push_back(std::to_string(ri.ColIndex) + "," + std::to_string(ri.v));
    else
      varIndexList.push_back(std::to_string(ri.v));
  }
  SetupIndex(ri);
}

void TDataList::SetCurrentTitles(TRunInfo& ri) const {
  // Names the current set: a column's name and title, a statistic name, the level or run name,
  // "Group", or "Mean(A,B)" from the included columns; the title equals the name except for
  // columns and column-by-group sets.
  const int mode = ri.ColRefRun;
  auto levelName = [&]() { return GetLevelName(ri.index, ri.v); };
  switch (mode) {
    case LoadColumn:
      if (ri.v > MaxCol() && ri.v <= MaxCol() + RowStatCount) {
        static const char* stats[3] = {"Mean", "StdDev", "n"};
        // The first statistics column gives "Mean", the next two "StdDev" and "n".
        ri.CurrentName = stats[ri.v - MaxCol() - RowStatMean];
        ri.CurrentTitle = ri.CurrentName;
      } else {
        ri.CurrentName = ColumnName(ri.v);
        ri.CurrentTitle = ColumnTitleOrName(ri.v);
      }
      return;
    case LoadMeasureByLevel:
    case LoadColumnsByLevel:
    case LoadRowMeansByLevel: ri.CurrentName = levelName(); break;
    case LoadMeasureByRun:
    case LoadColumnsByRun:
    case LoadRowMeansByRun:
    case LoadMeasureBySingleRun: ri.CurrentName = GetRunName(ri.v, ri); break;
    case LoadAllColumns: ri.CurrentName = "Group"; break;
    case LoadRowMeans: {
      std::string s = "Mean(";
      bool first = true;
      for (int c = 1; c <= MaxCol() && c <= MaxColumns; ++c)
        if (Included(ri)[c]) {
          if (!first) s += ",";
          s += ColumnName(c);
          first = false;
        }
      ri.CurrentName = s + ")";
      break;
    }
    case LoadColumnByLevel:
    case LoadColumnByRun: {
      std::string set = mode == LoadColumnByLevel ? levelName() : GetRunName(ri.v, ri);
      ri.CurrentName = ColumnName(ri.ColIndex) + "(" + set + ")";
      ri.CurrentTitle = ColumnTitleOrName(ri.ColIndex) + "(" + set + ")";
      return;
    }
    default: break;
  }
  ri.CurrentTitle = ri.CurrentName;
}

}  // namespace sorvel
