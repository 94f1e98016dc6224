/*
 * Builds a two-way frequency table from two data columns or from typed counts, lets the caller
 * remove or merge its positions, and then computes statistics and writes the table as a text grid,
 * a report and a 3-D bar chart. GenerateFreqArray gives each distinct value a number with
 * TValueIndex, counts the pairs in first-appearance order, and then places the counts by sorted
 * rank into FreqArray. FreqArray is indexed [column][row]: column i comes from the first (--cols)
 * variable and row j from the second. Index 0 of each holds the margins, which Recount refreshes
 * after every change. CrosstabsInputsFrom builds and edits the table, ComputeCrosstabsStatistics
 * derives the results, and the writers and CrosstabsChart render them; CrosstabsAnalysis joins
 * these stages into one Road.
 */
#include "hypothesis/crosstabs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/discrete.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/specfunc.h"
#include "numerics/text.h"
#include "output/grid_print.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

const std::string Chi2 = "\xCF\x87\xC2\xB2", Lambda = "\xCE\xBB", Kappa = "\xCE\xBA";

// Distinct values of a column, numbered in order of first appearance: open addressing on
// the value's bits, so a million lookups cost a few milliseconds.
class TValueIndex {
 public:
  // The hash table starts with 64 slots, a power of two, so `& mask` can stand in for a modulo. An
  // ids_ entry of -1 marks an empty slot.
  TValueIndex() : keys_(64), ids_(64, -1) {}
  // Returns v's category number and gives a new value the next id. Ids therefore run 0, 1, 2, … in
  // order of first appearance. The small path and the hashed path share values_, so their ids
  // never collide.
  int Id(double v) {
    // Codes and small whole numbers, the usual categories, skip the hash.
    if (v >= 0 && v < SmallCount && v == static_cast<int>(v)) {
      // small_ maps a whole value from 0 to 4095 straight to its id, or to -1 if the value has not
      // been seen yet.
      int& slot = small_[static_cast<int>(v)];
      if (slot < 0) {
        slot = static_cast<int>(values_.size());
        values_.push_back(static_cast<int>(v));  // -0 and 0 are one category
      }
      return slot;
    }
    // The key is v's bit pattern, so two values match only when their bits are identical.
    std::uint64_t key;
    std::memcpy(&key, &v, sizeof key);
    std::size_t mask = keys_.size() - 1;
    std::size_t h = Hash(key) & mask;
    // Linear probing ends at an empty slot. One always exists because Grow keeps the table at most
    // half full.
    while (ids_[h] >= 0) {
      if (keys_[h] == key) return ids_[h];
      h = (h + 1) & mask;
    }
    const int id = static_cast<int>(values_.size());
    keys_[h] = key;
    ids_[h] = id;
    values_.push_back(v);
    // Growing once the ids pass half the slots keeps probe runs short.
    if (values_.size() * 2 > keys_.size()) Grow();
    return id;
  }
  int Count() const { return static_cast<int>(values_.size()); }
  // id -> 1-based rank among the sorted values.
  std::vector<int> Ranks(std::vector<double>& sorted) const {
    std::vector<int> order(values_.size());
    std::iota(order.begin(), order.end(), 0);
    // Example: values first seen in the order 5, 2, 9 get ids 0, 1, 2; the sort gives order
    // {1,0,2}, so rank = {2,1,3} and sorted = {3, 2, 5, 9}.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values_[a] < values_[b]; });
    std::vector<int> rank(values_.size());
    // Slot 0 is a placeholder and is overwritten with the count once the sorted values follow it,
    // matching the layout where C1Index[0] holds the length.
    sorted.assign(1, 0.0);
    for (std::size_t k = 0; k < order.size(); ++k) {
      rank[order[k]] = static_cast<int>(k) + 1;
      sorted.push_back(values_[order[k]]);
    }
    sorted[0] = static_cast<double>(values_.size());
    return rank;
  }

 private:
  // Folds the high bits into the low ones, because the mask keeps only the low bits.
  static std::size_t Hash(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }
  // Every entry is hashed again because the mask has doubled; the ids themselves move unchanged,
  // so numbers already handed out stay valid.
  void Grow() {
    std::vector<std::uint64_t> keys(keys_.size() * 2);
    std::vector<int> ids(ids_.size() * 2, -1);
    const std::size_t mask = keys.size() - 1;
    for (std::size_t s = 0; s < keys_.size(); ++s) {
      if (ids_[s] < 0) continue;
      std::size_t h = Hash(keys_[s]) & mask;
      while (ids[h] >= 0) h = (h + 1) & mask;
      keys[h] = keys_[s];
      ids[h] = ids_[s];
    }
    keys_.swap(keys);
    ids_.swap(ids);
  }
  static constexpr int SmallCount = 4096;
  std::vector<std::uint64_t> keys_;
  std::vector<int> ids_;
  std::vector<int> small_ = std::vector<int>(SmallCount, -1);
  std::vector<double> values_;
};

// Loads column v under `rules` (Process If, the pairs filter of pair1 and pair2 when set,
// the missing-value rule and the transformation) and numbers each value's category into
// ids. A transformation error comes back in `error`.
std::size_t LoadIds(const TDataList& data, const TDataRules& rules, int v, int pair1, int pair2,
                    TValueIndex& index, std::vector<int>& ids, std::string& error) {
  // The pair columns, when non-zero, restrict the load to cases valid in both columns.
  TLoadRequest request = ColumnRequest(v);
  request.PairCol1 = pair1;
  request.PairCol2 = pair2;
  const TLoad load = LoadSets(data, rules, request);
  if (!load.TransformError.empty()) error = load.TransformError;
  // With no loaded set the function returns 0 and leaves ids untouched.
  if (load.Sets.empty()) return 0;
  const std::vector<double>& x = load.Sets[0].Values;
  const std::size_t n = x.size();
  // ids only ever grows, so entries past n may hold numbers from an earlier load; only the first
  // n, the returned count, belong to this load.
  if (ids.size() < n) ids.resize(n);
  for (std::size_t k = 0; k < n; ++k) ids[k] = index.Id(x[k]);
  return n;
}

// For a string column the value is a level number and its level name is shown; any other column
// shows the number itself.
std::string CategoryName(const TDataList& data, int column, double value) {
  if (column >= 1 && column <= data.MaxCol() && data.StringVar[column])
    return data.GetLevelName(column, static_cast<int>(value));
  return FormatGeneral(value);
}

// Sorts the positions, drops duplicates, then drops any outside 1..count. Example: {3,1,3,9} with
// count 4 gives {1,3}.
std::vector<int> Positions(std::vector<int> p, int count) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  p.erase(std::remove_if(p.begin(), p.end(), [&](int k) { return k < 1 || k > count; }), p.end());
  return p;
}

}  // namespace

