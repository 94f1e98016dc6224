#include "quality/distribution_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sorvel {
namespace {

void ExpectRel(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want))) << what;
}

const std::vector<double> Sample8 = {9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9};
const std::vector<double> Expo5 = {0.5, 1, 1.5, 2.5, 4.5};
const std::vector<double> Weib10 = {2.1, 3.4, 1.2, 5.6, 4.4, 2.9, 3.3, 0.8, 4.0, 2.5};

TEST(DistributionFit, ItemsAndCodes) {
  ASSERT_EQ(DistributionItems().size(), 12u);
  EXPECT_STREQ(DistributionItem(DistNone), "None");
  EXPECT_STREQ(DistributionItem(DistExponentialLow), "Exponential (Low)");
  EXPECT_STREQ(DistributionItem(DistWeibull), "Weibull (2 Param)");
  EXPECT_STREQ(DistributionItem(DistRayleighLow), "Rayleigh(Low)");
  EXPECT_STREQ(DistributionItem(12), "");
}

// x = c(9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9); m = mean(x); s = sd(x)
TEST(DistributionFit, NormalAgainstR) {
  const TDistFit f = FitDistribution(DistNormal, Sample8);
  ASSERT_FALSE(f.Failed());
  EXPECT_TRUE(f.Params.empty());
  ExpectRel(DistCDF(f, 10.4), 0.73933641801397376, 1e-13, "pnorm(10.4, m, s)");
  ExpectRel(DistQuantile(f, 0.3), 9.7865216631894434, 1e-13, "qnorm(0.3, m, s)");
  ExpectRel(DistDensity(f, 10.4), 0.61715279821287661, 1e-13, "dnorm(10.4, m, s)");
  ExpectRel(f.LPL, 8.483678106489343, 1e-13, "m - 3 s");
  ExpectRel(f.UPL, 11.641321893510657, 1e-13, "m + 3 s");
  EXPECT_DOUBLE_EQ(f.NT, f.UPL - f.LPL);
  EXPECT_TRUE(f.HasFitMeasure);
  EXPECT_GT(f.FitR2, 0.9);
  EXPECT_LE(f.FitR2, 1.0);
}

// e = c(0.5, 1, 1.5, 2.5, 4.5): mean 2
TEST(DistributionFit, ExponentialAgainstR) {
  const TDistFit f = FitDistribution(DistExponential0, Expo5);
  ASSERT_FALSE(f.Failed());
  ASSERT_EQ(f.Params.size(), 2u);
  EXPECT_EQ(f.Params[0].Name, "Min");
  EXPECT_EQ(f.Params[0].Value, 0);
  EXPECT_EQ(f.Params[1].Name, "Mean");
  ExpectRel(f.Params[1].Value, 2, 1e-15, "mean");
  ExpectRel(DistCDF(f, 2), 1 - std::exp(-1.0), 1e-14, "pexp(2, 1/2)");
  ExpectRel(DistQuantile(f, 0.3), 0.71334988787746467, 1e-13, "qexp(0.3, 1/2)");
  ExpectRel(DistDensity(f, 1.2), 0.27440581804701319, 1e-13, "dexp(1.2, 1/2)");
  EXPECT_EQ(f.LPL, 0);
  ExpectRel(f.UPL, 13.215301373063653, 1e-13, "qexp(0.99865, 1/2)");
  EXPECT_EQ(DistCDF(f, -1), 0);
  EXPECT_EQ(DistDensity(f, -1), 0);

  const TDistFit low = FitDistribution(DistExponentialLow, Expo5);
  ASSERT_FALSE(low.Failed());
  EXPECT_EQ(low.Params[0].Value, 0.5);
  ExpectRel(DistCDF(low, 2), 0.63212055882855767, 1e-13, "pexp(2 - 0.5, 1/1.5)");
  EXPECT_EQ(low.LPL, 0.5);
  ExpectRel(low.UPL, 10.41147602979774, 1e-13, "0.5 + qexp(0.99865, 1/1.5)");
}

TEST(DistributionFit, UniformOnThreeToFive) {
  const TDistFit f = FitDistribution(DistUniform, std::vector<double>{3, 3.5, 4, 4.5, 5});
  ASSERT_FALSE(f.Failed());
  EXPECT_EQ(f.LPL, 3);
  EXPECT_EQ(f.UPL, 5);
  EXPECT_EQ(f.NT, 2);
  EXPECT_EQ(DistCDF(f, 4), 0.5);
  EXPECT_EQ(DistCDF(f, 2), 0);
  EXPECT_EQ(DistCDF(f, 6), 1);
  EXPECT_EQ(DistQuantile(f, 0.25), 3.5);
  EXPECT_EQ(DistDensity(f, 4), 0.5);
  EXPECT_EQ(DistDensity(f, 5.5), 0);
  ASSERT_EQ(f.Params.size(), 2u);
  EXPECT_EQ(f.Params[0].Name, "Min");
  EXPECT_EQ(f.Params[1].Name, "Max");
}

// A constant sample or no sample fits nothing: F 0, Q the mean, the item's message.
TEST(DistributionFit, ZeroRangeFails) {
  for (int code = DistNormal; code < DistCodeCount; ++code) {
    const TDistFit f = FitDistribution(code, std::vector<double>{4, 4, 4});
    EXPECT_TRUE(f.Failed()) << code;
    EXPECT_EQ(f.FailCode, 99);
    EXPECT_EQ(DistCDF(f, 5), 0) << code;
    EXPECT_EQ(DistDensity(f, 4), 0) << code;
    EXPECT_EQ(DistQuantile(f, 0.9), 4) << code;
    EXPECT_EQ(f.LPL, 0);
    EXPECT_EQ(f.UPL, 0);
    EXPECT_FALSE(f.HasFitMeasure);
    EXPECT_EQ(f.Message, std::string(DistributionItem(code)) + " Distribution Fit Failed");
  }
  EXPECT_TRUE(FitDistribution(DistNormal, std::vector<double>{}).Failed());
}

}  // namespace
}  // namespace sorvel
