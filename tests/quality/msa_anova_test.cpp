/*
 * Checks the gauge R&R ANOVA against R on a 10-part, 3-appraiser, 3-trial study, and on small
 * hand-built studies. Study reshapes the wide kGauge rows into Trials[appraiser][trial][part],
 * optionally scaled and shifted. Each test fills a TGaugeAnovaInputs, calls ComputeGaugeAnova
 * once, and reads back the ANOVA tables (Full, plus Reduced when the interaction is pooled), the
 * variance components through Find, the percentages, Ndc and Verdict. The options exercised are
 * the pooling level, tolerance, the nested design, a single appraiser and a historical process
 * sigma. Refusals are checked by their exact message.
 */
#include "quality/msa_anova.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/common.h"

using namespace sorvel;

namespace {

// tests/golden/measurement-systems-analysis/gauge.sorvel: 10 parts (rows), columns A1..A3,
// B1..B3, C1..C3. Every reference value below is printed by tests/quality/r/msa_anova.R.
const std::vector<std::vector<double>> kGauge = {
    {9.612, 9.635, 9.613, 9.651, 9.632, 9.654, 9.623, 9.603, 9.621},
    {10.317, 10.322, 10.316, 10.300, 10.376, 10.365, 10.295, 10.229, 10.228},
    {9.853, 9.866, 9.889, 9.919, 9.936, 9.901, 9.859, 9.862, 9.830},
    {10.172, 10.137, 10.156, 10.141, 10.138, 10.150, 10.087, 10.109, 10.097},
    {10.437, 10.421, 10.434, 10.527, 10.466, 10.497, 10.433, 10.375, 10.421},
    {9.749, 9.650, 9.700, 9.747, 9.725, 9.765, 9.678, 9.636, 9.705},
    {10.040, 10.048, 10.063, 10.071, 10.064, 10.021, 10.008, 9.972, 9.976},
    {10.202, 10.211, 10.224, 10.319, 10.219, 10.236, 10.217, 10.253, 10.227},
    {9.873, 9.854, 9.941, 9.948, 9.936, 9.999, 9.933, 9.905, 9.907},
    {10.573, 10.608, 10.579, 10.616, 10.616, 10.553, 10.568, 10.559, 10.546},
};

// Trials[a][k][i] from the rows, `scale` * x + `offset`.
TGaugeAnovaInputs Study(int appraisers = 3, double scale = 1, double offset = 0) {
  // Each appraiser gets three trials, and each trial vector gets one reading per part, in row
  // order.
  TGaugeAnovaInputs in;
  in.Trials.assign(appraisers, std::vector<std::vector<double>>(3));
  for (int a = 0; a < appraisers; ++a)
    for (int k = 0; k < 3; ++k)
      for (const auto& row : kGauge) in.Trials[a][k].push_back(scale * row[a * 3 + k] + offset);
  return in;
}

// Checks one table row. SS uses an absolute plus relative tolerance, and MS is checked as SS / df
// with that tolerance scaled down. A NaN f marks a row with no test, such as residual or total,
// which must also have NaN F. P is only compared when F is defined.
void ExpectRow(const TGaugeAnovaRow& row, double df, double ss, double f, double p) {
  SCOPED_TRACE(GaugeSourceText(row.Source));
  EXPECT_EQ(row.Df, df);
  EXPECT_NEAR(row.SS, ss, 1e-11 + 1e-10 * ss);  // R prints 11 decimals
  EXPECT_NEAR(row.MS, ss / df, (1e-11 + 1e-10 * ss) / df);
  if (std::isnan(f)) {
    EXPECT_TRUE(std::isnan(row.F));
  } else {
    EXPECT_NEAR(row.F, f, 1e-8 * f);
    EXPECT_NEAR(row.P, p, 1e-6 * p);
  }
}

// Returns -1 when the component is absent, which keeps an absence apart from a zero estimate.
// Tests that check for absence call Find directly.
double Variance(const TGaugeAnovaResult& r, TGaugeComponent c) {
  const TGaugeVariance* g = r.Find(c);
  return g ? g->Variance : -1;
}

TEST(GaugeAnova, PoolsAnInteractionAboveTheLevelAsRDoes) {
  const TGaugeAnovaInputs in = Study();
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  ASSERT_EQ(r.Error, "");
  const double nan = GaugeUndefined;
  // aov(y ~ part * op), part and op tested against the interaction
  ASSERT_EQ(r.Full.size(), 5u);
  // The rows of Full are part, appraiser, interaction, repeatability and total. The total has
  // 10·3·3 - 1 = 89 df, and its SS is the sum of the other four.
  ExpectRow(r.Full[0], 9, 7.85800561111, 724.675770279, 3.6404963415e-21);
  ExpectRow(r.Full[1], 2, 0.05002682222, 20.7609315584, 2.11526067272e-05);
  ExpectRow(r.Full[2], 18, 0.02168695556, 1.732434021, 0.0581884132653);
  ExpectRow(r.Full[3], 60, 0.04172733333, nan, nan);
  ExpectRow(r.Full[4], 89, 7.85800561111 + 0.05002682222 + 0.02168695556 + 0.04172733333, nan, nan);
  EXPECT_TRUE(r.Pooled);  // p 0.058 > 0.05
  // aov(y ~ part + op)
  ASSERT_EQ(r.Reduced.size(), 4u);
  // Pooling folds the interaction into the error: 18 + 60 = 78 df, and 0.02168695556 +
  // 0.04172733333 = 0.06341428889.
  ExpectRow(r.Reduced[0], 9, 7.85800561111, 1073.93328, 6.42672176565e-78);
  ExpectRow(r.Reduced[1], 2, 0.05002682222, 30.7666631627, 1.41009883427e-10);
  ExpectRow(r.Reduced[2], 78, 0.06341428889, nan, nan);

  // Repeatability is the pooled MS, 0.06341428889 / 78. Appraiser is (MS_O - MS_E) / (p·r) =
  // (0.025013 - 0.000813) / 30 ≈ 0.000807. Part is (MS_P - MS_E) / (o·r) = (0.873112 - 0.000813) /
  // 9 ≈ 0.096922.
  EXPECT_NEAR(Variance(r, TGaugeComponent::Repeatability), 0.000813003703704, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Appraiser), 0.000806680246914, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::PartToPart), 0.0969220812071, 1e-12);
  EXPECT_EQ(r.Find(TGaugeComponent::Interaction), nullptr);  // pooled: no such component
  // The first component is total gauge R&R. Its contribution is (0.000813 + 0.000807) / 0.098542 ≈
  // 1.644 %, and its study variation is sqrt(0.01644) ≈ 12.82 %.
  const TGaugeVariance& grr = r.Components.front();
  EXPECT_NEAR(grr.PctContribution, 1.643652261, 1e-8);
  EXPECT_NEAR(grr.PctStudyVar, 12.82050023, 1e-7);
  EXPECT_NEAR(grr.StudyVar, 6 * std::sqrt(0.000813003703704 + 0.000806680246914), 1e-12);
  EXPECT_TRUE(std::isnan(grr.PctTolerance));  // no tolerance given
  EXPECT_EQ(r.Ndc, 10);
  // At 12.8 % study variation, the verdict falls inside the 10 to 30 band that VerdictBands maps
  // to Conditional.
  EXPECT_EQ(r.Verdict, TGaugeVerdict::Conditional);
}