std::string TableEditRefusal(const TCrossTab& tab, const std::string& option,
                             const std::vector<int>& positions) {
  // An option name containing "columns" is checked against the column count I(); any other name is
  // checked against the row count J().
  const bool columns = option.find("columns") != std::string::npos;
  const int count = columns ? tab.I() : tab.J();
  const std::string what = columns ? "column" : "row";
  for (int k : positions)
    if (k < 1 || k > count)
      return "--" + option + ": " + what + " " + std::to_string(k) + " is outside the table (" +
             std::to_string(count) + " " + what + (count == 1 ? "" : "s") + ")!";
  // Only an option starting with "remove" is refused for covering every position, because merging
  // all positions still leaves one. Duplicates count once: "1,1" on a two-column table removes one
  // column.
  if (option.rfind("remove", 0) == 0 &&
      static_cast<int>(Positions(positions, count).size()) >= count)
    return "Removing every " + what + " leaves no table!";
  return "";
}

std::string TableSizeQuestion(long long cells) {
  return "Table Size = " + std::to_string(cells) + ".  Continue?";
}

// ------------------------------------------------------------------ the table

int TCrossTab::GenerateFreqArray(TDataList& data, const TDataRules& dataRules, int first,
                                 int second, const std::function<bool(long long)>& confirm) {
  // Without data the table is a single zero cell labelled "1" by "1", with no error.
  if (!data.HaveData()) {
    C1Index = {1, 1};
    C2Index = {1, 1};
    C1IndexLength = C2IndexLength = 1;
    FreqArray.assign(2, std::vector<std::int64_t>(2, 0));
    ColGroupNames = {"", "1"};
    RowGroupNames = {"", "1"};
    return StatError = 0;
  }
  StatError = 0;
  TransformError.clear();
  // A column number of 0 means that variable was not chosen.
  if (first == 0 || second == 0) return StatError = 2;
  if (data.DataChanged) data.UpdateData();
  // A copy, so the transformation can be switched off below without touching the caller's rules.
  TDataRules rules = dataRules;
  std::string transformError;

  // Category numbers of each load, kept between runs: a million cases would otherwise
  // cost fresh pages every time.
  static thread_local std::vector<int> idA, idB;
  TValueIndex colIndex, rowIndex;
  std::size_t nA = 0, nB = 0, pairs = 0;
  auto load = [&] {
    // The indexes are rebuilt on each call because load runs a second time after a transformation
    // error.
    colIndex = TValueIndex();
    rowIndex = TValueIndex();
    nA = LoadIds(data, rules, first, 0, 0, colIndex, idA, transformError);
    nB = LoadIds(data, rules, second, 0, 0, rowIndex, idB, transformError);
    pairs = nA;
    // Every case valid in both columns: the two loads are already the pairs.
    if (nA == nB && nA == static_cast<std::size_t>(std::max(0, data.Ncount))) return;
    // Otherwise one pass over the cases gives the categories of each column and the
    // pairs from the same values: a random transformation draws each value once, where
    // a second, paired load would draw others.
    const TRowColumns cells = LoadRowColumns(data, rules, {first, second});
    // The case-by-case pass can report its own transformation error; it replaces the earlier
    // message.
    if (!cells.TransformError.empty()) transformError = cells.TransformError;
    colIndex = TValueIndex();
    rowIndex = TValueIndex();
    nA = nB = pairs = 0;
    const std::vector<double>& a = cells.Values[0];
    const std::vector<double>& b = cells.Values[1];
    if (idA.size() < a.size()) idA.resize(a.size());
    if (idB.size() < a.size()) idB.resize(a.size());
    // Cases are read from index 1; index 0 is skipped.
    for (std::size_t r = 1; r < a.size(); ++r) {
      const bool hasA = !std::isnan(a[r]), hasB = !std::isnan(b[r]);
      const int ia = hasA ? colIndex.Id(a[r]) : -1;
      const int ib = hasB ? rowIndex.Id(b[r]) : -1;
      // nA and nB count each column's valid values even when the other column is missing, so error
      // 1 or 2 reflects that column alone.
      nA += hasA;
      nB += hasB;
      if (!hasA || !hasB) continue;
      idA[pairs] = ia;
      idB[pairs] = ib;
      ++pairs;
    }
  };
  // The first load uses the caller's rules, transformation included.
  load();
  // After a transformation error, kept once for the caller to show, every column is read
  // again untransformed.
  if (!transformError.empty()) {
    TransformError = transformError;
    rules.Transform.no = TransformNone;
    load();
  }
  // Error 1 means the first (column) variable has no valid values; error 2 means the same for the
  // second (row) variable.
  if (nA == 0) return StatError = 1;
  if (nB == 0) return StatError = 2;

  std::vector<double> c1, c2;
  // The rank vectors map first-appearance numbers to 1-based sorted positions; c1 and c2 become
  // the index arrays, with the count in slot 0.
  const std::vector<int> colRank = colIndex.Ranks(c1), rowRank = rowIndex.Ranks(c2);
  const long long cells =
      static_cast<long long>(c1.size() - 1) * static_cast<long long>(c2.size() - 1);
  // Error 98 is a hard limit. Above CTAskCells the confirm callback may decline, which gives error
  // 99; without a callback the run continues.
  if (cells > CTMaxCells) return StatError = 98;
  if (cells > CTAskCells && confirm && !confirm(cells)) return StatError = 99;

  C1Index = std::move(c1);
  C2Index = std::move(c2);
  C1IndexLength = static_cast<int>(C1Index.size()) - 1;
  C2IndexLength = static_cast<int>(C2Index.size()) - 1;
  // Counted by first-appearance numbers in one flat array, then placed in sorted order.
  const std::size_t k2 = static_cast<std::size_t>(C2IndexLength);
  // flat[a*k2+b] counts the pairs whose first-appearance numbers are a and b.
  std::vector<std::int64_t> flat(static_cast<std::size_t>(C1IndexLength) * k2, 0);
  for (std::size_t k = 0; k < pairs; ++k)
    ++flat[static_cast<std::size_t>(idA[k]) * k2 + static_cast<std::size_t>(idB[k])];
  FreqArray.assign(C1IndexLength + 1, std::vector<std::int64_t>(C2IndexLength + 1, 0));
  for (std::size_t a = 0; a < static_cast<std::size_t>(C1IndexLength); ++a)
    for (std::size_t b = 0; b < k2; ++b) FreqArray[colRank[a]][rowRank[b]] = flat[a * k2 + b];
  // Recount fills the margins and the index lengths before the names are built.
  Recount();
  ColGroupNames.assign(1, "");
  for (int i = 1; i <= C1IndexLength; ++i)
    ColGroupNames.push_back(CategoryName(data, first, C1Index[i]));
  RowGroupNames.assign(1, "");
  for (int j = 1; j <= C2IndexLength; ++j)
    RowGroupNames.push_back(CategoryName(data, second, C2Index[j]));
  return StatError;
}

