/*
 * Turns the chosen measure columns into one or more samples, computes capability or performance
 * statistics for one sample or the pooled "(All)" item, and lays the results out as label/value
 * rows, a report, a histogram and a probability plot. LoadCapabilityData builds the samples from
 * the setup: it encodes the setup as a load key, then splits and filters the rows by group
 * columns, set variable and sample variable. ComputeCapability reads one sample or the pooled ones
 * and fills a TCapabilityResult whose Sorted values and Grid rows are reused by the charts and the
 * report; IndexSummary even finds its values by the grid's labels. The command runs
 * CapabilityOptionsFrom and CapabilityRunFrom first, then ComputeCapability once per picked item,
 * and only then the report and the chart of the first item.
 */
#include "quality/capability_analysis.h"
#include "data/process_if_foot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "analysis/road.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "output/report_writer.h"
#include "quality/capability_indices.h"
#include "quality/chart_constants.h"
#include "quality/chart_view_options.h"
#include "quality/variables_setup.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

bool Finite(double x) { return std::isfinite(x); }

std::string Dec(double x, int decimals) {
  // Non-finite values become an empty string, so a NaN or infinite statistic shows as a blank grid
  // cell rather than as text.
  return Finite(x) ? FormatReal(x, decimals) : std::string();
}

// Median of a small list (sorted copy).
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  // The vector is a sorted copy, so the caller's order is kept; for example {4,1,3,2} sorts to
  // 1,2,3,4 and gives (2+3)/2 = 2.5, while an odd count takes the middle value.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Mean and standard deviation of a few values, through the descriptive engine.
TSubgroupSpread SpreadOf(std::vector<double> values) {
  TSubgroupSpread g;
  g.n = static_cast<int>(values.size());
  // With fewer than two values s is left at its default; PotentialSigma only pools subgroups with
  // n >= 2, so such a default is never used.
  if (g.n >= 2) {
    TStatsEngine e(values);
    e.MeanAndVariance();
    g.s = e.Stats.StdDev;
  }
  return g;
}

}  // namespace

// ---------------------------------------------------------------- setup

TCapabilitySetupView CapabilitySetupViewOf(const TCapabilitySetup& s) {
  TCapabilitySetupView v;
  // The measures' meaning only matters with two or more measures, and the groups' meaning only
  // with at least one group column; analysis needs at least one measure.
  v.MeasuresRepresentShown = s.Measures.size() >= 2;
  v.GroupsRepresentShown = !s.Groups.empty();
  v.ActionEnabled = !s.Measures.empty();
  return v;
}

// Hundreds digit: 1 for one measure, 2 for several. Tens digit: 0, 1 or 2 for no, one, or several
// group columns. Units digit, only with several measures: 1 subgroups in rows, 2 repeated
// measures, 0 otherwise (different variables or process streams). For example, three repeated
// measures with two group columns give 200 + 20 + 2 = 222.
int CapabilityLoadKey(const TCapabilitySetup& s) {
  if (s.Measures.empty()) return 0;
  int key = s.Measures.size() == 1 ? 100 : 200;
  if (s.Groups.size() == 1) key += 10;
  if (s.Groups.size() >= 2) key += 20;
  if (s.Measures.size() >= 2) {
    if (s.MeasuresRepresent == TMeasuresRepresent::SubgroupsInRows) key += 1;
    if (s.MeasuresRepresent == TMeasuresRepresent::RepeatedMeasures) key += 2;
  }
  return key;
}

int CapabilityLoadMode(int key) {
  // Every key CapabilityLoadKey can produce is listed here; only key 0, meaning no measures,
  // reaches the default.
  switch (key) {
    case 100:
    case 200: return LoadColumn;
    case 110: return LoadMeasureBySingleRun;
    case 120: return LoadMeasureByRun;
    case 201: return LoadAllColumns;
    case 202: return LoadRowMeans;
    case 210: return LoadColumnByLevel;
    case 211: return LoadColumnsByLevel;
    case 212: return LoadRowMeansByLevel;
    case 220: return LoadColumnByRun;
    case 221: return LoadColumnsByRun;
    case 222: return LoadRowMeansByRun;
    default: return 0;
  }
}

bool StreamsFlagged(const TCapabilitySetup& s) {
  // Only a choice that the view shows counts: with a single measure, a MeasuresRepresent of
  // ProcessStreams is ignored because that choice is hidden.
  const TCapabilitySetupView v = CapabilitySetupViewOf(s);
  return (v.MeasuresRepresentShown && s.MeasuresRepresent == TMeasuresRepresent::ProcessStreams) ||
         (v.GroupsRepresentShown && s.GroupsRepresent == TGroupsRepresent::ProcessStreams);
}

std::vector<std::string> TCapabilityData::SelectionList() const {
  std::vector<std::string> list;
  // "(All)" leads the list only with two or more sets, which shifts each set's item number by one;
  // ComputeCapability undoes that shift with Item - 1 when there are two or more sets.
  if (Sets.size() >= 2) list.push_back("(All)");
  for (const auto& s : Sets) list.push_back(s.Name);
  return list;
}

std::vector<std::string> TCapabilityData::SetList() const {
  std::vector<std::string> list;
  // With no set values the list is empty; otherwise "Set=All" comes first, then one entry per set
  // in ascending code order.
  if (SetValues.empty()) return list;
  list.push_back("Set=All");
  for (const auto& t : SetTexts) list.push_back("Set=" + t);
  return list;
}

// Returns 0 for "all" in any case or for empty text, a 1-based set number for an exact
// (case-sensitive) text match, then for a whole number equal to a set code, and -1 otherwise. For
// example, with codes {3, 7}, "7.0" reads as 7 and returns 2, while "7.5" is not whole and returns
// -1.
int FindCapabilitySet(const TCapabilityData& data, const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The "all" test uses the lowered copy, but the text match below compares the original text.
  if (lower.empty() || lower == "all") return 0;
  for (std::size_t k = 0; k < data.SetTexts.size(); ++k)
    if (data.SetTexts[k] == text) return static_cast<int>(k) + 1;
  double x = 0;
  if (ReadPlainNumber(text, x) && x == std::floor(x))
    for (std::size_t k = 0; k < data.SetValues.size(); ++k)
      if (static_cast<double>(data.SetValues[k]) == x) return static_cast<int>(k) + 1;
  return -1;
}

namespace {

// Rows of one group (all rows without group variables), in case order.
struct TRowGroup {
  // Empty for the single group of an analysis without group columns; otherwise the group columns'
  // displayed cells joined by ", ".
  std::string Name;
  // 1-based data row numbers, ascending, limited to rows in the chosen set.
  std::vector<int> Rows;
};

// Without group columns every in-set row goes into one unnamed group. With group columns, a row
// that lacks a value in any of them is dropped. The other rows are keyed by their vector of group
// values, and the groups come back in ascending key order: by the first group column, then by the
// next.
template <typename InSet>
std::vector<TRowGroup> GroupRows(const TDataList& data, const std::vector<int>& groups,
                                 InSet&& inSet) {
  std::vector<TRowGroup> out;
  if (groups.empty()) {
    TRowGroup all;
    for (int r = 1; r <= data.Ncount; ++r)
      if (inSet(r)) all.Rows.push_back(r);
    out.push_back(std::move(all));
    return out;
  }
  // Combinations of the group columns' values, ascending, named by their cells.
  std::map<std::vector<double>, std::size_t> index;
  std::vector<std::vector<double>> keys;
  for (int r = 1; r <= data.Ncount; ++r) {
    if (!inSet(r)) continue;
    std::vector<double> key;
    bool complete = true;
    for (int g : groups) {
      if (!data.HasValue(g, r)) {
        complete = false;
        break;
      }
      key.push_back(data.Value(g, r));
    }
    if (!complete) continue;
    // A repeated combination finds its existing entry, so a group's name comes from the displayed
    // cells of its first row only.
    auto [it, added] = index.emplace(key, out.size());
    if (added) {
      TRowGroup group;
      for (std::size_t i = 0; i < groups.size(); ++i)
        group.Name += (i ? ", " : "") + std::string(data.DataGrid.View(groups[i], r));
      out.push_back(std::move(group));
    }
    out[it->second].Rows.push_back(r);
  }
  std::vector<TRowGroup> sorted;
  // Walking the map gives ascending keys; each group is moved from its first-appearance slot. For
  // example, rows with group value 5 and then 2 make out [5, 2], with index {2→1, 5→0}, so the
  // result is [2, 5].
  for (const auto& [key, at] : index) sorted.push_back(std::move(out[at]));
  return sorted;
}

// Subgroups of equal sample-variable values (in order of first appearance).
std::vector<TSubgroupSpread> SampleSubgroups(const TDataList& data, int sampleColumn,
                                             const std::vector<std::pair<int, double>>& rowValues) {
  // The map only finds a subgroup by its sample value; the subgroups keep their order of first
  // appearance. For example, sample values 2,2,1,1 with measures a,b,c,d give [[a,b],[c,d]]. Rows
  // with no sample value are dropped.
  std::map<double, std::size_t> index;
  std::vector<std::vector<double>> members;
  for (const auto& [row, x] : rowValues) {
    if (!data.HasValue(sampleColumn, row)) continue;
    auto [it, added] = index.emplace(data.Value(sampleColumn, row), members.size());
    if (added) members.emplace_back();
    members[it->second].push_back(x);
  }
  std::vector<TSubgroupSpread> out;
  for (auto& m : members) out.push_back(SpreadOf(std::move(m)));
  return out;
}

}  // namespace

