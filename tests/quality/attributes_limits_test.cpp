#include "quality/attributes_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quality/variables_setup.h"

using namespace sorvel;

namespace {

constexpr double M = MissingValue;

TAttrTable Table(int type, const std::vector<double>& counts, const std::vector<double>& sizes,
                 const std::vector<double>& sets = {}) {
  TAttrTable t;
  t.Clear();
  for (std::size_t i = 0; i < counts.size(); ++i)
    t.AddPoint(type, counts[i], sizes[i], static_cast<double>(i + 1), sets.empty() ? 0 : sets[i]);
  return t;
}

TAttrSettings Settings(int type, int method, int centre = AttrCentreMean) {
  TAttrSettings s;
  s.Type = type;
  s.Method = method;
  s.Centre = centre;
  return s;
}

std::string Codes(const TAttrTable& t) {
  std::string out;
  for (int p = 1; p <= t.Count; ++p) out += (p > 1 ? "," : "") + PointCodes(0, p);
  return out;
}

bool Missing(double x) { return !IsPresent(x); }

}  // namespace

// p̄ = 10 / 250 = 0.04 at n = 50.
// R: qbinom(pnorm(-3), 50, .04, lower.tail = FALSE) = 7, so P(X >= 8) < e <= P(X >= 7)
// and the UCL is 7.5/50; dbinom(0, 50, .04) = 0.1299 > e: no LCL.
// Normal: .04 + 3*sqrt(.04*.96/50) = 0.1231384388; the LCL is negative: none.
TEST(AttributeLimits, PChartExactAndNormal) {
  TAttrTable t = Table(AttrP, {1, 3, 2, 2, 2}, {50, 50, 50, 50, 50});
  CalcAttributeLimits(t, Settings(AttrP, AttrExact));
  for (int p = 1; p <= 5; ++p) {
    EXPECT_DOUBLE_EQ(t(AttrRowCL, p), 0.04);
    EXPECT_DOUBLE_EQ(t(AttrRowUCL, p), 7.5 / 50);
    EXPECT_TRUE(Missing(t(AttrRowLCL, p)));
    EXPECT_NEAR(t(AttrRowSigma, p), std::sqrt(.04 * .96 / 50), 1e-12);
  }
  EXPECT_EQ(AttrLimitSummary(t, Settings(AttrP, AttrExact)),
            (std::vector<std::string>{"       UCL = 0.1500         Exact Binomial Limits",
                                      "Centerline = 0.04000        Centerline from Mean",
                                      "       LCL = none           (3) Sigma Limits"}));
  CalcAttributeLimits(t, Settings(AttrP, AttrNormal));
  EXPECT_NEAR(t(AttrRowUCL, 5), 0.1231384388, 1e-9);
  EXPECT_TRUE(Missing(t(AttrRowLCL, 5)));
  EXPECT_EQ(AttrLimitSummary(t, Settings(AttrP, AttrNormal))[0],
            "       UCL = 0.1231         Normal Approximation Limits");
}

// Sizes 50, 50, 100, 100, 50 with p̄ = 22/350: the limits step with n, and points of one
// n share them. R: qbinom(pnorm(-3), 50, 22/350, lower.tail = FALSE) = 9 -> 9.5/50;
// with n = 100: 15 -> 15.5/100; qbinom(pnorm(-3), n, 22/350) = 0: no LCL.
TEST(AttributeLimits, SteppedLimitsFollowTheSampleSize) {
  TAttrTable t = Table(AttrP, {3, 5, 2, 8, 4}, {50, 50, 100, 100, 50});
  CalcAttributeLimits(t, Settings(AttrP, AttrExact));
  const std::vector<double> ucl{9.5 / 50, 9.5 / 50, 15.5 / 100, 15.5 / 100, 9.5 / 50};
  for (int p = 1; p <= 5; ++p)
    EXPECT_DOUBLE_EQ(t(AttrRowUCL, p), ucl[static_cast<std::size_t>(p - 1)]) << p;
  // np: the centre and limits are counts, n times the proportion's.
  // R: qbinom(pnorm(-3), 50, 25/350, lower.tail = FALSE) = 10 -> UCL 10.5.
  TAttrTable np = Table(AttrNP, {3, 5, 5, 8, 4}, {50, 50, 100, 100, 50});
  CalcAttributeLimits(np, Settings(AttrNP, AttrExact));
  EXPECT_NEAR(np(AttrRowCL, 3), 100 * 25.0 / 350, 1e-12);
  EXPECT_NEAR(np(AttrRowUCL, 1), 10.5, 1e-12);
}

