#include "quality/distribution_calculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/report_text.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

using W = TDistWant;
using D = TDistDisplay;

// R: x <- c(9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9); m <- mean(x); s <- sd(x)
const std::vector<double> Sample = {10.9, 9.2, 10.1, 9.6, 10.5, 9.9, 10.3, 10};

struct TAnswerCase {
  const char* Name;
  int Code;
  W Want;
  D Display;
  double Value;
  int Decimals;
  const char* Result;
  const char* Observed;
};

// clang-format off
const TAnswerCase Cases[] = {
    // R: 100 * pnorm(10, m, s) = 45.27330; 3 of 8 below (10 itself is in neither count)
    {"below",               DistNormal, W::ProportionBelow, D::Percent, 10, 4, "45.2733%", "37.5000%"},
    {"above",               DistNormal, W::ProportionAbove, D::Proportion, 10, 4, "0.5473", "0.5000"},
    // R: 1e6 * pnorm(10.5, m, s, lower.tail = FALSE) = 202897.55 (grouped as the program prints)
    {"above in ppm",        DistNormal, W::ProportionAbove, D::Ppm, 10.5, 2, "202,897.55 ppm", "125,000.00 ppm"},
    // R: 1e9 * pnorm(14, m, s, lower.tail = FALSE) = 3.66433e-05: the far tail keeps digits
    {"far tail in ppb",     DistNormal, W::ProportionAbove, D::Ppb, 14, 9, "0.000036643 ppb", "0.000000000 ppb"},
    // R: 100 * pnorm(9, m, s) = 2.174826; nothing observed below every value
    {"below every value",   DistNormal, W::ProportionBelow, D::Percent, 9, 6, "2.174826%", "0.000000%"},
    // R: qnorm(.75, m, s) = 10.41747; the (n + 1)p rule: h = 6.75 between 10.3 and 10.5
    {"upper proportion",    DistNormal, W::ValueGivenUpper, D::Percent, 25, 4, "10.4175", "10.4500"},
    {"lower proportion",    DistNormal, W::ValueGivenLower, D::Proportion, 0.5, 3, "10.063", "10.050"},
    // 1350 ppm is a lower proportion of 0.00135 (R: qnorm(.00135, m, s) = 8.48369); its
    // percentile lies before the first value: 0.
    {"ppm",                 DistNormal, W::ValueGivenLower, D::Ppm, 1350, 4, "8.4837", "0.0000"},
    {"0 percent",           DistNormal, W::ValueGivenLower, D::Percent, 0, 4, "Error", "Error"},
    {"100 percent",         DistNormal, W::ValueGivenUpper, D::Percent, 100, 4, "Error", "Error"},
    {"proportion 1",        DistNormal, W::ValueGivenUpper, D::Proportion, 1, 4, "Error", "Error"},
    {"negative proportion", DistNormal, W::ValueGivenLower, D::Ppb, -5, 4, "Error", "Error"},
    // Upper proportions below the doubles' spacing near 1 (they were 999.000000 and a wrong
    // 5th digit): R qnorm(1e-17, m, s, lower.tail = FALSE) = 14.5325622337, 1e-12: 13.764565691
    {"upper 1e-17",         DistNormal, W::ValueGivenUpper, D::Proportion, 1e-17, 6, "14.532562", "0.000000"},
    {"upper 1e-12",         DistNormal, W::ValueGivenUpper, D::Proportion, 1e-12, 6, "13.764566", "0.000000"},
    // R: 100 * pgamma(9.5, 365.5847, 36.3314) = 14.18805 (parameters as printed to 4 places)
    {"gamma",               DistGamma0, W::ProportionBelow, D::Percent, 9.5, 3, "14.188%", "12.500%"},
    // "None" is no model to answer from.
    {"no model",            DistNone, W::ProportionBelow, D::Percent, 10, 4, "Error", "Error"},
};
// clang-format on

TEST(DistributionCalculations, AnswerTable) {
  for (const TAnswerCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const TDistCalcModel model = MakeDistCalcModel(c.Code, Sample, "X");
    TDistCalcInputs in;
    in.Want = c.Want;
    in.Display = c.Display;
    in.Value = c.Value;
    in.Decimals = c.Decimals;
    const TDistCalcTexts a = DistCalcAnswerTexts(ComputeDistCalc(model, in), in);
    EXPECT_EQ(a.Result, c.Result);
    EXPECT_EQ(a.Observed, c.Observed);
  }
}