TCapabilityData LoadCapabilityData(TDataList& data, const TDataRules& rules,
                                   const TCapabilitySetup& setup, int set) {
  TCapabilityData d;
  d.Key = CapabilityLoadKey(setup);
  d.Mode = CapabilityLoadMode(d.Key);
  // With no measures the result has key 0, mode 0 and no sets.
  if (d.Key == 0) return d;
  // Pending edits are applied before any value is read.
  if (data.DataChanged) data.UpdateData();
  // The set variable's values (a code that fits 64 bits, as the control charts round it).
  const int sv = setup.SetVariable;
  // Clamping to ±9e18 keeps llround inside the int64 range. Rounding merges nearby values: 1.6 and
  // 2.4 both give code 2 and fall into one set, and 2.5 rounds away from zero to 3.
  auto setCode = [](double x) {
    constexpr double limit = 9.0e18;
    return static_cast<std::int64_t>(std::llround(std::clamp(x, -limit, limit)));
  };
  if (sv > 0) {
    // A column past MaxColumns is never treated as text.
    const bool text = sv <= MaxColumns && data.StringVar[static_cast<std::size_t>(sv)];
    // Keyed by code, so the sets come out ascending by code. A set's label is the cell of its
    // first row for a text column, and the formatted code otherwise.
    std::map<std::int64_t, std::string> sets;
    for (int r = 1; r <= data.Ncount; ++r)
      if (data.HasValue(sv, r)) {
        const std::int64_t code = setCode(data.Value(sv, r));
        if (!sets.count(code))
          sets.emplace(code, text ? std::string(data.DataGrid.Cell(sv, r))
                                  : FormatGeneral(static_cast<double>(code)));
      }
    for (const auto& [code, label] : sets) {
      d.SetValues.push_back(code);
      d.SetTexts.push_back(label);
    }
    // A set number outside 1..count is not stored, so d.Set keeps its initial value.
    if (set >= 1 && set <= static_cast<int>(d.SetValues.size())) d.Set = set;
  }
  // With d.Set 0 every row passes; otherwise a row must have a set value whose rounded code equals
  // the chosen set's code.
  auto inSet = [&](int r) {
    return d.Set == 0 ||
           (data.HasValue(sv, r) &&
            setCode(data.Value(sv, r)) == d.SetValues[static_cast<std::size_t>(d.Set - 1)]);
  };
  d.Streams = StreamsFlagged(setup);
  for (std::size_t i = 0; i < setup.Groups.size(); ++i)
    d.GroupName += (i ? ", " : "") + data.ColumnTitleOrName(setup.Groups[i]);

  // The data rules are applied to the measures here; rc.Values[k] holds measure k indexed by row
  // number.
  const TRowColumns rc = LoadRowColumns(data, rules, setup.Measures);
  d.TransformError = rc.TransformError;
  // A row past a column's end reads as NaN, which the x == x tests below reject just like a
  // missing value.
  auto value = [&](std::size_t k, int r) {
    const auto& col = rc.Values[k];
    return r < static_cast<int>(col.size()) ? col[static_cast<std::size_t>(r)] : NAN;
  };
  const std::vector<TRowGroup> groups = GroupRows(data, setup.Groups, inSet);
  const bool grouped = !setup.Groups.empty();
  const int first = setup.Measures.front();
  const int kind = d.Key % 10;  // 0 column by column, 1 rows as subgroups, 2 row means

  // A sample's limits and measure name come from the column given; for rows as subgroups or row
  // means, that column is always the first measure.
  auto specs = [&](TCapabilitySample& s, int column) {
    s.SpecColumn = column;
    s.LSL = data.ColumnLSL(column);
    s.Target = data.ColumnTarget(column);
    s.USL = data.ColumnUSL(column);
    s.MeasureName = data.ColumnTitleOrName(column);
  };
  // Without a sample variable the sample stays unsubgrouped, and PotentialSigma then uses the
  // moving range. The row in each pair selects the row whose sample value forms the subgroup.
  auto sampleGroups = [&](TCapabilitySample& s, const std::vector<std::pair<int, double>>& rv) {
    if (setup.SampleVariable <= 0) return;
    s.Subgrouped = true;
    s.Subgroups = SampleSubgroups(data, setup.SampleVariable, rv);
  };

  // Column by column: one sample per measure and group, measure-major. For example, measures A, B
  // with groups g1, g2 give A(g1), A(g2), B(g1), B(g2).
  if (kind == 0) {
    // The label gets the "Analysis: group (...)" form only when a single measure is split by
    // groups.
    d.GroupMode = grouped && setup.Measures.size() == 1;
    for (std::size_t k = 0; k < setup.Measures.size(); ++k) {
      const int m = setup.Measures[k];
      for (const TRowGroup& g : groups) {
        TCapabilitySample s;
        std::vector<std::pair<int, double>> rv;
        for (int r : g.Rows) {
          const double x = value(k, r);
          // NaN is the only value not equal to itself, so missing and out-of-range values are
          // skipped.
          if (x == x) rv.emplace_back(r, x);
        }
        // A measure with no values in a group makes no sample, so there can be fewer sets than
        // measures times groups.
        if (rv.empty()) continue;
        for (const auto& p : rv) s.Values.push_back(p.second);
        if (!grouped) {
          s.Name = data.ColumnName(m);
          s.Title = data.ColumnTitleOrName(m);
        } else if (setup.Measures.size() == 1) {
          s.Name = s.Title = g.Name;
        } else {
          s.Name = data.ColumnName(m) + "(" + g.Name + ")";
          s.Title = data.ColumnTitleOrName(m) + "(" + g.Name + ")";
        }
        specs(s, m);
        sampleGroups(s, rv);
        d.Sets.push_back(std::move(s));
      }
    }
    return d;
  }

  // Rows as subgroups and row means make one sample per group, combining all the measures.
  d.GroupMode = grouped;
  // The name used without groups: "Group" for rows as subgroups, and for row means the measure
  // names, for example "Mean(X,Y)" for measures X and Y.
  std::string all = kind == 1 ? "Group" : "Mean(";
  if (kind == 2) {
    for (std::size_t k = 0; k < setup.Measures.size(); ++k)
      all += (k ? "," : "") + data.ColumnName(setup.Measures[k]);
    all += ")";
  }
  for (const TRowGroup& g : groups) {
    TCapabilitySample s;
    s.Name = s.Title = grouped ? g.Name : all;
    specs(s, first);
    std::vector<std::pair<int, double>> means;
    for (int r : g.Rows) {
      std::vector<double> row;
      for (std::size_t k = 0; k < setup.Measures.size(); ++k) {
        const double x = value(k, r);
        if (x == x) row.push_back(x);
      }
      // A row with no valid measure is left out entirely; it adds neither a subgroup nor a mean.
      if (row.empty()) continue;
      // Each row is a subgroup: all its values join the sample, and their spread is that
      // subgroup's. For example, a row (10, 12) gives n = 2 and s = √2 ≈ 1.414.
      if (kind == 1) {
        s.Values.insert(s.Values.end(), row.begin(), row.end());
        s.Subgroups.push_back(SpreadOf(std::move(row)));
      } else {
        TStatsEngine e(row);
        e.MeanOnly();
        // The row number is kept with each mean so that the sample variable can group the means by
        // the rows they came from.
        means.emplace_back(r, e.Stats.Mean);
        s.Values.push_back(e.Stats.Mean);
      }
    }
    if (s.Values.empty()) continue;
    // Rows as subgroups take their subgroups from the rows, so the sample variable is not
    // consulted for that kind.
    if (kind == 1)
      s.Subgrouped = true;
    else
      sampleGroups(s, means);
    d.Sets.push_back(std::move(s));
  }
  return d;
}