void TCrossTab::Recount() {
  // FreqArray[i][0] becomes column i's total, FreqArray[0][j] row j's total and [0][0] the grand
  // total. Example: columns (1,2) and (3,4) give column totals 3 and 7, row totals 4 and 6, and n
  // = 10.
  const int nI = I(), nJ = J();
  std::int64_t n = 0;
  // The row totals are zeroed first because they accumulate across columns, whereas each column
  // total is written whole.
  for (int j = 1; j <= nJ; ++j) FreqArray[0][j] = 0;
  for (int i = 1; i <= nI; ++i) {
    std::int64_t col = 0;
    for (int j = 1; j <= nJ; ++j) {
      col += FreqArray[i][j];
      FreqArray[0][j] += FreqArray[i][j];
    }
    FreqArray[i][0] = col;
    n += col;
  }
  FreqArray[0][0] = n;
  // Slot 0 of each index array keeps its length, as the layout from Ranks requires.
  C1Index[0] = nI;
  C2Index[0] = nJ;
}

void TCrossTab::Resize(int columns, int rows) {
  // A table never shrinks below one column and one row.
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  // New positions take their position number as both index value and label.
  for (int i = I() + 1; i <= columns; ++i) {
    C1Index.push_back(i);
    ColGroupNames.push_back(std::to_string(i));
  }
  for (int j = J() + 1; j <= rows; ++j) {
    C2Index.push_back(j);
    RowGroupNames.push_back(std::to_string(j));
  }
  // Shrinking truncates, dropping the highest positions and their counts.
  C1Index.resize(columns + 1);
  C2Index.resize(rows + 1);
  ColGroupNames.resize(columns + 1);
  RowGroupNames.resize(rows + 1);
  FreqArray.resize(columns + 1);
  // Every column, old or new, is resized, so any new cell starts at zero.
  for (auto& col : FreqArray) col.resize(rows + 1, 0);
  C1IndexLength = columns;
  C2IndexLength = rows;
  StatError = 0;
  Recount();
}

// rows holds the table's rows, each listing a count per column, so rows[j][i] is stored as
// FreqArray[i+1][j+1]. Shorter rows leave zeros, and an empty input gives a single zero cell.
void TCrossTab::SetCounts(const std::vector<std::vector<std::int64_t>>& rows) {
  std::size_t columns = 0;
  for (const auto& r : rows) columns = std::max(columns, r.size());
  // Emptying the table first makes Resize label every position 1..n afresh.
  C1Index.assign(1, 0);
  C2Index.assign(1, 0);
  ColGroupNames.assign(1, "");
  RowGroupNames.assign(1, "");
  FreqArray.assign(1, std::vector<std::int64_t>(1, 0));
  C1IndexLength = C2IndexLength = 0;
  Resize(static_cast<int>(columns), static_cast<int>(rows.size()));
  for (std::size_t j = 0; j < rows.size(); ++j)
    for (std::size_t i = 0; i < rows[j].size(); ++i) FreqArray[i + 1][j + 1] = rows[j][i];
  Recount();
}

void TCrossTab::SetCount(int i, int j, std::int64_t count) {
  // Positions outside the table are ignored.
  if (i < 1 || i > I() || j < 1 || j > J()) return;
  FreqArray[i][j] = count;
  Recount();
}

void TCrossTab::Clear() {
  // The labels and the size stay; only the counts become zero.
  for (int i = 1; i <= I(); ++i)
    for (int j = 1; j <= J(); ++j) FreqArray[i][j] = 0;
  Recount();
}

void TCrossTab::RemoveColumns(std::vector<int> columns) {
  columns = Positions(std::move(columns), I());
  // A list that would remove every column, or that names no valid column, leaves the table
  // unchanged.
  if (columns.empty() || static_cast<int>(columns.size()) >= I()) return;  // keep one
  // Erasing from the highest position down keeps the lower positions valid.
  for (auto k = columns.rbegin(); k != columns.rend(); ++k) {
    FreqArray.erase(FreqArray.begin() + *k);
    C1Index.erase(C1Index.begin() + *k);
    ColGroupNames.erase(ColGroupNames.begin() + *k);
  }
  C1IndexLength -= static_cast<int>(columns.size());
  Recount();
}

void TCrossTab::RemoveRows(std::vector<int> rows) {
  rows = Positions(std::move(rows), J());
  // The same rule applies to rows: an empty list, or one covering every row, changes nothing.
  if (rows.empty() || static_cast<int>(rows.size()) >= J()) return;
  for (auto k = rows.rbegin(); k != rows.rend(); ++k) {
    // A row is a slot in each column vector, so it is erased from every column, margin column 0
    // included, before Recount.
    for (auto& col : FreqArray) col.erase(col.begin() + *k);
    C2Index.erase(C2Index.begin() + *k);
    RowGroupNames.erase(RowGroupNames.begin() + *k);
  }
  C2IndexLength -= static_cast<int>(rows.size());
  Recount();
}

void TCrossTab::MergeColumns(std::vector<int> columns) {
  columns = Positions(std::move(columns), I());
  // Fewer than two valid positions give nothing to merge.
  if (columns.size() < 2) return;
  std::vector<std::string> names;
  for (int k : columns) names.push_back(ColGroupNames[k]);
  // The merged counts go into the lowest position. Higher positions are erased from the top down,
  // so `into` and the other pending positions never shift.
  const int into = columns.front();
  // The loop stops after s = 1, so columns[0], the target, is never erased.
  for (std::size_t s = columns.size() - 1; s >= 1; --s) {
    const int k = columns[s];
    for (int j = 1; j <= J(); ++j) FreqArray[into][j] += FreqArray[k][j];
    FreqArray.erase(FreqArray.begin() + k);
    C1Index.erase(C1Index.begin() + k);
    ColGroupNames.erase(ColGroupNames.begin() + k);
    --C1IndexLength;
  }
  // The names are gathered before erasing, because erasing shifts ColGroupNames.
  ColGroupNames[into] = MergedName(names);
  Recount();
}

void TCrossTab::MergeRows(std::vector<int> rows) {
  rows = Positions(std::move(rows), J());
  if (rows.size() < 2) return;
  std::vector<std::string> names;
  for (int k : rows) names.push_back(RowGroupNames[k]);
  const int into = rows.front();
  for (std::size_t s = rows.size() - 1; s >= 1; --s) {
    const int k = rows[s];
    for (auto& col : FreqArray) {
      // Each column's row-`k` count, margin column included, is added into row `into` before the
      // slot is erased; Recount rebuilds the margins afterwards.
      col[into] += col[k];
      col.erase(col.begin() + k);
    }
    C2Index.erase(C2Index.begin() + k);
    RowGroupNames.erase(RowGroupNames.begin() + k);
    --C2IndexLength;
  }
  RowGroupNames[into] = MergedName(names);
  Recount();
}

