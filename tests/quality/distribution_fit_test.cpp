/*
 * Checks the distribution-fitting layer against reference values computed in R. Each test fits a
 * model code to a small fixed sample with FitDistribution, then compares the parameters, the CDF,
 * quantile and density, and the limits LPL and UPL (the 0.00135 and 0.99865 quantiles, or m ± 3 s
 * for the normal) with R's answers. Other tests cover degenerate or out-of-support samples, which
 * must fail with a message, finite limits and F = 0. They also cover fixed parameters, which
 * replace the estimates only for their own family. The last test requires FitDistributionSorted,
 * given presorted data and statistics, to match the plain fit bit for bit.
 */
#include "quality/distribution_fit.h"

#include "numerics/common.h"
#include "numerics/distributions.h"
#include "stats/stats_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sorvel {
namespace {

// The tolerance is relative once |want| exceeds 1 and absolute below that. With tol 1e-13, want
// 13.2 allows 1.32e-12, while want 0.27 allows 1e-13.
void ExpectRel(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want))) << what;
}

// Sum 80.5, so the mean is 10.0625. It is the midpoint of the normal limits 8.4837 and 11.6413,
// which puts s near 0.5263.
const std::vector<double> Sample8 = {9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9};
// Sum 10, so the mean is 2. The low variant's threshold is the minimum 0.5, which leaves a scale
// of 1.5 above it.
const std::vector<double> Expo5 = {0.5, 1, 1.5, 2.5, 4.5};
// Left unsorted on purpose, so fits must order it themselves. Its minimum 0.8 is the threshold the
// Rayleigh (Low) case subtracts.
const std::vector<double> Weib10 = {2.1, 3.4, 1.2, 5.6, 4.4, 2.9, 3.3, 0.8, 4.0, 2.5};

TEST(DistributionFit, ItemsAndCodes) {
  // Twelve entries, codes 0 to 11; code 12 is outside the list and yields an empty string.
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
  // The normal fit reports no Params entries, unlike the other models below.
  EXPECT_TRUE(f.Params.empty());
  ExpectRel(DistCDF(f, 10.4), 0.73933641801397376, 1e-13, "pnorm(10.4, m, s)");
  ExpectRel(DistQuantile(f, 0.3), 9.7865216631894434, 1e-13, "qnorm(0.3, m, s)");
  ExpectRel(DistDensity(f, 10.4), 0.61715279821287661, 1e-13, "dnorm(10.4, m, s)");
  ExpectRel(f.LPL, 8.483678106489343, 1e-13, "m - 3 s");
  ExpectRel(f.UPL, 11.641321893510657, 1e-13, "m + 3 s");
  // NT is the spread between the two limits, checked exactly.
  EXPECT_DOUBLE_EQ(f.NT, f.UPL - f.LPL);
  EXPECT_TRUE(f.HasFitMeasure);
  EXPECT_GT(f.FitR2, 0.9);
  EXPECT_LE(f.FitR2, 1.0);
}

// e = c(0.5, 1, 1.5, 2.5, 4.5): mean 2
TEST(DistributionFit, ExponentialAgainstR) {
  // The zero-threshold exponential fixes Min at 0 and uses the sample mean 2 as its mean, so F(2)
  // = 1 - e^-1.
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
  // Below the threshold both F and the density are exactly 0, not a negative-argument value.
  EXPECT_EQ(DistCDF(f, -1), 0);
  EXPECT_EQ(DistDensity(f, -1), 0);

  // The low variant shifts by the smallest value: F(2) = 1 - exp(-(2 - 0.5)/1.5) = 1 - e^-1, the
  // same number as above.
  const TDistFit low = FitDistribution(DistExponentialLow, Expo5);
  ASSERT_FALSE(low.Failed());
  EXPECT_EQ(low.Params[0].Value, 0.5);
  ExpectRel(DistCDF(low, 2), 0.63212055882855767, 1e-13, "pexp(2 - 0.5, 1/1.5)");
  EXPECT_EQ(low.LPL, 0.5);
  ExpectRel(low.UPL, 10.41147602979774, 1e-13, "0.5 + qexp(0.99865, 1/1.5)");
}