// For a subgrouped sample: the median standard deviation of the subgroups of two or more,
// converted by SigmaFromMedianS at the median subgroup size, with the pooled subgroups' count as
// weight. Otherwise the median moving range over 0.954, with n as weight. Returns false when there
// is nothing to compute from or the result is not usable.
bool PotentialSigma(const TCapabilitySample& sample, double& sigma, int& weight) {
  sigma = 0;
  weight = 0;
  if (sample.Subgrouped) {
    // A subgroup of one has no standard deviation to pool.
    std::vector<double> s, n;
    for (const auto& g : sample.Subgroups)
      if (g.n >= 2) {
        s.push_back(g.s);
        n.push_back(g.n);
      }
    if (s.empty()) return false;
    // The median size is rounded half away from zero: sizes 4 and 5 give 4.5 and therefore 5.
    const int size = static_cast<int>(std::lround(MedianOf(n)));
    sigma = SigmaFromMedianS(MedianOf(s), size);
    weight = static_cast<int>(s.size());
  } else {
    // The median moving range / 0.954 (as TStatsEngine::MovingRangeSigma), its median
    // selected rather than sorted: a million values would otherwise be sorted twice.
    const std::size_t n = sample.Values.size();
    if (n < 2) return false;
    std::vector<double> mr(n - 1);
    // Absolute differences of consecutive values in case order; for example 1, 4, 2 gives 3, 2.
    for (std::size_t i = 0; i + 1 < n; ++i)
      mr[i] = std::fabs(sample.Values[i + 1] - sample.Values[i]);
    // nth_element puts the half-th smallest at half and everything smaller before it. For an even
    // count the lower middle is the largest of that first part. For example, {5,1,3,2} gives 3 at
    // index 2 and a maximum of 2 below it, so the median is 2.5.
    const std::size_t half = mr.size() / 2;
    std::nth_element(mr.begin(), mr.begin() + static_cast<std::ptrdiff_t>(half), mr.end());
    double median = mr[half];
    if (mr.size() % 2 == 0)
      median =
          (*std::max_element(mr.begin(), mr.begin() + static_cast<std::ptrdiff_t>(half)) + median) /
          2;
    sigma = median / 0.954;
    weight = static_cast<int>(n);
  }
  // A sigma equal to the MissingValue sentinel counts as a failure, just like NaN or infinity.
  return Finite(sigma) && sigma != MissingValue;
}

// ---------------------------------------------------------------- compute

namespace {

// "Exponential (0)" -> "Exponential", "(0)"; "Rayleigh(Low)" -> "Rayleigh", "(Low)".
std::pair<std::string, std::string> SplitItem(const std::string& item) {
  const auto at = item.find('(');
  if (at == std::string::npos) return {item, ""};
  std::string name = item.substr(0, at);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return {name, item.substr(at)};
}

std::string Share(double part, double total) {
  // One decimal percent, for example part 1 of total 4 gives " (25.0%)"; the callers only ask for
  // it when the total is positive and finite.
  return " (" + FormatReal(100 * part / total, 1) + "%)";
}

}  // namespace

