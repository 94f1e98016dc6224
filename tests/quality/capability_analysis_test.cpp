#include "quality/capability_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/io/data_file.h"
#include "data/loads.h"
#include "data/rules.h"

namespace sorvel {
namespace {

// A data set from file text (tabs between cells; description rows optional).
struct TFixture {
  TDataList List;
  explicit TFixture(const std::string& text) {
    const TFileResult r = ReadDataBytes(text, List);
    EXPECT_TRUE(r.Ok) << r.Error;
    List.UpdateData();
  }
  TCapabilityData Load(const TCapabilitySetup& s) {
    return LoadCapabilityData(List, TDataRules{}, s);
  }
};

const TGridRow* Row(const TCapabilityResult& r, const std::string& label) {
  auto it = std::find_if(r.Grid.begin(), r.Grid.end(),
                         [&](const TGridRow& g) { return g.Label == label; });
  return it == r.Grid.end() ? nullptr : &*it;
}
// The row after `label` (the CI row under an index).
const TGridRow* After(const TCapabilityResult& r, const std::string& label) {
  for (std::size_t i = 0; i + 1 < r.Grid.size(); ++i)
    if (r.Grid[i].Label == label) return &r.Grid[i + 1];
  return nullptr;
}
double Num(const TGridRow* g) { return g ? std::stod(g->Value) : NAN; }

// Eight values with LSL 9.5, Target 10 and USL 11 (the worked example of the help page).
const char* Specified =
    "X\n"
    "Title:\tDiameter\n"
    "USL:\t11\n"
    "Target:\t10\n"
    "LSL:\t9.5\n"
    "9.2\n9.6\n9.9\n10\n10.1\n10.3\n10.5\n10.9\n";

TEST(CapabilitySetupTest, LoadKeysAndModes) {
  using M = TMeasuresRepresent;
  struct TCase {
    int Measures, Groups;
    M Represent;
    int Key, Mode;
  };
  // clang-format off
  const TCase cases[] = {
      {1, 0, M::DifferentVariables, 100, LoadColumn},
      {1, 0, M::RepeatedMeasures,   100, LoadColumn},  // hidden with one measure
      {2, 0, M::DifferentVariables, 200, LoadColumn},
      {2, 0, M::ProcessStreams,     200, LoadColumn},
      {1, 1, M::DifferentVariables, 110, LoadMeasureBySingleRun},
      {1, 2, M::DifferentVariables, 120, LoadMeasureByRun},
      {2, 0, M::SubgroupsInRows,    201, LoadAllColumns},
      {2, 0, M::RepeatedMeasures,   202, LoadRowMeans},
      {2, 1, M::DifferentVariables, 210, LoadColumnByLevel},
      {2, 1, M::SubgroupsInRows,    211, LoadColumnsByLevel},
      {2, 1, M::RepeatedMeasures,   212, LoadRowMeansByLevel},
      {2, 2, M::DifferentVariables, 220, LoadColumnByRun},
      {3, 2, M::SubgroupsInRows,    221, LoadColumnsByRun},
      {2, 3, M::RepeatedMeasures,   222, LoadRowMeansByRun},
      {0, 1, M::DifferentVariables, 0,   0},
  };
  // clang-format on
  for (const TCase& c : cases) {
    TCapabilitySetup s;
    for (int k = 0; k < c.Measures; ++k) s.Measures.push_back(k + 1);
    for (int k = 0; k < c.Groups; ++k) s.Groups.push_back(10 + k);
    s.MeasuresRepresent = c.Represent;
    const int key = CapabilityLoadKey(s);
    EXPECT_EQ(key, c.Key) << c.Measures << " " << c.Groups;
    EXPECT_EQ(CapabilityLoadMode(key), c.Mode) << key;
    const TCapabilitySetupView v = CapabilitySetupViewOf(s);
    EXPECT_EQ(v.MeasuresRepresentShown, c.Measures >= 2);
    EXPECT_EQ(v.GroupsRepresentShown, c.Groups >= 1);
    EXPECT_EQ(v.ActionEnabled, c.Measures >= 1);
  }
}

TEST(CapabilityAnalysisTest, NormalGridAgainstTextbookFormulas) {
  TFixture f(Specified);
  TCapabilitySetup s;
  s.Measures = {1};
  const TCapabilityData d = f.Load(s);
  ASSERT_EQ(d.Sets.size(), 1u);
  EXPECT_EQ(d.SelectionList(), std::vector<std::string>{"X"});
  TCapabilityRequest rq;
  rq.Distribution = DistNormal;
  const TCapabilityResult r = ComputeCapability(d, rq);
  EXPECT_EQ(r.Label, "Diameter");
  // R: x <- c(9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9); median(abs(diff(x))) / 0.954
  EXPECT_NEAR(r.SigmaPot, 0.2096436059, 1e-9);
  EXPECT_EQ(Row(r, "Std Dev(pot)")->Value, "0.2096");
  // R: 1.5 / (6 * sd(x)); min(11 - mean(x), mean(x) - 9.5) / (3 * sd(x));
  // 1.5 / (6 * sqrt(sd(x)^2 + (mean(x) - 10)^2 * 8 / 7))
  EXPECT_NEAR(r.Cp, 0.4750377500, 1e-9);
  EXPECT_NEAR(r.Cpk, 0.3562783125, 1e-9);
  EXPECT_NEAR(r.Cpm, 0.4712549398, 1e-9);
  EXPECT_EQ(Row(r, "Cp")->Value, "0.475");
  EXPECT_EQ(Row(r, "Cpk")->Value, "0.356");
  EXPECT_EQ(Row(r, "Cpm")->Value, "0.471");
  // R: 100 * pnorm((9.5 - mean(x)) / sd(x)); 100 * pnorm((11 - mean(x)) / sd(x), lower = F)
  EXPECT_NEAR(Num(Row(r, "Est %Below Spec")), 14.257, 5e-4);
  EXPECT_NEAR(Num(Row(r, "Est %Above Spec")), 3.742, 5e-4);
  EXPECT_EQ(Row(r, "n Below Spec")->Value, "1");
  EXPECT_EQ(Row(r, "% Out Spec")->Value, "12.500");
  EXPECT_EQ(Row(r, "% Off-Target")->Value, "4.17");
  EXPECT_NE(Row(r, "Cp(potential)"), nullptr);
  EXPECT_NE(Row(r, "(S-W)W"), nullptr);
  EXPECT_EQ(Row(r, "CI"), nullptr);  // intervals are off at start
  EXPECT_TRUE(r.Warnings.empty());
}

TEST(CapabilityAnalysisTest, ConfidenceIntervalsUnderTheNormalIndices) {
  TFixture f(Specified);
  TCapabilitySetup s;
  s.Measures = {1};
  const TCapabilityData d = f.Load(s);
  for (auto mode : {TCapabilityMode::Capability, TCapabilityMode::Performance}) {
    TCapabilityRequest rq;
    rq.Mode = mode;
    rq.ConfidenceIntervals = true;
    const TCapabilityResult r = ComputeCapability(d, rq);
    const bool cap = mode == TCapabilityMode::Capability;
    // R: cp * sqrt(qchisq(c(.025, .975), 7) / 7)
    const TGridRow* cp = After(r, cap ? "Cp" : "Pp");
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->Label, "CI");
    EXPECT_EQ(cp->Value, "0.233");
    EXPECT_EQ(cp->Extra, "0.718");
    // R: cpk -+ qnorm(.975) * sqrt(1 / (9 * 8) + cpk^2 / 14)
    const TGridRow* cpk = After(r, cap ? "Cpk" : "Ppk");
    EXPECT_EQ(cpk->Label, "CI");
    EXPECT_EQ(cpk->Value, "0.059");
    EXPECT_EQ(cpk->Extra, "0.653");
    EXPECT_EQ(After(r, cap ? "Cpm" : "Ppm")->Label, "CI");
  }
}

TEST(CapabilityAnalysisTest, SubgroupsOfOneCarryNoSpread) {
  // Subgroups (12.1), (11.8), (12.4, 12.0): only the last has an s.
  TFixture f("X\tS\n12.1\t1\n11.8\t2\n12.4\t3\n12.0\t3\n");
  TCapabilitySetup s;
  s.Measures = {1};
  s.SampleVariable = 2;
  const TCapabilityData d = f.Load(s);
  const TCapabilityResult r = ComputeCapability(d, TCapabilityRequest{});
  ASSERT_TRUE(r.HasPot);
  // R: sd(c(12.4, 12)) / sqrt(qchisq(.5, 1))
  EXPECT_NEAR(r.SigmaPot, 0.419343, 5e-7);

  // Only subgroups of one, in two sets: no set has a potential sigma, nor has "(All)".
  TFixture g("X\tS\tG\n1\t1\ta\n2\t2\ta\n4\t3\tb\n3\t4\tb\n");
  s.Groups = {3};
  s.GroupsRepresent = TGroupsRepresent::ProcessStreams;
  const TCapabilityData d2 = g.Load(s);
  ASSERT_EQ(d2.SelectionList(), (std::vector<std::string>{"(All)", "a", "b"}));
  TCapabilityRequest rq;
  rq.Mode = TCapabilityMode::Performance;
  const TCapabilityResult all = ComputeCapability(d2, rq);
  EXPECT_FALSE(all.HasPot);
  EXPECT_EQ(Row(all, "Std Dev(pot)"), nullptr);
  EXPECT_TRUE(all.HasStream);  // two values per stream: a stream sigma
  rq.Item = 1;
  const TCapabilityResult a = ComputeCapability(d2, rq);
  EXPECT_EQ(a.Label, "Analysis: G (a)");
  EXPECT_FALSE(a.HasPot);
}

TEST(CapabilityAnalysisTest, PerformanceWithStreams) {
  TFixture f(
      "A\tB\nUSL:\t11\t11\nTarget:\t10\t10\nLSL:\t9.5\t9.5\n"
      "9.2\t10.1\n9.6\t10.3\n9.9\t10.5\n10\t10.9\n");
  TCapabilitySetup s;
  s.Measures = {1, 2};
  s.MeasuresRepresent = TMeasuresRepresent::ProcessStreams;
  const TCapabilityData d = f.Load(s);
  EXPECT_TRUE(d.Streams);
  EXPECT_EQ(d.SelectionList(), (std::vector<std::string>{"(All)", "A", "B"}));
  TCapabilityRequest rq;
  rq.Mode = TCapabilityMode::Performance;
  const TCapabilityResult r = ComputeCapability(d, rq);
  EXPECT_EQ(r.Label, "(All)");
  EXPECT_EQ(r.n, 8);
  // R: sqrt((3 * var(a) + 3 * var(b)) / 6); (3 * mr(a) + 3 * mr(b)) / 6 with mr the
  // median moving range / 0.954 of each stream
  EXPECT_NEAR(r.SigmaStream, 0.3505947328, 1e-9);
  EXPECT_NEAR(r.SigmaPot, 0.2620545073, 1e-9);
  EXPECT_EQ(Row(r, "Pp")->Value, "0.475");
  EXPECT_EQ(Row(r, "Pp(stream)")->Value, "0.713");
  EXPECT_EQ(Row(r, "Cpk"), nullptr);  // performance hides the capability rows
  EXPECT_EQ(Row(r, "Fit"), nullptr);  // and the distribution
  // Var(Total) = var + (mean - T)^2 = 0.2769642857 + 0.00390625
  EXPECT_EQ(Row(r, "Var(Total)")->Value, "0.2809 (100.0%)");
  EXPECT_EQ(Row(r, "Var(Target)")->Value, "0.0039 (1.4%)");
  EXPECT_EQ(Row(r, "Var(Stream)")->Value, "0.1540 (54.8%)");
  EXPECT_NE(Row(r, "Var(Time)"), nullptr);
  // One stream alone has no stream sigma.
  rq.Item = 2;
  const TCapabilityResult b = ComputeCapability(d, rq);
  EXPECT_EQ(b.Label, "B");
  EXPECT_FALSE(b.HasStream);
  EXPECT_EQ(Row(b, "Var(Stream)"), nullptr);
}

TEST(CapabilityAnalysisTest, NoSharesOfAZeroTotal) {
  TFixture f("X\nTarget:\t5\n5\n5\n5\n5\n5\n");
  TCapabilitySetup s;
  s.Measures = {1};
  TCapabilityRequest rq;
  rq.Mode = TCapabilityMode::Performance;
  const TCapabilityResult r = ComputeCapability(f.Load(s), rq);
  ASSERT_NE(Row(r, "Var(Total)"), nullptr);
  EXPECT_EQ(Row(r, "Var(Total)")->Value, "0.0000");
  for (const auto& g : r.Grid) {
    EXPECT_EQ(g.Value.find("NAN"), std::string::npos) << g.Label;
    EXPECT_EQ(g.Value.find('%'), std::string::npos) << g.Label;
  }
}

TEST(CapabilityAnalysisTest, ReversedSpecificationsWarnAndGiveNoIndices) {
  TFixture f("X\nUSL:\t7\nLSL:\t13\n9\n10\n11\n");
  TCapabilitySetup s;
  s.Measures = {1};
  for (auto mode : {TCapabilityMode::Capability, TCapabilityMode::Performance}) {
    TCapabilityRequest rq;
    rq.Mode = mode;
    const TCapabilityResult r = ComputeCapability(f.Load(s), rq);
    EXPECT_EQ(r.Warnings, std::vector<std::string>{ReversedSpecsWarning});
    for (const char* label : {"Cp", "Cpk", "Pp", "Ppk", "Cp(potential)", "Est %Below Spec"})
      EXPECT_EQ(Row(r, label), nullptr) << label;
    // Each value is both below 13 and above 7: counts against these limits say nothing
    // (they summed to 200 %), while the limits themselves are echoed.
    for (const char* label : {"n Below Spec", "n Above Spec", "n Out Spec", "% Below Spec",
                              "% Above Spec", "% Out Spec"})
      EXPECT_EQ(Row(r, label), nullptr) << label;
    ASSERT_NE(Row(r, "LSL"), nullptr);
    EXPECT_EQ(Row(r, "LSL")->Value, "13");
  }
}

TEST(CapabilityAnalysisTest, RowsAsSubgroupsAndRepeatedMeasures) {
  TFixture f("A\tB\tC\n1\t2\t3\n2\t2\t5\n4\t4\t4\n");
  TCapabilitySetup s;
  s.Measures = {1, 2, 3};
  s.MeasuresRepresent = TMeasuresRepresent::SubgroupsInRows;
  TCapabilityData rows = f.Load(s);
  ASSERT_EQ(rows.Sets.size(), 1u);
  EXPECT_EQ(rows.Sets[0].Values.size(), 9u);
  // Rows (1, 2, 3), (2, 2, 5), (4, 4, 4): s = 1, sqrt(3), 0; median 1, n 3.
  // R: 1 / sqrt(qchisq(.5, 2) / 2), the median-s conversion for subgroups of 3.
  double sigma = 0;
  int weight = 0;
  ASSERT_TRUE(PotentialSigma(rows.Sets[0], sigma, weight));
  EXPECT_EQ(weight, 3);
  EXPECT_NEAR(sigma, 1 / std::sqrt(std::log(2.0)), 1e-6);

  s.MeasuresRepresent = TMeasuresRepresent::RepeatedMeasures;
  const TCapabilityData means = f.Load(s);
  ASSERT_EQ(means.Sets.size(), 1u);
  EXPECT_EQ(means.Sets[0].Name, "Mean(A,B,C)");
  EXPECT_EQ(means.Sets[0].Values, (std::vector<double>{2, 3, 4}));
}

TEST(CapabilityAnalysisTest, ChartsOfTheNormalModel) {
  TFixture f(Specified);
  TCapabilitySetup s;
  s.Measures = {1};
  const TCapabilityResult r = ComputeCapability(f.Load(s), TCapabilityRequest{});
  TCapabilityChartOptions o;
  o.Histogram.ProcessLimits = true;
  THistogram h;
  const TChart hist = CapabilityHistogram(r, o, &h);
  EXPECT_EQ(hist.Title, (std::vector<std::string>{"Histogram: Diameter", "Normal"}));
  EXPECT_EQ(h.n, 8);
  EXPECT_FALSE(h.SizeUsed.empty());
  auto find = [](const TChart& c, TSeriesKind kind, const std::string& title) {
    const TChartSeries* out = nullptr;
    for (const auto& se : c.Series)
      if (se.Kind == kind && se.Title == title) out = &se;
    return out;
  };
  const TChartSeries* curve = find(hist, TSeriesKind::Line, "Normal");
  ASSERT_NE(curve, nullptr);
  // The density scaled to counts peaks near n * width * dnorm(0) / s.
  const double peak = *std::max_element(curve->Y.begin(), curve->Y.end());
  EXPECT_NEAR(peak, 8 * h.g * 0.3989423 / r.Stats.StdDev, 0.05 * peak);
  const TChartSeries* specs = find(hist, TSeriesKind::Lines, "Specifications");
  ASSERT_NE(specs, nullptr);
  EXPECT_TRUE(specs->FullHeight);
  EXPECT_EQ(specs->Labels, (std::vector<std::string>{"LSL = 9.5", "Target = 10", "USL = 11"}));
  const TChartSeries* limits = find(hist, TSeriesKind::Lines, "Process Limits");
  ASSERT_NE(limits, nullptr);
  ASSERT_EQ(limits->Labels.size(), 3u);
  EXPECT_EQ(limits->Labels[0], "Mean = 10.062");
  // The indices in a foot line, as the grid writes them.
  ASSERT_FALSE(hist.Foot.empty());
  EXPECT_EQ(hist.Foot.back(),
            "Cp = 0.475   Cpk = 0.356   Est %Out Spec = " + Row(r, "Est %Out Spec")->Value);
  // The axis ends on interval bounds that take in the process limits.
  EXPECT_LE(hist.Bottom.Min, r.Fit.LPL);
  EXPECT_GE(hist.Bottom.Max, r.Fit.UPL);
  EXPECT_NEAR(std::remainder(hist.Bottom.Min - h.f - h.g / 2, h.g), 0, 1e-9);
  EXPECT_NEAR(std::remainder(hist.Bottom.Max - h.f - h.g / 2, h.g), 0, 1e-9);

  const TChart plot = CapabilityProbabilityPlot(r, o);
  EXPECT_EQ(plot.Title[0], "Probability Plot: Diameter");
  EXPECT_EQ(plot.Panels[0].Left.Title, "Proportion");
  const TChartSeries* cdf = find(plot, TSeriesKind::Line, "Normal");
  ASSERT_NE(cdf, nullptr);
  EXPECT_EQ(cdf->X.size(), 1001u);
  EXPECT_DOUBLE_EQ(cdf->X.front(), std::min(9.2, r.Fit.LPL));
  const TChartSeries* pts = find(plot, TSeriesKind::Points, "Values");
  EXPECT_NEAR(pts->Y[0], 0.7 / 8.4, 1e-15);
  EXPECT_EQ(find(plot, TSeriesKind::TopText, "n")->Labels, std::vector<std::string>{"n=8"});

  // Both axes over the values, process limits and spec limits (8.47 .. 11.65 here: the
  // fitted LPL and UPL lie beyond the values and limits), a twentieth of that beyond; a
  // proportion from 0 up.
  const double lo = r.Fit.LPL, hi = r.Fit.UPL, margin = (hi - lo) / 20;
  EXPECT_FALSE(plot.Bottom.Automatic);
  EXPECT_DOUBLE_EQ(plot.Bottom.Min, lo - margin);
  EXPECT_DOUBLE_EQ(plot.Bottom.Max, hi + margin);
  EXPECT_EQ(plot.Panels[0].Left.Min, 0);
  EXPECT_GT(plot.Panels[0].Left.Max, 1);

  o.LinearPlot = true;
  const TChart linear = CapabilityProbabilityPlot(r, o);
  EXPECT_EQ(linear.Panels[0].Left.Title, "Predicted Diameter");
  EXPECT_EQ(find(linear, TSeriesKind::Line, "Normal")->X.size(), 2u);
  // Predicted values are on the measure's scale: the vertical axis as the bottom one, not
  // from 0 up.
  EXPECT_FALSE(linear.Panels[0].Left.Automatic);
  EXPECT_DOUBLE_EQ(linear.Panels[0].Left.Min, lo - margin);
  EXPECT_DOUBLE_EQ(linear.Panels[0].Left.Max, hi + margin);

  // Without a fit or limits shown the axis is the values' range alone.
  TCapabilityRequest none;
  none.Distribution = DistNone;
  TCapabilityChartOptions bare;
  bare.Histogram.Specifications = false;
  const TChart values = CapabilityProbabilityPlot(ComputeCapability(f.Load(s), none), bare);
  EXPECT_DOUBLE_EQ(values.Bottom.Min, 9.2 - 1.7 / 20);
  EXPECT_DOUBLE_EQ(values.Bottom.Max, 10.9 + 1.7 / 20);
}

TEST(CapabilityAnalysisTest, FittedGammaEndToEnd) {
  TFixture f(Specified);
  TCapabilitySetup s;
  s.Measures = {1};
  TCapabilityRequest rq;
  rq.Distribution = DistGamma0;
  rq.ConfidenceIntervals = true;  // the intervals belong to the normal model only
  const TCapabilityResult r = ComputeCapability(f.Load(s), rq);
  ASSERT_TRUE(r.FitUsable);
  // R: 100 * pgamma(9.5, 365.5847, 36.3314) (moments: shape mean^2 / var, rate mean / var)
  EXPECT_EQ(Row(r, "Est %Below Spec")->Value, "14.188");
  EXPECT_EQ(Row(r, "Cpk(E)")->Value, "0.357");
  EXPECT_EQ(Row(r, "Cpk"), nullptr);
  EXPECT_EQ(Row(r, "CI"), nullptr);
  EXPECT_EQ(Row(r, "Cp(potential)"), nullptr);
  EXPECT_EQ(Row(r, "Gamma")->Value, "(0)");
  EXPECT_NE(Row(r, "Skewness"), nullptr);
  EXPECT_EQ(Row(r, "(S-W)W"), nullptr);  // the normality tests belong to "Normal"
  TCapabilityChartOptions o;
  const TChart hist = CapabilityHistogram(r, o);
  EXPECT_EQ(hist.Title.back(), "Gamma (0)");
  bool curve = false;
  for (const auto& se : hist.Series) curve = curve || se.Title == "Gamma (0)";
  EXPECT_TRUE(curve);
}

TEST(CapabilityAnalysisTest, AFailedFitShowsNoFittedRows) {
  // Weibull on values at and below 0 leaves the model; the lowest is named.
  TFixture f("X\nUSL:\t1\n-3\n-2\n-1\n0\n");
  TCapabilitySetup s;
  s.Measures = {1};
  TCapabilityRequest rq;
  rq.Distribution = DistWeibull;
  const TCapabilityResult r = ComputeCapability(f.Load(s), rq);
  EXPECT_FALSE(r.FitUsable);
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0],
            "Weibull (2 Param) Distribution Fit Failed: the value -3 is below the threshold 0!");
  for (const char* label : {"LPL", "Fit", "Est %Above Spec", "Cpk(E)"})
    EXPECT_EQ(Row(r, label), nullptr) << label;
  EXPECT_NE(Row(r, "n Above Spec"), nullptr);
}

