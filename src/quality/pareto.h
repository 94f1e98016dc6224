// The Pareto chart: counts by category sorted from the largest, with the cumulative
// percentage on a second axis, the small categories gathered into "Other", and the counts
// split by a second column as stacked bars.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* ParetoChartCommand = "pareto-chart";

struct TParetoInputs {
  // The categories in their tie order (numbers by value, texts as texts), and per row the
  // index of its category among them.
  std::vector<std::string> Categories;
  std::vector<int> Category;
  // Per row: its count (empty: every row counts 1). Rows without a count are left out
  // before this.
  std::vector<double> Counts;
  // The second column's levels in order, and per row its level (both empty: no split).
  std::vector<std::string> Levels;
  std::vector<int> Level;
  // Categories holding less than this percentage of the total are shown as one "Other"
  // bar, last (0: none).
  double OtherPercent = 0;
};

struct TParetoBar {
  std::string Name;
  double Count = 0;
  std::vector<double> ByLevel;  // per level of the second column (empty without one)
  double Percent = 0, CumPercent = 0;
  int Members = 1;  // categories in it ("Other" may hold several)
  bool Other = false;
};

struct TParetoResult {
  std::string Error;
  std::vector<TParetoBar> Bars;  // largest first, "Other" last
  double Total = 0;
  bool WholeCounts = true;  // every count a whole number
};

TParetoResult ComputePareto(const TParetoInputs& in);

void WriteParetoReport(const TParetoInputs& in, const TParetoResult& r, int decimals,
                       const std::vector<std::string>& about = {});

// Bars (stacked by level when split) on a count axis reaching the total, and the
// cumulative percentage as a line on a 0-100 axis at the right.
TChart ParetoChart(const TParetoInputs& in, const TParetoResult& r, const std::string& column,
                   const std::string& byColumn);

struct TParetoOptions {
  TParetoInputs Inputs;
  std::vector<std::string> About;
  std::string Column, ByColumn;
  int Decimals = 2;
  std::string Refusal;
};
TParetoOptions ParetoInputsFrom(const TOptionValues& o, const TDataList* data,
                                const TDataRules& rules);

TAnalysis ParetoChartAnalysis();

}  // namespace sorvel
