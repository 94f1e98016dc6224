/*
 * Builds one new data column, in one of two ways. The first works per group of a dependent column,
 * where the groups are the runs of the independent columns' combinations. The second works across
 * several columns of each row. LoadGroups supplies each group's loaded values and rows, and
 * CaseValues supplies each row's own value under the same rules. Each statistic turns these into
 * per-row texts, which are written into a column appended after the last one, with report lines
 * naming it. The Edit variants run the same computation inside RecordAppendedColumns, so an
 * appended column is one undo step and a refused step returns as cancelled.
 */
#include "explore/compute_variables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

// Indexed by TSampleStatistic. SampleStatisticByOption matches against Option, and Suffix follows
// the dependent column's name in the default name. The first two entries share the suffix _ADM.
constexpr TStatisticName SampleNames[SampleStatisticCount] = {
    {"Abs. Dev From Median w/o Midpoint", "_ADM", "abs-dev-from-median-w-o-midpoint"},
    {"Abs. Dev From Median", "_ADM", "abs-dev-from-median"},
    {"Abs. Dev From Mean (Levene)", "_ADA", "abs-dev-from-mean-levene"},
    {"Bartlett-Kendall - Ln(Variance)", "_BK", "bartlett-kendall-ln-variance"},
    {"Bartlett-Kendall-Box", "_BKB", "bartlett-kendall-box"},
    {"Deviations from Median", "_DMD", "deviations-from-median"},
    {"Deviations from Mean", "_DMN", "deviations-from-mean"},
    {"Combinable Distributions", "_COM", "combinable-distributions"},
    {"Mean", "_AVG", "mean"},
    {"Median", "_MED", "median"},
    {"Std. Dev.", "_STD", "std-dev"},
    {"Variance", "_VAR", "variance"},
    {"Low", "_Low", "low"},
    {"High", "_High", "high"},
    {"Range", "_R", "range"},
    {"Sum", "_Sum", "sum"},
    {"Ranks", "_Rank", "ranks"},
    {"Count", "_n", "count"},
    {"Mode", "_Mode", "mode"},
};

// Indexed by the Across Rows statistic number that ComputeAcrossRows switches on.
// DefaultAcrossName puts a counter after Stem: Std_Dev with counter 0 gives Std_Dev1.
constexpr TAcrossName AcrossNames[AcrossStatisticCount] = {
    {"Mean", "Mean", "mean"},
    {"Median", "Median", "median"},
    {"Standard Deviation", "Std_Dev", "standard-deviation"},
    {"Variance", "Variance", "variance"},
    {"Low", "Low", "low"},
    {"High", "High", "high"},
    {"Range", "Range", "range"},
    {"Sum", "Sum", "sum"},
    {"Count", "Count", "count"},
    {"Mode", "Mode", "mode"},
};