// Joins the labels inside brackets. When every label reads as a number they are joined in numeric
// order, e.g. {"3","1","2"} gives "[1,2,3]"; otherwise the first label leads and the others
// follow.
std::string MergedName(const std::vector<std::string>& names) {
  std::vector<double> numbers;
  for (const auto& s : names) {
    double x = 0;
    // Stopping at the first label that is not a number leaves numbers shorter than names, which
    // selects the second branch.
    if (!ReadPlainNumber(s, x)) break;
    numbers.push_back(x);
  }
  std::string out;
  if (numbers.size() == names.size()) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equal numbers in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
    for (std::size_t k : order) out += (out.empty() ? "" : ",") + names[k];
  } else if (!names.empty()) {
    out = names.front();
    for (std::size_t k = names.size() - 1; k >= 1; --k) out += "," + names[k];
  }
  return "[" + out + "]";
}

// ------------------------------------------------------------------ statistics

TCTChiSqr TCrossTab::GenerateChi_Sqr() const {
  // The default result is returned for an empty table or a failed load.
  TCTChiSqr r;
  const std::int64_t n = N();
  if (n == 0 || StatError != 0) return r;
  const int nI = I(), nJ = J();
  const double dn = static_cast<double>(n);
  double chsq = 0;
  for (int i = 1; i <= nI; ++i)
    for (int j = 1; j <= nJ; ++j) {
      double e;
      // A single column or row is tested against equal expected counts, n divided by the number of
      // cells.
      if (nI == 1)
        e = dn / nJ;
      else if (nJ == 1)
        e = dn / nI;
      else
        e = static_cast<double>(FreqArray[i][0]) * static_cast<double>(FreqArray[0][j]) / dn;
      // A zero expected count, from an empty row or column, is skipped so there is no division by
      // zero.
      if (e > 0) {
        const double d = static_cast<double>(FreqArray[i][j]) - e;
        chsq += d * d / e;
      }
    }
  r.Chsq = chsq;
  // Empty rows and columns carry no freedom and do not size V.
  int usedI = 0, usedJ = 0;
  for (int i = 1; i <= nI; ++i) usedI += FreqArray[i][0] != 0;
  for (int j = 1; j <= nJ; ++j) usedJ += FreqArray[0][j] != 0;
  // A 1×1 table has df 0. A single row or column counts all its cells; otherwise only non-empty
  // rows and columns count.
  if (nI == 1 && nJ == 1)
    r.Df = 0;
  else if (nI == 1 || nJ == 1)
    r.Df = std::max(nI, nJ) - 1;
  else
    r.Df = (usedI - 1) * (usedJ - 1);
  // 999 marks a p-value that cannot be computed.
  r.P = r.Df > 0 ? ChiSqTail(chsq, r.Df, 1) : 999;
  const int m = std::min(usedI, usedJ) - 1;
  // This is the square root of chi-square over n·m. Example: a 2×2 table of 10,0 / 0,10 has e = 5
  // in every cell, chi-square = 4·25/5 = 20, m = 1 and V = √(20/20) = 1.
  r.PhiV = (nI < 2 || nJ < 2 || m < 1) ? 999 : std::sqrt(chsq / dn / m);
  return r;
}

TCTLambda TCrossTab::GenerateLambda() const {
  TCTLambda r;
  // A table with one column or one row, or with no cases, keeps the default.
  if (N() == 0 || I() == 1 || J() == 1 || StatError != 0) return r;
  std::int64_t a = 0, s = 0;
  // a is the largest column total, the correct guesses made without knowing the row.
  for (int i = 1; i <= I(); ++i) a = std::max(a, FreqArray[i][0]);
  for (int j = 1; j <= J(); ++j) {
    std::int64_t most = 0;
    for (int i = 1; i <= I(); ++i) most = std::max(most, FreqArray[i][j]);
    // s sums, over the rows, the cases outside each row's largest cell, the errors made when the
    // row is known.
    s += FreqArray[0][j] - most;
  }
  const std::int64_t rest = N() - a;
  // Example: columns (8,2) and (2,8) give a = 10, s = 2 + 2 = 4, rest = 10 and lambda = 0.6. If
  // every case lies in one column, rest is 0 and Lambda stays at its default.
  if (rest > 0) r.Lambda = static_cast<double>(rest - s) / static_cast<double>(rest);
  return r;
}

TCTKappa TCrossTab::GenerateKappa() const {
  if (StatError != 0) return {};
  return CohenKappa(*this);
}

TCTSymmetry TCrossTab::SymmetryTest() const {
  if (StatError != 0) return {};
  return SymmetryOf(*this);
}

double TCrossTab::FisherP() const {
  if (!Is2x2() || StatError != 0) return 999;
  // The cells are passed as row 1 across both columns, then row 2.
  return FisherExact2x2(FreqArray[1][1], FreqArray[2][1], FreqArray[1][2], FreqArray[2][2], 0);
}

double TCrossTab::McNemarP() const {
  if (!Is2x2() || StatError != 0) return 999;
  // McNemar's test reduces to a sign test on the two off-diagonal cells.
  return SignTestP(FreqArray[2][1], FreqArray[1][2], 0);
}

// ------------------------------------------------------------------ display

TTextGrid CrossTabGrid(const TCrossTab& tab, const std::string& colVar, const std::string& rowVar,
                       TCTDisplay display, bool expected, int decimals) {
  const int nI = tab.I(), nJ = tab.J();
  // Grid index 0 holds the labels and index nI+1 or nJ+1 the totals; the grid is at least 3×3 even
  // for a 1×1 table.
  TTextGrid g(std::max(3, nI + 2), std::max(3, nJ + 2));
  const double n = static_cast<double>(tab.N());
  // Proportions and percentages are taken of the grand total; an empty table shows zeros.
  auto unit = [&](double c) {
    switch (display) {
      case TCTDisplay::Proportion: return FormatReal(n > 0 ? c / n : 0, decimals);
      case TCTDisplay::Percent: return FormatReal(n > 0 ? 100 * c / n : 0, decimals) + "%";
      default: return std::string();
    }
  };
  auto text = [&](std::int64_t c) {
    return display == TCTDisplay::Count ? std::to_string(c) : unit(static_cast<double>(c));
  };
  for (int i = 1; i <= nI; ++i) g.SetCell(i, 0, colVar + "=" + tab.ColGroupNames[i]);
  g.SetCell(nI + 1, 0, "Total");
  for (int j = 1; j <= nJ; ++j) g.SetCell(0, j, rowVar + "=" + tab.RowGroupNames[j]);
  g.SetCell(0, nJ + 1, "Total");
  for (int i = 1; i <= nI; ++i)
    for (int j = 1; j <= nJ; ++j) {
      std::string s = text(tab.Count(i, j));
      if (expected) {
        // The expected count is column total × row total / n. It is shown in the same unit as the
        // cell, and counts are given to `decimals` places.
        const double e =
            n > 0 ? static_cast<double>(tab.Count(i, 0)) * static_cast<double>(tab.Count(0, j)) / n
                  : 0;
        s += " (" + (display == TCTDisplay::Count ? FormatReal(e, decimals) : unit(e)) + ")";
      }
      g.SetCell(i, j, s);
    }
  for (int j = 1; j <= nJ; ++j) g.SetCell(nI + 1, j, text(tab.Count(0, j)));
  for (int i = 1; i <= nI; ++i) g.SetCell(i, nJ + 1, text(tab.Count(i, 0)));
  g.SetCell(nI + 1, nJ + 1, text(tab.N()));
  return g;
}