TEST(CapabilityAnalysisTest, FixedParametersHeadTheGrid) {
  TFixture f(Specified);
  TCapabilitySetup s;
  s.Measures = {1};
  TCapabilityRequest rq;
  rq.Fixed.Type = TFixedDistType::Normal;
  rq.Fixed.Values = {10, 0.5, 0, 0};
  rq.Distribution = FixedDistModelCode(rq.Fixed);
  const TCapabilityResult r = ComputeCapability(f.Load(s), rq);
  ASSERT_GE(r.Grid.size(), 3u);
  EXPECT_EQ(r.Grid[0].Label, "Normal");
  EXPECT_EQ(r.Grid[0].Value, "Set");
  EXPECT_EQ(r.Grid[1].Label, "Mean:");
  EXPECT_EQ(r.Grid[1].Value, "10.0000");
  // R: 100 * pnorm(9.5, 10, 0.5)
  EXPECT_EQ(Row(r, "Est %Below Spec")->Value, "15.866");
}

// A set variable splits the cases into sets (phases): "Set=All" keeps every case, a set
// only the cases whose rounded value is the set's, groups and all.
TEST(CapabilityAnalysisTest, SetVariableChoosesTheCases) {
  TFixture f(
      "X\tPhase\tG\tStage\n"
      "1\t1\ta\tbefore\n2\t1\tb\tbefore\n3\t0.6\ta\tbefore\n"
      "10\t2\ta\tafter\n12\t2.4\tb\tafter\n14\t2\ta\tafter\n"
      "100\t\ta\t\n");
  TCapabilitySetup s;
  s.Measures = {1};
  EXPECT_TRUE(f.Load(s).SetList().empty());
  s.SetVariable = 2;
  struct TCase {
    std::string Text;
    int Set;
    std::vector<double> Values;
  };
  const TCase cases[] = {
      {"all", 0, {1, 2, 3, 10, 12, 14, 100}},
      {"1", 1, {1, 2, 3}},
      {"2", 2, {10, 12, 14}},
      {"2.0", 2, {10, 12, 14}},
      {"3", -1, {}},
      {"1.5", -1, {}},
  };
  const TCapabilityData all = f.Load(s);
  EXPECT_EQ(all.SetList(), (std::vector<std::string>{"Set=All", "Set=1", "Set=2"}));
  for (const TCase& c : cases) {
    EXPECT_EQ(FindCapabilitySet(all, c.Text), c.Set) << c.Text;
    if (c.Set < 0) continue;
    const TCapabilityData d = LoadCapabilityData(f.List, TDataRules{}, s, c.Set);
    EXPECT_EQ(d.Set, c.Set) << c.Text;
    ASSERT_EQ(d.Sets.size(), 1u) << c.Text;
    EXPECT_EQ(d.Sets[0].Values, c.Values) << c.Text;
  }
  // With a group variable the set filters every group; a text set column is named by its
  // cells.
  s.Groups = {3};
  s.SetVariable = 4;
  const TCapabilityData byText = f.Load(s);
  const std::vector<std::string> list = byText.SetList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "Set=All");
  const int after = FindCapabilitySet(byText, "after");
  ASSERT_GE(after, 1);
  EXPECT_EQ(list[static_cast<std::size_t>(after)], "Set=after");
  const TCapabilityData d = LoadCapabilityData(f.List, TDataRules{}, s, after);
  EXPECT_EQ(d.SelectionList(), (std::vector<std::string>{"(All)", "a", "b"}));
  ASSERT_EQ(d.Sets.size(), 2u);
  EXPECT_EQ(d.Sets[0].Values, (std::vector<double>{10, 14}));
  EXPECT_EQ(d.Sets[1].Values, (std::vector<double>{12}));
}

}  // namespace
}  // namespace sorvel