TEST(GaugeAnova, KeepsTheInteractionAtOrBelowTheLevel) {
  TGaugeAnovaInputs in = Study();
  in.InteractionAlpha = 0.25;  // p 0.058 is below: kept
  in.Tolerance = 1.6;
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  ASSERT_FALSE(r.Pooled);
  EXPECT_TRUE(r.Reduced.empty());
  // With the interaction kept, repeatability is MS_E = 0.04172733 / 60. Interaction is (MS_PO -
  // MS_E) / r = (0.00120483 - 0.00069546) / 3. Appraiser is (MS_O - MS_PO) / (p·r) = (0.02501341 -
  // 0.00120483) / 30.
  EXPECT_NEAR(Variance(r, TGaugeComponent::Repeatability), 0.000695455555556, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Interaction), 0.000169791769547, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Appraiser), 0.000793619341564, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::PartToPart), 0.096878544856, 1e-12);
  // Reproducibility is the sum of the appraiser and interaction variances.
  EXPECT_NEAR(Variance(r, TGaugeComponent::Reproducibility), 0.000169791769547 + 0.000793619341564,
              1e-13);
  const TGaugeVariance& grr = r.Components.front();
  // Percent of tolerance is 100 times six standard deviations divided by the tolerance.
  EXPECT_NEAR(grr.PctTolerance, 100 * 6 * grr.StdDev / 1.6, 1e-9);
}

