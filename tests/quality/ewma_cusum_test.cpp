// EWMA and CUSUM statistics, limits, signals and run lengths against R (stats::filter, a
// plain loop) and the spc package (R 4.2.2, spc 0.6.7).
#include "quality/ewma_cusum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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

// Both CUSUM sums from a head start where one side's run length is beyond reach (small k,
// large shifts): the two-sided run length is then the other side's with the head start.
// R: spc::xcusum.arl(k, h, mu, hs = hs, sided = "two")
TEST(ArlTest, TwoSidedCusumWithHeadStartAgainstSpc) {
  // clang-format off
  struct { double k, h, hs, mu, arl; } cases[] = {
      {0.1, 10, 5, 0, 105.735312814},   {0.1, 10, 5, 0.5, 14.1566381548},
      {0.1, 10, 5, 1, 6.48978793242},   {0.1, 10, 5, 2, 3.26213010519},
      {0.1, 10, 5, 3, 2.28459051483},   {0.1, 10, 5, -3, 2.28459051483},
      {0.25, 8, 4, 0, 315.916410278},   {0.25, 8, 4, 1, 6.38992217007},
      {0.25, 8, 4, 4, 1.60537689914},   {0.5, 4, 2, 3, 1.32539312234},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.h << " " << c.hs << " " << c.mu);
    ExpectRelative(CusumTwoSidedArl(c.k, c.h, c.hs, c.mu), c.arl, 1e-7);
  }
}

// Exact (time-varying) limits and a head start (z from hs sqrt(lambda / (2 - lambda))).
// R: spc::xewma.arl(l, L, mu, hs = hs, sided = "two", limits = "vacl" or "fix", r = 200)
TEST(ArlTest, EwmaExactLimitsAndHeadStartAgainstSpc) {
  // clang-format off
  struct { double lambda, L, mu, hs; bool exact; double arl; } cases[] = {
      {0.05, 2.615, 0, 0, true, 469.479904772}, {0.05, 2.615, 1, 0, true, 7.19500417414},
      {0.05, 2.615, 0, 0, false, 499.933}, // r = 40 prints 499.933, its digits
      {0.1, 2.7, 0, 0, true, 356.095096885},    {0.1, 2.7, 0.5, 0, true, 25.3275518285},
      {0.2, 3, 0, 0, true, 554.487538531},      {0.2, 3, 1, 0, true, 9.85658951136},
      {0.3, 2.9, 0, 0, true, 340.729526132},    {0.3, 2.9, 2, 0, true, 2.80965841115},
      {0.02, 2.4, 0, 0, true, 564.425683542},   {0.02, 2.4, 0.5, 0, true, 20.2270158158},
      {1, 3, 0, 0, true, 370.398347345},        {0.5, 3, 1.5, 0, true, 5.85128545344},
      {0.1, 2.7, 0, 1, true, 253.051736769},    {0.1, 2.7, 0, 1, false, 363.339539193},
      {0.1, 2.7, 1, 1, true, 2.76838757009},    {0.1, 2.7, 1, 1, false, 7.40014937168},
      {0.1, 2.7, -1, 1, true, 9.82846503303},   {0.1, 2.7, -1, 1, false, 11.6148989356},
      {0.2, 3, 0.5, -1.5, true, 43.0713945054}, {0.2, 3, 0.5, -1.5, false, 46.7174761099},
      {0.01, 2.5, -0.5, 0.2, true, 26.372098123}, // r = 100
      // A start beyond the first exact limits (2.5 lambda) signals at once, nearly always.
      {0.01, 2.5, -0.5, 1, true, 1.00088510404}, // r = 40
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lambda << " " << c.L << " " << c.mu << " hs " << c.hs
                                    << (c.exact ? " exact" : " steady"));
    ExpectRelative(EwmaArl(c.lambda, c.L, c.mu, c.hs, c.exact), c.arl, 1e-7);
  }
  // R: spc::xewma.crit(l, L0, hs = hs, sided = "two", limits = "vacl" or "fix", r = 200)
  ExpectRelative(EwmaCriticalL(0.05, 370, 0, true), 2.52261502299, 1e-7);
  ExpectRelative(EwmaCriticalL(0.1, 500, 0, true), 2.82387398998, 1e-7);
  ExpectRelative(EwmaCriticalL(0.2, 370, 0, true), 2.86387696011, 1e-7);
  ExpectRelative(EwmaCriticalL(0.1, 370, 1, true), 2.81949013856, 1e-7);
  ExpectRelative(EwmaCriticalL(0.1, 370, 1, false), 2.70686476803, 1e-7);
}