TCapabilityResult ComputeCapability(const TCapabilityData& data, const TCapabilityRequest& rq) {
  TCapabilityResult r;
  const int sets = static_cast<int>(data.Sets.size());
  // With two or more sets item 0 is "(All)" and item k is set k-1; with one set item 0 is that
  // set. For example, with 3 sets Item 2 is set index 1. An item out of range returns an empty
  // result.
  const bool allItem = sets >= 2 && rq.Item == 0;
  const int setIndex = sets >= 2 ? rq.Item - 1 : rq.Item;
  if (!allItem && (setIndex < 0 || setIndex >= sets)) return r;

  // The sample, its potential sigma and, for "(All)" over streams, the stream sigma. It is
  // sorted in place where the result keeps it.
  std::vector<double>& values = r.Sorted;
  const TCapabilitySample* one = allItem ? nullptr : &data.Sets[static_cast<std::size_t>(setIndex)];
  if (one) {
    values = one->Values;
    int weight = 0;
    r.HasPot = PotentialSigma(*one, r.SigmaPot, weight);
    // Grouped labels read like "Analysis: Part (A)"; the charts' Titles and SetPart depend on that
    // prefix.
    r.Label = data.GroupMode ? "Analysis: " + data.GroupName + " (" + one->Title + ")" : one->Title;
  } else {
    // The pooled potential sigma is the mean of the sets' sigmas weighted by weight - 1. For
    // example, sigmas 1 and 2 with weights 11 and 21 give (10·1 + 20·2)/30 ≈ 1.667. The stream
    // sigma is the pooled within-set deviation: variances 4 (n = 5) and 9 (n = 3) give √((16 +
    // 18)/6) ≈ 2.38.
    double num = 0, den = 0, ss = 0, df = 0;
    for (const auto& s : data.Sets) {
      values.insert(values.end(), s.Values.begin(), s.Values.end());
      double sigma = 0;
      int m = 0;
      if (PotentialSigma(s, sigma, m) && m > 1) {
        num += (m - 1) * sigma;
        den += m - 1;
      }
      if (s.Values.size() >= 2) {
        std::vector<double> work = s.Values;
        TStatsEngine e(work);
        e.MeanAndVariance();
        ss += (s.Values.size() - 1.0) * e.Stats.Variance;
        df += s.Values.size() - 1.0;
      }
    }
    r.HasPot = den > 0;
    if (r.HasPot) r.SigmaPot = num / den;
    // The stream sigma is kept only when the setup marks the sets as process streams.
    r.HasStream = data.Streams && df > 0;
    if (r.HasStream) r.SigmaStream = std::sqrt(ss / df);
    r.Label = "(All)";
  }
  // "(All)" takes its limits and measure name from the first set.
  const TCapabilitySample& specSource = one ? *one : data.Sets.front();
  r.Spec = MakeSpecLimits(specSource.LSL, specSource.Target, specSource.USL);
  r.MeasureName = specSource.MeasureName;

  r.n = static_cast<int>(values.size());
  // An empty sample leaves the result with its limits but with no statistics and no grid rows.
  if (r.n == 0) return r;
  TStatsEngine e(values);
  e.SortAndQuartiles();
  e.MeanAndVariance();
  if (rq.Interpolate) {
    e.InterpolatedMedian();
    // With interpolation the interpolated median replaces the plain one wherever Stats.Median is
    // read later.
    e.Stats.Median = e.Stats.InterpMedian;
  }
  const bool normalTests = rq.Fit && rq.Distribution == DistNormal;
  // Moments need at least three values, and the normality tests run only when the normal model is
  // asked for.
  if (rq.Fit && r.n >= 3) {
    e.Moments();
    if (normalTests) {
      e.AndersonDarling();
      e.ShapiroWilk(false, e.Stats.SWW, e.Stats.SWp);
      e.LinMudholkar();
    }
  }
  r.Stats = e.Stats;
  const TStatsRecord& s = r.Stats;
  const int dec = rq.Decimals;
  // A Conf of 0.95 gives alpha 0.05, the level that PValueStar and the kurtosis bound are judged
  // at.
  const double alpha = 1 - rq.Conf;
  auto row = [&](std::string label, std::string value, std::string extra = {}) {
    r.Grid.push_back({std::move(label), std::move(value), std::move(extra)});
  };
  // Adds one blank separator row only after a row that is not blank, so the grid never starts with
  // a blank and never has two in a row.
  auto gap = [&] {
    if (!r.Grid.empty() && !r.Grid.back().Label.empty()) row("", "");
  };

  // The model: performance always on the normal one.
  const int code = rq.Mode == TCapabilityMode::Performance ? DistNone : rq.Distribution;
  if (code != DistNone) {
    // Fixed parameters are used only when their type belongs to the chosen model's family.
    const bool fixed = rq.Fixed.Active() && FixedAppliesTo(rq.Fixed, code);
    // The sample is sorted and its statistics known: the fit reuses them, and measures
    // its fit only for the Fit rows.
    TDistFitOptions fo;
    fo.Fixed = fixed ? &rq.Fixed : nullptr;
    fo.FitMeasure = rq.Fit;
    fo.HasMoments = rq.Fit && r.n >= 3;
    r.Fit = FitDistributionSorted(code, r.Sorted, e.Stats, fo);
    r.FitUsable = !r.Fit.Failed();
    // The fit's message becomes a warning; ComputeCapabilityRun later turns the first such message
    // of the run into its report error.
    if (!r.FitUsable) r.Warnings.push_back(r.Fit.Message);
    if (fixed) {
      row(FixedDistItem(rq.Fixed.Type), "Set");
      const auto labels = FixedDistFieldLabels(rq.Fixed.Type);
      for (std::size_t i = 0; i < labels.size() && i < rq.Fixed.Values.size(); ++i)
        row(labels[i], Dec(rq.Fixed.Values[i], dec));
      gap();
    }
  }
  // True when no distribution is fitted (performance mode) as well as for the normal fit; it
  // decides between mean/SD indices and tail-based ones.
  const bool normalModel = code == DistNone || code == DistNormal;

  if (rq.Stats) {
    row("Stats", "");
    row("n", std::to_string(r.n));
    row("Mean", Dec(s.Mean, dec));
    row("Median", Dec(s.Median, dec));
    row("Std Dev", Dec(s.StdDev, dec));
    if (r.HasPot) row("Std Dev(pot)", Dec(r.SigmaPot, dec));
    row("Low", Dec(s.Low, dec));
    row("High", Dec(s.High, dec));
    row("Range", Dec(s.Range, dec));
  }
  if (r.FitUsable && rq.Parameters) {
    gap();
    auto [name, suffix] = SplitItem(DistributionItem(code));
    // The Johnson fit's name carries its fitted form after its first 8 characters, and that text
    // replaces the item's suffix.
    if (code == DistJohnson) {
      const std::string full = r.Fit.Name();
      suffix = full.size() > 8 ? full.substr(8) : std::string();
    }
    row(name, suffix);
    row("LPL", Dec(r.Fit.LPL, dec));
    row("UPL", Dec(r.Fit.UPL, dec));
    row("NT", Dec(r.Fit.NT, dec));
    for (const auto& p : r.Fit.Params) row(p.Name, Dec(p.Value, dec));
  }
  if (r.FitUsable && rq.Fit) {
    gap();
    // R² to 3 decimals, or a blank value when the fit has no fit measure.
    row("Fit", r.Fit.HasFitMeasure ? Dec(r.Fit.FitR2, 3) : std::string());
    if (r.n >= 3) {
      if (normalTests) {
        // Each test fills two rows: its label above "p-value", then the statistic above the
        // starred p-value.
        auto test = [&](const char* label, double stat, double p) {
          row(label, "p-value");
          row(Dec(stat, 3), PValueStar(p, alpha));
        };
        test("(A-D)A²*", s.ADStat, s.ADp);
        test("(S-W)W", s.SWW, s.SWp);
        test("(L-M)r", s.LMr, s.LMp);
        test("Skewness", s.Skewness, SkewnessP(s.Skew1, r.n));
        const TKurtosisSig k = KurtosisSig(s.Kurt1, r.n);
        row("Kurtosis", "p-value");
        // Kurtosis is starred when alpha reaches the bound that KurtosisSig returns.
        row(Dec(s.Kurtosis, 3), k.Text + (alpha >= k.Bound ? "*" : ""));
      } else {
        row("Skewness", Dec(s.Skewness, 3));
        row("Kurtosis", Dec(s.Kurtosis, 3));
        if (code == DistExponential0 || code == DistExponentialLow) {
          // W(E) = n·(mean − low)² / ((n − 1)²·variance). For example, n = 3, mean 2, low 1 and
          // variance 1 give 3/4 = 0.75; it is 0 when the variance is zero.
          const double w = r.n >= 2 && s.Variance > 0 ? r.n * (s.Mean - s.Low) * (s.Mean - s.Low) /
                                                            ((r.n - 1.0) * (r.n - 1.0) * s.Variance)
                                                      : 0;
          row("W(E)", Dec(w, 4));
        }
      }
    }
  }

  const TSpecLimits& sp = r.Spec;
  const bool performance = rq.Mode == TCapabilityMode::Performance;
  if (rq.Indices && sp.AnySpec) {
    gap();
    row(performance ? "Performance" : "Capability", "");
    if (sp.HasLSL) row("LSL", sp.LSLText);
    if (sp.HasTarget) row("Target", sp.TargetText);
    if (sp.HasUSL) row("USL", sp.USLText);
    // Also true when USL equals LSL or either is NaN, since the test is "not greater".
    r.SpecsReversed = sp.TwoSided && !(sp.USL > sp.LSL);
    // Counted on the sorted sample by two searches; against limits past each other a value
    // would count as both below and above, so there are no counts (the warning says why).
    int below = 0, above = 0;
    // lower_bound counts the values strictly below LSL and upper_bound the values strictly above
    // USL, so a value equal to a limit is inside. For example, {1,2,3,4,5} with LSL 2 and USL 4
    // gives 1 below and 1 above.
    if (sp.HasLSL)
      below = static_cast<int>(std::lower_bound(r.Sorted.begin(), r.Sorted.end(), sp.LSL) -
                               r.Sorted.begin());
    if (sp.HasUSL)
      above = static_cast<int>(r.Sorted.end() -
                               std::upper_bound(r.Sorted.begin(), r.Sorted.end(), sp.USL));
    if (!r.SpecsReversed) {
      if (sp.HasLSL) row("n Below Spec", std::to_string(below));
      if (sp.HasUSL) row("n Above Spec", std::to_string(above));
      if (sp.TwoSided) row("n Out Spec", std::to_string(below + above));
      // The percentages are shown to 3 decimals, for example 1 of 5 gives 20.000.
      if (sp.HasLSL) row("% Below Spec", Dec(100.0 * below / r.n, 3));
      if (sp.HasUSL) row("% Above Spec", Dec(100.0 * above / r.n, 3));
      if (sp.TwoSided) row("% Out Spec", Dec(100.0 * (below + above) / r.n, 3));
    }
    if (r.SpecsReversed) r.Warnings.push_back(ReversedSpecsWarning);
  }
  if (rq.Indices && sp.AnySpec && !r.SpecsReversed) {
    const double mean = s.Mean, sd = s.StdDev;
    // A CI row puts the lower bound in the value cell and the upper bound in the extra cell, and
    // it appears only for the normal model with the option on.
    auto interval = [&](const TIndexInterval& ci) {
      if (rq.ConfidenceIntervals && normalModel && ci.Valid)
        row("CI", IndexText(ci.Low, 3), IndexText(ci.High, 3));
    };
    r.HasIndices = sp.HasLimit;
    if (!performance) {
      if (r.FitUsable) {
        // The estimated fallout is the fitted model's tail mass beyond each limit; a missing limit
        // adds 0.
        const double pBelow = sp.HasLSL ? DistCDF(r.Fit, sp.LSL) : 0;
        const double pAbove = sp.HasUSL ? DistUpper(r.Fit, sp.USL) : 0;
        if (sp.HasLSL) row("Est %Below Spec", Dec(100 * pBelow, 3));
        if (sp.HasUSL) row("Est %Above Spec", Dec(100 * pAbove, 3));
        if (sp.TwoSided) row("Est %Out Spec", Dec(100 * (pBelow + pAbove), 3));
        if (sp.HasLimit) {
          // A non-normal model takes Cpk from the tail fractions and Cp from the fitted tolerance
          // NT, instead of from the mean and SD.
          r.Cpk = normalModel ? CpkIndex(sp, mean, sd) : CpkIndexFromTails(sp, pAbove, pBelow);
          r.Cp = normalModel ? CpIndex(sp, mean, sd) : CpIndexOfTolerance(sp, mean, r.Fit.NT);
        }
      } else if (sp.HasLimit && normalModel) {
        r.Cpk = CpkIndex(sp, mean, sd);
        r.Cp = CpIndex(sp, mean, sd);
      }
      if (sp.HasLimit) {
        if (sp.HasTarget) {
          r.Cpm = CpmIndex(sp, mean, sd, r.n);
          row("Cpm", IndexText(r.Cpm, 3));
          interval(CpmInterval(r.Cpm, r.n, mean, sp.Target, sd, rq.Conf));
        }
        // A model that failed to fit has no tolerance and no fallout to give Cp and Cpk(E).
        if (normalModel || r.FitUsable) {
          row(normalModel ? "Cpk" : "Cpk(E)", IndexText(r.Cpk, 3));
          interval(CpkInterval(r.Cpk, r.n, rq.Conf));
          row("Cp", IndexText(r.Cp, 3));
          interval(CpInterval(r.Cp, r.n, rq.Conf));
        }
        // Cp(potential) uses the within-subgroup or moving-range sigma in place of the overall SD;
        // in capability mode it appears only for the normal model.
        if (normalModel && r.HasPot) {
          r.CpPot = CpIndex(sp, mean, r.SigmaPot);
          row("Cp(potential)", IndexText(r.CpPot, 3));
        }
      }
    } else if (sp.HasLimit) {
      // Performance mode stores Ppk, Ppm and Pp in the Cpk, Cpm and Cp fields under the
      // performance labels.
      r.Cpk = CpkIndex(sp, mean, sd);
      row("Ppk", IndexText(r.Cpk, 3));
      interval(CpkInterval(r.Cpk, r.n, rq.Conf));
      if (sp.HasTarget) {
        r.Cpm = CpmIndex(sp, mean, sd, r.n);
        row("Ppm", IndexText(r.Cpm, 3));
        interval(CpmInterval(r.Cpm, r.n, mean, sp.Target, sd, rq.Conf));
      }
      r.Cp = CpIndex(sp, mean, sd);
      row("Pp", IndexText(r.Cp, 3));
      interval(CpInterval(r.Cp, r.n, rq.Conf));
      if (r.HasStream) {
        r.PpStream = CpIndex(sp, mean, r.SigmaStream);
        row("Pp(stream)", IndexText(r.PpStream, 3));
      }
      if (r.HasPot) {
        r.CpPot = CpIndex(sp, mean, r.SigmaPot);
        row("Cp(potential)", IndexText(r.CpPot, 3));
      }
    }
    // The distance of the mean from target as a share of the spec width. For example, mean 10.5,
    // target 10 and width 4 give 12.50.
    if (sp.HasTarget && sp.TwoSided)
      row("% Off-Target", Dec(100 * std::fabs(mean - sp.Target) / sp.SpecWidth, 2));
  }
  if (performance && rq.Indices) {
    gap();
    // The total adds the squared offset from target to the variance. For example, variance 4 with
    // mean 10.5 against target 10 gives 0.25 and a total of 4.25, so Var(Target) shows about 5.9%.
    const double offTarget = sp.HasTarget ? (s.Mean - sp.Target) * (s.Mean - sp.Target) : 0;
    const double total = s.Variance + offTarget;
    // Shares of a total of 0 mean nothing: the values stand alone.
    const bool shares = total > 0 && Finite(total);
    auto var = [&](const char* label, double v, bool whole = false) {
      row(label, Dec(v, dec) + (shares ? (whole ? std::string(" (100.0%)") : Share(v, total))
                                       : std::string()));
    };
    var("Var(Total)", total, true);
    if (r.HasPot) var("Var(Potential)", r.SigmaPot * r.SigmaPot);
    if (sp.HasTarget) var("Var(Target)", offTarget);
    // Var(Stream) is the variance not explained by the stream sigma, and Var(Time) is the stream
    // (or total) variance left after the potential one; both are plain differences and can come
    // out negative.
    if (r.HasStream) var("Var(Stream)", s.Variance - r.SigmaStream * r.SigmaStream);
    if (r.HasPot)
      var("Var(Time)",
          (r.HasStream ? r.SigmaStream * r.SigmaStream : s.Variance) - r.SigmaPot * r.SigmaPot);
  }
  while (!r.Grid.empty() && r.Grid.back().Label.empty()) r.Grid.pop_back();
  return r;
}

