/*
 * Checks the rare-event charts that ComputeRareEventChart builds from TRareInputs: the T chart on
 * times between events, plain and with a Weibull transform, and the g chart on counts between
 * events with geometric or normal limits. Centre, limits, the Weibull shape and the indices of
 * points beyond the limits are compared with numbers from R. WeibullShapeML and DayNumber are also
 * tested on their own, the latter turning date texts into days since 1970-01-01 and returning NaN
 * for anything it cannot read. Errors come back as text in the result's Error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quality/rare_event_charts.h"

using namespace sorvel;

namespace {

// The first 60 of R's faithful$waiting (minutes between eruptions).
const std::vector<double> kWaiting = {79, 54, 74, 62, 85, 55, 88, 85, 51, 85, 54, 84, 78, 47, 83,
                                      52, 62, 84, 52, 79, 51, 47, 78, 69, 74, 83, 55, 76, 78, 79,
                                      73, 77, 66, 80, 74, 52, 48, 80, 59, 90, 80, 58, 84, 58, 73,
                                      83, 64, 53, 82, 59, 75, 90, 54, 80, 54, 83, 71, 64, 77, 81};

// Only the chart kind and intervals are set here; Transform and GLimits keep their defaults unless
// a test changes them afterwards.
TRareInputs Chart(TRareChart chart, std::vector<double> intervals) {
  TRareInputs in;
  in.Chart = chart;
  in.Intervals = std::move(intervals);
  return in;
}

TEST(RareEventCharts, TChartAgreesWithR) {
  // tests/quality/r/rare_event_charts.R: t_chart(w, 1 / 3.6) and t_chart(w, b / 3.6)
  TRareInputs in = Chart(TRareChart::T, kWaiting);
  TRareResult r = ComputeRareEventChart(in);
  ASSERT_EQ(r.Error, "");
  EXPECT_NEAR(r.YMean, 3.24398868591583, 1e-12);
  EXPECT_NEAR(r.MRBar, 0.254060023110600, 1e-12);
  EXPECT_NEAR(r.Centre, 69.1648741515586, 1e-9);
  EXPECT_NEAR(r.Upper, 136.650597388940, 1e-9);
  EXPECT_NEAR(r.Lower, 29.8443055738541, 1e-9);
  // The same 60 waiting times are refitted with the Weibull transform; this chart gives no lower
  // limit, so Lower comes back NaN.
  in.Transform = TTTransform::Weibull;
  r = ComputeRareEventChart(in);
  ASSERT_EQ(r.Error, "");
  EXPECT_NEAR(r.Shape, 6.60704506229254, 1e-9);  // uniroot of the profile score, tol 1e-14
  EXPECT_NEAR(r.Upper, 111.465922469949, 1e-7);
  EXPECT_NEAR(r.Centre, 71.0882522407826, 1e-7);
  EXPECT_TRUE(std::isnan(r.Lower));
}

TEST(RareEventCharts, WeibullShapeIsScaleFreeAndRefusesConstantTimes) {
  std::vector<double> big;
  for (double x : kWaiting) big.push_back(x * 1e6);
  // Multiplying every time by 1e6 leaves the maximum-likelihood shape unchanged, so the scaled
  // data must give the shape of the unscaled fit above.
  EXPECT_NEAR(WeibullShapeML(big), 6.60704506229254, 1e-9);
  // Equal times give no finite shape estimate, which comes back as NaN rather than an error.
  EXPECT_TRUE(std::isnan(WeibullShapeML({5, 5, 5, 5})));
  TRareInputs in = Chart(TRareChart::T, {3, 0, 4, 5});
  in.Transform = TTTransform::Weibull;
  EXPECT_EQ(ComputeRareEventChart(in).Error,
            "A Weibull fit needs every time between events above 0!");
}

TEST(RareEventCharts, GChartLimitsAgreeWithR) {
  // g_chart on 40 gaps of mean 36.7: qgeom(1 - pnorm(-3), 1 / 37.7) = 245; and a mean of
  // 1.375, where the lower limit stays 0 and the upper is qgeom(1 - pnorm(-3), 1/2.375) = 12.
  TRareInputs in = Chart(TRareChart::G, std::vector<double>(40, 36.7));
  TRareResult r = ComputeRareEventChart(in);
  EXPECT_NEAR(r.P, 0.026525198938992, 1e-14);
  EXPECT_EQ(r.Upper, 245);
  EXPECT_EQ(r.Lower, 0);
  // These eight gaps sum to 11, mean 1.375, upper limit 12; none exceeds it, so Beyond is empty.
  in.Intervals = {0, 1, 0, 0, 1, 0, 0, 9};
  r = ComputeRareEventChart(in);
  EXPECT_EQ(r.Upper, 12);
  EXPECT_TRUE(r.Beyond.empty());
  // The gaps now sum to 32, mean 4, upper limit 29; the last gap of 30 is above it and is reported
  // by its zero-based index 7.
  in.Intervals.back() = 30;  // mean 4: qgeom(1 - pnorm(-3), 0.2) = 29
  EXPECT_EQ(ComputeRareEventChart(in).Beyond, std::vector<int>{7});
  // Normal limits on the same 40 gaps give a non-integer upper limit, unlike the geometric
  // quantiles above.
  in.GLimits = TGLimits::Normal;
  in.Intervals.assign(40, 36.7);
  EXPECT_NEAR(ComputeRareEventChart(in).Upper, 148.289918899514, 1e-9);
  // Too few intervals, negative ones, and nothing but zeros are refused.
  EXPECT_NE(ComputeRareEventChart(Chart(TRareChart::G, {1, 2})).Error, "");
  EXPECT_NE(ComputeRareEventChart(Chart(TRareChart::G, {1, -2, 3})).Error, "");
  EXPECT_NE(ComputeRareEventChart(Chart(TRareChart::G, {0, 0, 0})).Error, "");
}

TEST(RareEventCharts, DayNumbers) {
  struct TCase {
    const char* text;
    double day;  // as.numeric(as.POSIXct(text, tz = "UTC")) / 86400
  };
  // The cases cover dashes, bare digits, slashes, a time with minutes, an ISO time with seconds, a
  // leap day, and a date before 1970 that gives a negative day.
  for (const TCase& c :
       {TCase{"1970-01-01", 0}, TCase{"2024-02-29", 19782}, TCase{"20240229", 19782},
        TCase{"2024/03/01", 19783}, TCase{"2024-04-02 14:30", 19815 + 14.5 / 24},
        TCase{"2024-04-02T06:00:30", 19815 + (6 * 3600 + 30) / 86400.0},
        TCase{"1900-03-01", -25508}}) {
    EXPECT_NEAR(DayNumber(c.text), c.day, 1e-9) << c.text;
  }
  // An impossible leap day, month 13, hour 25, a plain number, an empty text, a month name and
  // trailing characters all come back NaN.
  for (const char* bad :
       {"2023-02-29", "2024-13-01", "2024-04-02 25:00", "12.5", "", "May 3", "2024-01-01x"})
    EXPECT_TRUE(std::isnan(DayNumber(bad))) << bad;
}

}  // namespace
