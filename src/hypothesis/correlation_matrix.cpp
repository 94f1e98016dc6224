#include "hypothesis/correlation_matrix.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/loads.h"
#include "hypothesis/crosstabs.h"
#include "hypothesis/nonparametric.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "output/chart.h"
#include "output/grid_print.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

const std::string Sq = "\xC2\xB2";  // ²

bool Missing(double x) { return std::isnan(x); }

// ------------------------------------------------------------------ Pearson

// One column for Pearson's r: its values divided by a power of two (exact, so that no
// square overflows and no digit is lost), NaN where the case has none; the same centred
// on their mean and scaled by the largest deviation, 0 where the case has none; the rows
// without a value; and the sums over its own values.
struct TCentred {
  std::vector<double> Scaled;
  std::vector<double> Z;
  std::vector<std::uint32_t> MissingRows;
  std::int64_t N = 0;
  double Sum = 0, SumSq = 0;  // of Z over the column's values
};

TCentred Centre(const std::vector<double>& x) {
  TCentred c;
  const std::size_t n = x.size();
  c.Z.assign(n, 0.0);
  double lo = 0, hi = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (Missing(x[i])) {
      c.MissingRows.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    lo = c.N == 0 ? x[i] : std::min(lo, x[i]);
    hi = c.N == 0 ? x[i] : std::max(hi, x[i]);
    ++c.N;
  }
  const double big = std::max(std::fabs(lo), std::fabs(hi));
  const double unit = big > 0 ? std::ldexp(1.0, std::ilogb(big)) : 1.0;
  c.Scaled.resize(n);
  for (std::size_t i = 0; i < n; ++i) c.Scaled[i] = x[i] / unit;
  // A constant column stays exactly 0: its r is not computable, not a rounding residue.
  if (c.N == 0 || lo == hi) return c;
  // The mean in two steps: the mean of the residuals corrects the first.
  const double dn = static_cast<double>(c.N);
  double s1 = 0;
  for (double v : c.Scaled)
    if (!Missing(v)) s1 += v;
  double mean = s1 / dn;
  double s2 = 0;
  for (double v : c.Scaled)
    if (!Missing(v)) s2 += v - mean;
  mean += s2 / dn;
  const double scale = std::max(hi / unit - mean, mean - lo / unit);
  for (std::size_t i = 0; i < n; ++i)
    if (!Missing(c.Scaled[i])) c.Z[i] = (c.Scaled[i] - mean) / scale;
  for (double z : c.Z) {
    c.Sum += z;
    c.SumSq += z * z;
  }
  return c;
}

// For every pair of columns, the sum over the cases of op(a, b). The cases go in blocks
// small enough that every column's block stays in the cache while the pairs read it
// (a column is otherwise fetched from memory once per pair); four running sums per
// block keep the additions from waiting on each other.
template <class Op>
std::vector<double> PairSums(const std::vector<const std::vector<double>*>& columns,
                             const std::vector<std::pair<std::size_t, std::size_t>>& pairs, Op op) {
  std::vector<double> sums(pairs.size(), 0.0);
  if (columns.empty() || pairs.empty()) return sums;
  const std::size_t rows = columns[0]->size();
  constexpr std::size_t Block = 2048;
  for (std::size_t start = 0; start < rows; start += Block) {
    const std::size_t end = std::min(rows, start + Block);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const double* a = columns[pairs[k].first]->data();
      const double* b = columns[pairs[k].second]->data();
      double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      std::size_t i = start;
      for (; i + 4 <= end; i += 4) {
        s0 += op(a[i], b[i]);
        s1 += op(a[i + 1], b[i + 1]);
        s2 += op(a[i + 2], b[i + 2]);
        s3 += op(a[i + 3], b[i + 3]);
      }
      for (; i < end; ++i) s0 += op(a[i], b[i]);
      sums[k] += (s0 + s1) + (s2 + s3);
    }
  }
  return sums;
}