TEST(DistributionFit, UniformOnThreeToFive) {
  // The uniform takes the sample's min and max as its ends, so F(4) = (4 - 3)/2 = 0.5, Q(0.25) = 3
  // + 0.25 · 2 = 3.5 and the density is 1/2.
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
  // Runs every real model code. A constant sample fails with FailCode 99, and its quantile falls
  // back to the mean 4.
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
  // An empty sample fails the same way.
  EXPECT_TRUE(FitDistribution(DistNormal, std::vector<double>{}).Failed());
}

// w = c(2.1, 3.4, 1.2, 5.6, 4.4, 2.9, 3.3, 0.8, 4.0, 2.5); ws = sort(w); n = 10
// pp = ((1:n) - 0.3)/(n + 0.4); fit = lm(log(-log(1 - pp)) ~ log(ws))
// be = coef(fit)[2]; et = exp(-coef(fit)[1]/be)
TEST(DistributionFit, WeibullRankRegressionAgainstR) {
  const TDistFit f = FitDistribution(DistWeibull, Weib10);
  ASSERT_FALSE(f.Failed());
  ASSERT_EQ(f.Params.size(), 2u);
  EXPECT_EQ(f.Params[0].Name, "Beta");
  EXPECT_EQ(f.Params[1].Name, "Eta");
  // Rank regression on (i - 0.3)/(n + 0.4) plotting positions, matching the lm() in the comment
  // above to 1e-12.
  ExpectRel(f.Beta, 1.8402632301003858, 1e-12, "be");
  ExpectRel(f.Eta, 3.5019082842827292, 1e-12, "et");
  ExpectRel(f.LPL, 0.096624225566550342, 1e-12, "qweibull(0.00135, be, et)");
  ExpectRel(f.UPL, 9.7705447194944188, 1e-12, "qweibull(0.99865, be, et)");
  ExpectRel(DistCDF(f, 3), 0.52869708146420669, 1e-12, "pweibull(3, be, et)");
  ExpectRel(DistDensity(f, 3), 0.21748207832088851, 1e-12, "dweibull(3, be, et)");
  // summary(lm(pweibull(ws, be, et) ~ pp))$r.squared
  ExpectRel(f.FitR2, 0.97773868466053193, 1e-12, "r.squared");
  // The mode formula holds here because beta exceeds 1.
  ExpectRel(f.WeibullMode, f.Eta * std::pow(1 - 1 / f.Beta, 1 / f.Beta), 1e-15, "mode");
}