// Methods 3 .. 5 take D from the plotted values of the set. R, v =
// c(3,5,2,8,4)/c(50,100,50,100,50): mean(abs(diff(v)))/1.12838 = 0.013293394069,
// median(abs(diff(v)))/0.954 = 0.010482180294, sd(v) = 0.017888543820; p̄ = 22/350.
TEST(AttributeLimits, SpreadOfThePlottedValues) {
  const struct {
    int Method;
    double D;
    const char* Text;
  } cases[] = {{AttrAverageMR, 0.013293394069, "Std Error from Avg MR"},
               {AttrMedianMR, 0.010482180294, "Std Error from Median MR"},
               {AttrStdDev, 0.017888543820, "Std Error from Std Dev"}};
  for (const auto& c : cases) {
    TAttrTable t = Table(AttrP, {3, 5, 2, 8, 4}, {50, 100, 50, 100, 50});
    const TAttrSettings s = Settings(AttrP, c.Method);
    CalcAttributeLimits(t, s);
    const double pbar = 22.0 / 350;
    EXPECT_NEAR(t(AttrRowSigma, 2), c.D, 1e-11) << c.Text;
    EXPECT_NEAR(t(AttrRowUCL, 2), pbar + 3 * c.D, 1e-11) << c.Text;
    EXPECT_NEAR(t(AttrRowLCL, 2), pbar - 3 * c.D, 1e-11) << c.Text;
    EXPECT_NE(AttrLimitSummary(t, s)[0].find(c.Text), std::string::npos);
  }
}

// Method 3 whose UCL reaches 1 on a p chart: no UCL, and the summary says so.
TEST(AttributeLimits, SpreadUclOfOneIsNone) {
  TAttrTable t = Table(AttrP, {1, 9, 1, 9}, {10, 10, 10, 10});
  const TAttrSettings s = Settings(AttrP, AttrAverageMR);
  CalcAttributeLimits(t, s);
  EXPECT_TRUE(Missing(t(AttrRowUCL, 4)));
  EXPECT_TRUE(Missing(t(AttrRowLCL, 4)));
  EXPECT_EQ(AttrLimitSummary(t, s)[0], "       UCL = none           Std Error from Avg MR");
}

// Counts of 2e16: the limits are wider than their 15-character field, and the method text
// still stands apart from them.
TEST(AttributeLimits, HugeLimitsKeepABlankBeforeTheirText) {
  TAttrTable t = Table(AttrC, {2e16, 2e16, 2e16}, {1, 1, 1});
  const TAttrSettings s = Settings(AttrC, AttrExact);
  CalcAttributeLimits(t, s);
  const std::vector<std::string> lines = AttrLimitSummary(t, s);
  const std::vector<std::string> texts{"Exact Poisson Limits", "Centerline from Mean",
                                       "(3) Sigma Limits"};
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t at = lines[i].find(texts[i]);
    ASSERT_NE(at, std::string::npos) << lines[i];
    EXPECT_EQ(lines[i][at - 1], ' ') << lines[i];
    EXPECT_NE(lines[i][at - 2], ' ') << "the value fills its field: " << lines[i];
  }
}