// r, n and p of the cases both columns hold. The column sums less the cases the other
// column lacks give the pair's sums with one pass (the cross products); where that
// subtraction would cost more than four digits, the pair is summed case by case.
TCorrMatrixCell PearsonPair(const TCentred& a, const TCentred& b, double dot) {
  std::int64_t lostA = 0, lostB = 0;
  double da = 0, qa = 0, db = 0, qb = 0;
  for (std::uint32_t r : b.MissingRows) {
    const double z = a.Z[r];
    da += z;
    qa += z * z;
  }
  for (std::uint32_t r : a.MissingRows) {
    const double z = b.Z[r];
    db += z;
    qb += z * z;
  }
  // Rows both lack were counted in neither column, so each loss is the other's misses
  // less the common ones.
  std::size_t common = 0;
  {
    std::size_t i = 0, j = 0;
    while (i < a.MissingRows.size() && j < b.MissingRows.size()) {
      if (a.MissingRows[i] == b.MissingRows[j]) {
        ++common;
        ++i;
        ++j;
      } else if (a.MissingRows[i] < b.MissingRows[j]) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  lostA = static_cast<std::int64_t>(b.MissingRows.size() - common);
  lostB = static_cast<std::int64_t>(a.MissingRows.size() - common);
  const std::int64_t n = a.N - lostA;
  TCorr corr;
  corr.Init();
  bool direct = true;
  if (n >= 2 && n == b.N - lostB) {
    const double dn = static_cast<double>(n);
    const double sa = a.Sum - da, sb = b.Sum - db;
    const double caa = (a.SumSq - qa) - sa * sa / dn;
    const double cbb = (b.SumSq - qb) - sb * sb / dn;
    if (caa > 1e-4 * a.SumSq && cbb > 1e-4 * b.SumSq) {
      corr.n = static_cast<int>(n);
      corr.Cxx = caa;
      corr.Cyy = cbb;
      corr.Cxy = dot - sa * sb / dn;
      direct = false;
    }
  }
  if (direct) {
    // Case by case on the values themselves: centring on the column's mean would have
    // cost the digits this pair needs.
    for (std::size_t r = 0; r < a.Scaled.size(); ++r)
      if (!Missing(a.Scaled[r]) && !Missing(b.Scaled[r])) corr.AddPair(a.Scaled[r], b.Scaled[r]);
  }
  TCorrMatrixCell cell;
  cell.Empty = false;
  cell.Value = corr.PearsonR();
  cell.N = corr.n;
  cell.P = corr.pvalue;
  if (corr.Error) {
    cell.Undefined = true;
    cell.Value = MissingValue;
    cell.P = NotAvailable;
  }
  return cell;
}

// ------------------------------------------------------------------ Spearman

// One column's mid-ranks among its own values (0 where the case has none), with the
// rows it lacks and the sum of squared deviations of its ranks from their mean.
struct TRanked {
  std::vector<double> Values;  // as loaded, NaN where missing
  std::vector<double> Rank;
  std::vector<std::uint32_t> MissingRows;
  std::vector<std::uint32_t> Order;  // the rows of its values, in ascending order
  std::vector<double> SortedRank;    // its ranks in that order: equal for tied values
  std::vector<std::uint8_t> Has;     // 1 where the case has a value
  std::int64_t N = 0;
  double Sxx = 0;
};

TRanked RankOnce(std::vector<double> x) {
  TRanked t;
  const std::size_t n = x.size();
  TNPWork& w = NPWork();
  if (w.Rows.size() < n + 1) w.Rows.resize(n + 1);
  std::int64_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (Missing(x[i])) {
      t.MissingRows.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    w.Rows[++k] = {x[i], static_cast<double>(i)};
  }
  w.N = k;
  t.N = k;
  RankColumn(0);
  t.Rank.assign(n, 0.0);
  const double m = (static_cast<double>(k) + 1) / 2;
  t.Order.reserve(static_cast<std::size_t>(k));
  t.SortedRank.reserve(static_cast<std::size_t>(k));
  t.Has.assign(n, 0);
  for (std::int64_t i = 1; i <= k; ++i) {
    t.Order.push_back(static_cast<std::uint32_t>(w.Rows[i][1]));
    t.SortedRank.push_back(w.Rows[i][0]);
    t.Has[static_cast<std::size_t>(w.Rows[i][1])] = 1;
    t.Rank[static_cast<std::size_t>(w.Rows[i][1])] = w.Rows[i][0];
    t.Sxx += (w.Rows[i][0] - m) * (w.Rows[i][0] - m);
  }
  t.Values = std::move(x);
  return t;
}

// The same cases in both columns: each column's own ranks are the pair's.
bool RanksServe(const TRanked& a, const TRanked& b) { return a.MissingRows == b.MissingRows; }

// r(s) from n pairs of ranks: their sums of squared deviations from the mean rank and of
// squared differences, as the rank test computes it; fewer than three pairs or a column
// without spread give 0 and p 1.
TCorrMatrixCell SpearmanFromSums(std::int64_t count, double sxx, double syy, double sdd) {
  TCorrMatrixCell cell;
  cell.Empty = false;
  cell.N = count;
  cell.Value = 0;
  cell.P = 1;
  if (!(sxx > 0 && syy > 0 && count > 2)) return cell;
  const double n = static_cast<double>(count);
  const double rs = (sxx + syy - sdd) / (2 * std::sqrt(sxx * syy));
  // Identical (or reversed) rankings: r(s) is +-1 up to the last bits of the sums.
  if (std::fabs(rs) > 1 - 1e-13) {
    cell.Value = rs > 0 ? 1 : -1;
    cell.P = 0;
  } else {
    cell.Value = rs;
    cell.P = TTail(rs * std::sqrt((n - 2) / (1 - rs * rs)), n - 2, TTails::Two);
  }
  return cell;
}

// Mid-ranks of a's values among the cases `other` holds too (0 elsewhere), taken from a's
// order without sorting again; their count and sum of squared deviations from the mean.
std::int64_t RankWhere(const TRanked& a, const TRanked& other, std::vector<double>& rank,
                       double& sxx) {
  rank.assign(a.Values.size(), 0.0);
  // Positions in a's order of the cases kept: ties are neighbours there.
  std::vector<std::uint32_t> kept;
  kept.reserve(a.Order.size());
  for (std::size_t i = 0; i < a.Order.size(); ++i)
    if (other.Has[a.Order[i]]) kept.push_back(static_cast<std::uint32_t>(i));
  const std::size_t k = kept.size();
  for (std::size_t i = 0; i < k;) {
    std::size_t j = i + 1;
    while (j < k && a.SortedRank[kept[j]] == a.SortedRank[kept[i]]) ++j;
    const double mid = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
    for (std::size_t q = i; q < j; ++q) rank[a.Order[kept[q]]] = mid;
    i = j;
  }
  const double m = (static_cast<double>(k) + 1) / 2;
  sxx = 0;
  for (std::uint32_t i : kept) sxx += (rank[a.Order[i]] - m) * (rank[a.Order[i]] - m);
  return static_cast<std::int64_t>(k);
}

// sdd: the sum of squared rank differences when RanksServe; otherwise the pair's cases are
// ranked again.
TCorrMatrixCell SpearmanPair(const TRanked& a, const TRanked& b, double sdd) {
  if (RanksServe(a, b)) return SpearmanFromSums(a.N, a.Sxx, b.Sxx, sdd);
  std::vector<double> ra, rb;
  double sxx = 0, syy = 0;
  const std::int64_t n = RankWhere(a, b, ra, sxx);
  RankWhere(b, a, rb, syy);
  double d2 = 0;
  for (std::size_t r = 0; r < ra.size(); ++r) d2 += (ra[r] - rb[r]) * (ra[r] - rb[r]);
  return SpearmanFromSums(n, sxx, syy, d2);
}

// ------------------------------------------------------------------ nominal

// One column's categories: the position of each case's value among the column's sorted
// distinct values, -1 where it has none.
struct TCoded {
  std::vector<int> Id;
  int Count = 0;
};

TCoded Code(const std::vector<double>& x) {
  std::vector<double> levels;
  levels.reserve(x.size());
  for (double v : x)
    if (!Missing(v)) levels.push_back(v);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());  // -0 is 0
  TCoded c;
  c.Count = static_cast<int>(levels.size());
  c.Id.assign(x.size(), -1);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!Missing(x[i]))
      c.Id[i] =
          static_cast<int>(std::lower_bound(levels.begin(), levels.end(), x[i]) - levels.begin());
  return c;
}

