// The chart analysis report and point grid on point tables built by hand: findings per set
// and per run, capability sections by the specifications present, observed counts, the
// correlation and the one-way analysis (against R), and the grid's columns and shades.
#include "quality/chart_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "data/io/data_file.h"
#include "numerics/format.h"
#include "output/report_text.h"
#include "output/report_writer.h"

using namespace sorvel;

namespace {

// Short alias for the missing-value marker that fills unset rows and specification inputs.
constexpr double M = MissingValue;

// A chart of subgroups (their values in order) with a set number each: n, mean, range, s,
// set, the set's n-weighted grand mean; limits missing unless set by the test.
struct TChartFixture {
  // The point table the analysis reads; the constructor fills one column per subgroup, numbered 1
  // to Count.
  TVarPointTable Points;
  // In.Points holds the address of this fixture's Points, so a copied or moved fixture would still
  // read the original's table.
  TChartInfoInputs In;

  TChartFixture(const std::vector<std::vector<double>>& groups, std::vector<double> sets = {},
                int location = ChartMean, int dispersion = ChartRange) {
    TVarPointTable& t = Points;
    const int count = static_cast<int>(groups.size());
    // Without set numbers, every subgroup joins set 0, giving a single set.
    if (sets.empty()) sets.assign(groups.size(), 0);
    t.Table.Resize(count);
    t.Count = count;
    // FirstRow starts with a 0 at index 0 and then gains each point's own number, so FirstRow[p]
    // == p.
    t.FirstRow.assign(1, 0);
    for (int p = 1; p <= count; ++p) {
      const auto& g = groups[static_cast<std::size_t>(p - 1)];
      // Every chart row starts missing, so rows not written below, such as the limits, stay
      // missing until a test sets them.
      for (int r = 0; r < ChartRows; ++r) t.Table(r, p) = M;
      const double n = static_cast<double>(g.size());
      // Each group needs at least one value; an empty one would divide by zero here.
      const double mean = std::accumulate(g.begin(), g.end(), 0.0) / n;
      // On values scaled by the largest, so that far-out fixtures keep a finite s.
      double big = 0, ss = 0;
      // Scaling by the largest magnitude keeps the squares finite. For {1e300, 1.5e300} the
      // deviations are ±0.25e300, whose squares overflow a double, but scaled by 1.5e300 they are
      // ±1/6.
      for (double x : g) big = std::max(big, std::fabs(x));
      for (double x : g) ss += std::pow((x - mean) / big, 2);
      const auto [lo, hi] = std::minmax_element(g.begin(), g.end());
      t.Table(RowSize, p) = n;
      t.Table(RowMean, p) = mean;
      t.Table(RowLocation, p) = location == ChartNone ? M : mean;
      // One-value groups, as in the individuals fixtures {1}, {2}, {4}, get no range.
      t.Table(RowDispersion, p) = dispersion == ChartNone || n < 2 ? M : *hi - *lo;
      // A single value gives s = 0, and so does an all-zero group, where big is 0 and the scaled
      // root is skipped.
      t.Table(RowSubgroupSD, p) = n > 1 && big > 0 ? big * std::sqrt(ss / (n - 1)) : 0;
      t.Table(RowSet, p) = sets[static_cast<std::size_t>(p - 1)];
      t.Table(RowBreak, p) = 0;
      t.FirstRow.push_back(p);
    }
    // Loads the raw values into this same table through the chart builder, after the summary rows
    // are in place.
    LoadValuesAsTheChartDoes(groups);
    // Each set's grand mean, as the limits leave it.
    for (int p = 1; p <= count; ++p) {
      double sn = 0, sx = 0;
      for (int q = 1; q <= count; ++q)
        if (t.Table(RowSet, q) == t.Table(RowSet, p)) {
          sn += t.Table(RowSize, q);
          sx += t.Table(RowSize, q) * t.Table(RowMean, q);
        }
      t.Table(RowGrandMean, p) = location == ChartNone ? M : sx / sn;
    }
    // One code string list per chart, sized count + 1 so point p sits at index p and index 0 stays
    // unused. The tests use Codes[0] for location and Codes[1] for dispersion.
    for (auto& codes : t.Codes) codes.assign(static_cast<std::size_t>(count) + 1, std::string());
    In.Points = &Points;
    In.Settings.LocationChart = location;
    In.Settings.DispersionChart = dispersion;
    In.Subject = In.ColumnName = "Width";
    In.AxisTitle = "Point";
    In.Tests = DefaultControlTestSettings();
  }
  // The subgroups' values laid out by the chart's own builder: a file of value and subgroup
  // number read by a sample-variable layout.
  void LoadValuesAsTheChartDoes(const std::vector<std::vector<double>>& groups) {
    // Tab-separated file: a header of X and G, then one line per value with its 1-based group
    // number.
    std::string file = "X\tG\n";
    char cell[64];
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (double x : groups[g]) {
        // %.17g writes each double so it reads back exactly, so the builder sees the same values
        // the summary rows came from.
        std::snprintf(cell, sizeof cell, "%.17g\t%zu\n", x, g + 1);
        file += cell;
      }
    TDataList data;
    ASSERT_TRUE(ReadDataBytes(file, data).Ok);
    data.UpdateData();
    TVarChartRequest rq;
    rq.Layout = 3;
    rq.ChartVariables = {1};
    rq.SampleVariable = 2;
    rq.Settings.LocationChart = ChartMean;
    rq.Settings.DispersionChart = ChartRange;
    TVarChartBuilder builder(data, TDataRules{}, rq);
    builder.LoadValues(1, 0, false, Points);
    // The builder's AllStart must hold two more entries than there are groups; anything else stops
    // the fixture here.
    ASSERT_EQ(Points.AllStart.size(), groups.size() + 2);
  }
  // Gives every point the same process sigma. Fixtures that never call it keep a missing sigma,
  // which the user-defined-limits case relies on.
  void Sigma(double s) {
    for (int p = 1; p <= Points.Count; ++p) Points.Table(RowProcessSigma, p) = s;
  }
  void Specs(double lsl, double target, double usl) {
    In.LSL = lsl;
    In.Target = target;
    In.USL = usl;
  }
  // Recomputes the analysis on each call, so changes to In between calls, such as Alpha, show in
  // the next report.
  std::string Report(int decimals = 3) const {
    TReport report;
    {
      TReportScope scope(report);
      WriteChartInfoReport(In, ComputeChartInfo(In), decimals);
    }
    return ReportPlainText(report);
  }
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Three groups of five, with means 10.04, 9.96 and 10.52.
const std::vector<std::vector<double>> Anova3 = {
    {10.1, 9.8, 10.4, 9.9, 10.0}, {10.3, 9.7, 10.2, 10.0, 9.6}, {10.6, 10.2, 10.9, 10.4, 10.5}};

TEST(ChartAnalysis, OnewayAnovaAgainstR) {
  // R: anova(lm(y ~ gl(3, 5))): SS 0.9173333 / 0.852, MS 0.4586667 / 0.071, F 6.46009,
  // p 0.012468; sigma²B = (MSB - MSW)/5 = 0.07753333, total 0.1485333, ICC 0.5219928.
  TChartFixture f(Anova3);
  // All points carry set 0, so exactly one set comes back.
  const TChartInfoResult r = ComputeChartInfo(f.In);
  ASSERT_EQ(r.Sets.size(), 1u);
  const TSetAnova& a = r.Sets[0].Anova;
  EXPECT_EQ(a.Error, 0);
  EXPECT_EQ(a.DfB, 2);
  EXPECT_EQ(a.DfW, 12);
  EXPECT_NEAR(a.SSB, 0.9173333333, 1e-9);
  EXPECT_NEAR(a.SSW, 0.852, 1e-9);
  EXPECT_NEAR(a.F, 6.46009, 1e-5);
  EXPECT_NEAR(a.P, 0.012468, 1e-6);
  EXPECT_NEAR(a.VarB, 0.0775333333, 1e-9);
  EXPECT_NEAR(a.Total, 0.1485333333, 1e-9);
  EXPECT_NEAR(a.ICC, 0.5219928187, 1e-9);

  // Unequal groups: R anova(lm(y ~ factor(rep(1:3, c(3, 5, 4))))) gives MS 0.3685833 and
  // 0.09105556; n0 = (12 - 50/12)/2 = 3.916667.
  TChartFixture u({{10.1, 9.8, 10.4}, {10.3, 9.7, 10.2, 10.0, 9.6}, {10.6, 10.2, 10.9, 10.4}});
  // Group sizes 3, 5 and 4 give Σn = 12 and Σn² = 9 + 25 + 16 = 50, so n0 = (12 - 50/12) / (3 - 1)
  // = 3.9167.
  const TSetAnova b = ComputeChartInfo(u.In).Sets[0].Anova;
  EXPECT_NEAR(b.N0, 3.9166666667, 1e-9);
  EXPECT_NEAR(b.MSB, 0.3685833333, 1e-9);
  EXPECT_NEAR(b.MSW, 0.0910555556, 1e-9);
  EXPECT_NEAR(b.VarB, (b.MSB - b.MSW) / b.N0, 1e-12);
}

TEST(ChartAnalysis, AnovaStarFollowsTheConfidenceLevel) {
  // p 0.01247: marked at 95 %, not at 99 %.
  TChartFixture f(Anova3);
  // With p = 0.012468 the star appears at α 0.05 but not at 0.01, while the p value itself stays
  // printed.
  f.In.Alpha = 0.05;
  EXPECT_TRUE(Has(f.Report(), "0.012*")) << f.Report();
  f.In.Alpha = 0.01;
  EXPECT_FALSE(Has(f.Report(), "0.012*"));
  EXPECT_TRUE(Has(f.Report(), "    0.012"));
}

// One group leaves no between-group term; one value per group leaves no within-group variation.
TEST(ChartAnalysis, AnovaRefusals) {
  TChartFixture single({{1, 2, 3}});
  EXPECT_TRUE(Has(single.Report(), "\tCannot Perform ANOVA - Single or No Groups Found!"));
  TChartFixture individuals({{1}, {2}, {4}}, {}, ChartX, ChartMovingRange);
  EXPECT_TRUE(Has(individuals.Report(), "\tCannot Perform ANOVA - No Within Variation Found!"));
}

TEST(ChartAnalysis, SetsFarApartAreTwoPasses) {
  // A loop over every integer between the sets would not end in time.
  TChartFixture f({{1, 2}, {2, 4}, {3, 3}, {5, 6}}, {1, 1, 2e9, 2e9});
  const TChartInfoResult r = ComputeChartInfo(f.In);
  ASSERT_EQ(r.Sets.size(), 2u);
  EXPECT_EQ(r.Sets[0].Points, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.Sets[1].Points, (std::vector<int>{3, 4}));
  const std::string text = f.Report();
  EXPECT_TRUE(Has(text, "Control Analysis - Set 1\n"));
  // The set number prints in full, without an exponent.
  EXPECT_TRUE(Has(text, "Oneway ANOVA - Set 2000000000\n"));
  // Without a set variable: one pass, no " - Set ".
  TChartFixture one({{1, 2}, {2, 4}});
  EXPECT_FALSE(Has(one.Report(), " - Set "));
}

struct TFindingCase {
  const char* Name;
  std::vector<std::string> Codes;  // location codes of points 1 ..
  std::vector<double> Sets;
  std::vector<std::string> Expected;  // lines of the first set's location analysis
};

// Each case writes location codes straight into the table. A blank code ends a run, a run is cut
// where the set changes, each point with an outside code counts once, and a point coded "OR"
// counts toward both findings.
TEST(ChartAnalysis, FindingsCountPointsAndRuns) {
  const std::string run8(8, 'R');
  const std::vector<TFindingCase> cases = {
      {"one run of eight", {"R", "R", "R", "R", "R", "R", "R", "R", ""}, {}, {"1 Found: Run of 8"}},
      {"two runs",
       {"R", "R", "", "R", "R", ""},
       {},
       {"   2 Found: Run of 8 or More Above/Below the Centerline"}},
      {"points outside count each", {"O", "", "O", "O", ""}, {}, {"   3 Found: Points Outside"}},
      {"a run ends with the set", {"R", "R", "R", "R"}, {1, 1, 2, 2}, {"   1 Found: Run of 8"}},
      {"two codes on one point", {"OR", "R", ""}, {}, {"   1 Found: Points", "   1 Found: Run"}},
      {"no code", {"", "", ""}, {}, {"\tControl Tests - OK"}},
  };
  for (const TFindingCase& c : cases) {
    // Every subgroup is {1, 2}, so the values stay the same and only the codes differ between
    // cases.
    std::vector<std::vector<double>> groups(c.Codes.size(), std::vector<double>{1, 2});
    TChartFixture f(groups, c.Sets);
    // MethodAverageRange turns the location control tests on; MethodNone, used at the end, yields
    // the no-tests line instead.
    f.In.Settings.LocationMethod = MethodAverageRange;
    for (std::size_t i = 0; i < c.Codes.size(); ++i) f.Points.Codes[0][i + 1] = c.Codes[i];
    std::string text = f.Report();
    // The first set's location chart only.
    text = text.substr(text.find("Mean Chart Analysis"));
    text = text.substr(0, text.find("Range Chart Analysis"));
    for (const std::string& line : c.Expected)
      EXPECT_TRUE(Has(text, line)) << c.Name << '\n' << text;
  }
  TChartFixture none({{1, 2}, {2, 3}});
  none.In.Settings.LocationMethod = MethodNone;
  EXPECT_TRUE(Has(none.Report(), "\tNo Control Tests Performed"));
}

// Which report sections appear depends on which of LSL, target, USL and process sigma are present;
// a missing sigma stands for user-defined limits.
TEST(ChartAnalysis, CapabilitySectionsByTheSpecificationsPresent) {
  const std::vector<std::vector<double>> groups = {{9, 10, 11}, {10, 11, 12}, {8, 10, 12}};
  struct TCase {
    const char* Name;
    double LSL, Target, USL, Sigma;
    std::vector<std::string> Present, Absent;
  };
  const std::vector<TCase> cases = {
      {"both limits and a target",
       7,
       10,
       13,
       1,
       {"Cp  = 1.000", "Cpk = ", "Cpm = ", "Above Upper Spec  = ", "Below Lower Spec  = ",
        "Total Out of Spec = ", "Pp  = ", "Ppk = ", "Ppm = ", "%Off-Target = "},
       {"(Capability not"}},
      {"no target",
       7,
       M,
       13,
       1,
       {"Cp  = ", "Cpk = ", "Total Out of Spec = ", "Pp  = ", "Ppk = "},
       {"Cpm = ", "Ppm = ", "%Off-Target"}},
      {"user defined limits",
       7,
       10,
       13,
       M,
       {"\t(Capability not calculated with user defined limits)"},
       {"Cp  = ", "Potential Estimated", "Pp  = "}},
      {"upper limit alone",
       M,
       M,
       13,
       1,
       {"Above Upper Spec  = "},
       {"Below Lower Spec", "Total Out"}},
      {"no limit", M, 10, M, 1, {"Total n = "}, {"Cp  = ", "Actual Observed", "Specifications"}},
  };
  for (const TCase& c : cases) {
    TChartFixture f(groups);
    f.Specs(c.LSL, c.Target, c.USL);
    f.Sigma(c.Sigma);
    const std::string text = f.Report();
    for (const std::string& s : c.Present) EXPECT_TRUE(Has(text, s)) << c.Name << ": " << s;
    for (const std::string& s : c.Absent) EXPECT_FALSE(Has(text, s)) << c.Name << ": " << s;
  }
}

// Sigma 1 against 7..13 gives Cp = 6/6 = 1 and Cpk = (13 - 10.333) / 3 = 0.889. S, by contrast, is
// the sample sd of all nine values pooled.
TEST(ChartAnalysis, MeansAndIndices) {
  // Grand mean 10.3333 of n = 9; S = sqrt((Σ n (m - g)² + Σ (n - 1) s²) / 8), the sample sd
  // of the nine values: R sd(c(9,10,11,10,11,12,8,10,12)) = 1.322876.
  TChartFixture f({{9, 10, 11}, {10, 11, 12}, {8, 10, 12}});
  f.Specs(7, 10, 13);
  f.Sigma(1);
  const TSetAnalysis a = ComputeChartInfo(f.In).Sets[0];
  EXPECT_NEAR(a.GrandMean, 93.0 / 9, 1e-12);
  EXPECT_NEAR(a.S, 1.322875656, 1e-9);
  EXPECT_EQ(a.N, 9);
  EXPECT_NEAR(a.Cp, 1, 1e-12);
  EXPECT_NEAR(a.Cpk, (13 - 93.0 / 9) / 3, 1e-12);
  // Cpm of the estimate has no n/(n - 1): 6 / (6 sqrt(1 + (mean - 10)²)).
  EXPECT_NEAR(a.Cpm, 1 / std::sqrt(1 + std::pow(93.0 / 9 - 10, 2)), 1e-12);
  // R: 1e6 * pnorm(13, 93/9, 1, lower.tail = FALSE) = 3830.381.
  EXPECT_NEAR(a.PpmAbove, 3830.380568, 1e-5);
}

TEST(ChartAnalysis, ObservedPartsPerMillion) {
  // 3000 of 10000 values above the USL: 300,000 ppm.
  std::vector<std::vector<double>> groups(100, std::vector<double>(100, 5.0));
  // The first 30 of 100 groups of 100 values sit at 20, above the USL of 10. That is 3000 of 10000
  // values, and 3000 / 10000 · 1e6 = 300,000 ppm.
  for (int g = 0; g < 30; ++g) std::fill(groups[g].begin(), groups[g].end(), 20.0);
  TChartFixture f(groups);
  f.Specs(0, M, 10);
  f.Sigma(1);
  const TSetAnalysis a = ComputeChartInfo(f.In).Sets[0];
  EXPECT_EQ(a.CountAbove, 3000);
  EXPECT_EQ(a.CountBelow, 0);
  const std::string text = f.Report();
  // Counts and ppm print with thousands separators.
  EXPECT_TRUE(Has(text, "\t       Above Upper Spec  =      3,000   300,000\n")) << text;
}

// Each subgroup's own values are counted, the first and the last included, and in its own
// set: the point table comes from the chart's builder as the command builds it.
TEST(ChartAnalysis, ObservedCountsPerSubgroupFromTheBuilder) {
  // Each case builds through the chart builder from a file whose header rows give USL 10.5 and LSL
  // 9, then checks the observed counts above and below in each set.
  struct TCase {
    const char* what;
    const char* file;  // X and S; USL 10.5, LSL 9
    int layout, sampleSize;
    bool sets;
    std::vector<std::pair<std::int64_t, std::int64_t>> aboveBelow;  // per set
  } cases[] = {
      // R: tapply(c(10, 10, 10, 11, 10, 10, 10, 10) > 10.5, rep(1:2, each = 4), sum): 1, 0.
      {"subgroups of 2 in two sets",
       "10\t1\n10\t1\n10\t1\n11\t1\n10\t2\n10\t2\n10\t2\n10\t2\n",
       4,
       2,
       true,
       {{1, 0}, {0, 0}}},
      // R: sum(c(10, 10.2, 10, 10.1, 10, 11) > 10.5): 1 (the last value).
      {"individuals", "10\t1\n10.2\t1\n10\t1\n10.1\t1\n10\t1\n11\t1\n", 1, 0, false, {{1, 0}}},
      // The first subgroup holds the value below, the last the value above.
      {"first and last subgroups",
       "8\t1\n10\t1\n10\t1\n10\t1\n10\t1\n11\t1\n",
       4,
       2,
       false,
       {{1, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDataList data;
    // The USL: and LSL: rows sit between the header and the data; the assert on in.USL checks that
    // ChartInfoInputsOf took them up.
    ASSERT_TRUE(ReadDataBytes(std::string("X\tS\nUSL:\t10.5\t\nLSL:\t9\t\n") + c.file, data).Ok);
    data.UpdateData();
    TVarChartRequest rq;
    rq.Layout = c.layout;
    rq.ChartVariables = {1};
    rq.SampleSize = c.sampleSize;
    rq.SetVariable = c.sets ? 2 : 0;
    // Layout 1 runs as an individuals chart with moving ranges; the other cases use mean and range
    // charts.
    const bool individuals = c.layout == 1;
    rq.Settings.LocationChart = individuals ? ChartX : ChartMean;
    rq.Settings.DispersionChart = individuals ? ChartMovingRange : ChartRange;
    rq.Settings.LocationMethod = rq.Settings.DispersionMethod =
        individuals ? MethodAverageMR : MethodAverageRange;
    TVarChartBuilder builder(data, TDataRules{}, rq);
    TVarPointTable points;
    // Build fills points before ChartInfoInputsOf reads builder, data and points together.
    builder.Build(1, 0, {false, true}, DefaultControlTestSettings(), points);
    const TChartInfoInputs in =
        ChartInfoInputsOf(builder, data, points, 1, 0, "", DefaultControlTestSettings(), 0.05);
    ASSERT_EQ(in.USL, 10.5);
    const TChartInfoResult r = ComputeChartInfo(in);
    ASSERT_EQ(r.Sets.size(), c.aboveBelow.size());
    for (std::size_t k = 0; k < r.Sets.size(); ++k) {
      EXPECT_EQ(r.Sets[k].CountAbove, c.aboveBelow[k].first) << "set " << k + 1;
      EXPECT_EQ(r.Sets[k].CountBelow, c.aboveBelow[k].second) << "set " << k + 1;
    }
  }
}

// Subgroup means 1.5, 3.5, 7 and 5.5 are correlated against ranges 1, 3, 2 and 1.
TEST(ChartAnalysis, Correlation) {
  // R cor.test(c(1.5, 3.5, 7, 5.5), c(1, 3, 2, 1)): r 0.1272727, p 0.8727273.
  TChartFixture f({{1, 2}, {2, 5}, {6, 8}, {5, 6}});
  const TSetAnalysis a = ComputeChartInfo(f.In).Sets[0];
  EXPECT_NEAR(a.R, 0.1272727273, 1e-9);
  EXPECT_NEAR(a.RP, 0.8727272727, 1e-9);
  EXPECT_TRUE(Has(f.Report(), "Mean/Range Correlation\n\n\tr = 0.127   p = 0.873"));
  // Every range is 1, so the ranges have no variance and r cannot be formed.
  TChartFixture flat({{1, 2}, {2, 3}, {6, 7}});  // every range 1
  EXPECT_TRUE(Has(flat.Report(), "\tCorrelation Cannot be Calculated!"));
  // With no dispersion chart there is nothing to correlate, and no correlation section is written.
  TChartFixture alone({{1, 2}, {2, 3}}, {}, ChartMean, ChartNone);
  EXPECT_FALSE(Has(alone.Report(), "Correlation\n"));
}

// These values are the small fixture's values times 1e300. F is a ratio of mean squares, so both
// fixtures should give the same F as long as nothing overflows.
TEST(ChartAnalysis, HugeValuesStayFinite) {
  TChartFixture f({{1e300, 1.5e300}, {1.2e300, 1.7e300}, {0.9e300, 1e300}});
  f.Sigma(1e299);
  f.Specs(0, M, 2e300);
  const std::string text = f.Report();
  EXPECT_FALSE(Has(text, "inf"));
  EXPECT_FALSE(Has(text, "nan"));
  const TSetAnova a = ComputeChartInfo(f.In).Sets[0].Anova;
  TChartFixture small({{1, 1.5}, {1.2, 1.7}, {0.9, 1}});
  EXPECT_NEAR(a.F, ComputeChartInfo(small.In).Sets[0].Anova.F, 1e-9);
}

// Cell takes the column first, then the row; row 0 holds the headings.
std::vector<std::string> Headings(const TTextGrid& g) {
  std::vector<std::string> out;
  for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.Cell(c, 0));
  return out;
}

TEST(ChartAnalysis, GridColumnsByCondition) {
  using V = std::vector<std::string>;
  TChartFixture mean({{1, 2}, {2, 4}}, {1, 2});
  mean.In.HasSets = true;
  mean.In.HasAxisLabels = true;
  mean.In.Labels = {"", "Mon", "Tue"};
  EXPECT_EQ(
      Headings(PointInfoGrid(mean.In, 2)),
      (V{"Point", "Labels", "Set", "n", "Mean", "LCL(Loc)", "CL(Loc)", "UCL(Loc)", "Codes (Loc)",
         "Range", "LCL(Disp)", "CL(Disp)", "UCL(Disp)", "Codes (Disp)", "Sigma Est"}));
  // Row 2 is point 2: Labels shows "Tue" from Labels[2] and Set shows 2. Mean is (2 + 4) / 2 = 3
  // at two decimals, and the missing LCL leaves its cell empty.
  const TTextGrid g = PointInfoGrid(mean.In, 2);
  EXPECT_EQ(g.Cell(1, 2), "Tue");
  EXPECT_EQ(g.Cell(2, 2), "2");
  EXPECT_EQ(g.Cell(4, 2), "3.00");
  EXPECT_EQ(g.Cell(5, 2), "");  // missing limit

  // A centre-only location chart keeps just CL(Loc). With no dispersion method, the dispersion
  // limits and codes go but the Range values stay; without HasSets and labels, those columns go
  // too.
  TChartFixture centre({{1, 2}, {2, 4}});
  centre.In.Settings.LocationMethod = MethodCentreOnly;
  centre.In.Settings.DispersionMethod = MethodNone;
  EXPECT_EQ(Headings(PointInfoGrid(centre.In, 2)),
            (V{"Point", "n", "Mean", "CL(Loc)", "Range", "Sigma Est"}));

  // For individuals, X and Moving Range replace n, Mean and Range.
  TChartFixture x({{1}, {3}, {2}}, {}, ChartX, ChartMovingRange);
  // Only point 3 gets a dispersion code.
  x.Points.Codes[1][3] = "O";
  const TTextGrid xg = PointInfoGrid(x.In, 2);
  EXPECT_EQ(Headings(xg),
            (V{"Point", "X", "LCL(Loc)", "CL(Loc)", "UCL(Loc)", "Codes (Loc)", "Moving Range",
               "LCL(Disp)", "CL(Disp)", "UCL(Disp)", "Codes (Disp)", "Sigma Est"}));
  // Column 6 is Moving Range and column 10 is Codes (Disp); both shade as violations on point 3.
  // On point 2 the value shades in control, while the empty code cell stays plain. X in column 1
  // shades in control, and LCL(Loc) in column 2 stays plain.
  EXPECT_EQ(PointCellShade(xg, 6, 3), TPointCellShade::Violation);  // its Codes (Disp)
  EXPECT_EQ(PointCellShade(xg, 6, 2), TPointCellShade::InControl);
  EXPECT_EQ(PointCellShade(xg, 10, 3), TPointCellShade::Violation);
  EXPECT_EQ(PointCellShade(xg, 10, 2), TPointCellShade::Plain);
  EXPECT_EQ(PointCellShade(xg, 1, 3), TPointCellShade::InControl);
  EXPECT_EQ(PointCellShade(xg, 2, 3), TPointCellShade::Plain);
  // The row text joins the cells with tabs.
  EXPECT_EQ(GridRowTabText(xg, 0).substr(0, 9), "Point\tX\tL");
}

}  // namespace