// ------------------------------------------------------------------ report

TCrosstabsResult ComputeCrosstabsStatistics(const TCrossTab& tab, const TCTReportInputs& in) {
  TCrosstabsResult r;
  // No statistics are chosen, there are too few cases, or the load failed; Written stays false,
  // and the report writer then prints nothing.
  if (in.Stats == 0 || tab.N() <= 1 || tab.StatError != 0) return r;
  r.Written = true;
  r.N = tab.N();
  r.Is2x2 = tab.Is2x2();
  r.Columns = tab.I();
  r.Rows = tab.J();
  // Phi/V comes from the same computation as chi-square, so either option triggers it.
  if (in.Stats & (CTChiSquare | CTPhiV)) r.Chi = tab.GenerateChi_Sqr();
  if (in.Stats & CTLambda) r.Lambda = tab.GenerateLambda();
  if ((in.Stats & CTFisher) && r.Is2x2) r.FisherP = tab.FisherP();
  if (in.Stats & CTSymmetry) {
    if (r.Is2x2)
      r.McNemarP = tab.McNemarP();
    else if (tab.I() != tab.J())
      r.Symmetry.Square = false;  // Cell[a,b] against Cell[b,a] needs both
    else
      r.Symmetry = tab.SymmetryTest();
  }
  if (in.Stats & CTKappa) {
    r.Kappa = tab.GenerateKappa();
    // For Conf = 0.95 the tail area passed is 0.025. z is used as a positive distance for both
    // interval ends.
    const double z = NormalQuantileExact((1 - in.Conf) / 2, 1);
    r.KappaLow = r.Kappa.Kappa - z * r.Kappa.SEk;
    // Only the upper end is capped at 1; the lower end is left as computed.
    r.KappaHigh = std::min(1.0, r.Kappa.Kappa + z * r.Kappa.SEk);
  }
  return r;
}

void WriteCrosstabsReport(const TCTReportInputs& in, const TCrosstabsResult& r) {
  if (!r.Written) return;
  const double alpha = 1 - in.Conf;
  auto f3 = [](double x) { return FormatReal(x, 3); };
  // Each p-value is shown with stars measured against alpha = 1 − Conf.
  auto p = [&](double x) { return PValueStar(x, alpha); };
  TitleStyle(10);
  WriteLine("CROSSTABS: " + in.ColVar + " by " + in.RowVar);
  BodyStyle(8);
  if (in.FileData) {
    WriteBlankLine();
    if (!in.FileName.empty()) WriteLine("File: " + in.FileName);
    if (!in.ModificationLine.empty()) WriteLine(in.ModificationLine);
  }
  auto heading = [](const std::string& h) {
    BodyStyle(8);
    WriteBlankLine();
    HeadingStyle(8);
    WriteLine(h);
    BodyStyle(8);
  };
  const TCTChiSqr& chi = r.Chi;
  if (in.Stats & CTChiSquare) {
    heading("Chi-Square");
    WriteLine("   " + Chi2 + " = " + f3(chi.Chsq) + "   df = " + std::to_string(chi.Df) +
              "   p-value = " + p(chi.P));
  }
  if (in.Stats & CTPhiV) {
    // The same value is named Phi for a 2×2 table and Cramer's V otherwise.
    const std::string name = r.Is2x2 ? "Phi" : "Cramer's V";
    heading(name);
    WriteLine("   " + name + " = " + f3(chi.PhiV) + "   df = " + std::to_string(chi.Df) +
              "   p-value = " + p(chi.P));
  }
  if (in.Stats & CTLambda) {
    heading("Lambda (Column Dependent)");
    WriteLine("   " + Lambda + " = " + f3(r.Lambda.Lambda));
  }
  if ((in.Stats & CTFisher) && r.Is2x2) {
    heading("Fisher's Exact Test");
    WriteLine("   p-value = " + p(r.FisherP));
  }
  if (in.Stats & CTSymmetry) {
    if (r.Is2x2) {
      heading("McNemar's Test of Change");
      WriteLine("   Test for: P1F2 = F1P2   p-value = " + p(r.McNemarP));
    } else {
      const TCTSymmetry& s = r.Symmetry;
      heading("Symmetry Test");
      if (!s.Square) {
        WriteLine("   A Symmetry Test Needs a Square Table (" + std::to_string(r.Rows) + " Rows, " +
                  std::to_string(r.Columns) + " Columns)!");
      } else if (s.HasPair) {
        WriteLine("   Most Significant Matched Cell Difference");
        WriteLine("      Cell[" + FormatGeneral(s.Xmin) + "," + FormatGeneral(s.Ymin) +
                  "] vs Cell[" + FormatGeneral(s.Ymin) + "," + FormatGeneral(s.Xmin) +
                  "]:  p = " + p(s.P));
      }
      if (s.Square)
        WriteLine("   " + Chi2 + " = " + f3(s.ChiSq) + "  df = " + std::to_string(s.Df) +
                  "  p = " + p(s.P1));
    }
  }
  if (in.Stats & CTKappa) {
    const TCTKappa& k = r.Kappa;
    heading("Kappa (Agreement)");
    WriteLine("   n = " + std::to_string(r.N));
    WriteLine("   Proportion Agreement        = " + f3(k.Po));
    WriteLine("   Proportion Chance Agreement = " + f3(k.Pc));
    WriteLine("   " + Kappa + "(Max)  = " + f3(k.KappaMax));
    WriteLine("   " + Kappa + "       = " + f3(k.Kappa));
    WriteLine("   z(" + Kappa + "=0)  = " + f3(k.Z));
    WriteLine("   p-value = " + p(k.P));
    // The interval's level is written back from alpha, e.g. 95.00%.
    WriteLine("   " + FormatReal(100 * (1 - alpha), 2) + "% CI for " + Kappa + ": " +
              f3(r.KappaLow) + " to " + f3(r.KappaHigh));
  }
}