TEST(AttributeLimits, CentreOnlyAndUserCentreOnly) {
  TAttrTable t = Table(AttrC, {2, 4, 6}, {1, 1, 1});
  CalcAttributeLimits(t, Settings(AttrC, AttrCentreOnly, AttrCentreMedian));
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 1), 4);
  EXPECT_TRUE(Missing(t(AttrRowUCL, 1)) && Missing(t(AttrRowLCL, 1)) &&
              Missing(t(AttrRowSigma, 1)));
  EXPECT_EQ(AttrLimitSummary(t, Settings(AttrC, AttrCentreOnly, AttrCentreMedian)),
            (std::vector<std::string>{"Centerline = 4.000          Centerline from Median"}));

  TAttrSettings user = Settings(AttrC, AttrUserDefined);
  user.CL = 3;
  CalcAttributeLimits(t, user);
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 2), 3);
  EXPECT_TRUE(Missing(t(AttrRowSigma, 2)));
  EXPECT_EQ(AttrLimitSummary(t, user),
            (std::vector<std::string>{"       UCL = none           User Defined Limits",
                                      "Centerline = 3.000",
                                      "       LCL = none           (3) Sigma Limits"}));
  user.UCL = 9;
  user.LCL = 1;
  CalcAttributeLimits(t, user);
  EXPECT_DOUBLE_EQ(t(AttrRowSigma, 3), (9.0 - 1) / 6);
  EXPECT_EQ(AttrLimitSummary(Table(AttrC, {1}, {1}), Settings(AttrC, AttrNoLimits)),
            (std::vector<std::string>{"No Limits Requested"}));
}

// c̄ = 1: UCL 5.5 (qpois(pnorm(-3), 1, lower.tail = FALSE) = 5) and no LCL; u with the
// constant size 1 is the same chart.
TEST(AttributeLimits, PoissonLimits) {
  for (int type : {AttrC, AttrU}) {
    TAttrTable t = Table(type, {0, 1, 2, 1}, {1, 1, 1, 1});
    CalcAttributeLimits(t, Settings(type, AttrExact));
    EXPECT_DOUBLE_EQ(t(AttrRowUCL, 1), 5.5);
    EXPECT_TRUE(Missing(t(AttrRowLCL, 1)));
  }
}

// Sets get their own limits; the set numbers are those present, however far apart, and
// an empty set cell is a set of its own.
TEST(AttributeLimits, SetsPresentOnly) {
  TAttrTable t = Table(AttrC, {2, 2, 10, 10, 5, 5}, {1, 1, 1, 1, 1, 1}, {1, 1, 2e9, 2e9, M, M});
  CalcAttributeLimits(t, Settings(AttrC, AttrCentreOnly));
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 1), 2);
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 3), 10);
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 6), 5);
}

// Points without a usable sample size have no statistic and no limits; a refused point
// (n = 1 on a p chart) has no limits; their neighbours keep their own.
TEST(AttributeLimits, PointsWithoutUsableSampleSize) {
  // u chart, sizes 10, empty, 12, normal approximation.
  TAttrTable u = Table(AttrU, {3, 4, 2}, {10, M, 12});
  CalcAttributeLimits(u, Settings(AttrU, AttrNormal));
  EXPECT_TRUE(Missing(u(AttrRowStat, 2)));
  EXPECT_TRUE(Missing(u(AttrRowUCL, 2)) && Missing(u(AttrRowCL, 2)));
  const double ubar = 5.0 / 22;
  EXPECT_NEAR(u(AttrRowUCL, 3), ubar + 3 * std::sqrt(ubar / 12), 1e-12);
  EXPECT_NEAR(u(AttrRowUCL, 1), ubar + 3 * std::sqrt(ubar / 10), 1e-12);

  // p chart 3, 0, 2 of 50, 0, 50.
  TAttrTable zero = Table(AttrP, {3, 0, 2}, {50, 0, 50});
  CalcAttributeLimits(zero, Settings(AttrP, AttrExact));
  EXPECT_TRUE(Missing(zero(AttrRowStat, 2)) && Missing(zero(AttrRowUCL, 2)));
  EXPECT_DOUBLE_EQ(zero(AttrRowCL, 1), 0.05);
  EXPECT_TRUE(IsPresent(zero(AttrRowUCL, 3)));

  // p chart 2, 1, 3 of 50, 1, 50: point 2 (p = 1) has no limits and no "O".
  TAttrTable one = Table(AttrP, {2, 1, 3}, {50, 1, 50});
  CalcAttributeLimits(one, Settings(AttrP, AttrExact));
  EXPECT_TRUE(Missing(one(AttrRowUCL, 2)) && Missing(one(AttrRowSigma, 2)));
  EXPECT_TRUE(IsPresent(one(AttrRowUCL, 1)) && IsPresent(one(AttrRowUCL, 3)));
  RunAttributeTests(one, DefaultControlTestSettings());
  EXPECT_EQ(Codes(one), ",,");
}

