// Histogram: the nice interval, the first midpoint, counting at the boundaries, the curve
// and limit lines in the chart model, and intervals typed without bound.
#include "explore/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numerics/format.h"
#include "output/chart_layout.h"
#include "output/report_text.h"

namespace sorvel {
namespace {

std::vector<double> Spread(int n, double lo, double hi) {
  std::vector<double> x;
  for (int i = 0; i < n; ++i) x.push_back(lo + (hi - lo) * i / (n - 1));
  return x;
}

THistogram Compute(std::vector<double> x, THistogramOptions o = {},
                   std::vector<std::string>* warnings = nullptr) {
  THistogramInputs in;
  in.Options = o;
  return ComputeHistogram(x, in, [&](const std::string& w) {
    if (warnings) warnings->push_back(w);
  });
}

std::vector<std::int32_t> Drawn(const THistogram& h) {
  return {h.Counts.begin(), h.Counts.begin() + h.Drawn};
}

const TChartSeries* Find(const TChart& c, TSeriesKind kind, const std::string& title) {
  for (const auto& s : c.Series)
    if (s.Kind == kind && s.Title == title) return &s;
  return nullptr;
}

TEST(NiceIntervalTest, StepsOfTheWidthPerTarget) {
  const std::vector<double> fine = Spread(1000, 0, 1);  // resolution about 0.001
  struct {
    double Width, Target, G;
  } cases[] = {
      {37, 10, 3},    {3.7, 10, 0.3}, {370, 10, 30}, {60, 10, 5}, {37, 11, 3},  // 3.36: t = 34
      {15, 10, 2},     // 1.5: t = 15 is no longer below 15
      {1.4, 10, 0.1},  // 0.14
      {7.4, 10, 0.5},  // 0.74
      {7.5, 10, 1},    // 0.75: t = 75 steps up to 100
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(NiceInterval(c.Width, c.Target, fine), c.G) << c.Width;
}

// The same 1-2-3-5 steps at every scale: data of 1e21 and beyond once got steps of 100
// (thousands of bars), and 10^e itself overflows near the doubles' ends.
TEST(NiceIntervalTest, StepsAtTheEndsOfTheDoubles) {
  struct {
    double V, Step;
  } cases[] = {
      {3.6e21, 3e21},
      {1.4e25, 1e25},
      {7.4e250, 5e250},
      {2.2e307, 2e307},
      {3.6e-21, 3e-21},
      {1.4e-305, 1e-305},
      {4.2e-300, 5e-300},
      // The round step, 2e308, is no double: the width itself.
      {1.7e308, 1.7e308},
  };
  for (const auto& c : cases) EXPECT_NEAR(NiceStep(c.V), c.Step, 1e-12 * c.Step) << c.V;
}

TEST(NiceIntervalTest, NeverNarrowerThanTheDataResolution) {
  const std::vector<double> halves = {2.0, 2.5, 3.0};
  EXPECT_DOUBLE_EQ(NiceInterval(1, 10.03, halves), 0.5);
  const std::vector<double> one = {4};
  EXPECT_EQ(NiceInterval(0, 10, one), 1);
  const std::vector<double> equal = {4, 4, 4};
  EXPECT_EQ(NiceInterval(0, 10, equal), 1);
}

TEST(HistogramTest, HundredValuesOverZeroTo37) {
  THistogram h = Compute(Spread(100, 0, 37));
  EXPECT_DOUBLE_EQ(h.g, 3);
  EXPECT_DOUBLE_EQ(h.f, 0);
  EXPECT_EQ(h.SizeUsed, "Size Used: (3)");
  EXPECT_EQ(h.FirstUsed, "First Used: (0)");
  EXPECT_EQ(std::accumulate(h.Counts.begin(), h.Counts.end(), 0), 100);
  EXPECT_EQ(h.Counts.back(), 0);  // the last counter stays empty
}

TEST(HistogramTest, BoundaryValuesGoToTheLowerInterval) {
  THistogram h = Compute({2.0, 2.5, 3.0});
  EXPECT_DOUBLE_EQ(h.g, 0.5);
  EXPECT_DOUBLE_EQ(h.f, 2);
  EXPECT_EQ(Drawn(h), (std::vector<std::int32_t>{1, 1, 1, 0}));

  THistogramOptions o;
  o.IntervalSizeOn = o.FirstMidpointOn = true;
  o.IntervalSizeText = "1";
  o.FirstMidpointText = "2";
  h = Compute({1.6, 2.5, 2.6, 3.5}, o);
  EXPECT_EQ(Drawn(h)[0], 2);  // 1.6 and 2.5 (the boundary) in the interval of 2
  EXPECT_EQ(Drawn(h)[1], 2);  // 2.6 and 3.5
}

// R: i <- 1:200; x <- 10 + 2*sin(1.7*i) + (i %% 7)*0.13; g <- 0.3; f <- 8.1; m <- 17
// hist(x, breaks = seq(f - g/2, by = g, length.out = m + 1), right = TRUE)$counts
// (no value lies within 0.00017 of a boundary).
TEST(HistogramTest, CountsEqualRsHist) {
  std::vector<double> x;
  for (int i = 1; i <= 200; ++i) x.push_back(10 + 2 * std::sin(1.7 * i) + (i % 7) * 0.13);
  THistogram h = Compute(x);
  EXPECT_DOUBLE_EQ(h.g, 0.3);
  EXPECT_DOUBLE_EQ(h.f, 8.1);
  ASSERT_EQ(h.Counts.size(), 18u);
  const std::vector<std::int32_t> r = {7, 17, 20, 11, 15, 7,  14, 5, 14,
                                       7, 13, 9,  16, 17, 16, 11, 1};
  EXPECT_EQ(std::vector<std::int32_t>(h.Counts.begin(), h.Counts.begin() + 17), r);
}

TEST(HistogramTest, TypedFirstMidpointMovesDownToTheData) {
  THistogramOptions o;
  o.IntervalSizeOn = o.FirstMidpointOn = true;
  o.IntervalSizeText = "2";
  o.FirstMidpointText = "10";
  THistogram h = Compute({3, 4, 5, 9}, o);
  EXPECT_DOUBLE_EQ(h.f, 2);  // its interval reaches 3.0002 and so holds 3
  EXPECT_EQ(h.FirstUsed, "First Used: (2)");
  EXPECT_EQ(h.SizeUsed, "Size Used: (2)");
  EXPECT_EQ(Drawn(h)[0], 1);

  // A midpoint below the data stays where it is.
  o.FirstMidpointText = "-3";
  EXPECT_DOUBLE_EQ(Compute({3, 4, 5, 9}, o).f, -3);
}

TEST(HistogramTest, MovingDownAtOnceEqualsStepping) {
  struct {
    double F, G, Lo;
  } cases[] = {{10, 2, 3}, {1000.3, 0.7, 3.14}, {55.5, 0.25, -7.125}, {4, 1, 3.5}};
  for (const auto& c : cases) {
    double stepped = c.F;
    while (stepped - c.G / 2 + c.G / 10000 > c.Lo) stepped -= c.G;
    THistogramOptions o;
    o.IntervalSizeOn = o.FirstMidpointOn = true;
    o.IntervalSizeText = FormatGeneral(c.G, 17);
    o.FirstMidpointText = FormatGeneral(c.F, 17);
    EXPECT_NEAR(Compute({c.Lo, c.Lo + 1}, o).f, stepped, 1e-9) << c.F;
  }
}

TEST(HistogramTest, IntervalsWithoutBoundWarnAndUseTheAutomaticOnes) {
  const THistogram automatic = Compute(Spread(101, 0, 100));
  struct {
    const char* Case;
    const char* Size;
    const char* First;
  } cases[] = {
      {"size 1e-9", "1e-9", ""},
      {"midpoint far below", "1", "-1e12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    THistogramOptions o;
    o.IntervalSizeOn = true;
    o.IntervalSizeText = c.Size;
    o.FirstMidpointOn = *c.First != 0;
    o.FirstMidpointText = c.First;
    std::vector<std::string> warnings;
    THistogram h = Compute(Spread(101, 0, 100), o, &warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{TooManyIntervalsText});
    EXPECT_TRUE(h.TooManyIntervals);
    EXPECT_EQ(h.g, automatic.g);
    EXPECT_EQ(h.f, automatic.f);
    EXPECT_EQ(h.SizeUsed, automatic.SizeUsed);  // the labels show what was used
    EXPECT_EQ(h.Counts, automatic.Counts);
  }
  // Far above the data: moved down in one step, no warning, the same midpoint as stepping.
  THistogramOptions o;
  o.IntervalSizeOn = o.FirstMidpointOn = true;
  o.IntervalSizeText = "1";
  o.FirstMidpointText = "1e12";
  std::vector<std::string> warnings;
  THistogram h = Compute({3, 4, 8}, o, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_DOUBLE_EQ(h.f, 3);
  EXPECT_EQ(Drawn(h)[0], 1);
}

TEST(HistogramTest, StepsTheDoublesCannotTakeAreNeverTaken) {
  // Near 1e17 a double moves by 16: a size of 1 cannot part the midpoints (the bars'
  // loop never ended). It warns and takes an automatic size the values resolve.
  THistogramOptions o;
  o.IntervalSizeOn = true;
  o.IntervalSizeText = "1";
  std::vector<std::string> warnings;
  const THistogram h = Compute({1e17, 1e17 + 1024}, o, &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{TooManyIntervalsText});
  EXPECT_GT(h.f + h.g, h.f);
  EXPECT_GT(h.g, 16);
  // Equal values there: the size of 1 for all values equal is coarsened the same way.
  EXPECT_GT(Compute({1e17, 1e17}).g, 16);
  // A spread whose square overflows (sd 2.4e160) still draws its normal curve.
  o = {};
  o.NormalCurve = true;
  const THistogram wide = Compute({1e160, 2e160, 3e160, 4e160, 5e160, 6e160, 7e160, 8e160}, o);
  ASSERT_FALSE(wide.CurveY.empty());
  EXPECT_LE(wide.AxisMin, wide.Mean - 3 * wide.StdDev);
  EXPECT_GE(wide.AxisMax, wide.Mean + 3 * wide.StdDev);
  EXPECT_NEAR(*std::max_element(wide.CurveY.begin(), wide.CurveY.end()), wide.H, 0.01 * wide.H);
}

TEST(HistogramTest, TypedSizeZeroOrEmptyIsAutomatic) {
  const THistogram automatic = Compute(Spread(50, 1, 9));
  for (const char* text : {"0", ""}) {
    THistogramOptions o;
    o.IntervalSizeOn = true;
    o.IntervalSizeText = text;
    THistogram h = Compute(Spread(50, 1, 9), o);
    EXPECT_EQ(h.g, automatic.g);
    EXPECT_EQ(h.SizeUsed, automatic.SizeUsed);
  }
}

TEST(HistogramTest, RelativeFrequenciesSumToOne) {
  THistogramOptions o;
  o.RelativeFrequencies = true;
  THistogramInputs in;
  in.Options = o;
  std::vector<double> x = Spread(37, 0, 11);
  THistogram h = ComputeHistogram(x, in);
  TChart c = HistogramChart(h, in, {});
  const TChartSeries* bars = Find(c, TSeriesKind::Bars, "Relative Frequency");
  ASSERT_NE(bars, nullptr);
  EXPECT_NEAR(std::accumulate(bars->Y.begin(), bars->Y.end(), 0.0), 1.0, 1e-12);
  EXPECT_EQ(c.Panels[0].Left.Format, "#,##0.000");
  EXPECT_EQ(c.Panels[0].Left.Title, "Relative Frequency");
  EXPECT_FALSE(c.Panels[0].Left.WholeNumbers);
}

// The bottom axis ticks at the midpoints, an interval apart, so each bar stands on a tick;
// counts tick at whole numbers.
TEST(HistogramTest, AxisTicksByTheIntervalAndWholeCounts) {
  THistogramInputs in;
  std::vector<double> x = Spread(100, 0, 37);  // g = 3, f = 0
  THistogram h = ComputeHistogram(x, in);
  ASSERT_EQ(h.g, 3);
  TChart c = HistogramChart(h, in, {});
  EXPECT_EQ(c.Bottom.Step, 3);
  EXPECT_EQ(c.Bottom.StepFrom, h.f);
  EXPECT_TRUE(c.Panels[0].Left.WholeNumbers);
  const std::vector<double> ticks = StepTicks(c.Bottom.Min, c.Bottom.Max, h.f, h.g, 100);
  const TChartSeries* bars = Find(c, TSeriesKind::Bars, "Frequency");
  ASSERT_NE(bars, nullptr);
  ASSERT_FALSE(bars->X.empty());
  for (double mid : bars->X)
    EXPECT_NE(std::find_if(ticks.begin(), ticks.end(),
                           [&](double t) { return std::abs(t - mid) < 1e-9; }),
              ticks.end())
        << "a tick under the bar at " << mid;
}

// The bars fill the axis from the first interval's lower bound to the last one's upper
// bound: values from 1 to 100 in intervals of 10 (the first centred on 0) start it at -5,
// not at -10 under an empty bar; a polygon starts on its zero point an interval before.
TEST(HistogramTest, AxisEndsOnTheOuterIntervalsBounds) {
  for (auto type : {THistogramType::Histograms, THistogramType::FrequencyPolygons}) {
    THistogramInputs in;
    in.Options.Type = type;
    std::vector<double> x = Spread(100, 1, 100);
    THistogram h = ComputeHistogram(x, in);
    ASSERT_EQ(h.g, 10);
    ASSERT_EQ(h.f, 0);
    const TChart c = HistogramChart(h, in, {});
    const bool bars = type == THistogramType::Histograms;
    EXPECT_EQ(c.Bottom.Min, bars ? -5 : -10);
    const TChartSeries* s =
        bars ? Find(c, TSeriesKind::Bars, "Frequency") : Find(c, TSeriesKind::Line, "Frequency");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->X.front(), bars ? 0 : -10);
    EXPECT_EQ(c.Bottom.Max, s->X.back() + (bars ? 5 : 0));
    EXPECT_EQ(s->Y.back(), 0) << "an empty interval closes the chart";
  }
}

TEST(HistogramTest, SpecificationLimitsWidenTheRangeAndAreDrawn) {
  THistogramInputs in;
  in.USL = 50;
  in.LSL = 0.5;
  std::vector<double> x = Spread(30, 1, 10);
  THistogram h = ComputeHistogram(x, in);
  EXPECT_EQ(h.Hi, 50);
  EXPECT_EQ(h.Lo, 0.5);
  TChart c = HistogramChart(h, in, {});
  const TChartSeries* lines = Find(c, TSeriesKind::Lines, "Specifications");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->X, (std::vector<double>{0.5, 50}));
  EXPECT_TRUE(lines->FullHeight);
  EXPECT_EQ(lines->Pen, TChartPen::DashDot);
  EXPECT_EQ(lines->Labels, (std::vector<std::string>{"LSL = 0.5", "USL = 50"}));
  EXPECT_EQ(lines->PointColor(1).Color, ChartRed);

  in.Options.Specifications = false;
  x = Spread(30, 1, 10);
  h = ComputeHistogram(x, in);
  EXPECT_EQ(h.Hi, 10);
  EXPECT_EQ(Find(HistogramChart(h, in, {}), TSeriesKind::Lines, "Specifications"), nullptr);
}

TEST(HistogramTest, NormalCurveAndProcessLimits) {
  THistogramInputs in;
  in.Options.NormalCurve = in.Options.ProcessLimits = true;
  std::vector<double> x = {1, 2, 2, 3, 3, 3, 4, 4, 5};
  THistogram h = ComputeHistogram(x, in);
  // R: 9 * (pnorm(0.5/sd(x)) - pnorm(-0.5/sd(x))), g = 1
  EXPECT_NEAR(h.H, 2.852177415, 1e-6);  // the library's normal tail, to about 1e-7
  EXPECT_EQ(h.MaxCount, 3);
  EXPECT_LE(h.AxisMin, h.Mean - 3 * h.StdDev);
  EXPECT_GE(h.AxisMax, h.Mean + 3 * h.StdDev);
  ASSERT_FALSE(h.CurveY.empty());
  const double top = *std::max_element(h.CurveY.begin(), h.CurveY.end());
  EXPECT_LE(top, h.H);  // H at the mean, the nearest point a twentieth of sd away at most
  EXPECT_GT(top, h.H * std::exp(-0.05 * 0.05 / 2));
  TChart c = HistogramChart(h, in, {});
  EXPECT_NE(Find(c, TSeriesKind::Line, "Normal Curve"), nullptr);
  const TChartSeries* limits = Find(c, TSeriesKind::Lines, "Process Limits");
  ASSERT_NE(limits, nullptr);
  ASSERT_EQ(limits->Labels.size(), 3u);
  EXPECT_EQ(limits->Labels[0], "Mean = 3");
  EXPECT_EQ(limits->Labels[1].substr(0, 6), "LPL = ");
  EXPECT_EQ(limits->X[2], h.Mean + 3 * h.StdDev);
  // The widened axis has a bar slot for each interval it adds, and ends on their bounds.
  const TChartSeries* bars = Find(c, TSeriesKind::Bars, "Frequency");
  EXPECT_DOUBLE_EQ(bars->X.front(), h.AxisMin + 0.5);
  EXPECT_NEAR(bars->X.back(), h.AxisMax - 0.5, 1e-9);
}

TEST(HistogramTest, OneValueDrawsOneBarAndNoCurve) {
  THistogramInputs in;
  in.Options.NormalCurve = true;
  std::vector<double> x = {7.25};
  THistogram h = ComputeHistogram(x, in);
  EXPECT_DOUBLE_EQ(h.f, 7.25);
  EXPECT_EQ(h.g, 1);
  EXPECT_EQ(Drawn(h)[0], 1);
  EXPECT_TRUE(h.CurveX.empty());
  EXPECT_EQ(Find(HistogramChart(h, in, {}), TSeriesKind::Line, "Normal Curve"), nullptr);
}

TEST(HistogramTest, PolygonStartsAndEndsOnTheAxis) {
  THistogramInputs in;
  in.Options.Type = THistogramType::FrequencyPolygons;
  std::vector<double> x = {2.0, 2.5, 3.0};
  THistogram h = ComputeHistogram(x, in);
  const TChart c = HistogramChart(h, in, {});
  const TChartSeries* line = Find(c, TSeriesKind::Line, "Frequency");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->X, (std::vector<double>{1.5, 2, 2.5, 3, 3.5, 4}));
  EXPECT_EQ(line->Y, (std::vector<double>{0, 1, 1, 1, 0, 0}));
}

TEST(HistogramTest, TitlesAndMidpointDecimals) {
  using T = THistogramType;
  EXPECT_EQ(HistogramTitle(T::Histograms, true, 3, 1, "Variable", "(All)"), "Histogram: (All)");
  EXPECT_EQ(HistogramTitle(T::Histograms, false, 3, 2, "Machine", "M1"), "Histogram: Machine (M1)");
  EXPECT_EQ(HistogramTitle(T::FrequencyPolygons, true, 1, 1, "Variable", "Diameter"),
            "Frequency Polygon: Diameter");
  EXPECT_EQ(MidpointDecimals(0.5, ""), 1);
  EXPECT_EQ(MidpointDecimals(0.1, ""), 2);
  EXPECT_EQ(MidpointDecimals(3, ""), 0);
  EXPECT_EQ(MidpointDecimals(0.25, "0.250"), 3);
}

}  // namespace
}  // namespace sorvel