// ---------------------------------------------------------------- charts

namespace {

constexpr TChartColor LimitColor{ChartRed, ChartBlack};

std::string SetPart(const TCapabilityResult& r) {
  // The label without its "Analysis: " prefix.
  const std::string prefix = "Analysis: ";
  // rfind at position 0 is a starts-with test, so only a leading prefix is removed.
  return r.Label.rfind(prefix, 0) == 0 ? r.Label.substr(prefix.size()) : r.Label;
}

std::vector<std::string> Titles(const TCapabilityResult& r, const TCapabilityChartOptions& o,
                                const std::string& page) {
  std::vector<std::string> t;
  if (!o.ReportTitle.empty()) t.push_back(o.ReportTitle);
  const bool group = r.Label.rfind("Analysis: ", 0) == 0;
  t.push_back(page + (group ? " " : ": ") + SetPart(r));
  if (r.FitUsable) t.push_back(r.Fit.Name());
  return t;
}

std::vector<std::pair<double, std::string>> SpecMarks(const TSpecLimits& sp) {
  std::vector<std::pair<double, std::string>> at;
  if (sp.HasLSL) at.emplace_back(sp.LSL, "LSL");
  if (sp.HasTarget) at.emplace_back(sp.Target, "Target");
  if (sp.HasUSL) at.emplace_back(sp.USL, "USL");
  return at;
}

std::vector<std::pair<double, std::string>> LimitMarks(const TCapabilityResult& r) {
  // Without a usable fit the process limits are mean ± 3 SD; for example, mean 10 and SD 0.5 give
  // 8.5 and 11.5.
  const double lpl = r.FitUsable ? r.Fit.LPL : r.Stats.Mean - 3 * r.Stats.StdDev;
  const double upl = r.FitUsable ? r.Fit.UPL : r.Stats.Mean + 3 * r.Stats.StdDev;
  return {{r.Stats.Mean, "Mean"}, {lpl, "LPL"}, {upl, "UPL"}};
}

// The indices and the estimated fallout as the grid shows them, in one foot line, so that
// they stand beside the chart however few of the grid's rows the window has room for.
std::string IndexSummary(const TCapabilityResult& r) {
  // Finds the first grid row with that label and a non-empty value, so rows left blank by Dec or
  // IndexText do not count.
  auto value = [&r](const char* label) -> const std::string* {
    for (const auto& g : r.Grid)
      if (g.Label == label && !g.Value.empty()) return &g.Value;
    return nullptr;
  };
  std::string line;
  auto add = [&](const char* label) {
    if (const std::string* v = value(label))
      line += (line.empty() ? "" : "   ") + (label + (" = " + *v));
  };
  for (const char* label : {"Cp", "Cpk", "Cpk(E)", "Pp", "Ppk"}) add(label);
  // Estimated fallout rows exist only in capability mode with a usable fit; they are then
  // preferred over the observed percentages.
  const bool estimated = value("Est %Below Spec") || value("Est %Above Spec");
  const std::string prefix = estimated ? "Est %" : "%";
  // The Out Spec row exists only for two-sided limits; otherwise the one-sided rows are shown. For
  // example: "Cp = 1.234   Cpk = 1.100   Est %Out Spec = 0.123".
  if (value((prefix + "Out Spec").c_str())) {
    add((prefix + "Out Spec").c_str());
  } else {
    add((prefix + "Below Spec").c_str());
    add((prefix + "Above Spec").c_str());
  }
  return line;
}

}  // namespace