// Every lot defective: the centre is 1, there are no limits and nothing is flagged.
TEST(AttributeLimits, ProportionOfOne) {
  for (int method : {AttrExact, AttrNormal}) {
    TAttrTable t = Table(AttrP, {5, 5, 5}, {5, 5, 5});
    CalcAttributeLimits(t, Settings(AttrP, method));
    for (int p = 1; p <= 3; ++p) {
      EXPECT_DOUBLE_EQ(t(AttrRowCL, p), 1);
      EXPECT_TRUE(Missing(t(AttrRowUCL, p)) && Missing(t(AttrRowLCL, p)));
    }
    RunAttributeTests(t, DefaultControlTestSettings());
    EXPECT_EQ(Codes(t), ",,");
  }
}

// Counts 0: the routine's status 10 leaves a centre of 0 and no limits.
TEST(AttributeLimits, AllZeroCounts) {
  TAttrTable t = Table(AttrC, {0, 0, 0}, {1, 1, 1});
  CalcAttributeLimits(t, Settings(AttrC, AttrExact));
  EXPECT_DOUBLE_EQ(t(AttrRowCL, 2), 0);
  EXPECT_TRUE(Missing(t(AttrRowUCL, 2)) && Missing(t(AttrRowLCL, 2)));
}

// The first window of a test is checked too: point 1 has no sample size and so no
// statistic, and the rising counts after it are five, not six.
TEST(AttributeLimits, FirstWindowWithoutStatisticGivesNoTrend) {
  TAttrTable t = Table(AttrNP, {1, 1, 2, 3, 4, 5}, {0, 50, 50, 50, 50, 50});
  CalcAttributeLimits(t, Settings(AttrNP, AttrExact));
  RunAttributeTests(t, DefaultControlTestSettings());
  EXPECT_EQ(Codes(t).find('T'), std::string::npos);
  // With a usable first point the same counts make a trend of six.
  TAttrTable full = Table(AttrNP, {0, 1, 2, 3, 4, 5}, {50, 50, 50, 50, 50, 50});
  CalcAttributeLimits(full, Settings(AttrNP, AttrExact));
  RunAttributeTests(full, DefaultControlTestSettings());
  EXPECT_NE(PointCodes(0, 6).find('T'), std::string::npos);
}