TEST(GaugeAnova, ANegativeEstimateIsSetToZeroAndSaid) {
  // R's small study: (MS_O - MS_PO) / (p r) = -0.00166666666667
  TGaugeAnovaInputs in;
  // The study has two appraisers, each with two trials over three parts.
  in.Trials = {{{1, 2, 3}, {1.1, 2.1, 2.9}}, {{1.2, 1.9, 3.0}, {1.0, 2.0, 3.1}}};
  in.InteractionAlpha = 0.5;  // p 0.308: kept
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  ASSERT_FALSE(r.Pooled);
  EXPECT_NEAR(r.InteractionP, 0.307546875, 1e-9);
  const TGaugeVariance* appraiser = r.Find(TGaugeComponent::Appraiser);
  ASSERT_NE(appraiser, nullptr);
  // A negative estimate is reported as 0, and SetToZero is raised so the clipping can be shown.
  EXPECT_EQ(appraiser->Variance, 0);
  EXPECT_TRUE(appraiser->SetToZero);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Interaction), 0.00166666666667, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Repeatability), 0.0075, 1e-13);
  EXPECT_NEAR(Variance(r, TGaugeComponent::PartToPart), 0.924166666667, 1e-12);
}

TEST(GaugeAnova, NestedPartsWithinAppraisers) {
  // aov(y ~ op / part): appraiser tested against part within appraiser
  TGaugeAnovaInputs in = Study();
  in.Nested = true;
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  ASSERT_EQ(r.Error, "");
  ASSERT_EQ(r.Full.size(), 4u);
  EXPECT_EQ(r.Full[1].Source, TGaugeSource::PartInAppraiser);
  ExpectRow(r.Full[0], 2, 0.05002682222, 0.0857091941451, 0.918109821962);
  // Part within appraiser has 3·(10 - 1) = 27 df, and its SS is part plus interaction SS:
  // 7.85800561 + 0.02168696. Appraiser F is MS_O / MS_P(O) = 0.02501 / 0.29184.
  ExpectRow(r.Full[1], 27, 7.87969256667, 419.63927541, 8.45551652732e-59);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Repeatability), 0.000695455555556, 1e-13);
  // Part is (MS_P(O) - MS_E) / r = (0.29184 - 0.00070) / 3 ≈ 0.097048.
  EXPECT_NEAR(Variance(r, TGaugeComponent::PartToPart), 0.0970483366255, 1e-12);
  // (MS_O - MS_P(O)) / (p r) = -0.0089: set to 0
  const TGaugeVariance* appraiser = r.Find(TGaugeComponent::Appraiser);
  ASSERT_NE(appraiser, nullptr);
  EXPECT_TRUE(appraiser->SetToZero);
  // The nested design has no interaction term at all.
  EXPECT_EQ(r.Find(TGaugeComponent::Interaction), nullptr);
}

TEST(GaugeAnova, OneAppraiserIsAOneWayStudy) {
  const TGaugeAnovaResult r = ComputeGaugeAnova(Study(1));
  ASSERT_EQ(r.Error, "");
  // With one appraiser, Full has three rows: part, repeatability and total.
  ASSERT_EQ(r.Full.size(), 3u);
  ExpectRow(r.Full[0], 9, 2.692156833333, 495.02737, 1.7139688487e-21);
  EXPECT_NEAR(Variance(r, TGaugeComponent::Repeatability), 0.000604266666667, 1e-13);
  // Reproducibility is still listed, as 0, rather than left out.
  EXPECT_EQ(Variance(r, TGaugeComponent::Reproducibility), 0);
  EXPECT_NEAR(Variance(r, TGaugeComponent::PartToPart), 0.0995080901235, 1e-12);
}