// Parameters far from the usual: the quadrature sized to the kernel, against spc with nodes
// enough to converge. R: spc::xewma.arl(1e-4, 3, 1, sided = "two", r = 1200) (r = 400
// gives 201.95, r = 40 gives 1), spc::xcusum.arl(0.5, 400, 1, sided = "two", r = 1500)
// (r = 300 gives 852.7), spc::xcusum.arl(0.5, 100, 0.75, r = 600).
TEST(ArlTest, ExtremeParametersAgainstSpc) {
  ExpectRelative(EwmaArl(1e-4, 3, 1), 215.28350271, 1e-7);
  ExpectRelative(EwmaArl(1e-3, 3, 0.5), 145.305913468, 1e-7);
  ExpectRelative(CusumTwoSidedArl(0.5, 400, 0, 1), 800.371749156, 1e-7);
  ExpectRelative(CusumUpperArl(0.5, 100, 0, 0.75), 396.681497649, 1e-7);
}

// The run lengths at extreme settings against a seeded simulation of the charts themselves:
// the mean run length of `runs` charts within 4 standard errors of the computed ARL.
TEST(ArlTest, ExtremeSettingsAgainstSimulation) {
  std::mt19937_64 random(20261214);
  std::normal_distribution<double> normal;
  struct TRuns {
    double mean = 0, sd = 0;
  };
  auto simulate = [&](int runs, auto runLength) {
    double sum = 0, sum2 = 0;
    for (int r = 0; r < runs; ++r) {
      const double n = runLength();
      sum += n;
      sum2 += n * n;
    }
    const double mean = sum / runs;
    return TRuns{mean, std::sqrt((sum2 - runs * mean * mean) / (runs - 1))};
  };
  // EWMA, lambda 1e-4, L 3, steady-state limits, shift 1 (was 72 with too few nodes).
  {
    const double lambda = 1e-4, c = 3 * std::sqrt(lambda / (2 - lambda));
    const TRuns s = simulate(4000, [&] {
      double z = 0;
      for (int n = 1;; ++n) {
        z = (1 - lambda) * z + lambda * (1 + normal(random));
        if (std::abs(z) > c) return double(n);
      }
    });
    EXPECT_NEAR(EwmaArl(lambda, 3, 1), s.mean, 4 * s.sd / std::sqrt(4000.0)) << s.mean;
  }
  // CUSUM, k 0.5, h 400, shift 1, both sums from h/2 (was 700 with too few nodes).
  {
    const TRuns s = simulate(1000, [&] {
      double up = 200, low = 200;
      for (int n = 1;; ++n) {
        const double x = 1 + normal(random);
        up = std::max(0.0, up + x - 0.5);
        low = std::max(0.0, low - x - 0.5);
        if (up > 400 || low > 400) return double(n);
      }
    });
    EXPECT_NEAR(CusumTwoSidedArl(0.5, 400, 200, 1), s.mean, 4 * s.sd / std::sqrt(1000.0)) << s.mean;
  }
  // EWMA, lambda 0.01, L 2.5, exact limits, z from a head start of 0.2, shift -0.5.
  {
    const double lambda = 0.01, L = 2.5, scale = std::sqrt(lambda / (2 - lambda));
    const TRuns s = simulate(4000, [&] {
      double z = 0.2 * scale, keep2 = 1;
      for (int n = 1;; ++n) {
        z = (1 - lambda) * z + lambda * (-0.5 + normal(random));
        keep2 *= (1 - lambda) * (1 - lambda);
        if (std::abs(z) > L * scale * std::sqrt(1 - keep2)) return double(n);
      }
    });
    EXPECT_NEAR(EwmaArl(lambda, L, -0.5, 0.2, true), s.mean, 4 * s.sd / std::sqrt(4000.0))
        << s.mean;
  }
}

// Where the method would need more nodes than it may take, no figure: a reason instead.
TEST(ArlTest, RefusedBeyondReach) {
  // clang-format off
  struct { double lambda, L; bool exact; const char* why; } ewma[] = {
      {1e-9, 3, false, "Run length not computed for \xCE\xBB below 1.7E-06"},
      {1e-9, 3, true, "Run length not computed for \xCE\xBB below 0.0048"},
      {0.001, 3, true, "Run length not computed for \xCE\xBB below 0.0048"},
      {0.001, 6, true, "Run length not computed for \xCE\xBB below 0.0075"},
      {0.2, 1e308, false, "Run length not computed for L above 20"},
  };
  // clang-format on
  for (const auto& c : ewma) {
    SCOPED_TRACE(testing::Message() << c.lambda << " " << c.L << " " << c.exact);
    EXPECT_EQ(EwmaArlRefusal(c.lambda, c.L, c.exact), c.why);
    EXPECT_TRUE(std::isnan(EwmaArl(c.lambda, c.L, 1, 0, c.exact)));
  }
  // The bound named is within reach.
  EXPECT_EQ(EwmaArlRefusal(1.7e-6, 3, false), "");
  EXPECT_EQ(EwmaArlRefusal(0.0048, 3, true), "");
  EXPECT_EQ(CusumArlRefusal(1e300), "Run length not computed for h above 1000");
  EXPECT_EQ(CusumArlRefusal(1000), "");
  EXPECT_TRUE(std::isnan(CusumTwoSidedArl(0.5, 1e300, 0, 1)));
  EXPECT_TRUE(std::isnan(EwmaCriticalL(1e-9, 370)));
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