// The table of `col` (its categories the table's columns) by `row`, as the crosstabs
// count it: every category of each column, whether or not the other holds the case.
TCrossTab CountTable(const TCoded& col, const TCoded& row) {
  TCrossTab t;
  t.Resize(std::max(1, col.Count), std::max(1, row.Count));
  for (std::size_t r = 0; r < col.Id.size(); ++r)
    if (col.Id[r] >= 0 && row.Id[r] >= 0) ++t.FreqArray[col.Id[r] + 1][row.Id[r] + 1];
  t.Recount();
  return t;
}

bool IsNominal(TCorrMatrixType t) {
  return t == TCorrMatrixType::ChiSquare || t == TCorrMatrixType::PhiV ||
         t == TCorrMatrixType::Lambda;
}

}  // namespace

// ------------------------------------------------------------------ names

std::string CorrMatrixTitleSuffix(TCorrMatrixType type) {
  switch (type) {
    case TCorrMatrixType::Pearson: return " - Pearson";
    case TCorrMatrixType::Spearman: return " - Spearman";
    case TCorrMatrixType::ChiSquare: return " - Chi-Square";
    case TCorrMatrixType::PhiV: return " - Phi/Cramer's V";
    case TCorrMatrixType::Lambda: return " - Lambda";
    case TCorrMatrixType::PointBiserial: return " - Point Biserial";
  }
  return "";
}