TEST(GaugeAnova, PercentsDoNotMoveWithTheScaleOrAnOffset) {
  const TGaugeAnovaResult a = ComputeGaugeAnova(Study());
  // Readings become 1e6·x + 1e9. The percentages and Ndc are ratios of variances, so they must not
  // move beyond rounding.
  const TGaugeAnovaResult b = ComputeGaugeAnova(Study(3, 1e6, 1e9));
  ASSERT_EQ(a.Components.size(), b.Components.size());
  for (std::size_t k = 0; k < a.Components.size(); ++k) {
    EXPECT_NEAR(a.Components[k].PctContribution, b.Components[k].PctContribution, 1e-7);
    EXPECT_NEAR(a.Components[k].PctStudyVar, b.Components[k].PctStudyVar, 1e-7);
  }
  EXPECT_EQ(a.Ndc, b.Ndc);
}

TEST(GaugeAnova, RefusesStudiesItCannotEstimate) {
  struct TCase {
    const char* what;
    std::vector<std::vector<std::vector<double>>> trials;
    const char* message;
  };
  // Each case pairs a design with the exact message. Unequal trial counts share the
  // missing-reading message.
  const std::vector<TCase> cases = {
      {"one part", {{{1}, {1.1}}, {{1.2}, {1.0}}}, "The ANOVA method needs at least two parts."},
      {"one trial",
       {{{1, 2, 3}}, {{1.1, 2.1, 3.2}}},
       "The ANOVA method needs at least two trials by each appraiser."},
      {"a missing reading",
       {{{1, 2}, {1.1, 2.1}}, {{1.2, MissingValue}, {1.0, 2.2}}},
       "The ANOVA method needs every appraiser to measure every part in the same number of "
       "trials: a reading is missing."},
      {"unequal trials",
       {{{1, 2}, {1.1, 2.1}}, {{1.2, 2}, {1.0, 2.2}, {1.1, 2.0}}},
       "The ANOVA method needs every appraiser to measure every part in the same number of "
       "trials: a reading is missing."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGaugeAnovaInputs in;
    in.Trials = c.trials;
    EXPECT_EQ(ComputeGaugeAnova(in).Error, c.message);
  }
}

TEST(GaugeAnova, EqualReadingsLeaveThePercentsUndefined) {
  TGaugeAnovaInputs in;
  // Two appraisers, two trials and three parts, all reading 10.1. Every variance is 0, so every
  // percentage is 0 / 0 and stays NaN, F is NaN, Ndc is 0 and there is no verdict.
  in.Trials.assign(2, std::vector<std::vector<double>>(2, std::vector<double>(3, 10.1)));
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  ASSERT_EQ(r.Error, "");
  for (const TGaugeVariance& g : r.Components) {
    EXPECT_EQ(g.Variance, 0);
    EXPECT_TRUE(std::isnan(g.PctStudyVar));
  }
  EXPECT_TRUE(std::isnan(r.Full[0].F));
  EXPECT_EQ(r.Ndc, 0);
  EXPECT_EQ(r.Verdict, TGaugeVerdict::None);
}

TEST(GaugeAnova, HistoricalSigmaReplacesThePartVariation) {
  TGaugeAnovaInputs in = Study();
  // The part-to-part variance must be 0.5² = 0.25 instead of the ANOVA estimate, and the total
  // must be that plus total gauge R&R.
  in.ProcessSigma = 0.5;
  const TGaugeAnovaResult r = ComputeGaugeAnova(in);
  EXPECT_TRUE(r.Historical);
  EXPECT_DOUBLE_EQ(Variance(r, TGaugeComponent::PartToPart), 0.25);
  EXPECT_DOUBLE_EQ(Variance(r, TGaugeComponent::Total),
                   0.25 + Variance(r, TGaugeComponent::TotalGRR));
}

TEST(GaugeAnova, VerdictBands) {
  // Below 10 is Acceptable and above 30 is Unacceptable. Both 10 and 30 themselves are
  // Conditional, and an undefined percentage gives None.
  const std::vector<std::pair<double, TGaugeVerdict>> cases = {
      {9.99, TGaugeVerdict::Acceptable},
      {10, TGaugeVerdict::Conditional},
      {30, TGaugeVerdict::Conditional},
      {30.01, TGaugeVerdict::Unacceptable},
      {GaugeUndefined, TGaugeVerdict::None}};
  for (const auto& [pct, verdict] : cases) EXPECT_EQ(GaugeVerdictOf(pct), verdict) << pct;
}

}  // namespace