TEST(AttributeSetup, Messages) {
  TAttrSetupChoices base;
  base.Measures = 1;
  base.SampleSizeColumn = 2;
  const struct {
    const char* Name;
    void (*Change)(TAttrSetupChoices&);
    const char* Error;
    bool Beep;
  } cases[] = {
      {"valid", [](TAttrSetupChoices&) {}, "", false},
      {"Pi below 0",
       [](TAttrSetupChoices& c) {
         c.Centre = AttrCentreKnown;
         c.Parameter = "-0.1";
       },
       KnownParameterNotValidMessage, false},
      {"Pi of 1",
       [](TAttrSetupChoices& c) {
         c.Centre = AttrCentreKnown;
         c.Parameter = "1";
       },
       KnownParameterNotValidMessage, false},
      {"Pi unreadable",
       [](TAttrSetupChoices& c) {
         c.Centre = AttrCentreKnown;
         c.Parameter = "x";
       },
       KnownParameterNotValidMessage, false},
      {"Lambda -2",
       [](TAttrSetupChoices& c) {
         c.Type = AttrC;
         c.Centre = AttrCentreKnown;
         c.Parameter = "-2";
       },
       KnownParameterNotValidMessage, false},
      {"Lambda 2.5 is fine",
       [](TAttrSetupChoices& c) {
         c.Type = AttrU;
         c.Centre = AttrCentreKnown;
         c.Parameter = "2.5";
       },
       "", false},
      {"Std Err 0", [](TAttrSetupChoices& c) { c.StdErr = "0"; }, StdErrNotValidMessage, false},
      {"Std Err -1", [](TAttrSetupChoices& c) { c.StdErr = "-1"; }, StdErrNotValidMessage, false},
      {"Std Err unused by Centerline Only",
       [](TAttrSetupChoices& c) {
         c.StdErr = "0";
         c.Method = AttrCentreOnly;
       },
       "", false},
      {"user LCL above CL",
       [](TAttrSetupChoices& c) {
         c.Method = AttrUserDefined;
         c.UseCL = c.UseLCL = true;
         c.CL = "2";
         c.LCL = "3";
       },
       UserLimitsNotValidMessage, false},
      {"user UCL unreadable",
       [](TAttrSetupChoices& c) {
         c.Method = AttrUserDefined;
         c.UseUCL = true;
         c.UCL = "a";
       },
       UserLimitsNotValidMessage, false},
      {"no sample size", [](TAttrSetupChoices& c) { c.SampleSizeColumn = 0; },
       SampleSizeNotGivenMessage, false},
      {"constant unreadable",
       [](TAttrSetupChoices& c) {
         c.SampleSizeColumn = 0;
         c.ConstantSampleSize = true;
         c.SampleSize = "";
       },
       SampleSizeNotGivenMessage, false},
      {"no measures", [](TAttrSetupChoices& c) { c.Measures = 0; }, "", true},
      {"reference without groups",
       [](TAttrSetupChoices& c) {
         c.ReferencePage = true;
         c.MeasureColumn = 1;
       },
       "", true},
  };
  for (const auto& c : cases) {
    TAttrSetupChoices choices = base;
    c.Change(choices);
    const TAttrSetupResult r = ValidateAttrSetup(choices);
    EXPECT_EQ(r.Error, c.Error) << c.Name;
    EXPECT_EQ(r.Beep, c.Beep) << c.Name;
  }
  // A known parameter is only read when the limits use it.
  TAttrSetupChoices user = base;
  user.Centre = AttrCentreKnown;
  user.Method = AttrUserDefined;
  EXPECT_EQ(ValidateAttrSetup(user).Error, "");
}