std::vector<std::string> CorrMatrixSelectionItems(TCorrMatrixType type) {
  switch (type) {
    case TCorrMatrixType::Pearson: return {"r", "r" + Sq, "n", "p-value"};
    case TCorrMatrixType::Spearman: return {"r(s)", "r(s)" + Sq, "n", "p-value"};
    case TCorrMatrixType::ChiSquare: return {"X" + Sq, "n", "p-value"};
    case TCorrMatrixType::PhiV: return {"Phi/V", "n", "p-value"};
    case TCorrMatrixType::Lambda: return {"Lambda", "n"};
    case TCorrMatrixType::PointBiserial: return {"r(pb)", "r(pb)" + Sq, "n", "p-value"};
  }
  return {};
}

int CorrMatrixKindOfItem(TCorrMatrixType type, int item) {
  const int count = static_cast<int>(CorrMatrixSelectionItems(type).size());
  if (item < 0 || item >= count) return -1;
  // A shorter list has no square: its later items are the next kinds.
  return count == 4 || item == 0 ? item : item + 1;
}

int CorrMatrixItemOfKind(TCorrMatrixType type, TCorrMatrixKind kind) {
  const int count = static_cast<int>(CorrMatrixSelectionItems(type).size());
  for (int item = 0; item < count; ++item)
    if (CorrMatrixKindOfItem(type, item) == static_cast<int>(kind)) return item;
  return -1;
}

std::string CorrMatrixHeading(TCorrMatrixType type, TCorrMatrixKind kind) {
  const int item = CorrMatrixItemOfKind(type, kind);
  if (type == TCorrMatrixType::Lambda && item == 0) return "Correlation - Lambda";
  const std::vector<std::string> items = CorrMatrixSelectionItems(type);
  return "Correlation" + CorrMatrixTitleSuffix(type) + " - " +
         (item >= 0 ? items[static_cast<std::size_t>(item)] : std::string());
}

// ------------------------------------------------------------------ compute