// ------------------------------------------------------------------ chart

namespace {

// One colour per row from a qualitative palette that colour-blind readers can tell apart
// (Okabe and Ito, "Color Universal Design", 2008), with grey levels for black and white.
TChartColor CrosstabsRowColor(int row) {
  static const TRgb colors[] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442,
                                0x0072B2, 0xD55E00, 0xCC79A7, 0x999999};
  static const TRgb greys[] = {0xE8E8E8, 0x9A9A9A, 0xC4C4C4, 0x6E6E6E,
                               0xD6D6D6, 0x848484, 0xB0B0B0, 0x5A5A5A};
  // Rows repeat the colours every 8, so row 9 takes row 1's colour; rows below 1 take the first
  // colour.
  const auto k = static_cast<std::size_t>(std::max(0, row - 1) % 8);
  return {colors[k], greys[k]};
}

// A shade of a colour: towards white (lighter > 0) or black (lighter < 0).
TRgb Shade(TRgb rgb, double lighter) {
  auto channel = [&](int shift) {
    const double c = (rgb >> shift) & 0xFF;
    // Example: for channel 100, lighter 0.45 gives 100 + 155·0.45 ≈ 170 and lighter −0.3 gives 70.
    const double v = lighter >= 0 ? c + (255 - c) * lighter : c * (1 + lighter);
    return static_cast<TRgb>(std::clamp(std::lround(v), 0L, 255L)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

TChart CrosstabsChart(const TCrossTab& tab, const std::string& colVar, const std::string& rowVar,
                      double angle, int zoom) {
  TChart chart;
  // Margins are set first, from zoom clamped to 0..40.
  SetCrosstabsZoom(chart, zoom);
  chart.Title = {"Crosstabs", colVar + " by " + rowVar};
  chart.Bottom.Title = colVar;
  chart.Panels[0].Left.Title = "Count";
  chart.Panels[0].Left.WholeNumbers = true;
  for (int i = 1; i <= tab.I(); ++i)
    chart.Bottom.Labels.push_back({static_cast<double>(i), tab.ColGroupNames[i]});
  // The axis runs from 0.5 to I + 0.5, so each column's bars sit around its whole-number label.
  chart.Bottom.Automatic = false;  // the walls end at the plot's sides
  chart.Bottom.Min = 0.5;
  chart.Bottom.Max = tab.I() + 0.5;
  // With fewer than two rows the chart has axes and labels but no bars.
  if (tab.J() < 2) return chart;
  const int rows = tab.J();
  // Each row stands one step further back along the receding axis (`depth` pixels at
  // `angle` degrees, at most 160 pixels in all) and one bar further right within its column
  // (`stride` slots), so that no bar hides another; a bar is three quarters of a stride wide
  // and two thirds of a step deep. Its front, top and side faces are polygons in three
  // shades of its row's colour.
  const double depth = std::min(24.0, 160.0 / rows), rad = angle * 3.14159265358979323846 / 180;
  // Example: 4 rows at 30° give depth = min(24, 40) = 24, dx ≈ 20.8 and dy = −12, the screen's y
  // growing downwards.
  const double dx = depth * std::cos(rad), dy = -depth * std::sin(rad);
  const double bx = dx * 2 / 3, by = dy * 2 / 3;
  // Example: 4 rows give stride 0.2 and w 0.15. Column 1's bars start at 0.6, 0.8, 1.0 and 1.2,
  // the last ending at 1.35, inside the column's slot.
  const double stride = 0.8 / rows, w = stride * 0.75;
  // The back wall stands behind the back row; its grid is where heights are read.
  chart.DepthX = std::max(0.0, rows * dx);
  chart.DepthY = std::max(0.0, -rows * dy);
  chart.WallGrid = true;
  double top = 0;
  // Drawn from the back row forward, so that nearer faces come last.
  for (int j = rows; j >= 1; --j) {
    // Each row is one polygon series, named like its legend entry.
    TChartSeries& s = chart.Add(TSeriesKind::Polygons, rowVar + "=" + tab.RowGroupNames[j]);
    const TChartColor base = CrosstabsRowColor(j);
    // Palette index 0 is the row colour for the front face, 1 a lighter shade for the top and 2 a
    // darker shade for the side.
    s.Palette = {base,
                 {Shade(base.Color, 0.45), Shade(base.Mono, 0.45)},
                 {Shade(base.Color, -0.3), Shade(base.Mono, -0.3)}};
    // Row j's faces are shifted j−1 steps back.
    const double ox = (j - 1) * dx, oy = (j - 1) * dy;
    for (int i = 1; i <= tab.I(); ++i) {
      const double v = static_cast<double>(tab.Count(i, j));
      top = std::max(top, v);
      const double l = i - 0.4 + (j - 1) * stride, r = l + w;
      s.X.push_back(i);
      s.Y.push_back(v);
      s.Labels.push_back(tab.ColGroupNames[i]);
      // The front face lies at this row's depth, from zero up to the count.
      s.Polygons.push_back({{{l, 0, ox, oy}, {r, 0, ox, oy}, {r, v, ox, oy}, {l, v, ox, oy}}, 0});
      // The top face reaches two thirds of a step back (bx, by), so rows behind still show.
      s.Polygons.push_back(
          {{{l, v, ox, oy}, {r, v, ox, oy}, {r, v, ox + bx, oy + by}, {l, v, ox + bx, oy + by}},
           1});
      s.Polygons.push_back(
          {{{r, 0, ox, oy}, {r, 0, ox + bx, oy + by}, {r, v, ox + bx, oy + by}, {r, v, ox, oy}},
           2});
    }
  }
  // The legend names the rows front to back, the order the eye meets them.
  for (int j = 1; j <= rows; ++j)
    chart.Legend.Entries.push_back({rowVar + "=" + tab.RowGroupNames[j], CrosstabsRowColor(j)});
  chart.DepthTitle = rowVar;
  TChartSeries& range = chart.Add(TSeriesKind::Range, "");
  range.X = {1, static_cast<double>(tab.I())};
  // The invisible range series sets the value axis with 10% headroom, plus 1 so that an all-zero
  // table still has a height.
  range.Y = {0, top * 1.1 + 1};
  return chart;
}

void SetCrosstabsZoom(TChart& chart, int position) {
  // Margins grow with the zoom position: 3 + p on the sides and 4 + p at the top and bottom.
  const int p = std::clamp(position, 0, 40);
  chart.MarginLeft = chart.MarginRight = p + 3;
  chart.MarginTop = chart.MarginBottom = p + 4;
}

// ------------------------------------------------------------------ command line

namespace {

// Rows of counts split at rowSep and cellSep; emptyIsZero for pasted blocks.
bool ParseCounts(const std::string& text, char rowSep, char cellSep, bool emptyIsZero,
                 bool sameLength, std::vector<std::vector<std::int64_t>>& rows,
                 std::string& error) {
  // Returns false with a message at the first bad cell, at a total too large for 53 bits, or when
  // there are too many rows or columns. rows may then hold a partial parse.
  rows.clear();
  // Every total must stay exact, in 64 bits and in the doubles the statistics use.
  constexpr std::int64_t MaxTotal = (std::int64_t{1} << 53) - 1;
  std::int64_t total = 0;
  std::vector<std::string> lines = Split(text, rowSep);
  if (emptyIsZero)
    while (!lines.empty() && Trim(lines.back(), " \r").empty()) lines.pop_back();
  for (const std::string& line : lines) {
    std::vector<std::int64_t> counts;
    for (std::string cell : Split(line, cellSep)) {
      cell = Trim(cell, " \r");
      // At most 18 digits keeps a single cell below 10^18, so v cannot overflow before the total
      // check. Only digits pass, so signs, points and spaces inside a number are refused.
      bool ok = cell.size() <= 18 && (!cell.empty() || emptyIsZero);
      for (char ch : cell) ok = ok && ch >= '0' && ch <= '9';
      if (!ok) {
        error = "'" + cell + "' is not a whole number of 0 or more!";
        return false;
      }
      std::int64_t v = 0;
      for (char ch : cell) v = v * 10 + (ch - '0');
      // Written as a subtraction so the sum itself never overflows.
      if (v > MaxTotal - total) {
        error = "The table's counts add up to more than " + std::to_string(MaxTotal) + "!";
        return false;
      }
      total += v;
      counts.push_back(v);
    }
    // Only typed tables require equal row lengths; pasted rows may be ragged.
    if (sameLength && !rows.empty() && counts.size() != rows.front().size()) {
      error = "Every row of the table needs the same number of counts!";
      return false;
    }
    rows.push_back(std::move(counts));
  }
  std::size_t columns = 0;
  for (auto& r : rows) columns = std::max(columns, r.size());
  // Short rows are padded with zeros to the widest row.
  for (auto& r : rows) r.resize(columns, 0);
  if (rows.empty()) {
    error = "There is no table to read!";
    return false;
  }
  // The 99 limit is checked after the whole text is read.
  if (rows.size() > 99 || columns > 99) {
    error = "A typed table has at most 99 rows and 99 columns!";
    return false;
  }
  return true;
}

}  // namespace

bool ParseManualTable(const std::string& text, std::vector<std::vector<std::int64_t>>& rows,
                      std::string& error) {
  // Example: "1,2;3,4" gives two rows, {1,2} and {3,4}; SetCounts then puts 1 and 2 in row 1
  // across columns 1 and 2.
  return ParseCounts(text, ';', ',', false, true, rows, error);
}

bool ParsePastedTable(const std::string& text, std::vector<std::vector<std::int64_t>>& rows,
                      std::string& error) {
  // Pasted spreadsheet blocks use newlines between rows and tabs between cells.
  return ParseCounts(text, '\n', '\t', true, false, rows, error);
}

TKeyResult CrosstabCellKeyFilter(const TKeyEdit& edit, char key) {
  TKeyResult r;
  if (key >= '0' && key <= '9')
    r.Accepted = static_cast<int>(edit.Text.size()) - edit.SelLength < 7;
  else
    r.Accepted = key == KeyBackspace || key == '\t' || key == '\r' || key == KeyCopy ||
                 key == KeyPaste || key == KeyCut;
  return r;
}

namespace {

bool ParsePositions(const std::string& text, std::vector<int>& out) {
  out.clear();
  // Empty text means no positions.
  if (text.empty()) return true;
  for (const std::string& item : Split(text, ',')) {
    double x = 0;
    // Each item must be a whole number from 1 to 10^6. Range checks against the table come later,
    // in TableEditRefusal.
    if (!ReadPlainNumber(item, x) || x != std::floor(x) || x < 1 || x > 1e6) return false;
    out.push_back(static_cast<int>(x));
  }
  return true;
}

}  // namespace

TCrosstabsInputs CrosstabsReportInputsFrom(const TOptionValues& o, const TDataList* data) {
  TCrosstabsInputs in;
  TCTReportInputs& r = in.Report;
  // Typed counts, or no data, take the names from --col-name and --row-name; otherwise the column
  // titles and the file's report lines are used.
  if (!o.Text("table").empty() || !data || !data->HaveData()) {
    r.ColVar = o.Text("col-name");
    r.RowVar = o.Text("row-name");
  } else {
    r.ColVar = data->ColumnTitleOrName(o.Column("cols"));
    r.RowVar = data->ColumnTitleOrName(o.Column("rows"));
    r.FileData = true;
    const TReportSource src = ReportSource();
    r.FileName = src.FileName;
    r.ModificationLine = src.ModificationLine;
  }
  for (const TCTStat stat : o.Choices<TCTStat>("stats")) r.Stats |= stat;
  // The percentage choice (90, 95 or 99) becomes a fraction.
  r.Conf = o.Choice<int>("conf") / 100.0;
  in.Display = o.Choice<TCTDisplay>("display");
  in.Expected = o.Flag("expected-value");
  in.Decimals = o.Decimals();
  return in;
}

TCrosstabsInputs CrosstabsInputsFrom(const TOptionValues& o, TDataList* data,
                                     const TDataRules& rules,
                                     const std::function<bool(long long)>& confirm) {
  const bool typed = !o.Text("table").empty();
  // For data input the checks come in order: data present, both columns chosen, then distinct
  // columns.
  if (!typed) {
    if (!data || !data->HaveData()) {
      TCrosstabsInputs in;
      in.Refusal = "Give a data file with --rows and --cols, or --table!";
      return in;
    }
    if (o.Column("rows") == 0 || o.Column("cols") == 0) {
      TCrosstabsInputs in;
      in.Refusal = "Choose both --rows and --cols!";
      return in;
    }
    if (o.Column("rows") == o.Column("cols")) {
      TCrosstabsInputs in;
      in.Refusal = CTSameColumnMessage;
      return in;
    }
  }
  // Typed input passes no data, so the report uses the option names even when a file is open.
  TCrosstabsInputs in = CrosstabsReportInputsFrom(o, typed ? nullptr : data);
  TCrossTab& tab = in.Table;
  if (typed) {
    std::vector<std::vector<std::int64_t>> rows;
    std::string error;
    if (!ParseManualTable(o.Text("table"), rows, error)) {
      in.Refusal = error;
      return in;
    }
    tab.SetCounts(rows);
  } else {
    const int rows = o.Column("rows"), cols = o.Column("cols");
    // --cols is the first variable, so its values become the table's columns and C1Index.
    tab.GenerateFreqArray(*data, rules, cols, rows, confirm);
    if (tab.StatError == 1 || tab.StatError == 2)
      in.Refusal = "No valid values in column " +
                   data->ColumnTitleOrName(tab.StatError == 1 ? cols : rows) + "!";
    if (tab.StatError == 98)
      in.Refusal = "The table would have more than " + std::to_string(CTMaxCells) + " cells!";
    // A declined confirmation is not a refusal; Declined alone reports it.
    in.Declined = tab.StatError == 99;
    if (tab.StatError != 0) return in;
  }
  // The edits run in this fixed order, and each list is checked against the table as the edits
  // before it have left it.
  const std::pair<const char*, void (TCrossTab::*)(std::vector<int>)> edits[] = {
      {"remove-columns", &TCrossTab::RemoveColumns},
      {"remove-rows", &TCrossTab::RemoveRows},
      {"merge-columns", &TCrossTab::MergeColumns},
      {"merge-rows", &TCrossTab::MergeRows}};
  for (const auto& [name, edit] : edits) {
    std::vector<int> positions;
    if (!ParsePositions(o.Text(name), positions)) {
      in.Refusal =
          "--" + std::string(name) + ": '" + o.Text(name) + "' is not a list of table positions!";
      return in;
    }
    // TableEditRefusal returns an empty string for an acceptable list, so an empty option passes
    // through and the edit then does nothing.
    in.Refusal = TableEditRefusal(tab, name, positions);
    if (!in.Refusal.empty()) return in;
    (tab.*edit)(positions);
  }
  return in;
}

void WriteCrosstabsOutput(const TCrosstabsInputs& in, const TCrosstabsResult& result) {
  const TTextGrid grid = CrossTabGrid(in.Table, in.Report.ColVar, in.Report.RowVar, in.Display,
                                      in.Expected, in.Decimals);
  // The first line from the grid is styled as a heading, the rest as body text.
  const std::vector<std::string> lines = GridInJobLines(grid, "CrossTabs");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 0)
      HeadingStyle(8);
    else
      BodyStyle(8);
    WriteLine(lines[k]);
  }
  BodyStyle(8);
  WriteBlankLine();
  WriteCrosstabsReport(in.Report, result);
}

std::string ManualTableText(const TCrossTab& tab) {
  // This is the inverse of ParseManualTable: a 2×2 table of columns (1,3) and (2,4) gives
  // "1,2;3,4".
  std::string text;
  for (int j = 1; j <= tab.J(); ++j) {
    if (j > 1) text += ';';
    for (int i = 1; i <= tab.I(); ++i) {
      if (i > 1) text += ',';
      text += std::to_string(tab.Count(i, j));
    }
  }
  return text;
}

namespace {

// A run of the command: the table and its report's inputs, with the load's refusal and
// transformation error where the road looks for them.
struct TCrosstabsRun {
  // The road reads Refusal and TransformError from the run itself, so both are copied out of the
  // inputs.
  TCrosstabsInputs Inputs;
  std::string Refusal, TransformError;
};

TCrosstabsRun CrosstabsRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TCrosstabsRun run{CrosstabsInputsFrom(o, data, rules), "", ""};
  run.Refusal = run.Inputs.Refusal;
  run.TransformError = run.Inputs.Table.TransformError;
  return run;
}

TCrosstabsResult ComputeCrosstabsRun(const TCrosstabsRun& run) {
  return ComputeCrosstabsStatistics(run.Inputs.Table, run.Inputs.Report);
}

void WriteCrosstabsRun(const TCrosstabsRun& run, const TCrosstabsResult& result) {
  WriteCrosstabsOutput(run.Inputs, result);
}

TChart CrosstabsRunChart(const TCrosstabsRun& run, const TCrosstabsResult&) {
  // The chart uses CrosstabsChart's default angle and zoom, and ignores the computed result.
  return CrosstabsChart(run.Inputs.Table, run.Inputs.Report.ColVar, run.Inputs.Report.RowVar);
}

}  // namespace