namespace {

// esoph (R datasets): cases among cases and controls, in data-set order.
const std::vector<double> EsophCases = {
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 2, 0, 2,
    1, 0, 0, 0, 6, 4, 5,  5, 3, 6, 1, 2, 4, 3, 2, 4, 2, 3, 3, 4, 9, 6, 4, 3, 9, 8, 3, 4, 5, 6,
    2, 5, 5, 4, 2, 0, 17, 3, 5, 6, 4, 2, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 0, 1, 1, 1, 2, 1};
const std::vector<double> EsophTotals = {
    40, 10, 6,  5,  27, 7, 4,  7,  2,  1,  2,  1,  1,  1,  2,  60, 14, 7,  8,  35, 23, 14,
    8,  11, 6,  2,  1,  3, 3,  4,  46, 18, 10, 4,  38, 21, 15, 7,  16, 14, 5,  4,  4,  4,
    3,  4,  49, 22, 12, 6, 40, 21, 17, 6,  18, 15, 6,  4,  10, 7,  3,  6,  48, 14, 7,  2,
    34, 10, 9,  13, 12, 3, 1,  4,  2,  1,  1,  18, 6,  3,  5,  3,  3,  1,  1,  1,  2,  1};
// Insurance (R MASS): claims of the policy holders, in data-set order.
const std::vector<double> InsuranceClaims = {
    38, 35,  20, 156, 63, 84,  89, 400, 19, 52, 74, 233, 4,  18, 19, 77, 22, 19,  22, 87, 25, 51,
    49, 290, 14, 46,  39, 143, 4,  15,  12, 53, 5,  11,  10, 67, 10, 24, 37, 187, 8,  19, 24, 101,
    3,  2,   8,  37,  2,  5,   4,  36,  7,  10, 22, 102, 5,  7,  16, 63, 0,  6,   8,  33};
const std::vector<double> InsuranceHolders = {
    197, 264, 246, 1680, 284, 536, 696, 3582, 133, 286, 355, 1640, 24, 71, 99, 452,
    85,  139, 151, 931,  149, 313, 419, 2443, 66,  175, 221, 1110, 9,  48, 72, 322,
    35,  73,  89,  648,  53,  155, 240, 1635, 24,  78,  121, 692,  7,  29, 43, 245,
    20,  33,  40,  316,  31,  81,  122, 724,  18,  39,  68,  344,  3,  16, 25, 114};
// examples/defects.sorvel: Inspected, Defective.
const std::vector<double> DefectsInspected = {250, 200, 200, 200, 200, 250, 250, 200, 200, 200,
                                              200, 200, 250, 200, 200, 250, 250, 200, 250, 200,
                                              250, 200, 300, 250, 200, 250, 250, 250, 200, 200};
const std::vector<double> DefectsDefective = {5,  3, 4, 6, 5,  12, 12, 7,  10, 9, 5,  8, 8,  4, 2,
                                              11, 7, 6, 7, 11, 12, 13, 12, 13, 5, 12, 9, 14, 7, 7};

TAttrSettings Laney(int type, bool fallback = false) {
  TAttrSettings s = Settings(type, AttrNormal);
  s.Laney = true;
  s.LaneyFallback = fallback;
  return s;
}

std::vector<double> Times(std::vector<double> v, double k) {
  for (double& x : v) x *= k;
  return v;
}

}  // namespace

