/*
 * Computes a statistics record for each loaded set of the chosen columns, either whole or split by
 * the levels of a grouping column, and renders the records as tab-separated text. Describe loads
 * every set through a lambda that shares one copy of the rules, so once a transformation fails,
 * later sets load untransformed. Each set then goes through DescribeLoaded, which adds moving
 * ranges taken in case order and, for code 'I', the interval limits. DescribeText writes one block
 * per set.
 */
#include "explore/describe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/data_state.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "numerics/intervals.h"

namespace sorvel {

namespace {

TDescribedSet DescribeLoaded(std::vector<double> values, char code, double confidence) {
  TDescribedSet set;
  // caseOrder is a copy kept in load order for the moving ranges, because `values` is sorted by
  // the time the mode is taken.
  std::vector<double> caseOrder = values;
  TStatsEngine mr(caseOrder);
  mr.MovingRangeSigma();
  TStatsEngine e(values);
  TConfI c;
  c.SetConf(confidence);
  e.StatsByCode(code, &c);
  e.InterpolatedMedian();
  e.FindResolution();
  e.Stats.AvgMovingRange = mr.Stats.AvgMovingRange;
  e.Stats.StdDevMR = mr.Stats.StdDevMR;
  e.Stats.MedianMovingRange = mr.Stats.MedianMovingRange;
  e.Stats.StdDevMMR = mr.Stats.StdDevMMR;
  // Mode and DistinctCount last: the mode of all-distinct values is the first value of
  // the array, which is sorted by now, as every caller after BasicStats sees it.
  e.DistinctAndMode();
  set.Stats = e.Stats;
  // Only code 'I' copies the interval limits that StatsByCode received through c.
  if (code == 'I') {
    set.HaveIntervals = true;
    set.MeanLower = c.m1;
    set.MeanUpper = c.m2;
    set.StdDevLower = c.s1;
    set.StdDevUpper = c.s2;
  }
  return set;
}

TDescribedSet Named(TDescribedSet set, std::string variable, std::string group) {
  set.Variable = std::move(variable);
  set.Group = std::move(group);
  return set;
}

}  // namespace

TDescribeResult Describe(TDataList& data, const TDataRules& runRules,
                         const std::vector<int>& columns, int byColumn, char code,
                         double confidence) {
  TDescribeResult res;
  if (data.DataChanged) data.UpdateData();
  TDataRules rules = runRules;
  // A transformation error is kept once; the sets after it load untransformed too.
  auto load = [&](const TLoadRequest& request) {
    TLoad loaded = LoadSets(data, rules, request);
    if (!loaded.TransformError.empty()) {
      res.TransformError = loaded.TransformError;
      rules.Transform.no = TransformNone;
    }
    return loaded;
  };
  for (int c : columns) {
    // A single text column ends the whole run with an error and no sets.
    if (data.StringVar[c]) {
      res.Error = "Column " + data.ColumnName(c) + " holds text, not numbers!";
      res.Sets.clear();
      return res;
    }
    if (byColumn == 0) {
      TLoad loaded = load(ColumnRequest(c));
      std::vector<double> values;
      // An empty load is still described, as an empty set.
      if (!loaded.Sets.empty()) values = std::move(loaded.Sets[0].Values);
      res.Sets.push_back(
          Named(DescribeLoaded(std::move(values), code, confidence), data.ColumnName(c), ""));
      continue;
    }
    // A grouping column without levels adds no sets for this column.
    if (!data.Highlow[byColumn]) continue;  // no levels: no sets
    TLoadRequest request;
    TRunInfo& ri = request.Run;
    ri.ColRefRun = LoadMeasureByLevel;
    ri.measure = c;
    ri.index = byColumn;
    // Levels span floor(low) to ceil(high), clamped into the 32-bit range: low 2.5 and high 7.2
    // give levels 2 to 8.
    ri.Afirst =
        static_cast<std::int32_t>(std::max(std::floor(data.ColumnLow[byColumn]), -2147483647.0));
    ri.Alast =
        static_cast<std::int32_t>(std::min(std::ceil(data.ColumnHigh[byColumn]), 2147483646.0));
    TLoad loaded = load(request);
    for (TLoadedSet& set : loaded.Sets)
      res.Sets.push_back(Named(DescribeLoaded(std::move(set.Values), code, confidence),
                               data.ColumnName(c), set.Name));
  }
  return res;
}

std::string DescribeText(const TDescribeResult& result) {
  std::string out;
  bool first = true;
  for (const auto& set : result.Sets) {
    // A newline before every set except the first leaves one blank line between blocks.
    if (!first) out += '\n';
    first = false;
    out += "Variable\t" + set.Variable + '\n';
    if (!set.Group.empty()) out += "Group\t" + set.Group + '\n';
    for (const auto& f : StatsRecordFields())
      out += std::string(f.Name) + '\t' + FormatGeneral(StatsFieldValue(set.Stats, f), 17) + '\n';
    if (set.HaveIntervals)
      for (const auto& [name, value] :
           {std::pair{"MeanLower", set.MeanLower}, std::pair{"MeanUpper", set.MeanUpper},
            std::pair{"StdDevLower", set.StdDevLower}, std::pair{"StdDevUpper", set.StdDevUpper}})
        out += std::string(name) + '\t' + FormatGeneral(value, 17) + '\n';
  }
  return out;
}

}  // namespace sorvel