TChart CapabilityHistogram(const TCapabilityResult& r, const TCapabilityChartOptions& o,
                           THistogram* out) {
  THistogramInputs in;
  in.Options = o.Histogram;
  // The histogram itself draws neither curve nor process limits; the fitted curve and the limit
  // lines are added below instead, from the option in o.
  in.Options.NormalCurve = false;
  in.Options.ProcessLimits = false;
  in.Options.Type = THistogramType::Histograms;
  if (o.Histogram.Specifications) {
    // A missing limit is passed as MissingValue.
    in.LSL = r.Spec.HasLSL ? r.Spec.LSL : MissingValue;
    in.Target = r.Spec.HasTarget ? r.Spec.Target : MissingValue;
    in.USL = r.Spec.HasUSL ? r.Spec.USL : MissingValue;
  }
  // r is const, so ComputeHistogram gets a copy of the sorted sample.
  std::vector<double> work = r.Sorted;
  THistogram h = ComputeHistogram(work, in);
  THistogramLabels labels;
  labels.Title = Titles(r, o, "Histogram");
  labels.MeasureName = r.MeasureName;
  labels.Foot = o.Foot;
  labels.BlackWhite = o.BlackWhite;
  in.Options.Specifications = false;  // drawn below, over the fitted curve
  TChart c = HistogramChart(h, in, labels);
  if (std::string summary = IndexSummary(r); !summary.empty()) c.Foot.push_back(std::move(summary));
  if (h.n > 0) {
    if (o.Histogram.ProcessLimits)
      // The axis reaches the limits in whole intervals, so that it still ends on an
      // interval's bound and its ticks stay on the midpoints.
      for (const auto& [x, mark] : LimitMarks(r)) {
        if (!Finite(x)) continue;
        // For example, with Max 20, interval 2 and a limit at 23.1, the axis grows by
        // ceil(3.1/2)·2 = 4, to 24.
        if (x > c.Bottom.Max) c.Bottom.Max += std::ceil((x - c.Bottom.Max) / h.g) * h.g;
        if (x < c.Bottom.Min) c.Bottom.Min -= std::ceil((c.Bottom.Min - x) / h.g) * h.g;
      }
    if (r.FitUsable) {
      // The fitted density as expected counts per interval.
      auto& curve = c.Add(TSeriesKind::Line, r.Fit.Name());
      curve.Palette = {LimitColor};
      curve.Width = 2;
      // Density times n times interval width, times h.Scale, gives expected counts per bar. For
      // example, n 100, width 0.5 and density 0.4 give 20 when Scale is 1.
      const double scale = h.n * h.g * h.Scale;
      // The curve is sampled at 201 evenly spaced points across the final axis range, after any
      // widening for the limits.
      const int points = 201;
      for (int i = 0; i < points; ++i) {
        const double x = c.Bottom.Min + (c.Bottom.Max - c.Bottom.Min) * i / (points - 1);
        const double y = DistDensity(r.Fit, x) * scale;
        curve.X.push_back(x);
        curve.Y.push_back(Finite(y) ? y : NAN);
      }
    }
    if (o.Histogram.Specifications)
      AddLimitLines(c, "Specifications", SpecMarks(r.Spec), LimitColor);
    if (o.Histogram.ProcessLimits)
      AddLimitLines(c, "Process Limits", LimitMarks(r), {ChartBlack, ChartBlack});
  }
  // The caller gets the computed histogram only when it passes a place for it.
  if (out) *out = std::move(h);
  return c;
}

TChart CapabilityProbabilityPlot(const TCapabilityResult& r, const TCapabilityChartOptions& o) {
  TChart c;
  c.BlackWhite = o.BlackWhite;
  c.Title = Titles(r, o, "Probability Plot");
  if (!o.Foot.empty()) c.Foot = {o.Foot};
  c.Bottom.Title = r.MeasureName;
  c.Bottom.Format = "#,##0.#########";
  // A linear plot needs a usable fit; otherwise it falls back to the proportion scale.
  const bool linear = o.LinearPlot && r.FitUsable;
  TChartAxis& left = c.Panels[0].Left;
  left.Title = linear ? "Predicted " + r.MeasureName : "Proportion";
  const int n = r.n;
  if (n == 0) return c;
  auto& pts = c.Add(TSeriesKind::Points, "Values");
  pts.Palette = {{ChartBlue, ChartBlack}};
  for (int i = 1; i <= n; ++i) {
    // The median-rank plotting positions (i − 0.3)/(n + 0.4); for example, n = 5 and i = 1 give
    // 0.7/5.4 ≈ 0.130.
    const double p = (i - 0.3) / (n + 0.4);
    const double y = linear ? DistQuantile(r.Fit, p) : p;
    pts.X.push_back(r.Sorted[static_cast<std::size_t>(i - 1)]);
    pts.Y.push_back(Finite(y) ? y : NAN);
  }
  // The range of what is drawn: the values, the fitted curve out to its process limits, and
  // the limit lines shown.
  const TSpecLimits& sp = r.Spec;
  // A fitted curve is drawn only from a usable fit over a sample that has spread.
  const bool curve = r.FitUsable && r.Stats.StdDev > 0;
  double lo = r.Stats.Low, hi = r.Stats.High;
  auto widen = [&](double x) {
    if (!Finite(x)) return;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  };
  if (curve) {
    widen(r.Fit.LPL);
    widen(r.Fit.UPL);
  }
  // The spec limits set the range when a curve is drawn, even if their lines are hidden, so that
  // the curve reaches them.
  if (curve || o.Histogram.Specifications) {
    if (sp.HasLSL) widen(sp.LSL);
    if (sp.HasUSL) widen(sp.USL);
  }
  if (o.Histogram.Specifications && sp.HasTarget) widen(sp.Target);
  if (o.Histogram.ProcessLimits)
    for (const auto& [x, mark] : LimitMarks(r)) widen(x);
  if (curve) {
    auto& line = c.Add(TSeriesKind::Line, r.Fit.Name());
    line.Palette = {LimitColor};
    line.Width = 2;
    // Predicted quantiles are on the measure's scale, so the fitted model is the line y = x across
    // the range.
    if (linear) {
      line.X = {lo, hi};
      line.Y = {lo, hi};
    } else {
      // The fitted CDF is sampled at 1001 points across the widened range.
      for (int i = 0; i <= 1000; ++i) {
        const double x = lo + (hi - lo) * i / 1000;
        line.X.push_back(x);
        line.Y.push_back(DistCDF(r.Fit, x));
      }
    }
  }
  // Both axes over that range and a twentieth of it beyond (the predicted values of a
  // linear plot are on the measure's scale); a proportion runs 0 to 1, with room above for
  // the limits' tags.
  const double margin = hi > lo ? (hi - lo) / 20 : std::max(std::fabs(hi) / 20, 1.0);
  c.Bottom.Automatic = false;
  c.Bottom.Min = lo - margin;
  c.Bottom.Max = hi + margin;
  left.Automatic = false;
  if (linear) {
    double ylo = lo, yhi = hi;
    for (double y : pts.Y)
      if (Finite(y)) {
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
      }
    left.Min = ylo - margin;
    left.Max = yhi + margin;
  } else {
    left.Min = 0;
    // The top 0.1 above a proportion of 1 leaves room for the limit tags.
    left.Max = 1.1;
  }
  if (o.Histogram.Specifications) AddLimitLines(c, "Specifications", SpecMarks(sp), LimitColor);
  if (o.Histogram.ProcessLimits)
    AddLimitLines(c, "Process Limits", LimitMarks(r), {ChartBlack, ChartBlack});
  auto& top = c.Add(TSeriesKind::TopText, "n");
  // The "n=" tag sits above the sample's highest value.
  top.X = {r.Stats.High};
  top.Labels = {"n=" + std::to_string(n)};
  return c;
}

