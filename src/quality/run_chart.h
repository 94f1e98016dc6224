// The run chart: values (or subgroup means or medians) in time order around their median,
// without control limits, and the runs analysis that asks whether the order holds a
// signal: the runs about the median and the runs up or down with their normal
// approximations (clustering, mixtures, trends, oscillation), and the two rules of long
// runs and few crossings (Anhøj 2014/2015).
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* RunChartCommand = "run-chart";

enum class TRunChartPlot { Means = 0, Medians = 1 };

struct TRunChartInputs {
  std::vector<double> Values;  // in time order, missing values already left out
  int SubgroupSize = 1;        // consecutive values pooled into one point
  TRunChartPlot Plot = TRunChartPlot::Means;
  // Per value (may be empty): the bottom axis's label of the point the value starts.
  std::vector<std::string> Labels;
  double Alpha = 0.05;  // the p-values' stars
};

inline constexpr double RunUndefined = std::numeric_limits<double>::quiet_NaN();

struct TRunChartResult {
  std::string Error;
  std::vector<double> Points;  // the plotted statistic, one per subgroup
  double Median = 0;
  int Above = 0, Below = 0, OnMedian = 0;  // points off and on the median
  int Useful() const { return Above + Below; }

  // Runs about the median: points on the median neither start nor break a run.
  int Runs = 0, LongestRun = 0;
  std::size_t LongestRunFirst = 0, LongestRunLast = 0;  // points of the first longest run
  // Wald-Wolfowitz's mean and standard deviation of the number of runs given the counts
  // above and below; undefined without points on both sides.
  double ExpectedRuns = RunUndefined, RunsSd = RunUndefined;
  double ClusteringP = RunUndefined, MixturesP = RunUndefined;  // fewer / more runs

  // Runs up or down over the non-zero steps between points (equal neighbours are passed
  // over); a run's length counts its steps. Expected (2m - 1)/3, variance (16m - 29)/90
  // for m points; undefined below three points in a direction's sequence.
  int RunsUpDown = 0, LongestUpDown = 0;
  double ExpectedUpDown = RunUndefined, UpDownSd = RunUndefined;
  double TrendsP = RunUndefined, OscillationP = RunUndefined;

  // The two rules: a run longer than round(log2(n) + 3) points, or fewer crossings of the
  // median than the 5 % quantile of Binomial(n - 1, 1/2), n the useful points.
  int Crossings = 0;
  int LongestRunLimit = 0, CrossingsLimit = 0;
  bool LongRunSignal = false, FewCrossingsSignal = false;
};

TRunChartResult ComputeRunChart(const TRunChartInputs& in);

// The smallest k with P(X <= k) >= p, X ~ Binomial(n, 1/2) (R's qbinom(p, n, 0.5)); n >= 0.
int HalfBinomialQuantile(double p, int n);

void WriteRunChartReport(const TRunChartInputs& in, const TRunChartResult& r, int decimals,
                         const std::vector<std::string>& about = {});

// The points joined in order, the median line tagged with its value, the points of an
// unusually long run in red, a subgroup's values beside its mean or median.
TChart RunChartChart(const TRunChartInputs& in, const TRunChartResult& r, int decimals,
                     const std::string& column);

struct TRunChartOptions {
  TRunChartInputs Inputs;
  std::vector<std::string> About;
  std::string Column;
  int Decimals = 4;
  std::string Refusal, TransformError;
};
TRunChartOptions RunChartInputsFrom(const TOptionValues& o, const TDataList* data,
                                    const TDataRules& rules);

TAnalysis RunChartAnalysis();

}  // namespace sorvel