// Every model's value for a tiny upper proportion has that proportion above it: the upper
// tail, computed on its own side, gives it back.
TEST(DistributionCalculations, TinyUpperProportionsEveryModel) {
  for (int code = DistNormal; code < DistCodeCount; ++code) {
    const TDistCalcModel model = MakeDistCalcModel(code, Sample, "X");
    ASSERT_TRUE(model.Usable) << code;
    for (double q : {1e-6, 1e-12, 1e-17, 1e-30}) {
      SCOPED_TRACE(::testing::Message() << model.Fit.Name() << " at " << q);
      const double x = DistQuantileUpper(model.Fit, q);
      ASSERT_TRUE(std::isfinite(x));
      // The bounded models' far tails here are slivers at their end, no wider than q of
      // the width (the beta's shape is below 1 there): the answer is the end to within the
      // doubles' spacing and the sliver.
      if ((code == DistUniform || code == DistBeta) && q < 1e-6) {
        const double end = model.Fit.Mu + model.Fit.Width;
        EXPECT_LE(x, end);
        EXPECT_NEAR(x, end, q * model.Fit.Width + 1e-14 * end);
        continue;
      }
      EXPECT_NEAR(DistUpper(model.Fit, x) / q, 1, 1e-6);
    }
  }
}

TEST(DistributionCalculations, FailedFitAnswersError) {
  const std::vector<double> flat(6, 5.0);
  const TDistCalcModel model = MakeDistCalcModel(DistNormal, flat, "X");
  EXPECT_FALSE(model.Usable);
  const TDistCalcAnswer a = ComputeDistCalc(model, TDistCalcInputs{});
  EXPECT_TRUE(a.Error);
  const TDistCalcTexts t = DistCalcAnswerTexts(a, TDistCalcInputs{});
  EXPECT_EQ(t.Result, "Error");
  EXPECT_EQ(t.Observed, "Error");
  EXPECT_FALSE(MakeDistCalcModel(DistNormal, {}, "X").Usable);
}

TEST(DistributionCalculations, LabelsByWant) {
  struct TRow {
    W Want;
    D Display;
    TDistCalcLabels Labels;
  };
  // clang-format off
  const TRow rows[] = {
      {W::ProportionBelow, D::Ppm, {"Value:", "Est. Proportion Below:", "Observed Below:", ""}},
      {W::ProportionAbove, D::Percent, {"Value:", "Est. Proportion Above:", "Observed Above:", ""}},
      {W::ValueGivenUpper, D::Percent, {"Proportion Above:", "Est. Value:", "Actual Value:", "%"}},
      {W::ValueGivenUpper, D::Proportion, {"Proportion Above:", "Est. Value:", "Actual Value:", ""}},
      {W::ValueGivenLower, D::Ppb, {"Proportion Below:", "Est. Value:", "Actual Value:", "ppb"}},
  };
  // clang-format on
  for (const TRow& r : rows) {
    const TDistCalcLabels l = DistCalcLabels(r.Want, r.Display);
    EXPECT_EQ(l.Value, r.Labels.Value);
    EXPECT_EQ(l.Result, r.Labels.Result);
    EXPECT_EQ(l.Observed, r.Labels.Observed);
    EXPECT_EQ(l.Dtype, r.Labels.Dtype);
  }
}

TEST(DistributionCalculations, ReportLines) {
  const TDistCalcModel model = MakeDistCalcModel(DistNormal, Sample, "Diameter");
  TDistCalcInputs in;
  in.Want = W::ValueGivenLower;
  in.Display = D::Ppm;
  in.Value = 1350;
  in.ValueText = "1350";
  TReport report;
  {
    TReportScope scope(report);
    WriteDistCalcReport(model, in, ComputeDistCalc(model, in));
  }
  EXPECT_EQ(ReportPlainText(report),
            "Distribution: Normal\n"
            "Analysis: Diameter\n"
            "Proportion Below: 1350 ppm\n"
            "Est. Value: 8.4837\n"
            "Actual Value: 0.0000\n");
}

}  // namespace
}  // namespace sorvel
