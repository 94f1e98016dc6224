// EWMA and CUSUM statistics, limits, signals and run lengths against R (stats::filter, a
// plain loop) and the spc package (R 4.2.2, spc 0.6.7).
#include "quality/ewma_cusum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sorvel;

namespace {

const std::vector<double> Series = {9.45,  7.99,  9.29,  11.66, 12.16, 10.18, 8.04,  11.46,
                                    9.20,  10.34, 9.03,  11.47, 10.51, 9.40,  10.08, 9.37,
                                    10.62, 10.31, 8.52,  10.84, 10.90, 9.33,  12.29, 11.50,
                                    10.60, 11.08, 10.38, 11.62, 11.31, 10.52};

void ExpectRelative(double got, double want, double tolerance) {
  EXPECT_NEAR(got, want, tolerance * std::abs(want)) << "want " << want;
}

// R: z <- stats::filter(0.1 * x, 0.9, method = "recursive", init = 10);
//    10 + 2.7 * sqrt(0.1 / 1.9 * (1 - 0.9^(2 * i)))
TEST(EwmaSeriesTest, RecursionAndExactLimits) {
  const TEwmaSeries s = EwmaSeries(Series, {}, 10, 1, 0.1, 2.7, false);
  ASSERT_EQ(s.Z.size(), Series.size());
  // clang-format off
  struct { int i; double z, ucl; } cases[] = {
      {1, 9.945, 10.27},
      {2, 9.7495, 10.363247849271},
      {10, 10.023159729995, 10.5805490227287},
      {30, 10.6341411091187, 10.6188656769026},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    const auto i = static_cast<std::size_t>(c.i - 1);
    EXPECT_NEAR(s.Z[i], c.z, 1e-12);
    EXPECT_NEAR(s.UCL[i], c.ucl, 1e-12);
    EXPECT_NEAR(s.LCL[i], 20 - c.ucl, 1e-12);
  }
  // R: which(z > u | z < 20 - u) is 29, 30.
  EXPECT_EQ(s.Outside, (std::vector<int>{28, 29}));
}

TEST(EwmaSeriesTest, SteadyStateAndSubgroupSizes) {
  // Steady state: 10 ± 2.7 sqrt(0.1/1.9) for every point.
  const TEwmaSeries s = EwmaSeries(Series, {}, 10, 1, 0.1, 2.7, true);
  for (double u : s.UCL.Expanded()) EXPECT_NEAR(u, 10 + 2.7 * std::sqrt(0.1 / 1.9), 1e-12);
  // Subgroups of 4 with sigma 2 give the limits of individuals with sigma 1.
  const std::vector<double> fours(Series.size(), 4.0);
  const TEwmaSeries m = EwmaSeries(Series, fours, 10, 2, 0.1, 2.7, false);
  const TEwmaSeries one = EwmaSeries(Series, {}, 10, 1, 0.1, 2.7, false);
  for (std::size_t i = 0; i < Series.size(); ++i) EXPECT_NEAR(m.UCL[i], one.UCL[i], 1e-12);
  // A large level changes nothing but the level.
  std::vector<double> shifted;
  for (double x : Series) shifted.push_back(x + 1e9);
  const TEwmaSeries big = EwmaSeries(shifted, {}, 10 + 1e9, 1, 0.1, 2.7, false);
  EXPECT_NEAR(big.Z[29] - 1e9, one.Z[29], 1e-6);
  EXPECT_EQ(big.Outside, one.Outside);
}

// R: cp <- 0; cm <- 0; for (v in x) { cp <- max(0, v - 10.5 + cp); cm <- max(0, 9.5 - v + cm) }
TEST(CusumSeriesTest, TabularSumsAndSignals) {
  const TCusumSeries s = CusumSeries(Series, 10, 0.5, 5, false, false);
  // clang-format off
  struct { int i; double up, low; } cases[] = {
      {1, 0, 0.05}, {2, 0, 1.56}, {5, 2.82, 0}, {7, 0.04, 1.46}, {23, 1.79, 0},
      {29, 5.28, 0}, {30, 5.3, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_NEAR(s.Upper[static_cast<std::size_t>(c.i - 1)], c.up, 1e-12);
    EXPECT_NEAR(s.Lower[static_cast<std::size_t>(c.i - 1)], c.low, 1e-12);
  }
  // C+ left zero at point 23: runs of 7 and 8 points; new mean mu0 + K + C/N.
  ASSERT_EQ(s.Signals.size(), 2u);
  EXPECT_EQ(s.Signals[0].Point, 28);
  EXPECT_EQ(s.Signals[0].Side, 1);
  EXPECT_EQ(s.Signals[0].RunLength, 7);
  EXPECT_NEAR(s.Signals[0].NewMean, 10.5 + 5.28 / 7, 1e-12);
  EXPECT_EQ(s.Signals[1].RunLength, 8);
  EXPECT_NEAR(s.Signals[1].NewMean, 10.5 + 5.3 / 8, 1e-12);
}

TEST(CusumSeriesTest, ResetAndFastInitialResponse) {
  // Reset: after point 29 signals, point 30 starts again from zero (11.31 - 10.5 = 0.81 ...
  // then 10.52 - 10.5 = 0.02 at point 30).
  const TCusumSeries r = CusumSeries(Series, 10, 0.5, 5, true, false);
  ASSERT_EQ(r.Signals.size(), 1u);
  EXPECT_EQ(r.Signals[0].Point, 28);
  EXPECT_NEAR(r.Upper[29], 0.02, 1e-12);
  // Head start H/2 on both sides: point 1 gives C+ = max(0, -0.55 - 0.5 + 2.5) = 1.45,
  // C- = max(0, 0.55 - 0.5 + 2.5) = 2.55, and the runs count from the start.
  const TCusumSeries f = CusumSeries(Series, 10, 0.5, 5, false, true);
  EXPECT_NEAR(f.Upper[0], 1.45, 1e-12);
  EXPECT_NEAR(f.Lower[0], 2.55, 1e-12);
  // Lower side: 2.55, then +1.51 (7.99) = 4.06, then +0.21 (9.29) = 4.27: no signal;
  // a low series signals on the lower side with the new mean below mu0.
  const std::vector<double> low = {8, 8, 8};
  const TCusumSeries l = CusumSeries(low, 10, 0.5, 2, false, false);
  ASSERT_EQ(l.Signals.size(), 2u);
  EXPECT_EQ(l.Signals[0].Side, -1);
  EXPECT_EQ(l.Signals[0].Point, 1);
  EXPECT_NEAR(l.Signals[0].NewMean, 10 - (0.5 + 3.0 / 2), 1e-12);
}

// spc::xewma.arl(l, c, mu, sided = "two") and spc::xcusum.arl(k, h, mu, hs, sided).
TEST(ArlTest, AgainstSpc) {
  // clang-format off
  struct { double lambda, L, mu, arl; } ewma[] = {
      {0.2, 2.962, 0, 499.735122166},  {0.2, 2.962, 1, 10.5416657966},
      {0.1, 2.7, 0, 368.993733981},    {0.1, 2.7, 0.5, 28.1905396205},
      {0.05, 2.5, 0, 379.090906276},   {0.05, 2.5, 2, 4.99783404384},
      {1, 3, 0, 370.398347345},        {0.5, 3, 1.5, 6.11110023301},
      // r = 200 nodes: spc's default r = 40 is 0.1 % off at lambda = 0.01.
      {0.01, 2.2, 0, 792.281570653},   {0.01, 2.2, 0.25, 87.7527655169},
  };
  struct { double k, h, hs, mu; bool two; double arl; } cusum[] = {
      {0.5, 4, 0, 0, false, 335.367577627},  {0.5, 4, 0, 0, true, 167.683788814},
      {0.5, 4, 0, 1, true, 8.3831318705},    {0.5, 5, 0, 0, false, 930.887012064},
      {0.5, 5, 0, 1, false, 10.3759753002},  {0.5, 5, 0, -0.5, false, 107243.429537},
      {0.5, 5, 2.5, 0, false, 895.834345223}, {0.5, 5, 2.5, 1, false, 6.34796582699},
      {0.5, 5, 2.5, 0, true, 430.390839191},  {0.5, 5, 2.5, 1, true, 6.34685046833},
      {1, 2.5, 0, 2, true, 3.24668710003},   {0.1, 15, 0, 0, false, 1056.09944274},
      {0.1, 15, 0, 0.3, false, 68.362001735},
  };
  // clang-format on
  for (const auto& c : ewma) {
    SCOPED_TRACE(testing::Message() << "EWMA " << c.lambda << " " << c.L << " " << c.mu);
    ExpectRelative(EwmaArl(c.lambda, c.L, c.mu), c.arl, 1e-6);
  }
  for (const auto& c : cusum) {
    SCOPED_TRACE(testing::Message() << "CUSUM " << c.k << " " << c.h << " " << c.hs << " " << c.mu);
    const double got =
        c.two ? CusumTwoSidedArl(c.k, c.h, c.hs, c.mu) : CusumUpperArl(c.k, c.h, c.hs, c.mu);
    ExpectRelative(got, c.arl, 1e-6);
  }
}

// spc::xewma.crit(l, L0, sided = "two"), spc::xcusum.crit(k, L0, 0, sided = "two").
TEST(ArlTest, CriticalValuesAgainstSpc) {
  ExpectRelative(EwmaCriticalL(0.1, 370), 2.7010461515, 1e-6);
  ExpectRelative(EwmaCriticalL(0.2, 500), 2.9621783797, 1e-6);
  ExpectRelative(CusumCriticalH(0.5, 370, false), 4.77383370688, 1e-6);
  ExpectRelative(CusumCriticalH(0.25, 500, false), 8.58505834589, 1e-6);
  // The solved value gives back the wanted ARL, with a head start too.
  const double h = CusumCriticalH(0.5, 400, true);
  ExpectRelative(CusumTwoSidedArl(0.5, h, h / 2, 0), 400, 1e-9);
}

TEST(ArlTest, OutOfRangeInputs) {
  EXPECT_TRUE(std::isnan(EwmaArl(0, 3, 0)));
  EXPECT_TRUE(std::isnan(EwmaArl(1.5, 3, 0)));
  EXPECT_TRUE(std::isnan(CusumUpperArl(0.5, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(EwmaCriticalL(0.2, 1)));
  EXPECT_TRUE(std::isnan(CusumCriticalH(0.5, -5, false)));
  // A run length beyond double range is infinite, never a wrong finite number or NaN.
  const double huge = CusumTwoSidedArl(0.5, 60, 0, 0);
  EXPECT_TRUE(std::isinf(huge) || huge > 1e15);
  EXPECT_GE(EwmaArl(0.2, 8, -3), 1.0);
}

}  // namespace