// A typed blank becomes "_" in a column name.
std::string CleanName(std::string name) {
  // Only spaces are replaced, so "Abs Dev" becomes "Abs_Dev"; tabs and other characters stay.
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// A value beyond the doubles is written as a missing cell: the column stays numeric.
std::string Text(double x) { return std::isfinite(x) ? FormatGeneral(x) : std::string(); }

// One group as the load delivered it, with the rows that belong to it.
struct TGroup {
  std::string Name;
  std::vector<double> Values;  // load order (after the data rules)
  std::vector<int> Rows;       // rows of the group, ascending
};

// The groups of the dependent variable: one without independent variables, else the runs
// of the independent variables' combinations, loaded under `rules` (Process If, the
// missing-value rule and the transformation). After a transformation error, kept once in
// `transformError`, `rules`' transformation is off and every value is untransformed.
std::vector<TGroup> LoadGroups(TDataList& d, const TSampleInputs& in, TDataRules& rules,
                               std::string& transformError) {
  TLoadRequest request;
  TRunInfo& ri = request.Run;
  ri.measure = in.Dependent;
  if (in.Independent.empty()) {
    // Without independent variables the dependent column is loaded as a single set, with the
    // dependent as both first and last column.
    ri.ColRefRun = LoadColumn;
    ri.Afirst = ri.Alast = in.Dependent;
  } else {
    // RefArray[0] holds the number of grouping columns and entries 1 onward hold the columns:
    // independents {3, 5} give {2, 3, 5}.
    ri.ColRefRun = in.Independent.size() == 1 ? LoadMeasureBySingleRun : LoadMeasureByRun;
    ri.RefArray[0] = static_cast<int>(in.Independent.size());
    for (std::size_t i = 0; i < in.Independent.size(); ++i) ri.RefArray[i + 1] = in.Independent[i];
    // Only with a single grouping column does the group name come from that column's title.
    if (in.Independent.size() == 1) ri.GroupName = d.ColumnTitleOrName(in.Independent[0]);
    d.SetRunData(ri);
  }
  // A dependent outside 1..MaxColumns flags no column in the request.
  if (in.Dependent >= 1 && in.Dependent <= MaxColumns) request.Columns[in.Dependent] = true;
  TLoad load = LoadSets(d, rules, request);
  // The first error is kept. Switching the transformation off in `rules` means CaseValues, which
  // receives the same rules object, loads untransformed as well.
  if (!load.TransformError.empty()) {
    if (transformError.empty()) transformError = load.TransformError;
    rules.Transform.no = TransformNone;
  }
  std::vector<TGroup> groups;
  for (TLoadedSet& set : load.Sets) {
    TGroup g;
    g.Name = std::move(set.Name);
    g.Values = std::move(set.Values);
    if (ri.ColRefRun == LoadColumn) {
      // A single-column load lists every row 1..Ncount. Process If is applied later through
      // PassingRows and the case values.
      for (int r = 1; r <= d.Ncount; ++r) g.Rows.push_back(r);
    } else {
      // A run's rows are those whose RowRun entry equals the code of the run the set came from.
      // The size check keeps r inside RowRun.
      const std::int64_t code = d.RunTable[set.v].Code;
      for (int r = 1; r <= d.Ncount && r < static_cast<int>(d.RowRun.size()); ++r)
        if (d.RowRun[r] == code) g.Rows.push_back(r);
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// The dependent value of every row as the loads see it (index: row): NaN when the row is
// filtered out or the stored value is missing, else the value after the transformation.
// Which rows pass Process If (index: row).
struct TCaseValues {
  std::vector<double> Value;
  std::vector<bool> Passes;
  // Returns nothing for a NaN entry, so callers skip filtered-out rows and missing values alike.
  std::optional<double> operator()(int r) const {
    if (std::isnan(Value[static_cast<std::size_t>(r)])) return std::nullopt;
    return Value[static_cast<std::size_t>(r)];
  }
};
TCaseValues CaseValues(const TDataList& d, int column, TDataRules& rules,
                       std::string& transformError) {
  TCaseValues v;
  // Index 0 is unused so rows index directly. Rows that LoadCases does not return stay NaN and not
  // passing.
  v.Value.assign(static_cast<std::size_t>(d.Ncount) + 1, std::numeric_limits<double>::quiet_NaN());
  v.Passes.assign(static_cast<std::size_t>(d.Ncount) + 1, false);
  const TCaseLoad load = LoadCases(d, rules, {{column}}, false);
  if (!load.TransformError.empty()) {
    if (transformError.empty()) transformError = load.TransformError;
    rules.Transform.no = TransformNone;
  }
  for (std::size_t i = 0; i < load.Rows.size(); ++i) {
    // Passes is set for every returned row whatever its value, so passing and having a value are
    // separate tests.
    v.Passes[static_cast<std::size_t>(load.Rows[i])] = true;
    v.Value[static_cast<std::size_t>(load.Rows[i])] = load.Values[0][i];
  }
  return v;
}

// Rows of the group that pass Process If, in order (the group statistics' cases).
std::vector<int> PassingRows(const TCaseValues& cases, const TGroup& g) {
  std::vector<int> rows;
  for (int r : g.Rows)
    if (cases.Passes[static_cast<std::size_t>(r)]) rows.push_back(r);
  return rows;
}

// Under the default rounding mode std::nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
// 4.
double RoundHalfEven(double x) { return std::nearbyint(x); }

}  // namespace

const TStatisticName& SampleStatisticName(int statistic) {
  // Out-of-range numbers are clamped: -1 gives the first entry and 25 gives the last, Mode.
  return SampleNames[std::clamp(statistic, 0, SampleStatisticCount - 1)];
}

int SampleStatisticByOption(const std::string& option) {
  // Linear search over the option strings; the first match wins.
  for (int i = 0; i < SampleStatisticCount; ++i)
    if (option == SampleNames[i].Option) return i;
  return -1;
}

const TAcrossName& AcrossStatisticName(int statistic) {
  return AcrossNames[std::clamp(statistic, 0, AcrossStatisticCount - 1)];
}

int AcrossStatisticByOption(const std::string& option) {
  for (int i = 0; i < AcrossStatisticCount; ++i)
    if (option == AcrossNames[i].Option) return i;
  return -1;
}

std::string DefaultSampleName(const TDataList& data, int dependent, int statistic) {
  // Outside 1..MaxCol there is no default and the result is the empty string.
  if (dependent < 1 || dependent > data.MaxCol()) return "";
  return data.ColumnName(dependent) + SampleStatisticName(statistic).Suffix;
}

std::string DefaultAcrossName(int statistic, int counter) {
  // Counter 0 with statistic 0 gives Mean1.
  return AcrossStatisticName(statistic).Stem + std::to_string(counter + 1);
}

TComputeResult ComputeSampleVariable(TDataList& d, const TDataRules& runRules,
                                     const TSampleInputs& in, const TComputeDialogs& dialogs) {
  TComputeResult res;
  if (d.DataChanged) d.UpdateData();
  // With MaxCol already at MaxColumns no column can be appended. The run is refused with a message
  // and the data is left untouched.
  if (d.MaxCol() >= MaxColumns) {
    res.Message = MaxColumnsExceededText;
    return res;
  }
  // A local copy, so a transformation switched off by LoadGroups carries into CaseValues while the
  // caller's rules stay as they were.
  TDataRules rules = runRules;
  const std::vector<TGroup> groups = LoadGroups(d, in, rules, res.TransformError);
  const TCaseValues cases = CaseValues(d, in.Dependent, rules, res.TransformError);
  const int dep = in.Dependent;
  // One text per row, with index 0 unused. A row whose text stays empty gets no cell written.
  std::vector<std::string> texts(static_cast<std::size_t>(d.Ncount) + 1);
  const int stat = in.Statistic;

  switch (stat) {
    case StatAbsDevMedianNoMidpoint:
    case StatAbsDevMedian:
    case StatAbsDevMean:
    case StatDevMedian:
    case StatDevMean:
      for (const auto& g : groups) {
        // Groups with fewer than two values get no deviations.
        if (g.Values.size() < 2) continue;
        std::vector<double> v = g.Values;
        TStatsEngine e(v);
        double centre;
        const bool byMedian =
            stat == StatAbsDevMedianNoMidpoint || stat == StatAbsDevMedian || stat == StatDevMedian;
        if (byMedian) {
          e.SortAndQuartiles();
          centre = e.Stats.Median;
        } else {
          e.MeanOnly();
          centre = e.Stats.Mean;
        }
        // w/o Midpoint: the first case equal to the sorted value at (n + 1) div 2 stays empty.
        bool midpointPending = stat == StatAbsDevMedianNoMidpoint;
        // With n = 5 the index is (5 + 1) / 2 - 1 = 2, and with n = 4 it is 1. `v` is read after
        // the engine has run on it.
        const double midpoint = midpointPending ? v[(v.size() + 1) / 2 - 1] : 0.0;
        for (int r : g.Rows) {
          const auto x = cases(r);
          if (!x) continue;
          // The test is exact equality. Only the first such case in row order is skipped; later
          // equal cases get a deviation of 0.
          if (midpointPending && *x == midpoint) {
            midpointPending = false;
            continue;
          }
          const double dev = *x - centre;
          // The Deviations statistics keep the sign and the Abs. Dev ones drop it: x = 3 with
          // centre 5 gives -2 or 2.
          texts[r] = Text(stat == StatDevMedian || stat == StatDevMean ? dev : std::fabs(dev));
        }
      }
      break;

    case StatBartlettKendall:
    case StatBartlettKendallBox: {
      // Plain Bartlett-Kendall uses one subgroup per group, which is the log of the whole group's
      // variance.
      int k = 1;
      if (stat == StatBartlettKendallBox) {
        TBkbSizes sizes;
        int counted = 0;
        double total = 0;
        for (const auto& g : groups) {
          const int n = static_cast<int>(g.Values.size());
          if (n < 2) continue;
          // Only groups with at least two values count, and Smallest starts from the first counted
          // group.
          sizes.Smallest = counted == 0 ? n : std::min(sizes.Smallest, n);
          sizes.Largest = std::max(sizes.Largest, n);
          total += n;
          ++counted;
        }
        sizes.Average = counted ? total / counted : 0;
        // Example: sizes 10, 20 and 30 give Smallest 10, Average 20, MaxSubgroups 5 and default
        // round(sqrt 20) = 4. With Smallest at 5 or less the default is 1.
        sizes.MaxSubgroups = std::max(1, sizes.Smallest / 2);
        sizes.DefaultSubgroups =
            sizes.Smallest > 5 ? static_cast<int>(std::lround(std::sqrt(sizes.Average))) : 1;
        sizes.DefaultSubgroups = std::clamp(sizes.DefaultSubgroups, 1, sizes.MaxSubgroups);
        k = sizes.DefaultSubgroups;
        // A missing dialog, Cancel, or k below 1 cancels the run before anything is appended.
        if (!dialogs.AskSubgroups || !dialogs.AskSubgroups(sizes, k) || k < 1) {
          res.Cancelled = true;
          return res;
        }
      }
      // Asked once for the whole run, at the first zero-variance subgroup, and reused for every
      // later one.
      std::optional<double> minimumRange;
      for (const auto& g : groups) {
        const int n = static_cast<int>(g.Values.size());
        if (n < 2) continue;
        std::vector<double> v = g.Values;
        int m = n;
        if (k > 1) {
          // Subgroup size: n = 10 and k = 3 give m = 3, while n = 7 and k = 2 give 3.5, which
          // rounds to 4.
          m = static_cast<int>(RoundHalfEven(static_cast<double>(n) / k));
          // Fisher-Yates: an unbiased shuffle.
          for (int i = n - 1; i > 0; --i) {
            const int j = static_cast<int>(UniformRandom() * (i + 1));
            // std::min keeps j at most i should the product reach i + 1.
            std::swap(v[i], v[std::min(j, i)]);
          }
        }
        std::vector<double> values;
        // The last subgroup takes the remainder: n = 10, k = 3 and m = 3 give sizes 3, 3 and 4.
        // The loop also ends once start reaches n.
        for (int start = 0, sub = 1; sub <= k && start < n; ++sub, start += m) {
          const int end = sub == k ? n : std::min(n, start + m);
          const int size = end - start;
          std::vector<double> part(v.begin() + start, v.begin() + end);
          TStatsEngine e(part);
          e.MeanAndVariance();  // two passes: 1e8 + 0.1i keeps its variance
          // A subgroup of one value is treated as having variance 0.
          const double s2 = size > 1 ? e.Stats.Variance : 0;
          if (s2 > 0) {
            values.push_back(std::log(s2));
            continue;
          }
          if (!minimumRange) {
            double r = 0;
            if (!dialogs.AskMinimumRange || !dialogs.AskMinimumRange(g.Name, r) || !(r > 0)) {
              res.Cancelled = true;
              // The message names the group whose subgroup had zero variance.
              res.Message = ZeroVarianceText + g.Name;
              return res;
            }
            minimumRange = r;
          }
          // A zero-variance subgroup gets ln(r² / m): r = 1 and m = 4 give ln 0.25. m is 0 only
          // when n / k rounds to 0, and then 0 is written instead.
          values.push_back(m == 0 ? 0 : std::log(*minimumRange * *minimumRange / m));
        }
        const std::vector<int> rows = PassingRows(cases, g);
        // The i-th subgroup's value goes into the group's i-th passing row. With k = 3 and ten
        // passing rows, only the first three rows get a value.
        for (std::size_t i = 0; i < values.size() && i < rows.size(); ++i)
          texts[rows[i]] = Text(values[i]);
      }
      break;
    }

    case StatCombinable: {
      // pooled accumulates (n - 1)·s², dfs the degrees of freedom, total the value count and sums
      // the value sum, all over the groups used.
      double pooled = 0, dfs = 0, total = 0, sums = 0;
      std::vector<const TGroup*> used;
      std::vector<double> means;
      for (const auto& g : groups) {
        if (g.Values.size() < 2) continue;
        std::vector<double> v = g.Values;
        TStatsEngine e(v);
        e.MeanAndVariance();
        pooled += (v.size() - 1.0) * e.Stats.Variance;
        dfs += v.size() - 1.0;
        total += v.size();
        sums += e.Stats.Sum;
        used.push_back(&g);
        means.push_back(e.Stats.Mean);
      }
      // If no group had two values there are no texts, but the column is still appended.
      if (used.empty()) break;
      pooled /= dfs;
      std::vector<double> offsets;
      double weighted = 0;
      for (const TGroup* g : used) {
        const double n = static_cast<double>(g->Values.size());
        // Each used group draws one normal offset with standard deviation sqrt(pooled / n).
        offsets.push_back(NormalRandom(0, std::sqrt(pooled / n)));
        weighted += n * offsets.back();
      }
      // Subtracting shift from every offset gives Σ n·(offset - shift) = Σ n·offset - total·shift
      // = sums. The recentred groups therefore keep the used groups' grand total.
      const double shift = (weighted - sums) / total;
      for (std::size_t i = 0; i < used.size(); ++i) {
        offsets[i] -= shift;
        for (int r : used[i]->Rows) {
          const auto x = cases(r);
          // Each case moves from its group mean to the group's offset and keeps its deviation from
          // that mean.
          if (x) texts[r] = Text(*x - means[i] + offsets[i]);
        }
      }
      break;
    }

    case StatRanks:
      for (const auto& g : groups) {
        if (g.Values.size() < 2) continue;
        std::vector<double> v = g.Values;
        SortDoubles(v);
        // Each case compared after the transformation, as the loaded values are.
        for (int r : g.Rows) {
          const auto x = cases(r);
          if (!x) continue;
          // Ties share the mid-rank: v = {2, 5, 5, 7} and x = 5 give first 2, last 3 and rank 2.5.
          const auto [lo, hi] = std::equal_range(v.begin(), v.end(), *x);
          // A case value not found among the loaded values gets no rank.
          if (lo == hi) continue;
          const double first = static_cast<double>(lo - v.begin()) + 1,
                       last = static_cast<double>(hi - v.begin());
          texts[r] = Text((first + last) / 2);
        }
      }
      break;

    default:  // group statistics, written into the group's first case
      for (const auto& g : groups) {
        const std::vector<int> rows = PassingRows(cases, g);
        // A group without passing rows or without values gets nothing.
        if (rows.empty() || g.Values.empty()) continue;
        std::vector<double> v = g.Values;
        TStatsEngine e(v);
        // Std. Dev., Variance and Range need two values; the other statistics are written even for
        // a single value.
        const bool two = v.size() >= 2;
        std::optional<double> value;
        switch (stat) {
          // clang-format off
          case StatMean: e.MeanOnly(); value = e.Stats.Mean; break;
          case StatSum: e.MeanOnly(); value = e.Stats.Sum; break;
          case StatMedian: e.SortAndQuartiles(); value = e.Stats.Median; break;
          case StatStdDev: e.MeanAndVariance(); if (two) value = e.Stats.StdDev; break;
          case StatVariance: e.MeanAndVariance(); if (two) value = e.Stats.Variance; break;
          case StatLow: e.LowHighRange(); value = e.Stats.Low; break;
          case StatHigh: e.LowHighRange(); value = e.Stats.High; break;
          case StatRange: e.LowHighRange(); if (two) value = e.Stats.Range; break;
          // clang-format on
          case StatCount: value = static_cast<double>(v.size()); break;
          case StatMode:
            e.DistinctAndMode();
            value = e.Stats.Mode;
            break;
          default: break;
        }
        // Only the group's first passing row holds the statistic; its other rows stay empty.
        if (value) texts[rows[0]] = Text(*value);
      }
      break;
  }

  res.Name = CleanName(in.NewName.empty() ? DefaultSampleName(d, dep, stat) : in.NewName);
  // The new column always goes right after the last used column, and row 0 holds its name.
  res.Column = d.MaxCol() + 1;
  d.InsertColumns(res.Column, 1);
  d.SetCellText(res.Column, 0, res.Name);
  for (int r = 1; r <= d.Ncount; ++r)
    if (!texts[r].empty()) d.SetCellText(res.Column, r, texts[r]);
  // Builds a report line such as "* Y by A, B".
  std::string of = "\t* " + d.ColumnName(dep);
  for (std::size_t i = 0; i < in.Independent.size(); ++i)
    of += (i == 0 ? " by " : ", ") + d.ColumnName(in.Independent[i]);
  res.ReportLines = {res.Name + " added to Data Editor",
                     std::string("\t* ") + SampleStatisticName(stat).Caption, of, ""};
  DataEditor.FileModified = true;
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = true;
  d.SetAllRowsModified();
  d.UpdateData();
  return res;
}

TComputeResult ComputeAcrossRows(TDataList& d, const TDataRules& rules,
                                 const std::vector<int>& columns, int statistic,
                                 std::string newName) {
  TComputeResult res;
  if (d.DataChanged) d.UpdateData();
  if (d.MaxCol() >= MaxColumns) {
    res.Message = MaxColumnsExceededText;
    return res;
  }
  std::vector<std::string> texts(static_cast<std::size_t>(d.Ncount) + 1);
  std::vector<TCaseColumn> stored;  // stored values, not transformed
  for (int c : columns) stored.push_back({c, true, false});
  const TCaseLoad load = LoadCases(d, rules, stored, false);
  std::vector<double> v;
  // Each loaded row gets the statistic of its non-missing values across the chosen columns; a row
  // with none stays empty.
  for (std::size_t i = 0; i < load.Rows.size(); ++i) {
    const int r = load.Rows[i];
    v.clear();
    for (const auto& values : load.Values)
      if (!std::isnan(values[i])) v.push_back(values[i]);
    if (v.empty()) continue;
    TStatsEngine e(v);
    double x = 0;
    // Numbered as AcrossNames: 8 is Count, and 9 or any other number falls through to Mode.
    switch (statistic) {
      // clang-format off
      case 0: e.MeanOnly(); x = e.Stats.Mean; break;
      case 1: e.SortAndQuartiles(); x = e.Stats.Median; break;
      case 2: e.MeanAndVariance(); x = e.Stats.StdDev; break;
      case 3: e.MeanAndVariance(); x = e.Stats.Variance; break;
      case 4: e.LowHighRange(); x = e.Stats.Low; break;
      case 5: e.LowHighRange(); x = e.Stats.High; break;
      case 6: e.LowHighRange(); x = e.Stats.Range; break;
      case 7: e.MeanOnly(); x = e.Stats.Sum; break;
      // clang-format on
      case 8: x = static_cast<double>(v.size()); break;
      default:
        e.DistinctAndMode();
        x = e.Stats.Mode;
        break;
    }
    // A non-finite result leaves the cell empty.
    texts[r] = Text(x);
  }
  // There is no default name here; the caller supplies it.
  res.Name = CleanName(newName);
  res.Column = d.MaxCol() + 1;
  d.InsertColumns(res.Column, 1);
  d.SetCellText(res.Column, 0, res.Name);
  for (int r = 1; r <= d.Ncount; ++r)
    if (!texts[r].empty()) d.SetCellText(res.Column, r, texts[r]);
  std::string of;
  for (std::size_t i = 0; i < columns.size(); ++i) of += (i ? ", " : "") + d.ColumnName(columns[i]);
  res.ReportLines = {res.Name + " added to Data Editor",
                     std::string("\t* ") + AcrossStatisticName(statistic).Item + " of " + of, ""};
  DataEditor.FileModified = true;
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = true;
  d.SetAllRowsModified();
  d.UpdateData();
  return res;
}

namespace {

TComputeResult Recorded(TEditLog& log, TDataList& data,
                        const std::function<TComputeResult()>& compute) {
  TComputeResult res;
  // RecordAppendedColumns is told whether a column was appended, which is true when Column is
  // above 0.
  const bool kept = RecordAppendedColumns(log, data, TEditKind::ComputeVariables, [&] {
    res = compute();
    return res.Column > 0;
  });
  // When nothing was kept because the log refused the step, the result is replaced by a plain
  // cancel, dropping its name and report lines.
  if (!kept && log.LastStepRefused()) {
    res = TComputeResult();
    res.Cancelled = true;
  }
  return res;
}

}  // namespace

TComputeResult EditComputeSampleVariable(TEditLog& log, TDataList& data, const TDataRules& rules,
                                         const TSampleInputs& inputs,
                                         const TComputeDialogs& dialogs) {
  return Recorded(log, data, [&] { return ComputeSampleVariable(data, rules, inputs, dialogs); });
}

TComputeResult EditComputeAcrossRows(TEditLog& log, TDataList& data, const TDataRules& rules,
                                     const std::vector<int>& columns, int statistic,
                                     std::string newName) {
  return Recorded(log, data, [&] {
    return ComputeAcrossRows(data, rules, columns, statistic, std::move(newName));
  });
}

}  // namespace sorvel
