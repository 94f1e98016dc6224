// The curve-fitting accumulator against R's lm() on the working coordinates, the NIST StRD
// linear regression sets (certified values), and the pairs far from 0 that sums of raw
// powers get wrong.
#include "stats/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "numerics/common.h"

namespace sorvel {
namespace {

const std::vector<double> X = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> Y = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.3};

TCurveFit Fitted(int fit, const std::vector<double>& x, const std::vector<double>& y) {
  TCurveFit f;
  f.Init(fit);
  for (std::size_t i = 0; i < x.size(); ++i) f.AddPair(x[i], y[i]);
  f.Solve();
  return f;
}

struct TFitCase {
  int Fit;
  std::vector<double> Coef;  // A, B, ... on the working scale, as R's coef()
  double R2;
  const char* Text4;
  const char* TextGeneral;
};

// R 4.2.2, x <- 1:8, y <- c(2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.3):
//   coef(m) and summary(m)$r.squared, m <- lm(y ~ x), lm(log(y) ~ x), lm(y ~ log(x)),
//   lm(log(y) ~ log(x)), lm(y ~ I(1/x)), lm(log(y) ~ I(1/x)), lm(y ~ poly(x, d, raw = TRUE));
//   Proportional: B <- sum(y)/sum(x), 1 - sum((y - B*x)^2)/sum((y - mean(y))^2).
//   Texts: sprintf("%.4f"), more decimals below 0.1 to keep four significant digits, and
//   sprintf("%.12G") (trailing zeros dropped) of the same values.
// clang-format off
const TFitCase FitCases[] = {
    {FitLinear, {-0.014285714285710847, 2.0142857142857138}, 0.99852672816460475,
     "Y = -0.01429 + 2.0143X", "Y = -0.0142857142857 + 2.01428571429X"},
    {FitExponential, {0.7968458102929481, 0.27323959768973016}, 0.92650139082103533,
     "Y = 2.2185 * exp(0.2732X)", "Y = 2.21853220943 * exp(0.27323959769X)"},
    {FitLogarithmic, {0.16293689319976429, 6.7043061872686334}, 0.91216259928763455,
     "Y = 0.1629 + 6.7043 ln(X)", "Y = 0.1629368932 + 6.70430618727 ln(X)"},
    {FitPower, {0.71693696289308106, 0.98786313755485278}, 0.99861800536240408,
     "Y = 2.0482 *  X^0.9879", "Y = 2.0481500332 *  X^0.987863137555"},
    {FitInverse, {13.812198968709666, -14.017510762036341}, 0.69551022796475148,
     "Y = 13.8122 - 14.0175/X", "Y = 13.8121989687 - 14.017510762/X"},
    {FitCompound, {0.7968458102929481, 0.27323959768973016}, 0.92650139082103533,
     "Y = 2.2185 * 1.3142^X", "Y = 2.21853220943 * 1.31421509^X"},
    {FitGrowth, {0.7968458102929481, 0.27323959768973016}, 0.92650139082103533,
     "Y = exp(0.7968 + 0.2732X)", "Y = exp(0.796845810293 + 0.27323959769X)"},
    {FitS, {2.7913572982339856, -2.2515776455656309}, 0.90485050477121431,
     "Y = exp(2.7914 - 2.2516/X)", "Y = exp(2.79135729823 - 2.25157764557/X)"},
    {FitQuadratic, {0.14642857142857668, 1.9178571428571409, 0.010714285714285903},
     0.9986397348110696, "Y = 0.1464 + 1.9179X + 0.01071X\u00b2",
     "Y = 0.146428571429 + 1.91785714286X + 0.0107142857143X\u00b2"},
    {FitCubic, {0.021428571428581972, 2.0479076479076403, -0.023376623376621799,
                0.0025252525252524236}, 0.99866193028035288,
     "Y = 0.02143 + 2.0479X - 0.02338X\u00b2 + 0.002525X\u00b3",
     "Y = 0.0214285714286 + 2.04790764791X - 0.0233766233766X\u00b2 + 0.00252525252525X\u00b3"},
    {Fit4thOrder, {0.76071428571430577, 0.96138167388164819, 0.45018939393940444,
                   -0.075883838383840094, 0.0043560606060607009}, 0.99886321147893875,
     "Y = 0.7607 + 0.9614X + 0.4502X\u00b2 - 0.07588X\u00b3 + 0.004356X^4",
     "Y = 0.760714285714 + 0.961381673882X + 0.450189393939X\u00b2 - 0.0758838383838X\u00b3 + "
     "0.00435606060606X^4"},
    {Fit5thOrder, {-0.85000000000007614, 3.9448951048952239, -1.3829836829837554,
                   0.41471445221447056, -0.054778554778556761, 0.0026282051282052045},
     0.99904361430202293,
     "Y = -0.8500 + 3.9449X - 1.3830X\u00b2 + 0.4147X\u00b3 - 0.05478X^4 + 0.002628X^5",
     "Y = -0.85 + 3.9448951049X - 1.38298368298X\u00b2 + 0.414714452214X\u00b3 - "
     "0.0547785547786X^4 + 0.00262820512821X^5"},
    {FitProportional, {0, 2.0111111111111111}, 0.99852424790898953, "Y = 2.0111X",
     "Y = 2.01111111111X"},
};
// clang-format on

TEST(CurveFit, ThirteenFitsAgreeWithR) {
  for (const TFitCase& c : FitCases) {
    SCOPED_TRACE(CurveFitName(c.Fit));
    TCurveFit f = Fitted(c.Fit, X, Y);
    ASSERT_EQ(StatError, 0);
    const double coef[] = {f.A, f.B, f.C, f.D, f.E, f.F};
    for (std::size_t k = 0; k < c.Coef.size(); ++k)
      EXPECT_NEAR(coef[k], c.Coef[k], 1e-12 * std::max(1.0, std::fabs(c.Coef[k]))) << "k " << k;
    const double r2 = c.Fit >= FitQuadratic ? f.R2Columns(X, Y) : f.R2();
    EXPECT_EQ(StatError, 0);
    EXPECT_NEAR(r2, c.R2, 1e-13);
    EXPECT_EQ(f.RegressionString(4), c.Text4);
    EXPECT_EQ(f.RegressionString(-1), c.TextGeneral);
  }
}

TEST(CurveFit, CurvesPassThroughTheirFormulas) {
  // GetY of each fit against its formula in the working coefficients.
  for (const TFitCase& c : FitCases) {
    SCOPED_TRACE(CurveFitName(c.Fit));
    const TCurveFit f = Fitted(c.Fit, X, Y);
    const double a = c.Coef[0], b = c.Coef[1];
    for (double x : {0.5, 2.5, 9.0}) {
      double want = 0;
      switch (c.Fit) {
        case FitLinear: want = a + b * x; break;
        case FitExponential:
        case FitGrowth:
        case FitCompound: want = std::exp(a + b * x); break;
        case FitLogarithmic: want = a + b * std::log(x); break;
        case FitPower: want = std::exp(a) * std::pow(x, b); break;
        case FitInverse: want = a + b / x; break;
        case FitS: want = std::exp(a + b / x); break;
        case FitProportional: want = b * x; break;
        default:
          for (std::size_t k = c.Coef.size(); k-- > 0;) want = want * x + c.Coef[k];
      }
      EXPECT_NEAR(f.GetY(x), want, 1e-11 * std::max(1.0, std::fabs(want))) << x;
    }
  }
}

TEST(CurveFit, EdgeCasesOfTheDesign) {
  // (1, 2), (2, 4), (3, 6): the line through them.
  TCurveFit line = Fitted(FitLinear, {1, 2, 3}, {2, 4, 6});
  EXPECT_EQ(line.RegressionString(4), "Y = 0.0000 + 2.0000X");
  EXPECT_EQ(line.R2(), 1);
  // Proportional is the ratio of the sums: 5/3, not the slope through the origin 9/5.
  EXPECT_DOUBLE_EQ(Fitted(FitProportional, {1, 2}, {1, 4}).B, 5.0 / 3);
  // A negative slope: constant, blank, minus, blank, magnitude.
  EXPECT_EQ(Fitted(FitLinear, {1, 2, 3}, {5, 3, 1}).RegressionString(4), "Y = 7.0000 - 2.0000X");
  EXPECT_EQ(Fitted(FitProportional, {1, 2}, {-2, -4}).RegressionString(4), "Y = -2.0000X");
  // A slope of -8.6e-5 keeps its four significant digits at four decimals, not "-0.0001X".
  EXPECT_EQ(Fitted(FitLinear, {0, 1000}, {10, 9.914}).RegressionString(4),
            "Y = 10.0000 - 0.00008600X");
  // No fit: no equation, a flat curve.
  TCurveFit none = Fitted(FitNone, {1, 2}, {3, 4});
  EXPECT_EQ(none.RegressionString(4), "");
  EXPECT_EQ(none.GetY(3), 0);
}

TEST(CurveFit, FailuresSetStatError) {
  struct TCase {
    int Fit;
    std::vector<double> X, Y;
    int Error;
  };
  const TCase cases[] = {
      {FitLinear, {1}, {2}, 2},                            // one pair
      {FitQuadratic, {}, {}, 2},                           // none
      {FitLinear, {3, 3, 3}, {1, 2, 3}, 1},                // all u equal
      {FitS, {2, 2}, {1, 5}, 1},                           // all 1/X equal
      {FitQuadratic, {1, 1, 2, 2}, {1, 2, 3, 4}, 1},       // two distinct X, three coefficients
      {Fit5thOrder, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 1},  // five, six coefficients
      {FitProportional, {1, -1}, {1, 2}, 1},               // sum of X 0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(CurveFitName(c.Fit));
    Fitted(c.Fit, c.X, c.Y);
    EXPECT_EQ(StatError, c.Error);
  }
  // r² of a constant Y fails and is 0.
  TCurveFit flat = Fitted(FitLinear, {1, 2, 3}, {4, 4, 4});
  EXPECT_EQ(StatError, 0);
  EXPECT_EQ(flat.R2(), 0);
  EXPECT_EQ(StatError, 1);
  TCurveFit flatPoly = Fitted(FitQuadratic, {1, 2, 3}, {4, 4, 4});
  EXPECT_EQ(flatPoly.R2Columns(std::vector<double>{1, 2, 3}, std::vector<double>{4, 4, 4}), 0);
  EXPECT_EQ(StatError, 1);
}

TEST(CurveFit, ValueCheck) {
  struct TCase {
    int Fit;
    double X, Y;
    bool Fails;
  };
  // clang-format off
  const TCase cases[] = {
      {FitLinear, -1, -1, false},
      {FitExponential, -1, 2, false}, {FitExponential, 1, 0, true},
      {FitLogarithmic, 0, 1, true}, {FitLogarithmic, 1, -1, false},
      {FitPower, 1, 0, true}, {FitPower, -1, 1, true},
      {FitInverse, 0, 1, true},
      // ln Y of 0 or less would give "exp(NAN + NANX)": refused as for Exponential.
      {FitCompound, 1, 0, true}, {FitGrowth, 1, -3, true}, {FitS, 2, 0, true},
      {FitGrowth, 1, 0.5, false},
      {FitQuadratic, 0, 5, true}, {FitQuadratic, 1, -5, false},
      {Fit5thOrder, -2, 1, true}, {FitProportional, 0, 1, true},
  };
  // clang-format on
  for (const TCase& c : cases)
    EXPECT_EQ(FailsValueCheck(c.Fit, c.X, c.Y), c.Fails)
        << CurveFitName(c.Fit) << " " << c.X << " " << c.Y;
  EXPECT_EQ(ValueCheckMessage(FitLogarithmic),
            "Values \u2264 0 found.\nCannot perform Logarithmic Curve Fit.");
}

// Correct significant digits of a value against a certified one (log relative error).
double LRE(double value, double certified) {
  if (value == certified) return 15;
  const double err =
      certified == 0 ? std::fabs(value) : std::fabs(value - certified) / std::fabs(certified);
  return std::min(15.0, -std::log10(err));
}

TEST(CurveFit, PairsFarFromZero) {
  // x = 1.7e9 + 60i: raw sums gave r² 33.78 and slope 0.0032999. lm(y ~ x) itself keeps
  // only about 9 digits here; the exact line comes from the exact substitution
  // i = (x - 1.7e9)/60. R: m <- lm(y ~ i), i <- 0:9; coef(m)[2]/60,
  // coef(m)[1] - coef(m)[2]/60 * 1.7e9, summary(m)$r.squared, coef(m)[1] (the fit at x[1]).
  const std::vector<double> y = {3.1, 2.9, 3.6, 3.8, 3.5, 4.2, 4.0, 4.4, 4.9, 4.6};
  std::vector<double> x, years;
  for (int i = 0; i < 10; ++i) {
    x.push_back(1.7e9 + 60 * i);
    years.push_back(2011 + i);
  }
  TCurveFit line = Fitted(FitLinear, x, y);
  ASSERT_EQ(StatError, 0);
  EXPECT_GE(LRE(line.B, 0.0033131313131313138), 9);
  EXPECT_GE(LRE(line.A, -5632320.2268686872), 9);
  EXPECT_GE(LRE(line.R2(), 0.87169016366877317), 9);
  // The curve in its centred form: the first point's fitted value to full accuracy.
  EXPECT_NEAR(line.GetY(x[0]), 3.00545454545454538, 1e-13);
  EXPECT_EQ(line.RegressionString(4), "Y = -5632320.2269 + 0.003313X");

  // Years: raw sums gave the 5th order an r² of 0.8713, below the quadratic's 0.8720.
  // R: summary(lm(y ~ poly(years, 5)))$r.squared, and with 2.
  TCurveFit fifth = Fitted(Fit5thOrder, years, y);
  ASSERT_EQ(StatError, 0);
  EXPECT_GE(LRE(fifth.R2Columns(years, y), 0.92612592398688631), 9);
  TCurveFit quad = Fitted(FitQuadratic, years, y);
  EXPECT_GE(LRE(quad.R2Columns(years, y), 0.87201426024955409), 9);
}

TEST(CurveFit, OneXFarFromTheRest) {
  // x = 1..20 and 200: the high powers' pivots are small only against the outlier's scale,
  // and the 5th order was refused. R: m <- lm(y ~ poly(x, 5)) (orthogonal: the best
  // conditioned), summary(m)$r.squared and fitted(m)[c(1, 10, 20, 21)].
  std::vector<double> x;
  for (int i = 1; i <= 20; ++i) x.push_back(i);
  x.push_back(200);
  const std::vector<double> y = {3.8, 3.8, 4.6,  5.4,  5,    6.2,  6.5,  6.9,  7.8,  7.7,  8.7,
                                 9.1, 9.1, 10.5, 10.3, 11.1, 11.5, 12.3, 12.4, 13.2, 102.4};
  TCurveFit f = Fitted(Fit5thOrder, x, y);
  ASSERT_EQ(StatError, 0);
  EXPECT_NEAR(f.R2Columns(x, y), 0.99984432526816502, 1e-10);
  EXPECT_NEAR(f.GetY(1), 3.6752058023007703, 1e-9);
  EXPECT_NEAR(f.GetY(10), 8.0177863012441275, 1e-9);
  EXPECT_NEAR(f.GetY(20), 13.1502444178759177, 1e-9);
  EXPECT_NEAR(f.GetY(200), 102.3999999957881784, 1e-9);
}

struct TNistCase {
  const char* Name;
  int Fit;
  double CoefLRE, R2LRE;
};

// Certified values and data of a NIST StRD linear regression file: B0.. and R-Squared
// from the header, pairs "y x" from line 61.
struct TNistFile {
  std::vector<double> Coef, X, Y;
  double R2 = 0;
};
TNistFile ReadNist(const std::string& name) {
  TNistFile f;
  std::ifstream in(std::string(SORVEL_TESTDATA_DIR) + "/nist/regression/" + name + ".dat");
  std::string line;
  const std::regex coef(R"(^\s*B\d+\s+(\S+))"), r2(R"(^\s*R-Squared\s+(\S+))");
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (number < 61) {
      if (std::regex_search(line, m, coef)) f.Coef.push_back(std::stod(m[1]));
      if (std::regex_search(line, m, r2)) f.R2 = std::stod(m[1]);
      continue;
    }
    double y = 0, x = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &y, &x) == 2) {
      f.X.push_back(x);
      f.Y.push_back(y);
    }
  }
  return f;
}