TCorrMatrixResult ComputeCorrelationMatrix(TDataList& data, const TDataRules& rules,
                                           const TCorrMatrixInputs& in,
                                           const TCorrMatrixConfirm& confirm,
                                           const std::function<void(const std::string&)>& warn,
                                           const std::function<bool(double)>& keepGoing) {
  TCorrMatrixResult res;
  res.Cells.assign(in.Rows.size(), std::vector<TCorrMatrixCell>(in.Cols.size()));
  if (in.Rows.empty() || in.Cols.empty()) return res;
  if (data.DataChanged) data.UpdateData();

  // Every column once, in one case-by-case load.
  std::vector<int> columns(in.Rows);
  columns.insert(columns.end(), in.Cols.begin(), in.Cols.end());
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  const bool transform = in.Type != TCorrMatrixType::Spearman;
  std::vector<TCaseColumn> request;
  for (int c : columns) request.push_back({c, true, transform});
  TCaseLoad load = LoadCases(data, rules, request, false);
  res.TransformError = load.TransformError;
  std::map<int, std::size_t> slot;
  for (std::size_t k = 0; k < columns.size(); ++k) slot[columns[k]] = k;

  std::vector<TCentred> centred;
  std::vector<TRanked> ranked;
  std::vector<TCoded> coded;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    switch (in.Type) {
      case TCorrMatrixType::Pearson:
      case TCorrMatrixType::PointBiserial: centred.push_back(Centre(load.Values[k])); break;
      case TCorrMatrixType::Spearman: ranked.push_back(RankOnce(std::move(load.Values[k]))); break;
      default: coded.push_back(Code(load.Values[k])); break;
    }
  }

  // Each unordered pair once; lambda, which is not symmetric, per orientation.
  struct TPairWork {
    bool Done = false;
    bool Built = false;  // a nominal table was counted
    TCorrMatrixCell Cell;
    TCrossTab Table;  // columns: the lower-numbered column's categories
  };
  std::map<std::pair<int, int>, TPairWork> pairs;
  // The sums every pair of the interval and ordinal measures needs, in one blocked pass.
  std::map<std::pair<int, int>, double> sums;
  if (!IsNominal(in.Type)) {
    std::vector<std::pair<int, int>> needed;
    for (int a : in.Cols)
      for (int b : in.Rows)
        if (a != b) needed.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    std::vector<std::pair<std::size_t, std::size_t>> at;
    std::vector<std::pair<int, int>> named;
    for (const auto& [lo, hi] : needed)
      if (in.Type != TCorrMatrixType::Spearman || RanksServe(ranked[slot[lo]], ranked[slot[hi]])) {
        at.emplace_back(slot[lo], slot[hi]);
        named.emplace_back(lo, hi);
      }
    std::vector<const std::vector<double>*> arrays;
    for (std::size_t k = 0; k < columns.size(); ++k)
      arrays.push_back(in.Type == TCorrMatrixType::Spearman ? &ranked[k].Rank : &centred[k].Z);
    const std::vector<double> got =
        in.Type == TCorrMatrixType::Spearman
            ? PairSums(arrays, at, [](double x, double y) { return (x - y) * (x - y); })
            : PairSums(arrays, at, [](double x, double y) { return x * y; });
    for (std::size_t k = 0; k < named.size(); ++k) sums[named[k]] = got[k];
  }
  const double total = static_cast<double>(in.Rows.size() * in.Cols.size());
  double done = 0;
  for (std::size_t i = 0; i < in.Cols.size(); ++i)
    for (std::size_t j = 0; j < in.Rows.size(); ++j) {
      if (keepGoing && !keepGoing(done++ / total)) {
        res.Stopped = true;
        return res;
      }
      const int a = in.Cols[i], b = in.Rows[j];
      TCorrMatrixCell& cell = res.Cells[j][i];
      if (a == b) continue;  // a column with itself
      const int lo = std::min(a, b), hi = std::max(a, b);
      TPairWork& w = pairs[{lo, hi}];
      const std::size_t sa = slot[a], sb = slot[b];
      if (!IsNominal(in.Type)) {
        if (!w.Done) {
          const double sum = sums.count({lo, hi}) ? sums[{lo, hi}] : 0.0;
          w.Cell = in.Type == TCorrMatrixType::Spearman
                       ? SpearmanPair(ranked[sa], ranked[sb], sum)
                       : PearsonPair(centred[sa], centred[sb], sum);
          w.Done = true;
        }
        cell = w.Cell;
        continue;
      }
      if (!w.Done) {
        w.Done = true;
        const TCoded& cl = coded[slot[lo]];
        const TCoded& rw = coded[slot[hi]];
        const long long cells = static_cast<long long>(std::max(1, cl.Count)) *
                                static_cast<long long>(std::max(1, rw.Count));
        const std::string pairName = in.RowNames[j] + " by " + in.ColNames[i];
        if (cells > CTMaxCells) {
          if (warn)
            warn("Table Size = " + std::to_string(cells) + " for " + pairName + ": more than " +
                 std::to_string(CTMaxCells) + " cells, its cell is left empty!");
        } else if (cells <= CTAskCells || !confirm || confirm(cells)) {
          w.Table = CountTable(cl, rw);
          w.Built = true;
        }
      }
      if (!w.Built) continue;
      if (in.Type != TCorrMatrixType::Lambda) {
        // Chi-square and V do not depend on which variable runs across.
        if (w.Cell.Empty) {
          const TCTChiSqr c = w.Table.GenerateChi_Sqr();
          w.Cell.Empty = false;
          w.Cell.N = w.Table.N();
          w.Cell.Value = in.Type == TCorrMatrixType::ChiSquare ? c.Chsq : c.PhiV;
          w.Cell.P = c.P;
        }
        cell = w.Cell;
        continue;
      }
      // Lambda predicts the grid column's categories: its table runs them across.
      const TCrossTab flipped = a == lo ? TCrossTab() : CountTable(coded[sa], coded[sb]);
      const TCrossTab& tab = a == lo ? w.Table : flipped;
      const TCTLambda l = tab.GenerateLambda();
      cell.Empty = false;
      cell.N = tab.N();
      cell.Value = l.Lambda;
      cell.P = l.P;
    }
  return res;
}