// One table: the remaining models against R at the fitted parameters.
// x = c(9.2, 9.6, 9.9, 10, 10.1, 10.3, 10.5, 10.9): lam = mean(x)/var(x), nu = mean(x)*lam
// b = 10000 + c(0.1, 0.4, 0.35, 0.8, 0.55, 0.2, 0.6, 0.45): shapes ga, nb by moments on
//   the range; gl = c(-5, -4.2, -3.1, -3, -2.2, -1) from mu = -5; w as above.
TEST(DistributionFit, ModelsAgainstR) {
  // Values near 10000 with a range of only 0.7 make the beta fit work on the range. Otherwise the
  // large offset would swamp the shapes.
  const std::vector<double> beta8 = {10000.1,  10000.4, 10000.35, 10000.8,
                                     10000.55, 10000.2, 10000.6,  10000.45};
  // Negative data starting at -5, fit by the gamma shifted to its low end.
  const std::vector<double> gammaLow = {-5, -4.2, -3.1, -3, -2.2, -1};
  // Mean 100 and variance 2.5/4 = 0.625 give moment estimates nu = 100²/0.625 = 16000 and lambda =
  // 100/0.625 = 160, the R call's parameters.
  const std::vector<double> gammaFar = {99, 99.5, 100, 100.5, 101};
  struct TCase {
    int Code;
    const std::vector<double>* Sample;
    // A NaN in any numeric field skips that comparison in the loop below.
    double X, F, Fdens, Lpl, Upl;
    const char* R;
  };
  // clang-format off
  const TCase cases[] = {
      {DistGamma0, &Sample8, 10.2, NAN, 0.72279572779421764, 8.5568196837263582,
       11.714920644258795, "pgamma/dgamma/qgamma(p, 365.5847, 36.3314)"},
      {DistGamma0, &gammaFar, 100, NAN, NAN, 97.644967947877802, 102.38836453057242,
       "qgamma(c(.00135, .99865), 16000, 160)"},
      {DistGammaLow, &gammaLow, NAN, NAN, NAN, -4.961565835023757, 3.9511915484142346,
       "-5 + qgamma(p, 1.8279704, 0.9537237)"},
      {DistBeta, &beta8, 10000.5, 0.59162693306906589, 1.153020842132495,
       10000.100060872746, 10000.799818641281,
       "lo + r * qbeta(p, 0.6838665, 0.7612854); pbeta, dbeta/r at (10000.5 - lo)/r"},
      {DistRayleigh0, &Weib10, 3, 0.5577184270802944, NAN, 0.12207891696271393,
       8.5378921505145993,
       "1 - exp(-(3/b)^2/2); b * sqrt(-2 * log(c(1 - 0.00135, 0.00135))), b = sqrt(sum(w^2)/20)"},
      {DistRayleighLow, &Weib10, NAN, NAN, NAN, 0.896126159630668, 7.5228216320141579,
       "0.8 + b * sqrt(-2 * log(c(1 - 0.00135, 0.00135))), b = sqrt(sum((w - 0.8)^2)/20)"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TDistFit f = FitDistribution(c.Code, *c.Sample);
    ASSERT_FALSE(f.Failed()) << c.R;
    if (!std::isnan(c.F)) ExpectRel(DistCDF(f, c.X), c.F, 1e-9, c.R);
    if (!std::isnan(c.Fdens)) ExpectRel(DistDensity(f, c.X), c.Fdens, 1e-9, c.R);
    if (!std::isnan(c.Lpl)) ExpectRel(f.LPL, c.Lpl, 1e-10, c.R);
    if (!std::isnan(c.Upl)) ExpectRel(f.UPL, c.Upl, 1e-10, c.R);
    // LPL must also equal the quantile at 0.00135, so the limit and Q share one computation.
    if (!std::isnan(c.Lpl)) ExpectRel(DistQuantile(f, 0.00135), c.Lpl, 1e-10, c.R);
    // Q inverts F.
    const double q = DistQuantile(f, 0.3);
    // Whatever the model, Q(0.3) fed back through F must return 0.3.
    ExpectRel(DistCDF(f, q), 0.3, 1e-9, c.R);
    EXPECT_TRUE(f.HasFitMeasure);
  }
}

// The end-to-end gamma: 100 * pgamma(9.5, 365.5847, 36.3314) = 14.188 %, with no
// non-convergence warnings on the way.
TEST(DistributionFit, GammaShareBelowSpec) {
  std::vector<std::string> warnings;
  // The handler captures the local vector by reference. It is put back at 749, before any
  // assertion can leave the test, so it never outlives `warnings`.
  const WarningHandler previous =
      SetWarningHandler([&](const std::string& text) { warnings.push_back(text); });
  const TDistFit f = FitDistribution(DistGamma0, Sample8);
  const double below = DistCDF(f, 9.5);
  SetWarningHandler(previous);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(f.Params.size(), 3u);
  EXPECT_EQ(f.Params[1].Name, "Lambda");
  // Lambda = mean/var and nu = mean · lambda: 10.0625 · 36.3314 ≈ 365.58.
  ExpectRel(f.Params[1].Value, 36.331399097356503, 1e-12, "lam");
  EXPECT_EQ(f.Params[2].Name, "Nu");
  ExpectRel(f.Params[2].Value, 365.5847034171498, 1e-12, "nu");
  ExpectRel(100 * below, 14.188031189977183, 1e-9, "100 * pgamma(9.5, nu, lam)");
}

// Estimates outside the model fail with the item's message instead of giving NaN limits,
// dividing by zero or hanging; a sample reaching below a threshold of 0 is named.
TEST(DistributionFit, EstimatesOutsideTheModelFail) {
  struct TCase {
    int Code;
    std::vector<double> Sample;
    // Empty when the failure is a bad estimate rather than a sample below the threshold.
    const char* Reason;  // after the item's " Distribution Fit Failed"
  };
  const TCase cases[] = {
      {DistWeibull, {-3, -2, -1, 0}, ": the value -3 is below the threshold 0!"},
      {DistExponential0, {-1, 1}, ": the value -1 is below the threshold 0!"},
      {DistGamma0, {-2, -1, 0, 1, 1.5}, ": the value -2 is below the threshold 0!"},
      {DistBeta, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, ""},  // shapes < 0
      {DistWeibull, {0, 0, 0, 1}, ""},                       // ln 0 taken as 0: no spread
      // Without the check these fitted and put 12.65 % below 0.5 where 20 % lie.
      {DistGamma0, {-1, 2, 3, 4, 5}, ": the value -1 is below the threshold 0!"},
      {DistExponential0, {-1, 2, 3, 4, 5}, ": the value -1 is below the threshold 0!"},
      {DistWeibull, {-1, 2, 3, 4, 5}, ": the value -1 is below the threshold 0!"},
      {DistRayleigh0, {-1, 2, 3, 4, 5}, ": the value -1 is below the threshold 0!"},
      {DistRayleigh0, {-0.25, 2, 3, 4, 5}, ": the value -0.25 is below the threshold 0!"},
  };
  for (const TCase& c : cases) {
    const TDistFit f = FitDistribution(c.Code, c.Sample);
    EXPECT_TRUE(f.Failed()) << c.Code;
    EXPECT_EQ(f.Message,
              std::string(DistributionItem(c.Code)) + " Distribution Fit Failed" + c.Reason);
    // A failed fit answers F = 0 for any x, and its limits stay finite instead of NaN.
    EXPECT_EQ(DistCDF(f, 0.5), 0);
    EXPECT_TRUE(std::isfinite(f.LPL) && std::isfinite(f.UPL));
  }
  // The threshold models starting at the sample's low fit it, and 0 itself is in support.
  const std::vector<double> reaching = {-1, 2, 3, 4, 5};
  // The low-threshold variants start at the sample minimum -1, so the same data fits them.
  for (int code : {DistExponentialLow, DistGammaLow, DistRayleighLow})
    EXPECT_FALSE(FitDistribution(code, reaching).Failed()) << code;
  // A minimum of exactly 0 is inside the support of the zero-threshold gamma.
  EXPECT_FALSE(FitDistribution(DistGamma0, std::vector<double>{0, 2, 3, 4, 5}).Failed());
}

TEST(DistributionFit, RayleighAndWeibullEdgeCases) {
  // With these fixed values the UPL equals the R formula with b = 1.
  TFixedDistParams r{TFixedDistType::Rayleigh, {0, 1, 0, 0}};
  const TDistFit f = FitDistribution(DistRayleigh0, Weib10, &r);
  ASSERT_FALSE(f.Failed());
  EXPECT_TRUE(f.Fixed);
  // That is 1 · sqrt(-2 ln 0.00135) ≈ 3.635.
  ExpectRel(f.UPL, 3.6352855971798967, 1e-13, "sqrt(-2 * log(0.00135))");
  // Weibull with beta 1 is the exponential with mean eta; its mode is 0.
  TFixedDistParams w{TFixedDistType::Weibull, {1, 2, 0, 0}};
  // Beta 1 makes the mode formula's base 1 - 1/beta zero, so the mode is reported as 0.
  const TDistFit g = FitDistribution(DistWeibull, Weib10, &w);
  ExpectRel(DistCDF(g, 2), 1 - std::exp(-1.0), 1e-14, "pexp(2, 1/2)");
  ExpectRel(g.UPL, 13.215301373063653, 1e-13, "qexp(0.99865, 1/2)");
  EXPECT_EQ(g.WeibullMode, 0);
}

// round(1 + exp(0.5 * qnorm((1:25 - 0.5)/25)), 2) fits SL (xi 1.020306, delta 1.902839,
// gamma 0.043247). F is 0 below xi instead of failing the model.
TEST(DistributionFit, JohnsonLognormalSample) {
  // 25 lognormal-shaped values for which the Johnson fit must choose the SL type with R's
  // parameters to 5e-7.
  const std::vector<double> x = {1.36, 1.46, 1.53, 1.58, 1.63, 1.68, 1.72, 1.77, 1.81,
                                 1.86, 1.9,  1.95, 2,    2.05, 2.11, 2.17, 2.23, 2.3,
                                 2.38, 2.47, 2.58, 2.72, 2.9,  3.18, 3.79};
  const TDistFit f = FitDistribution(DistJohnson, x);
  ASSERT_FALSE(f.Failed()) << f.Message;
  EXPECT_EQ(f.Johnson.Type, TJohnsonType::SL);
  EXPECT_EQ(f.Name(), "Johnson SL");
  ASSERT_EQ(f.Params.size(), 4u);
  EXPECT_EQ(f.Params[0].Name, "Nu");
  EXPECT_EQ(f.Params[1].Name, "Gamma");
  EXPECT_EQ(f.Params[2].Name, "Epsilon");
  EXPECT_EQ(f.Params[3].Name, "Criteria");
  EXPECT_NEAR(f.Johnson.Xi, 1.020306, 5e-7);
  EXPECT_NEAR(f.Johnson.Delta, 1.902839, 5e-7);
  EXPECT_NEAR(f.Johnson.Gamma, 0.043247, 5e-7);
  // F is 0 below xi, where log(x - xi) would be undefined, rather than failing the model.
  EXPECT_EQ(DistCDF(f, 1), 0);  // LSL 1 lies below xi
  // pnorm(0.043247 + 1.902839 * log(4 - 1.020306), lower.tail = FALSE)
  EXPECT_NEAR(100 * DistUpper(f, 4), 1.6969072565564177, 2e-4);
  EXPECT_NEAR(100 * (1 - DistCDF(f, 4)), 1.6969072565564177, 2e-4);
  // xi + exp((qnorm(c(0.00135, 0.99865)) - gamma)/delta)
  EXPECT_NEAR(f.LPL, 1.2223424531534357, 1e-5);
  EXPECT_NEAR(f.UPL, 5.7499592848034942, 1e-4);
  EXPECT_TRUE(f.HasFitMeasure);
  EXPECT_GT(f.FitR2, 0.99);
}

// A symmetric sample with normal tails: the criterion near 1, an SL or normal type.
TEST(DistributionFit, JohnsonNormalLikeSample) {
  std::vector<double> x;
  // Exact normal scores at (i - 0.3)/40.4 with mean 50 and sd 4, symmetric around 50.
  for (int i = 1; i <= 40; ++i)
    x.push_back(50 + 4 * NormalQuantileExact((i - 0.3) / 40.4, TTails::Lower));
  const TDistFit f = FitDistribution(DistJohnson, x);
  ASSERT_FALSE(f.Failed()) << f.Message;
  EXPECT_TRUE(f.Johnson.Type == TJohnsonType::SL || f.Johnson.Type == TJohnsonType::Normal)
      << JohnsonTypeName(f.Johnson.Type);
  // The percentile criterion M · N / P² must come out near 1 for normal-shaped data.
  EXPECT_NEAR(f.Johnson.Percentiles.M * f.Johnson.Percentiles.N /
                  (f.Johnson.Percentiles.P * f.Johnson.Percentiles.P),
              1, 0.05);
  // The symmetric sample's median comes back as its centre 50.
  EXPECT_NEAR(DistQuantile(f, 0.5), 50, 0.1);
}

// The dialog's checks, the last failing message in the dialog's order winning.
TEST(FixedDistParams, ChecksAndMessages) {
  using T = TFixedDistType;
  struct TCase {
    T Type;
    std::array<double, 4> Values;
    // An empty message means the values pass every check.
    const char* Message;
  };
  // clang-format off
  const TCase cases[] = {
      {T::Normal, {5, 0, 0, 0}, "Standard Deviation cannot be <= to Zero!"},
      {T::Normal, {5, 1, 0, 0}, ""},
      {T::Exponential, {2, 2, 0, 0}, "Mean must be greater than Low!"},
      {T::Weibull, {0, 1, 0, 0}, "Beta must be greater than Zero!"},
      {T::Weibull, {0, -1, 0, 0}, "Eta must be greater than Zero!"},
      {T::Uniform, {3, 3, 0, 0}, "High must be greater than Low!"},
      {T::JohnsonSu, {0, 0, 1, 0}, "Nu must be greater than Zero!"},
      {T::JohnsonSb, {0, 0, 0, 0}, "Lambda must be greater than Zero!"},
      {T::JohnsonSL, {-1, 0, 0, 0}, "Nu must be greater than Zero!"},
      {T::Gamma, {0, 0, 1, 0}, "Lambda must be greater than Zero!"},
      {T::Gamma, {0, 0, 0, 0}, "Nu must be greater than Zero!"},
      {T::Beta, {1, 0, 1, 1}, "Max must be greater than Min!"},
      {T::Beta, {1, 0, 0, 1}, "Gamma must be greater than Zero!"},
      {T::Beta, {0, 1, 1, 0}, "Nu must be greater than Zero!"},
      {T::Rayleigh, {0, 0, 0, 0}, "Beta cannot be <= to Zero!"},
      {T::Rayleigh, {0, NAN, 0, 0}, "Beta cannot be <= to Zero!"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    // The item name in the failure output identifies which family's case broke.
    EXPECT_EQ(CheckFixedDistParams({c.Type, c.Values}), c.Message) << FixedDistItem(c.Type);
  }
}

TEST(FixedDistParams, LabelsAndModels) {
  // 11 fixed families, fewer than the 12 fit items, since no Johnson-only entry exists there.
  ASSERT_EQ(FixedDistItems().size(), 11u);
  EXPECT_STREQ(FixedDistItem(TFixedDistType::JohnsonSL), "Johnson SL");
  EXPECT_EQ(FixedDistFieldLabels(TFixedDistType::Gamma),
            (std::vector<std::string>{"Min:", "Lambda (rate):", "Nu (shape):"}));
  EXPECT_EQ(FixedDistFieldLabels(TFixedDistType::JohnsonSL),
            (std::vector<std::string>{"Nu:", "Gamma:", "Epsilon:"}));
  EXPECT_TRUE(FixedDistFieldLabels(TFixedDistType::None).empty());
  // A gamma whose Min is 0 maps to the zero-threshold code; any other Min maps to the low variant.
  EXPECT_EQ(FixedDistModelCode({TFixedDistType::Gamma, {0, 2, 3, 0}}), DistGamma0);
  EXPECT_EQ(FixedDistModelCode({TFixedDistType::Gamma, {1, 2, 3, 0}}), DistGammaLow);
  EXPECT_EQ(FixedDistModelCode({TFixedDistType::JohnsonSb, {1, 0, 1, 0}}), DistJohnson);
  EXPECT_TRUE(FixedAppliesTo({TFixedDistType::Exponential, {1, 3, 0, 0}}, DistExponential0));
  EXPECT_FALSE(FixedAppliesTo({TFixedDistType::Exponential, {1, 3, 0, 0}}, DistWeibull));
  // A default-constructed fixed set applies to no model.
  EXPECT_FALSE(FixedAppliesTo({}, DistNormal));
}

// Fixed gamma's lambda is the rate: qgamma(.5, 3, 2) = 1.337 (a scale of 2 would give 5.348).
TEST(FixedDistParams, ReplaceTheEstimates) {
  // The values are Min 0, Lambda 2 as a rate and Nu 3, in the order of the labels at 889.
  const TFixedDistParams gamma{TFixedDistType::Gamma, {0, 2, 3, 0}};
  const TDistFit g = FitDistribution(DistGamma0, Sample8, &gamma);
  ASSERT_FALSE(g.Failed());
  EXPECT_TRUE(g.Fixed);
  ExpectRel(DistQuantile(g, 0.5), 1.3370301568617804, 1e-10, "qgamma(.5, 3, 2)");
  ExpectRel(g.LPL, 0.10584213962833922, 1e-10, "qgamma(0.00135, 3, 2)");
  ExpectRel(g.UPL, 5.4347623632679971, 1e-10, "qgamma(0.99865, 3, 2)");
  const TFixedDistParams normal{TFixedDistType::Normal, {10, 2, 0, 0}};
  const TDistFit n = FitDistribution(DistNormal, Sample8, &normal);
  // LPL = 10 - 3 · 2 = 4 and UPL = 10 + 3 · 2 = 16, from the fixed mean and sd, not the data.
  EXPECT_EQ(n.LPL, 4);
  EXPECT_EQ(n.UPL, 16);
  EXPECT_EQ(DistCDF(n, 10), 0.5);
  // Another family fits the data; a failing check leaves the model unusable.
  EXPECT_FALSE(FitDistribution(DistWeibull, Sample8, &normal).Fixed);
  const TFixedDistParams bad{TFixedDistType::Beta, {0, 1, 1, -1}};
  const TDistFit b = FitDistribution(DistBeta, Sample8, &bad);
  EXPECT_TRUE(b.Failed());
  // The fit's message is the check message alone, with no "Distribution Fit Failed" prefix.
  EXPECT_EQ(b.Message, "Nu must be greater than Zero!");
  // Fixed Johnson Sb on [0, 10]: F 0 and 1 outside, the name keeps "Criteria".
  const TFixedDistParams sb{TFixedDistType::JohnsonSb, {1.5, 0.2, 10, 0}};
  // With these values the point x = 4 gives the ratio 4/6 seen in the R expression, that is x/(10
  // - x).
  const TDistFit j = FitDistribution(DistJohnson, Sample8, &sb);
  ASSERT_FALSE(j.Failed());
  EXPECT_EQ(j.Params.back().Name, "Criteria");
  EXPECT_EQ(DistCDF(j, -1), 0);
  EXPECT_EQ(DistCDF(j, 11), 1);
  // pnorm(0.2 + 1.5 * log(4/6))
  ExpectRel(DistCDF(j, 4), 0.34156428219240959, 1e-13, "pnorm(0.2 + 1.5 * log(4/6))");
}

// The road for a caller that already sorted the sample and holds its statistics gives the
// same bits as the plain road, and leaves the fit measure out only when told to.
TEST(DistributionFit, SortedRoadMatchesThePlainOne) {
  // The Johnson sample from above, reordered, so the sorted path cannot lean on input order.
  const std::vector<double> lognormal = {3.79, 1.36, 2.9,  1.46, 1.53, 2.58, 1.58, 1.63, 1.68,
                                         1.72, 1.77, 1.81, 1.86, 1.9,  1.95, 2,    2.05, 2.11,
                                         2.17, 2.23, 2.3,  2.38, 2.47, 2.72, 3.18};
  TFixedDistParams gamma;
  gamma.Type = TFixedDistType::Gamma;
  // Min 0.5 makes this fixed gamma apply to the low variant used in the case list.
  gamma.Values = {0.5, 2, 3, 0};
  struct Case {
    int Code;
    const std::vector<double>* Sample;
    const TFixedDistParams* Fixed;
  };
  // The cases span every code, plus a fixed set and a normal fit on skewed data.
  const Case cases[] = {
      {DistNone, &Sample8, nullptr},       {DistNormal, &Sample8, nullptr},
      {DistExponential0, &Expo5, nullptr}, {DistExponentialLow, &Expo5, nullptr},
      {DistWeibull, &Weib10, nullptr},     {DistUniform, &Weib10, nullptr},
      {DistJohnson, &lognormal, nullptr},  {DistGamma0, &Weib10, nullptr},
      {DistGammaLow, &Weib10, nullptr},    {DistBeta, &Weib10, nullptr},
      {DistRayleigh0, &Weib10, nullptr},   {DistRayleighLow, &Weib10, nullptr},
      {DistGammaLow, &Weib10, &gamma},     {DistNormal, &Expo5, nullptr},
  };
  for (const Case& c : cases) {
    const TDistFit plain = FitDistribution(c.Code, *c.Sample, c.Fixed);
    std::vector<double> sorted = *c.Sample;
    // Statistics are computed once per case; each variant works on its own copy.
    TStatsEngine e(sorted);
    e.SortAndQuartiles();
    e.MeanAndVariance();
    // Variant 0 is the full fit, 1 skips the fit measure, and 2 supplies precomputed moments.
    for (int variant = 0; variant < 3; ++variant) {
      const std::string what =
          std::string(DistributionItem(c.Code)) + " variant " + std::to_string(variant);
      TDistFitOptions o;
      o.Fixed = c.Fixed;
      o.FitMeasure = variant != 1;
      TStatsRecord stats = e.Stats;
      if (variant == 2) {
        // A second engine seeded with the copied statistics adds the moments; HasMoments tells the
        // fit not to recompute them.
        TStatsEngine m(sorted);
        m.Stats = stats;
        m.Moments();
        stats = m.Stats;
        o.HasMoments = true;
      }
      const TDistFit f = FitDistributionSorted(c.Code, sorted, stats, o);
      // Exact equality on doubles: the two paths must produce identical bits, not just close
      // values.
      EXPECT_EQ(f.FailCode, plain.FailCode) << what;
      EXPECT_EQ(f.Name(), plain.Name()) << what;
      ASSERT_EQ(f.Params.size(), plain.Params.size()) << what;
      for (std::size_t i = 0; i < f.Params.size(); ++i)
        EXPECT_EQ(f.Params[i].Value, plain.Params[i].Value) << what << " " << f.Params[i].Name;
      EXPECT_EQ(f.LPL, plain.LPL) << what;
      EXPECT_EQ(f.UPL, plain.UPL) << what;
      EXPECT_EQ(f.Mean, plain.Mean) << what;
      EXPECT_EQ(f.StdDev, plain.StdDev) << what;
      EXPECT_EQ(DistCDF(f, 3.1), DistCDF(plain, 3.1)) << what;
      // Skipping the measure is ignored for an estimated Johnson fit, which keeps it in every
      // variant.
      const bool measured = variant != 1 || (c.Code == DistJohnson && !f.Fixed);
      EXPECT_EQ(f.HasFitMeasure, measured && plain.HasFitMeasure) << what;
      if (f.HasFitMeasure) {
        // When both report a measure it must match exactly too.
        EXPECT_EQ(f.FitR2, plain.FitR2) << what;
      }
    }
  }
}

}  // namespace
}  // namespace sorvel
