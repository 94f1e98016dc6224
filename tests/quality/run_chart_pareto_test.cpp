/*
 * Checks the run chart and the Pareto analysis. ComputeRunChart counts points above, below and on
 * the median, runs and crossings about it, runs up and down, their p values and the signal limits;
 * these are compared with an R runs analysis on the Nile and lh data sets, alone and in subgroups
 * of 4, and the median and run counts are shown to survive scaling and reversal.
 * HalfBinomialQuantile is checked against R's qbinom. ComputePareto sums counts by category,
 * orders them and folds small ones into "Other"; Warpbreaks supplies R's warpbreaks totals.
 * RunChartChart and ParetoChart turn the results into a TChart whose series the tests pick out by
 * role and kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "quality/pareto.h"
#include "quality/run_chart.h"

using namespace sorvel;

namespace {

// R's data sets Nile (annual flow, 1871-1970) and lh (luteinizing hormone, 48 samples).
const std::vector<double> kNile = {
    1120, 1160, 963, 1210, 1160, 1160, 813,  1230, 1370, 1140, 995,  935,  1110, 994,  1020,
    960,  1180, 799, 958,  1140, 1100, 1210, 1150, 1250, 1260, 1220, 1030, 1100, 774,  840,
    874,  694,  940, 833,  701,  916,  692,  1020, 1050, 969,  831,  726,  456,  824,  702,
    1120, 1100, 832, 764,  821,  768,  845,  864,  862,  698,  845,  744,  796,  1040, 759,
    781,  865,  845, 944,  984,  897,  822,  1010, 771,  676,  649,  846,  812,  742,  801,
    1040, 860,  874, 848,  890,  744,  749,  838,  1050, 918,  986,  797,  923,  975,  815,
    1020, 906,  901, 1170, 912,  746,  919,  718,  714,  740};
const std::vector<double> kLh = {2.4, 2.4, 2.4, 2.2, 2.1, 1.5, 2.3, 2.3, 2.5, 2,   1.9, 1.7,
                                 2.2, 1.8, 3.2, 3.2, 2.7, 2.2, 2.2, 1.9, 1.9, 1.8, 2.7, 3,
                                 2.3, 2,   2,   2.9, 2.9, 2.7, 2.7, 2.3, 2.6, 2.4, 1.8, 1.7,
                                 1.5, 1.4, 2.1, 3.3, 3.5, 3.5, 3.1, 2.6, 2.1, 3.4, 3,   2.9};

// With a subgroup size of 1 each value is plotted; larger sizes plot each subgroup's mean or
// median, as Plot says.
TRunChartInputs Inputs(std::vector<double> values, int subgroup = 1,
                       TRunChartPlot plot = TRunChartPlot::Means) {
  TRunChartInputs in;
  in.Values = std::move(values);
  in.SubgroupSize = subgroup;
  in.Plot = plot;
  return in;
}

TEST(RunChart, AgreesWithR) {
  // tests/quality/r/run_chart.R (runs_analysis)
  struct TCase {
    const char* name;
    TRunChartInputs in;
    double median;
    int above, below, on, runs;
    double expected, clustering;
    int longest, runsUd;
    double expectedUd;
    int longestUd;
    double trends;
    int longestLimit, crossingsLimit;
  };
  // Each row gives, in field order, the median, counts above, below and on it, runs, expected runs
  // and so on. Nile: 100 values, median 893.5, 50 above and 50 below, so the expected runs are 2 *
  // 50 * 50 / 100 + 1 = 51. lh: 23 above and 21 below, 4 on the median, so 2 * 23 * 21 / 44 + 1 =
  // 22.9545.
  const TCase cases[] = {
      {"Nile", Inputs(kNile), 893.5, 50, 50, 0, 30, 51, 1.21408736623774e-05, 11, 67,
       65.6666666666667, 4, 0.625807946265647, 10, 41},
      {"lh", Inputs(kLh), 2.3, 23, 21, 4, 13, 22.9545454545455, 1.16973448595344e-03, 6, 17, 25, 5,
       8.05039636944591e-04, 8, 16},
      {"Nile means of 4", Inputs(kNile, 4), 906, 12, 12, 1, 10, 13, 0.105235627175328, 7, 15,
       16.3333333333333, 4, 0.255683989960204, 8, 8},
      {"Nile medians of 4", Inputs(kNile, 4, TRunChartPlot::Medians), 906.5, 12, 12, 1, 10, 13,
       0.105235627175328, 7, 16, 16.3333333333333, 2, 0.434795794812012, 8, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunChartResult r = ComputeRunChart(c.in);
    ASSERT_EQ(r.Error, "");
    EXPECT_NEAR(r.Median, c.median, 1e-12 * c.median);
    EXPECT_EQ(r.Above, c.above);
    EXPECT_EQ(r.Below, c.below);
    EXPECT_EQ(r.OnMedian, c.on);
    EXPECT_EQ(r.Runs, c.runs);
    // Crossings are checked as runs minus one in every case, e.g. 30 runs and 29 crossings for
    // Nile.
    EXPECT_EQ(r.Crossings, c.runs - 1);
    EXPECT_NEAR(r.ExpectedRuns, c.expected, 1e-12);
    EXPECT_NEAR(r.ClusteringP, c.clustering, 1e-12 * c.clustering + 1e-15);
    EXPECT_NEAR(r.MixturesP, 1 - c.clustering, 1e-12);
    EXPECT_EQ(r.LongestRun, c.longest);
    EXPECT_EQ(r.RunsUpDown, c.runsUd);
    EXPECT_NEAR(r.ExpectedUpDown, c.expectedUd, 1e-12);
    EXPECT_EQ(r.LongestUpDown, c.longestUd);
    EXPECT_NEAR(r.TrendsP, c.trends, 1e-12);
    EXPECT_EQ(r.LongestRunLimit, c.longestLimit);
    EXPECT_EQ(r.CrossingsLimit, c.crossingsLimit);
    // Nile signals both: its longest run of 11 exceeds the limit of 10, and 29 crossings fall
    // short of 41.
    EXPECT_EQ(r.LongRunSignal, c.longest > c.longestLimit);
    EXPECT_EQ(r.FewCrossingsSignal, c.runs - 1 < c.crossingsLimit);
  }
}

// HalfBinomialQuantile(p, n) matches qbinom(p, n, 0.5) for these n, and n = 0 also gives 0.
TEST(RunChart, HalfBinomialQuantileAgreesWithR) {
  // sapply(c(1, 2, 3, 10, 11, 30, 100, 1000, 99999), function(n) qbinom(0.05, n, 0.5))
  const int n[] = {1, 2, 3, 10, 11, 30, 100, 1000, 99999};
  const int q[] = {0, 0, 0, 2, 3, 11, 42, 474, 49739};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(HalfBinomialQuantile(0.05, n[i]), q[i]) << n[i];
  EXPECT_EQ(HalfBinomialQuantile(0.05, 0), 0);
}

TEST(RunChart, ScaleShiftAndReversedTimeKeepTheRuns) {
  const TRunChartResult base = ComputeRunChart(Inputs(kLh));
  std::vector<double> scaled, reversed(kLh.rbegin(), kLh.rend());
  // A positive scale and shift keep every point's side of the median; reversing time keeps the
  // counts of runs and their lengths.
  for (double x : kLh) scaled.push_back(1e6 * x + 1e9);
  for (const auto& values : {scaled, reversed}) {
    const TRunChartResult r = ComputeRunChart(Inputs(values));
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.OnMedian, base.OnMedian);  // ties with the median survive the scale
    EXPECT_EQ(r.Runs, base.Runs);
    EXPECT_EQ(r.LongestRun, base.LongestRun);
    EXPECT_EQ(r.RunsUpDown, base.RunsUpDown);
    EXPECT_NEAR(r.ClusteringP, base.ClusteringP, 1e-12);
  }
}

TEST(RunChart, MedianOfALongSeriesIsTheSortedOne) {
  // Long series take the median by classes: odd and even lengths, heavy ties, a tail far out.
  for (std::size_t n : {9999u, 10000u}) {
    std::vector<double> x(n);
    // At most 97 distinct values give heavy ties, and the one 1e12 at n / 3 is the tail far out;
    // both lengths run through the long-series median.
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>((i * 7919) % 97) / 8;
    x[n / 3] = 1e12;
    std::vector<double> sorted(x);
    std::sort(sorted.begin(), sorted.end());
    // The comparison is exact, so for even n the expected midpoint is computed as the lower middle
    // value plus half the gap to the upper one.
    const double expected =
        n % 2 ? sorted[n / 2] : sorted[n / 2 - 1] + (sorted[n / 2] - sorted[n / 2 - 1]) / 2;
    EXPECT_EQ(ComputeRunChart(Inputs(x)).Median, expected) << n;
  }
}

TEST(RunChart, DegenerateSeries) {
  // Too few points, and points that all sit on the median: nothing off it to count.
  EXPECT_NE(ComputeRunChart(Inputs({1, 2})).Error, "");
  EXPECT_NE(ComputeRunChart(Inputs({1, 2, 3, 4, 5}, 2)).Error, "");
  // 0.1 + 0.2 differs from 0.3 in its last bit, yet the test expects all four values to count as
  // on the median.
  const TRunChartResult flat = ComputeRunChart(Inputs({0.3, 0.1 + 0.2, 0.3, 0.3}));
  ASSERT_EQ(flat.Error, "");
  EXPECT_EQ(flat.OnMedian, 4);
  // With no point off the median there are no runs, the expected counts and p values are NaN, and
  // neither signal fires.
  EXPECT_EQ(flat.Runs, 0);
  EXPECT_TRUE(std::isnan(flat.ExpectedRuns));
  EXPECT_TRUE(std::isnan(flat.ClusteringP));
  EXPECT_TRUE(std::isnan(flat.ExpectedUpDown));
  EXPECT_FALSE(flat.LongRunSignal || flat.FewCrossingsSignal);
  // All above but one: the runs test has no variance to speak of.
  const TRunChartResult one = ComputeRunChart(Inputs({1, 5, 5, 5, 5}));
  EXPECT_EQ(one.Below, 1);
  EXPECT_EQ(one.Above, 0);
  EXPECT_TRUE(std::isnan(one.ClusteringP));
}

TEST(RunChart, ChartMarksTheLongRunAndTheMedian) {
  const TRunChartInputs in = Inputs(kNile);
  const TRunChartResult r = ComputeRunChart(in);
  ASSERT_TRUE(r.LongRunSignal);
  const TChart c = RunChartChart(in, r, 1, "Flow");
  const auto role = [&](TSeriesRole want, TSeriesKind kind) {
    return std::find_if(c.Series.begin(), c.Series.end(),
                        [&](const TChartSeries& s) { return s.Role == want && s.Kind == kind; });
  };
  const auto points = role(TSeriesRole::Statistic, TSeriesKind::Points);
  ASSERT_NE(points, c.Series.end());
  int red = 0;
  // Points in red are counted; the test expects exactly the points of the longest run, 11 for
  // Nile, to be coloured red.
  for (std::size_t i = 0; i < points->Count(); ++i) red += points->PointColor(i).Color == ChartRed;
  EXPECT_EQ(red, r.LongestRun);
  const auto median = role(TSeriesRole::Centre, TSeriesKind::Lines);
  ASSERT_NE(median, c.Series.end());
  EXPECT_EQ(median->Y[0], 893.5);
  ASSERT_EQ(c.Tags.size(), 1u);
  EXPECT_EQ(c.Tags[0].Text, "Median = 893.5");
}

// warpbreaks: breaks by tension (L, M, H; ties ordered as texts) and wool (A, B).
TParetoInputs Warpbreaks(double otherPercent = 0, bool byWool = false) {
  // The categories are in text order, so index 0 is H, 1 is L and 2 is M; the rows below use these
  // indices.
  TParetoInputs in;
  in.Categories = {"H", "L", "M"};
  in.Levels = byWool ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{};
  // xtabs(breaks ~ tension + wool, warpbreaks), one row per cell
  const int tension[] = {1, 1, 2, 2, 0, 0};
  const int wool[] = {0, 1, 0, 1, 0, 1};
  const double breaks[] = {401, 254, 216, 259, 221, 169};
  for (int i = 0; i < 6; ++i) {
    in.Category.push_back(tension[i]);
    in.Counts.push_back(breaks[i]);
    // Level is filled only when wool is asked for; otherwise it and Levels stay empty.
    if (byWool) in.Level.push_back(wool[i]);
  }
  in.OtherPercent = otherPercent;
  return in;
}

TEST(Pareto, AgreesWithR) {
  // s <- sort(tapply(breaks, tension, sum), decreasing = TRUE); 100 * cumsum(s) / sum(s)
  const TParetoResult r = ComputePareto(Warpbreaks(0, true));
  ASSERT_EQ(r.Error, "");
  ASSERT_EQ(r.Bars.size(), 3u);
  const char* names[] = {"L", "M", "H"};
  const double counts[] = {655, 475, 390};
  const double cum[] = {43.0921052631579, 74.3421052631579, 100};
  const double wool[3][2] = {{401, 254}, {216, 259}, {221, 169}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Bars[i].Name, names[i]);
    EXPECT_EQ(r.Bars[i].Count, counts[i]);
    EXPECT_NEAR(r.Bars[i].CumPercent, cum[i], 1e-12);
    EXPECT_EQ(r.Bars[i].ByLevel, (std::vector<double>{wool[i][0], wool[i][1]}));
  }
  EXPECT_EQ(r.Total, 1520);
  EXPECT_TRUE(r.WholeCounts);
}

TEST(Pareto, OtherTiesAndErrors) {
  // Below 30 %: H (25.7 %) alone becomes "Other", last.
  const TParetoResult other = ComputePareto(Warpbreaks(30));
  ASSERT_EQ(other.Bars.size(), 3u);
  EXPECT_TRUE(other.Bars[2].Other);
  EXPECT_EQ(other.Bars[2].Name, "Other");
  EXPECT_EQ(other.Bars[2].Members, 1);
  // Below 50 %: every category; the one bar closes the total.
  const TParetoResult all = ComputePareto(Warpbreaks(50));
  ASSERT_EQ(all.Bars.size(), 1u);
  EXPECT_EQ(all.Bars[0].Members, 3);
  EXPECT_EQ(all.Bars[0].CumPercent, 100);
  // Equal counts keep the categories' own order; a category never counted has no bar.
  TParetoInputs ties;
  ties.Categories = {"a", "b", "c", "d"};
  // With Counts empty the expected order b, d, a fits each entry counting as one: b and d twice
  // each, keeping their category order, a once, and c never.
  ties.Category = {3, 1, 3, 1, 0};
  const TParetoResult t = ComputePareto(ties);
  ASSERT_EQ(t.Bars.size(), 3u);
  EXPECT_EQ(t.Bars[0].Name, "b");
  EXPECT_EQ(t.Bars[1].Name, "d");
  EXPECT_EQ(t.Bars[2].Name, "a");
  // Negative counts and no counts at all are refused.
  TParetoInputs negative = Warpbreaks();
  negative.Counts[0] = -1;
  EXPECT_EQ(ComputePareto(negative).Error, "Counts must not be negative!");
  TParetoInputs zero = Warpbreaks();
  std::fill(zero.Counts.begin(), zero.Counts.end(), 0);
  EXPECT_EQ(ComputePareto(zero).Error, "There are no counts to chart!");
}

TEST(Pareto, ChartStacksLevelsUnderTheCumulativeLine) {
  const TParetoInputs in = Warpbreaks(0, true);
  const TParetoResult r = ComputePareto(in);
  // The left axis runs to the total of 1520 and the extra axis to 100 percent for the cumulative
  // line.
  const TChart c = ParetoChart(in, r, "tension", "wool");
  EXPECT_EQ(c.Panels[0].Left.Max, 1520);
  EXPECT_EQ(c.Panels[0].Extra.Max, 100);
  std::vector<const TChartSeries*> bands;
  for (const TChartSeries& s : c.Series)
    if (s.Kind == TSeriesKind::Bands) bands.push_back(&s);
  ASSERT_EQ(bands.size(), 2u);
  // B's band starts where A's ends, and tops each bar at its total.
  for (std::size_t i = 0; i < 3; ++i) {
    // The bands are stacked: wool B starts where A's band ends, and its top is the bar's total.
    EXPECT_EQ(bands[1]->Y[i], bands[0]->Y2[i]);
    EXPECT_EQ(bands[1]->Y2[i], r.Bars[i].Count);
  }
  ASSERT_EQ(c.Bottom.Labels.size(), 3u);
  EXPECT_EQ(c.Bottom.Labels[0].Text, "L");
  EXPECT_EQ(c.Legend.Entries.size(), 2u);
}

}  // namespace