// ------------------------------------------------------------------ text

std::string CorrMatrixCellText(const TCorrMatrixCell& cell, TCorrMatrixKind kind, int decimals,
                               double alpha) {
  if (cell.Empty) return "";
  if (cell.Undefined && kind != TCorrMatrixKind::N) return "-- ";
  std::string text;
  const bool defined = IsPresent(cell.Value);
  switch (kind) {
    case TCorrMatrixKind::Measure:
      if (defined) text = FormatReal(cell.Value, decimals);
      break;
    case TCorrMatrixKind::Square:
      if (defined) text = FormatReal(cell.Value * cell.Value, decimals);
      break;
    case TCorrMatrixKind::N: text = std::to_string(cell.N); break;
    case TCorrMatrixKind::PValue: text = FormatReal(cell.P, decimals); break;
  }
  return text + (alpha >= cell.P ? "*" : " ");
}

TTextGrid CorrMatrixGrid(const TCorrMatrixInputs& in, const TCorrMatrixResult& result) {
  const int cols = static_cast<int>(in.Cols.size()), rows = static_cast<int>(in.Rows.size());
  TTextGrid g(cols + 1, rows + 1);
  for (int i = 0; i < cols; ++i) g.SetCell(i + 1, 0, in.ColNames[static_cast<std::size_t>(i)]);
  const double alpha = 1 - in.Conf;
  for (int j = 0; j < rows; ++j) {
    g.SetCell(0, j + 1, in.RowNames[static_cast<std::size_t>(j)]);
    if (static_cast<std::size_t>(j) >= result.Cells.size()) continue;
    const auto& line = result.Cells[static_cast<std::size_t>(j)];
    for (int i = 0; i < cols && static_cast<std::size_t>(i) < line.size(); ++i)
      g.SetCell(i + 1, j + 1,
                CorrMatrixCellText(line[static_cast<std::size_t>(i)], in.Kind, in.Decimals, alpha));
  }
  return g;
}

TCorrMatrixInputs CorrMatrixInputsFrom(const TOptionValues& o, const TDataList& data,
                                       std::string& refusal) {
  TCorrMatrixInputs in;
  in.Rows = o.Columns("rows");
  in.Cols = o.Columns("cols");
  in.Title = o.Text("title");
  in.Type = o.Choice<TCorrMatrixType>("correlation");
  in.Kind = o.Choice<TCorrMatrixKind>("selection");
  in.Conf = o.Choice<int>("conf") / 100.0;
  in.Decimals = o.Decimals();
  for (int c : in.Rows) in.RowNames.push_back(data.ColumnTitleOrName(c));
  for (int c : in.Cols) in.ColNames.push_back(data.ColumnTitleOrName(c));
  refusal.clear();
  if (in.Rows.empty() || in.Cols.empty())
    refusal = "Choose at least one row variable (--rows) and one column variable (--cols)!";
  else if (CorrMatrixItemOfKind(in.Type, in.Kind) < 0)
    refusal = "Correlation" + CorrMatrixTitleSuffix(in.Type) + " has no " +
              (in.Kind == TCorrMatrixKind::Square ? "square" : "p-value") + " to show!";
  // r and r(s) need numbers: a text column's level codes follow the order its texts first
  // appear in, which is no scale. The point-biserial r takes a two-level text column as
  // its dichotomy, and the nominal measures take any.
  if (refusal.empty() &&
      (in.Type == TCorrMatrixType::Pearson || in.Type == TCorrMatrixType::Spearman)) {
    for (const std::vector<int>* list : {&in.Rows, &in.Cols})
      for (int c : *list)
        if (refusal.empty() && c >= 1 && c < static_cast<int>(data.StringVar.size()) &&
            data.StringVar[c])
          refusal = "Column " + data.ColumnName(c) + " holds text, not numbers!";
  }
  return in;
}