// ---------------------------------------------------------------- report

void WriteCapabilityReport(const TCapabilityResult& r) {
  // Writes the label as the title, then each grid row as tab-separated cells (the third only when
  // present), with a separator row written as an empty line, then the warnings and a blank line.
  TitleStyle(10);
  WriteLine(r.Label);
  BodyStyle(10);
  for (const auto& g : r.Grid) {
    std::string line = g.Label + "\t" + g.Value;
    if (!g.Extra.empty()) line += "\t" + g.Extra;
    WriteLine(line == "\t" ? std::string() : line);
  }
  for (const auto& w : r.Warnings) WriteLine(w);
  WriteBlankLine();
}

}  // namespace sorvel

// ---------------------------------------------------------------- options

namespace sorvel {

std::vector<TChoice> DistributionChoices() {
  // A distribution's code is its position in DistributionItems, the same code that
  // DistributionItem and FitDistributionSorted receive.
  std::vector<TChoice> out;
  const auto items = DistributionItems();
  for (int code = 0; code < static_cast<int>(items.size()); ++code)
    out.push_back({ItemShape(items[static_cast<std::size_t>(code)]),
                   items[static_cast<std::size_t>(code)], code});
  return out;
}

namespace {

std::vector<TChoice> FixedTypeChoices() {
  // A fixed type's value is its position in FixedDistItems.
  std::vector<TChoice> out;
  const auto items = FixedDistItems();
  for (int k = 0; k < static_cast<int>(items.size()); ++k)
    out.push_back(
        {ItemShape(items[static_cast<std::size_t>(k)]), items[static_cast<std::size_t>(k)], k});
  return out;
}

}  // namespace

std::vector<TOptionSpec> CapabilityAnalysisOptions() {
  using M = TMeasuresRepresent;
  using G = TGroupsRepresent;
  // The "no-" flags are turned into positive switches by CapabilityOptionsFrom; the Conf refusal
  // text matches the check made there.
  std::vector<TOptionSpec> o;
  o.push_back(ColumnsOption("measures", "Measures", "the measured columns"));
  o.push_back(ColumnsOption("groups-streams", "Groups/Streams", "the group or stream columns"));
  o.push_back(ColumnOption("sample-variable", "Sample Variable",
                           "equal values form the subgroups of the potential sigma"));
  o.push_back(ColumnOption("set-variable", "Set Variable",
                           "equal values form sets (phases) the --set option chooses from"));
  o.push_back(
      ChoiceOption("multiple-measures-represent", "Multiple Measures Represent:",
                   "different-variables-in-columns", "what two or more measures stand for",
                   {ChoiceOf(M::DifferentVariables, "different-variables-in-columns",
                             "Different Variables in Columns"),
                    ChoiceOf(M::SubgroupsInRows, "subgroups-in-rows", "Subgroups in Rows"),
                    ChoiceOf(M::ProcessStreams, "process-streams", "Process Streams"),
                    ChoiceOf(M::RepeatedMeasures, "repeated-measures", "Repeated Measures")}));
  o.push_back(ChoiceOption("groups-represent", "Groups Represent:", "analysis-groups",
                           "what the group columns stand for",
                           {ChoiceOf(G::AnalysisGroups, "analysis-groups", "Analysis Groups"),
                            ChoiceOf(G::ProcessStreams, "process-streams", "Process Streams")}));
  o.push_back(ChoiceOption("mode", "Mode", "capability",
                           "capability (Cp, Cpk, Cpm) or performance (Pp, Ppk, Ppm)",
                           {ChoiceOf(TCapabilityMode::Capability, "capability", "Capability"),
                            ChoiceOf(TCapabilityMode::Performance, "performance", "Performance")}));
  o.push_back(ChoiceOption("distribution", "Distribution", "normal",
                           "the model fitted (capability mode)", DistributionChoices()));
  o.push_back(FlagOption("no-stats", "Stats", "leave out the descriptive statistics"));
  o.push_back(FlagOption("no-parameters", "Parameters", "leave out the fitted parameters"));
  o.push_back(FlagOption("no-fit", "Fit", "leave out the fit measure and tests"));
  o.push_back(
      FlagOption("no-capability", "Capability", "leave out the capability or performance rows"));
  o.push_back(FlagOption("interpolate", "Interpolate", "the median by interpolation"));
  o.push_back(TextOption("select", "Select", "",
                         "the selection list's item: its number (1 the first), its name or all"));
  o.push_back(TextOption("set", "Set", "all",
                         "the set variable's set analysed: all, its value or its text"));
  o.push_back(ChoiceOption("fixed-distribution-type", "Distribution Type:", "none",
                           "fixed distribution parameters of this type", FixedTypeChoices()));
  o.push_back(TextOption("fixed-parameters", "Fixed Parameters", "",
                         "the fixed parameters' fields, commas between"));
  o.push_back(ChoiceOption(
      "page", "Page", "histogram", "the chart drawn",
      {ChoiceOf(TCapabilityPage::Histogram, "histogram", "Histogram"),
       ChoiceOf(TCapabilityPage::ProbabilityPlot, "probability-plot", "Probability Plot")}));
  o.push_back(FlagOption("linear-plot", "Linear Plot",
                         "the probability plot against the fitted quantiles"));
  o.push_back(TextOption("interval-size", "Interval Size", "",
                         "the histogram's interval size (empty: automatic)"));
  o.push_back(TextOption("first-midpoint", "First Midpoint", "",
                         "the histogram's first midpoint (empty: automatic)"));
  o.push_back(FlagOption("constant-x-axis", "Constant X Axis", "one x range for every set"));
  o.push_back(
      FlagOption("relative-frequencies", "Relative Frequencies", "bar heights as fractions of n"));
  o.push_back(FlagOption("display-process-limits", "Display Process Limits",
                         "the mean, LPL and UPL lines"));
  o.push_back(FlagOption("no-display-specifications", "Display Specifications",
                         "leave out the LSL, Target and USL lines"));
  o.push_back(FlagOption("add-file-modifications-to-chart", "Add File Modifications to Chart",
                         "the data rules in force as the chart's foot"));
  o.push_back(FlagOption("confidence-intervals", "Confidence Intervals",
                         "CI rows under the normal model's indices"));
  o.push_back(NumberOption("conf", "Conf", "95", "the intervals' confidence level in percent")
                  .WithRefusal("Conf must be > 0 and < 100!"));
  o.push_back(FlagOption("black-white", "Black & White", "draw in black and white"));
  o.push_back(WholeOption("decimals", "Decimals", "4", 1, 9, "decimals of the values"));
  return o;
}

bool CapabilityOptionsFrom(const TOptionValues& o, TCapabilitySetup& setup, TCapabilityRequest& rq,
                           TCapabilityChartOptions& chart, std::string& selection,
                           std::string& error) {
  setup.Measures = o.Columns("measures");
  setup.Groups = o.Columns("groups-streams");
  setup.SampleVariable = o.Column("sample-variable");
  setup.SetVariable = o.Column("set-variable");
  setup.MeasuresRepresent = o.Choice<TMeasuresRepresent>("multiple-measures-represent");
  setup.GroupsRepresent = o.Choice<TGroupsRepresent>("groups-represent");
  // Without measures nothing else is read, and the error is returned at once.
  if (setup.Measures.empty()) {
    error = NoMeasuresMessage;
    return false;
  }
  rq.Mode = o.Choice<TCapabilityMode>("mode");
  rq.Distribution = o.Choice<int>("distribution");
  rq.Stats = !o.Flag("no-stats");
  rq.Parameters = !o.Flag("no-parameters");
  rq.Fit = !o.Flag("no-fit");
  rq.Indices = !o.Flag("no-capability");
  rq.Interpolate = o.Flag("interpolate");
  rq.ConfidenceIntervals = o.Flag("confidence-intervals");
  const double conf = o.Number("conf");
  if (!(conf > 0 && conf < 100)) {
    error = "Conf must be > 0 and < 100!";
    return false;
  }
  // A percentage such as 95 is stored as 0.95.
  rq.Conf = conf / 100;
  rq.Decimals = o.Decimals();
  rq.Fixed.Type = o.Choice<TFixedDistType>("fixed-distribution-type");
  if (rq.Fixed.Active()) {
    const std::string& text = o.Text("fixed-parameters");
    const std::size_t fields = FixedDistFieldLabels(rq.Fixed.Type).size();
    std::size_t k = 0, from = 0;
    // Splits the text at commas into numbers, up to the capacity of Values; each item must read as
    // a plain number. For example, "0.5,2" for a two-field type gives Values 0.5 and 2 and k = 2.
    // Any other count of fields is refused.
    while (from <= text.size() && k < rq.Fixed.Values.size()) {
      const std::size_t comma = std::min(text.find(',', from), text.size());
      const std::string item = text.substr(from, comma - from);
      double x = 0;
      if (!ReadPlainNumber(item, x)) {
        error = "'" + item + "' is not a valid number!";
        return false;
      }
      rq.Fixed.Values[k++] = x;
      from = comma + 1;
    }
    if (k != fields) {
      error = "Give " + std::to_string(fields) + " fixed parameters!";
      return false;
    }
    error = CheckFixedDistParams(rq.Fixed);
    if (!error.empty()) return false;
    // The fixed parameters choose their model unless the one asked for is of their family.
    if (!FixedAppliesTo(rq.Fixed, rq.Distribution)) rq.Distribution = FixedDistModelCode(rq.Fixed);
  }
  chart.Page = o.Choice<TCapabilityPage>("page");
  chart.LinearPlot = o.Flag("linear-plot");
  THistogramOptions& h = chart.Histogram;
  h.IntervalSizeText = o.Text("interval-size");
  h.IntervalSizeOn = !h.IntervalSizeText.empty();
  h.FirstMidpointText = o.Text("first-midpoint");
  h.FirstMidpointOn = !h.FirstMidpointText.empty();
  // Only checks that the texts are numbers; the histogram options keep them as text.
  for (const auto* text : {&h.IntervalSizeText, &h.FirstMidpointText}) {
    double x = 0;
    if (!text->empty() && !ReadPlainNumber(*text, x)) {
      error = "'" + *text + "' is not a valid number!";
      return false;
    }
  }
  h.ConstantXAxis = o.Flag("constant-x-axis");
  h.RelativeFrequencies = o.Flag("relative-frequencies");
  h.ProcessLimits = o.Flag("display-process-limits");
  h.Specifications = !o.Flag("no-display-specifications");
  h.FileModifications = o.Flag("add-file-modifications-to-chart");
  chart.BlackWhite = o.Flag("black-white");
  selection = o.Text("select");
  return true;
}

namespace {

// A run of the command: the loaded sample, the request and the items --select picked.
struct TCapabilityRun {
  TCapabilityData Data;
  TCapabilityRequest Request;
  TCapabilityChartOptions Chart;
  // The item numbers that ResolveSelection picked, counted as in SelectionList, so with two or
  // more sets 0 is "(All)".
  std::vector<int> Picked;
  // A non-empty Refusal ends the run with that message; TransformError carries what the data rules
  // reported.
  std::string Refusal, TransformError;
};

// The items picked, computed. A model asked for and not fitted leaves the estimates
// unanswered: the report stands, and the first such failure is the run's refusal (exit 1)
// instead of a note.
struct TCapabilityRunResult {
  std::vector<TCapabilityResult> Items;
  // Every warning except the one promoted to ReportError.
  std::vector<std::string> Warnings;
  std::string ReportError;
};

TCapabilityRun CapabilityRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TCapabilityRun run;
  TCapabilitySetup setup;
  std::string selection;
  if (!CapabilityOptionsFrom(o, setup, run.Request, run.Chart, selection, run.Refusal)) return run;
  const std::string& setText = o.Text("set");
  int set = 0;
  if (setup.SetVariable > 0) {
    // A first load over all sets finds the set's number; its sets come in the same code order as
    // in the load below, so the number fits both.
    set = FindCapabilitySet(LoadCapabilityData(*data, rules, setup), setText);
    if (set < 0) run.Refusal = "'" + setText + "' is not a set of the set variable!";
  } else if (FindCapabilitySet({}, setText) != 0) {
    run.Refusal = "--set needs a set variable!";
  }
  if (!run.Refusal.empty()) return run;
  run.Data = LoadCapabilityData(*data, rules, setup, set);
  if (run.Data.Sets.empty()) {
    run.Refusal = "There is no data to analyse!";
    // The transform error is kept even on refusal, since it may explain why no data remained.
    run.TransformError = run.Data.TransformError;
    return run;
  }
  if (!ResolveSelection(selection, run.Data.SelectionList(), run.Picked, run.Refusal)) return run;
  run.TransformError = run.Data.TransformError;
  // The chart's foot is either the data rules' modification line or the process-if line.
  run.Chart.Foot =
      run.Chart.Histogram.FileModifications ? ReportSource().ModificationLine : ProcessIfFootLine();
  return run;
}

TCapabilityRunResult ComputeCapabilityRun(const TCapabilityRun& run) {
  TCapabilityRunResult res;
  TCapabilityRequest rq = run.Request;
  // The same request is reused and only Item changes, so every picked item is computed with the
  // same options.
  for (int item : run.Picked) {
    rq.Item = item;
    res.Items.push_back(ComputeCapability(run.Data, rq));
    const TCapabilityResult& r = res.Items.back();
    const bool failed = r.Fit.Failed();
    // Only the first failed-fit message of the run becomes ReportError; later failures and all
    // other warnings are collected as warnings. Each result still keeps its own copy, which its
    // report prints.
    for (const std::string& w : r.Warnings)
      if (failed && res.ReportError.empty() && w == r.Fit.Message)
        res.ReportError = w;
      else
        res.Warnings.push_back(w);
  }
  return res;
}

void WriteCapabilityRun(const TCapabilityRun&, const TCapabilityRunResult& res) {
  // One report block per picked item, in picking order.
  for (const TCapabilityResult& r : res.Items) WriteCapabilityReport(r);
}

// The first item picked is drawn.
std::optional<TChart> CapabilityRunChart(const TCapabilityRun& run,
                                         const TCapabilityRunResult& res) {
  // Only the first picked item is drawn; with no items there is no chart.
  if (res.Items.empty()) return std::nullopt;
  const TCapabilityResult& r = res.Items.front();
  return run.Chart.Page == TCapabilityPage::Histogram ? CapabilityHistogram(r, run.Chart)
                                                      : CapabilityProbabilityPlot(r, run.Chart);
}

}  // namespace

TAnalysis CapabilityAnalysis() {
  TAnalysis a;
  a.Name = CapabilityAnalysisCommand;
  a.Summary =
      "Capability or performance of measured columns: statistics, a fitted distribution, "
      "observed and estimated fractions out of specification, Cp, Cpk, Cpm (Pp, Ppk, Ppm) "
      "with a variance breakdown, a histogram and a probability plot.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Options = CapabilityAnalysisOptions();
  // The four stages share two objects: TCapabilityRun is built by the first and read by the
  // others, and TCapabilityRunResult is made by the second and read by the last two.
  a.Run = Road(CapabilityRunFrom, ComputeCapabilityRun, WriteCapabilityRun, CapabilityRunChart);
  return a;
}

}  // namespace sorvel