TEST(CurveFit, NistLinearRegressions) {
  // clang-format off
  const TNistCase cases[] = {
      {"Norris", FitLinear, 12, 13},   {"Pontius", FitQuadratic, 11, 13},
      {"Wampler1", Fit5thOrder, 8, 8}, {"Wampler2", Fit5thOrder, 8, 8},
      {"Wampler3", Fit5thOrder, 8, 8}, {"Wampler4", Fit5thOrder, 8, 8},
      {"Wampler5", Fit5thOrder, 7, 7},
  };
  // clang-format on
  for (const TNistCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TNistFile nist = ReadNist(c.Name);
    ASSERT_FALSE(nist.X.empty());
    ASSERT_EQ(nist.Coef.size(), static_cast<std::size_t>(c.Fit == FitLinear ? 2 : c.Fit - 6));
    // Through AddPair: the window's value check refuses Wampler's X of 0.
    TCurveFit f = Fitted(c.Fit, nist.X, nist.Y);
    ASSERT_EQ(StatError, 0);
    const double coef[] = {f.A, f.B, f.C, f.D, f.E, f.F};
    for (std::size_t k = 0; k < nist.Coef.size(); ++k)
      EXPECT_GE(LRE(coef[k], nist.Coef[k]), c.CoefLRE) << "B" << k << " " << coef[k];
    const double r2 = c.Fit == FitLinear ? f.R2() : f.R2Columns(nist.X, nist.Y);
    EXPECT_GE(LRE(r2, nist.R2), c.R2LRE) << r2;
  }
}

TEST(CurveFit, HugeValuesStayFinite) {
  // Values near the largest double: the centred sums stay finite, or the fit fails.
  const std::vector<double> x = {1e300, 1.7e308, -1.7e308, 1e308, -1e300, 1.5e308};
  const std::vector<double> y = {-1e300, -1e308, 1.7e308, -1.7e308, 1e300, 1e308};
  for (int fit : {FitLinear, FitQuadratic, Fit5thOrder}) {
    TCurveFit f = Fitted(fit, x, y);
    if (StatError != 0) continue;
    const double r2 = fit == FitLinear ? f.R2() : f.R2Columns(x, y);
    EXPECT_TRUE(std::isfinite(r2)) << CurveFitName(fit);
    EXPECT_EQ(f.RegressionString(-1).find("INF"), std::string::npos);
  }
}

}  // namespace
}  // namespace sorvel
