#include "quality/johnson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/distributions.h"

namespace sorvel {
namespace {

// A sample placed at the normal scores of a known curve: z_i = qnorm((i - 0.5)/n).
std::vector<double> CurveSample(int n, double (*inverse)(double)) {
  std::vector<double> x;
  for (int i = 1; i <= n; ++i) {
    x.push_back(inverse(NormalQuantileExact((i - 0.5) / n, TTails::Lower)));
  }
  return x;
}

double Mean(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / static_cast<double>(x.size());
}

double Sd(const std::vector<double>& x) {
  const double m = Mean(x);
  double s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return std::sqrt(s / static_cast<double>(x.size() - 1));
}

// The percentile method names the type by m·n/p²: heavy tails Su, bounded Sb, lognormal SL.
TEST(Johnson, PercentileTypes) {
  struct TCase {
    double (*Inverse)(double);
    TJohnsonType Type;
  };
  const TCase cases[] = {
      {[](double z) { return std::sinh((z + 1) / 1.2); }, TJohnsonType::Su},
      {[](double z) { return 10 / (1 + std::exp(-(z - 0.3) / 0.8)); }, TJohnsonType::Sb},
      {[](double z) { return 2 + std::exp((z - 0.5) / 0.7); }, TJohnsonType::SL},
  };
  for (const TCase& c : cases) {
    const std::vector<double> x = CurveSample(60, c.Inverse);
    const TJohnsonFit f = JohnsonPercentileFit(x, Mean(x), Sd(x));
    ASSERT_FALSE(f.Failed);
    EXPECT_EQ(f.Type, c.Type) << JohnsonTypeName(f.Type) << " criteria " << f.Criteria;
    EXPECT_LT(f.Percentiles.XM3z, f.Percentiles.XMz);
    EXPECT_GT(f.Criteria, 0);
    // The fitted curve follows the sample: F at the middle value is near one half.
    EXPECT_NEAR(JohnsonCDF(f, x[30]), 0.5, 0.03) << JohnsonTypeName(f.Type);
  }
}

// AS 99 against the moments it was given: mean and sd exactly (its last step solves for
// them), the shape within the published tolerance, by integrating Q over p.
TEST(Johnson, MomentFitReproducesMoments) {
  struct TCase {
    double Skew, ExcessKurtosis;
    TJohnsonType Type;
  };
  const TCase cases[] = {
      {1.0, 4.0, TJohnsonType::Su},   {0.5, -0.5, TJohnsonType::Sb},
      {-0.5, -0.5, TJohnsonType::Sb}, {0.0, 0.0, TJohnsonType::Normal},
      {0.0, 1.0, TJohnsonType::Su},
  };
  for (const TCase& c : cases) {
    const TJohnsonFit f = JohnsonMomentFit(5, 2, c.Skew, c.ExcessKurtosis);
    ASSERT_FALSE(f.Failed) << c.Skew << " " << c.ExcessKurtosis;
    EXPECT_EQ(f.Type, c.Type) << JohnsonTypeName(f.Type);
    EXPECT_EQ(f.Criteria, -1);
    const int n = 200000;
    double s1 = 0, s2 = 0, s3 = 0;
    for (int i = 0; i < n; ++i) {
      const double q = JohnsonQuantile(f, (i + 0.5) / n) - 5;
      s1 += q;
      s2 += q * q;
      s3 += q * q * q;
    }
    const double m = s1 / n, v = s2 / n - m * m;
    EXPECT_NEAR(m, 0, 2e-3);
    EXPECT_NEAR(std::sqrt(v), 2, 5e-3);
    EXPECT_NEAR((s3 / n - 3 * m * v - m * m * m) / (v * std::sqrt(v)), c.Skew, 0.05);
  }
}

TEST(Johnson, MomentFitRefusals) {
  EXPECT_TRUE(JohnsonMomentFit(5, 2, 1.0, -2.5).Failed);      // b2 < b1 + 1: impossible
  EXPECT_TRUE(JohnsonMomentFit(5, 0, 1.0, 1.0).Failed);       // no spread
  EXPECT_TRUE(JohnsonMomentFit(5, 2, 999, 999).Failed);       // moments not available
  const TJohnsonFit t = JohnsonMomentFit(5, 2, 1.0, -0.995);  // on the boundary: two points
  ASSERT_FALSE(t.Failed);
  EXPECT_EQ(t.Type, TJohnsonType::TwoPoint);
  EXPECT_EQ(JohnsonCDF(t, t.Xi - 1), 0);
  EXPECT_EQ(JohnsonCDF(t, t.Lambda), 1);
}

// Three values have no kurtosis: no moment fit enters (999 would read as b2 1002). Here
// the percentiles fail, and moments passed in (an Su point) are not used either.
TEST(Johnson, FewValuesUsePercentilesOnly) {
  const std::vector<double> x = {1, 3, 3.2};
  const double mean = 7.2 / 3, sd = std::sqrt(2.48);
  ASSERT_FALSE(JohnsonMomentFit(mean, sd, -0.5, 3).Failed);
  EXPECT_TRUE(JohnsonO(x, mean, sd, -0.5, 3).Failed);
}

// Su's arcsinh keeps its digits far out: pnorm(-asinh(1e8)) = 9.6861727067909934e-82.
TEST(Johnson, SuFarTail) {
  TJohnsonFit f;
  f.Type = TJohnsonType::Su;
  f.Delta = 1;
  f.Gamma = 0;
  f.Lambda = 1;
  f.Xi = 0;
  f.Failed = false;
  EXPECT_NEAR(JohnsonCDF(f, -1e8) / 9.6861727067909934e-82, 1, 1e-12);
  EXPECT_NEAR(JohnsonUpper(f, 1e8) / 9.6861727067909934e-82, 1, 1e-12);
  EXPECT_NEAR(JohnsonQuantile(f, JohnsonCDF(f, -3)), -3, 1e-12);
  EXPECT_GT(JohnsonDensity(f, -1e8), 0);
}

}  // namespace
}  // namespace sorvel