// Values from tests/quality/r/laney_charts.R (base R by hand; d2(2) = 1.12838).
TEST(AttributeLimits, LaneyAgainstR) {
  struct Point {
    int P;
    double UCL, LCL;  // M: none
  };
  const struct {
    const char* Name;
    int Type;
    const std::vector<double>& Counts;
    const std::vector<double>& Sizes;
    double Centre, SigmaZ;
    std::vector<Point> Points;
  } cases[] = {
      // esoph p': the UCL of point 88 is 1.7716 (1 or above: none), every LCL below 0.
      {"esoph p'",
       AttrP,
       EsophCases,
       EsophTotals,
       0.2051282051,
       1.293159026,
       {{1, 0.4528158979, M}, {4, 0.905694794, M}, {88, M, M}}},
      {"Insurance u'",
       AttrU,
       InsuranceClaims,
       InsuranceHolders,
       0.1348944732,
       1.689190036,
       {{1, 0.2675006429, 0.002288303508},
        {4, 0.1803035009, 0.08948544551},
        {64, 0.3092133497, M}}},
      {"defects u'",
       AttrU,
       // u' of the defects found: Sigma Z just above 1.
       std::vector<double>{6,  5, 7, 8,  5,  14, 18, 8,  11, 15, 8,  9,  9,  5, 4,
                           12, 8, 9, 12, 12, 14, 14, 14, 15, 7,  18, 10, 15, 7, 11},
       DefectsInspected,
       0.04626865672,
       1.044184571,
       {{1, 0.08888458644, 0.003652726995},
        {2, 0.09391471461, M},
        {23, 0.08517150008, 0.007365813354}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAttrTable t = Table(c.Type, c.Counts, c.Sizes);
    CalcAttributeLimits(t, Laney(c.Type));
    ASSERT_EQ(t.SigmaZ.size(), 1u);
    EXPECT_NEAR(t.SigmaZ.at(0), c.SigmaZ, 1e-8);
    for (const Point& p : c.Points) {
      SCOPED_TRACE(p.P);
      EXPECT_NEAR(t(AttrRowCL, p.P), c.Centre, 1e-10);
      if (Missing(p.UCL))
        EXPECT_TRUE(Missing(t(AttrRowUCL, p.P)));
      else
        EXPECT_NEAR(t(AttrRowUCL, p.P), p.UCL, 1e-9);
      if (Missing(p.LCL))
        EXPECT_TRUE(Missing(t(AttrRowLCL, p.P)));
      else
        EXPECT_NEAR(t(AttrRowLCL, p.P), p.LCL, 1e-9);
      // The zone sigma is the widened standard error.
      if (!Missing(p.UCL)) {
        EXPECT_NEAR(3 * t(AttrRowSigma, p.P), p.UCL - c.Centre, 1e-9);
      }
    }
  }
}

// Counts and sizes x 1000 keep every proportion: the binomial standard errors shrink by
// sqrt(1000), Sigma Z (the overdispersion) grows by as much, and the limits stay put.
TEST(AttributeLimits, LaneySigmaZIsScaleFree) {
  for (int type : {AttrP, AttrU}) {
    SCOPED_TRACE(type);
    const auto& counts = type == AttrP ? EsophCases : InsuranceClaims;
    const auto& sizes = type == AttrP ? EsophTotals : InsuranceHolders;
    TAttrTable a = Table(type, counts, sizes);
    TAttrTable b = Table(type, Times(counts, 1000), Times(sizes, 1000));
    CalcAttributeLimits(a, Laney(type));
    CalcAttributeLimits(b, Laney(type));
    EXPECT_NEAR(b.SigmaZ.at(0) / a.SigmaZ.at(0), std::sqrt(1000.0), 1e-9);
    for (int p = 1; p <= a.Count; ++p)
      for (int row : {AttrRowLCL, AttrRowCL, AttrRowUCL, AttrRowSigma}) {
        if (Missing(a(row, p)))
          EXPECT_TRUE(Missing(b(row, p))) << p;
        else
          EXPECT_NEAR(b(row, p), a(row, p), 1e-12) << p;
      }
  }
}

// defects p': Sigma Z 0.9292716579 (R). Kept as estimated it narrows the p limits; with the
// fallback it is 1 and the limits are the normal-approximation p chart's.
TEST(AttributeLimits, LaneyFallbackBelowOne) {
  TAttrTable t = Table(AttrP, DefectsDefective, DefectsInspected);
  CalcAttributeLimits(t, Laney(AttrP));
  EXPECT_NEAR(t.SigmaZ.at(0), 0.9292716579, 1e-9);
  EXPECT_NEAR(t(AttrRowUCL, 1), 0.06987539872, 1e-9);
  EXPECT_NEAR(t(AttrRowLCL, 1), 0.003557437098, 1e-9);
  EXPECT_TRUE(Missing(t(AttrRowLCL, 2)));  // -0.00036: none
  EXPECT_EQ(AttrLimitSummary(t, Laney(AttrP)).back(),
            "   Sigma Z = 0.9293         Average MR of z / d2(2)");

  TAttrTable f = Table(AttrP, DefectsDefective, DefectsInspected);
  CalcAttributeLimits(f, Laney(AttrP, true));
  TAttrTable plain = Table(AttrP, DefectsDefective, DefectsInspected);
  CalcAttributeLimits(plain, Settings(AttrP, AttrNormal));
  for (int p = 1; p <= f.Count; ++p)
    for (int row : {AttrRowLCL, AttrRowCL, AttrRowUCL, AttrRowSigma}) {
      if (Missing(plain(row, p)))
        EXPECT_TRUE(Missing(f(row, p))) << p;
      else
        EXPECT_NEAR(f(row, p), plain(row, p), 1e-12) << p;
    }
  // Point 30, n 200: 0.03671642 + 3 sqrt(0.03671642 (1 - 0.03671642) / 200) = 0.07661096 (R);
  // the LCL -0.0032 is none.
  EXPECT_EQ(AttrLimitSummary(f, Laney(AttrP, true)),
            (std::vector<std::string>{
                "       UCL = 0.07661        Laney p' Limits",
                "Centerline = 0.03672        Centerline from Mean",
                "       LCL = none           (3) Sigma Limits",
                "   Sigma Z = 1.000          Fallback to p: Sigma Z from MR was 0.9293 <= 1"}));

  // Above 1 the fallback changes nothing.
  TAttrTable u = Table(AttrU, InsuranceClaims, InsuranceHolders);
  CalcAttributeLimits(u, Laney(AttrU, true));
  EXPECT_NEAR(u(AttrRowUCL, 1), 0.2675006429, 1e-9);
}

// Each set has its own Sigma Z; a set of one point has none and so no limits.
TEST(AttributeLimits, LaneySigmaZPerSet) {
  TAttrTable t = Table(AttrU, {5, 9, 2, 7, 4}, {100, 100, 100, 100, 100}, {1, 1, 1, 1, 2});
  CalcAttributeLimits(t, Laney(AttrU));
  // Set 1: u-bar 0.0575, se 0.023979; z = (-.3128, 1.3554, -1.5639, .5213); MR mean 1.9463.
  const double b = 23.0 / 400, se = std::sqrt(b / 100);
  const double z[] = {(.05 - b) / se, (.09 - b) / se, (.02 - b) / se, (.07 - b) / se};
  const double mr = (std::fabs(z[1] - z[0]) + std::fabs(z[2] - z[1]) + std::fabs(z[3] - z[2])) / 3;
  EXPECT_NEAR(t.SigmaZ.at(1), mr / 1.12838, 1e-12);
  EXPECT_NEAR(t(AttrRowUCL, 1), b + 3 * se * mr / 1.12838, 1e-12);
  EXPECT_TRUE(Missing(t.SigmaZ.at(2)));
  EXPECT_TRUE(Missing(t(AttrRowUCL, 5)));
  EXPECT_NEAR(t(AttrRowCL, 5), 0.04, 1e-12);
}

TEST(AttributeSetup, LaneyTypes) {
  const struct {
    int Type, Method;
    const char* Error;
    int Base;
  } cases[] = {
      {AttrPLaney, AttrNormal, "", AttrP},
      {AttrULaney, AttrNormal, "", AttrU},
      {AttrPLaney, AttrCentreOnly, "", AttrP},
      {AttrPLaney, AttrNoLimits, "", AttrP},
      {AttrPLaney, AttrExact, LaneyMethodNotValidMessage, AttrP},
      {AttrULaney, AttrAverageMR, LaneyMethodNotValidMessage, AttrU},
      {AttrULaney, AttrStdDev, LaneyMethodNotValidMessage, AttrU},
      {AttrPLaney, AttrUserDefined, LaneyMethodNotValidMessage, AttrP},
  };
  for (const auto& c : cases) {
    TAttrSetupChoices choices;
    choices.Measures = 1;
    choices.SampleSizeColumn = 2;
    choices.Type = c.Type;
    choices.Method = c.Method;
    choices.LaneyFallback = true;
    const TAttrSetupResult r = ValidateAttrSetup(choices);
    SCOPED_TRACE(std::to_string(c.Type) + "/" + std::to_string(c.Method));
    EXPECT_EQ(r.Error, c.Error);
    if (r.Error.empty()) {
      EXPECT_EQ(r.Settings.Type, c.Base);
      EXPECT_TRUE(r.Settings.Laney);
      EXPECT_TRUE(r.Settings.LaneyFallback);
      EXPECT_EQ(AttrChartTypeName(r.Settings), c.Base == AttrP ? "p' (Laney)" : "u' (Laney)");
    }
  }
  // A known Pi of a Laney p' chart is a proportion.
  TAttrSetupChoices known;
  known.Measures = 1;
  known.SampleSizeColumn = 2;
  known.Type = AttrPLaney;
  known.Method = AttrNormal;
  known.Centre = AttrCentreKnown;
  known.Parameter = "1.5";
  EXPECT_EQ(ValidateAttrSetup(known).Error, KnownParameterNotValidMessage);
}