void WriteCorrelationMatrixReport(const TCorrMatrixInputs& in, const TCorrMatrixResult& result,
                                  const std::string& title) {
  if (!title.empty()) {
    TitleStyle(10);
    WriteLine(title);
  }
  const std::vector<std::string> lines =
      GridPageLines(CorrMatrixGrid(in, result), CorrMatrixHeading(in.Type, in.Kind));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 0)
      HeadingStyle(8);
    else
      BodyStyle(8);
    WriteLine(lines[k]);
  }
  const bool undefined = std::any_of(result.Cells.begin(), result.Cells.end(), [](const auto& row) {
    return std::any_of(row.begin(), row.end(),
                       [](const TCorrMatrixCell& c) { return c.Undefined; });
  });
  if (undefined && in.Kind != TCorrMatrixKind::N)
    WriteLine("--: Correlation Cannot be Calculated!");
}

namespace {

// A run of the command: the matrix's inputs and the data set they read.
struct TCorrMatrixRun {
  TCorrMatrixInputs Inputs;
  TDataList* Data = nullptr;
  TDataRules Rules;
  std::string Refusal;
};

TCorrMatrixRun CorrMatrixRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TCorrMatrixRun run;
  run.Inputs = CorrMatrixInputsFrom(o, *data, run.Refusal);
  run.Data = data;
  run.Rules = rules;
  return run;
}

TCorrMatrixResult ComputeCorrMatrixRun(const TCorrMatrixRun& run, const TProgress& progress,
                                       const std::function<void(const std::string&)>& warn) {
  return ComputeCorrelationMatrix(*run.Data, run.Rules, run.Inputs, {}, warn, progress);
}

void WriteCorrMatrixRun(const TCorrMatrixRun& run, const TCorrMatrixResult& result) {
  WriteCorrelationMatrixReport(run.Inputs, result, run.Inputs.Title);
}

}  // namespace

TAnalysis CorrelationMatrixAnalysis() {
  TAnalysis a;
  a.Name = CorrelationMatrixCommand;
  a.Summary =
      "One measure of association for every pair of the row (--rows) and column (--cols) "
      "variables: Pearson's r, Spearman's r(s), the point-biserial r, chi-square, Phi/Cramer's "
      "V or lambda, shown as the measure, its square, n or the p-value, as printed.";
  a.Details =
      "A table of more than 100 cells is built without asking; one of more than 100000000 "
      "cells is left empty, with a warning naming the pair.";
  using T = TCorrMatrixType;
  using K = TCorrMatrixKind;
  a.Options = {
      ColumnsOption("rows", "Rows", "the row variables, comma separated"),
      ColumnsOption("cols", "Columns", "the column variables, comma separated"),
      ChoiceOption("correlation", "Correlation Selection", "pearson-r", "the measure",
                   {ChoiceOf(T::Pearson, "pearson-r", "Pearson - r"),
                    ChoiceOf(T::Spearman, "spearman-r-s", "Spearman - r(s)"),
                    ChoiceOf(T::PointBiserial, "point-biserial", "Point Biserial"),
                    ChoiceOf(T::ChiSquare, "chi-square", "Chi-Square"),
                    ChoiceOf(T::PhiV, "phi-cramers-v", "Phi/Cramer's V"),
                    ChoiceOf(T::Lambda, "lambda-column-dependent", "Lambda (Column Dependent)")}),
      ChoiceOption("selection", "Selection", "measure", "what each cell shows",
                   {ChoiceOf(K::Measure, "measure", "the measure"),
                    ChoiceOf(K::Square, "square", "its square"), ChoiceOf(K::N, "n", "n"),
                    ChoiceOf(K::PValue, "p-value", "p-value")}),
      ChoiceOption("conf", "Conf", "95", "confidence level of the \"*\" marks",
                   {{"90", "90", 90}, {"95", "95", 95}, {"99", "99", 99}}),
      WholeOption("decimals", "Decimals", "3", 1, 9, "decimals of the cells"),
      TextOption("title", "Title", "", "a title over the report (the window takes Explore's)"),
  };
  a.NeedsData = true;
  a.Run = Road(CorrMatrixRunFrom, ComputeCorrMatrixRun, WriteCorrMatrixRun);
  return a;
}

}  // namespace sorvel