TAnalysis CrosstabsAnalysis() {
  TAnalysis a;
  a.Name = CrosstabsCommand;
  a.Summary =
      "Two-way frequency table of two columns (--rows, --cols) or of typed counts (--table), "
      "as counts, proportions or percentages with expected values, with chi-square, Phi or "
      "Cramer's V, lambda, Fisher's exact test, McNemar's or the symmetry test and kappa.";
  std::vector<TChoice> stats;
  // Each of the six statistics is one bit, 1u << k, so several can be OR-ed into Stats.
  for (unsigned k = 0; k < 6; ++k)
    stats.push_back(ChoiceOf(static_cast<TCTStat>(1u << k), CTStatNames[k], CTStatCaptions[k]));
  a.Options = {
      ColumnOption("rows", "Rows", "the row variable (File Data)"),
      ColumnOption("cols", "Cols", "the column variable (File Data)"),
      TextOption("table", "Manual Entry", "",
                 "typed counts instead of data: rows separated by ';', counts by ','"),
      TextOption("row-name", "Variable Names", "R", "the rows' name of a typed table"),
      TextOption("col-name", "Variable Names", "C", "the columns' name of a typed table"),
      ChoiceOption("display", "Display", "count", "what the cells show",
                   {ChoiceOf(TCTDisplay::Count, "count", "Count"),
                    ChoiceOf(TCTDisplay::Proportion, "proportion", "Proportion"),
                    ChoiceOf(TCTDisplay::Percent, "percent", "%")}),
      FlagOption("expected-value", "Expected Value", "expected counts beside the cells"),
      ChoicesOption("stats", "Stats", "", "statistics, comma separated", std::move(stats))
          .WithRefusal("'{}' is not a statistic of --stats!"),
      TextOption("remove-columns", "Remove Column(s)", "",
                 "table column positions to remove, e.g. 2,3"),
      TextOption("remove-rows", "Remove Row(s)", "", "table row positions to remove"),
      TextOption("merge-columns", "Merge Columns", "",
                 "table column positions to merge into the first"),
      TextOption("merge-rows", "Merge Rows", "", "table row positions to merge into the first"),
      DecimalsOption(2),
      ChoiceOption("conf", "Conf", "95",
                   "confidence level of kappa's interval and the p-value stars",
                   {{"90", "90", 90}, {"95", "95", 95}, {"99", "99", 99}}),
  };
  // Data is requested but optional, since --table works without a file.
  a.NeedsData = true;
  a.DataOptional = true;
  a.DrawsPicture = true;
  // Road runs the stages in order: build the run, compute the statistics, write the output, draw
  // the chart.
  a.Run = Road(CrosstabsRunFrom, ComputeCrosstabsRun, WriteCrosstabsRun, CrosstabsRunChart);
  return a;
}

}  // namespace sorvel
