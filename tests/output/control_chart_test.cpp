#include "output/control_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvel {
namespace {

using R = TSeriesRole;
using K = TSeriesKind;

// Six points: an empty position after the second (a subgroup without values), a new set at
// the fifth. Lines start afresh at the third (after the break) and at the fifth.
struct TPanelFixture {
  TChart chart;
  TPointLayout layout = LayoutPoints(
      6, [](std::size_t p) { return p < 4 ? 1.0 : 2.0; }, [](std::size_t p) { return p == 1; });
  TControlChartBuilder b{chart, layout, 2};
  TPanelFixture() {
    chart.Panels.assign(2, TChartPanel{});
    b.TagValue = [](double y) { return std::to_string(static_cast<int>(y)); };
    b.Panel(0, "X", "0.0");
    b.Panel(1, "MR", "0.0");
    b.Zones(0, TChartValues::Constant(6, 10), TChartValues({1, 1, 0, 1, 1, 1}),
            TChartValues::Constant(6, 7), TChartValues::Constant(6, 13));
    b.Steps(R::UpperLimit, "UCL", 0, PointRuns(6, [](std::size_t p) { return p < 4 ? 13 : 14; }),
            ControlLimitColor);
    b.Steps(R::Centre, "CL", 0, TChartValues::Constant(6, 10), ControlCentreColor);
    b.Statistic("Mean", 0, TChartValues({9, 10, 11, 12, 9, 8}), {0, 0, 0, 1, 0, 0}, 3, true);
    b.TopCodes({" ", " ", " ", "1", " ", " "});
    b.Tag(0, "UCL", 14, ControlLimitColor);
    b.Tag(0, "LCL", ChartMissing, ControlLimitColor);
    b.Separators(layout.SetStarts, [](std::size_t p) { return "set " + std::to_string(p); });
  }
};

TEST(ControlChartBuilder, APanelDeclarationYieldsSeriesWithRolesInTheOrderDeclared) {
  TPanelFixture f;
  struct TRow {
    R Role;
    K Kind;
    const char* Title;
    int Panel;
  };
  // clang-format off
  const TRow want[] = {
      {R::Zone, K::Bands, "Zone", 0}, {R::Zone, K::Bands, "Zone", 0},
      {R::Zone, K::Bands, "Zone", 0}, {R::Zone, K::Bands, "Zone", 0},
      {R::Zone, K::Bands, "Zone", 0},
      {R::UpperLimit, K::Segments, "UCL", 0},
      {R::Centre, K::Segments, "CL", 0},
      {R::Statistic, K::Line, "Mean", 0},
      {R::Statistic, K::Points, "Mean", 0},
      {R::Flagged, K::TopText, "Control Violation Codes", 0},
      {R::Separator, K::Lines, "Set", 0},
      {R::Separator, K::Lines, "Set", 1},
  };
  // clang-format on
  ASSERT_EQ(f.chart.Series.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const TChartSeries& s = f.chart.Series[i];
    EXPECT_EQ(s.Role, want[i].Role) << i;
    EXPECT_EQ(s.Kind, want[i].Kind) << i;
    EXPECT_EQ(s.Title, want[i].Title) << i;
    EXPECT_EQ(s.Panel, want[i].Panel) << i;
  }
  EXPECT_EQ(f.chart.Panels[1].Left.Title, "MR");
  EXPECT_EQ(FindRole(f.chart, R::Statistic, K::Points), &f.chart.Series[8]);
  EXPECT_EQ(FindRole(f.chart, R::Separator, K::Lines, 1), &f.chart.Series[11]);
  EXPECT_EQ(FindRole(f.chart, R::LowerLimit, K::Segments), nullptr);
}

TEST(ControlChartBuilder, LimitsAreRunsAcrossThePointsSlots) {
  TPanelFixture f;
  EXPECT_EQ(f.layout.X, (std::vector<double>{1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(f.layout.Starts, (std::vector<std::size_t>{2, 4}));
  EXPECT_EQ(f.layout.SetStarts, (std::vector<std::size_t>{4}));
  const TChartSeries& ucl = f.chart.Series[5];
  EXPECT_EQ(ucl.X, (std::vector<double>{1, 2, 4, 5, 6, 7}));
  ASSERT_NE(ucl.Y.Runs(), nullptr) << "a limit that steps is held as runs";
  EXPECT_EQ(ucl.Y.Runs()->RunValues(), (std::vector<double>{13, 14}));
  EXPECT_EQ(ucl.Y.Runs()->RunEnds(), (std::vector<std::size_t>{4, 6}));
  EXPECT_TRUE(ucl.Risers);
  EXPECT_EQ(ucl.Width, 2);
  EXPECT_EQ(f.chart.Series[6].Y.Runs()->RunValues().size(), 1u);
}

TEST(ControlChartBuilder, TheStatisticsLineBreaksWhereItStartsAfreshAndFlaggedPointsAreRed) {
  TPanelFixture f;
  const TChartSeries& line = f.chart.Series[7];
  const TChartSeries& points = f.chart.Series[8];
  // A gap (missing value) between its neighbours before the third and the fifth point.
  EXPECT_EQ(line.X, (std::vector<double>{1, 2, 3, 4, 5, 5.5, 6, 7}));
  ASSERT_EQ(line.Y.size(), 8u);
  for (std::size_t i : {2u, 5u}) EXPECT_TRUE(ChartValueMissing(line.Y[i])) << i;
  EXPECT_EQ(line.Y[3], 11);
  EXPECT_EQ(line.ColorIndex, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(points.X, (std::vector<double>{1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(points.ColorIndex, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(points.PointColor(3), ControlFlagColor);
  EXPECT_EQ(points.PointColor(0), ControlPointColor);
  EXPECT_EQ(f.chart.Series[9].Labels[3], "1");
  EXPECT_EQ(f.chart.Series[9].X, points.X);
}

TEST(ControlChartBuilder, SeparatorsStandBetweenSetsWithTheSetsTextsOverTheirFirstPoints) {
  TPanelFixture f;
  for (std::size_t i : {10u, 11u}) {
    EXPECT_EQ(f.chart.Series[i].X, (std::vector<double>{5.5})) << i;
    EXPECT_TRUE(f.chart.Series[i].FullHeight);
    EXPECT_EQ(f.chart.Series[i].Width, 4) << "two pixels heavier than the lines";
  }
  ASSERT_EQ(f.chart.Bottom.TopLabels.size(), 2u);
  EXPECT_EQ(f.chart.Bottom.TopLabels[0].X, 1);
  EXPECT_EQ(f.chart.Bottom.TopLabels[0].Text, "set 0");
  EXPECT_EQ(f.chart.Bottom.TopLabels[1].X, 6);
  EXPECT_EQ(f.chart.Bottom.TopLabels[1].Text, "set 4");
}

TEST(ControlChartBuilder, ZonesAndTags) {
  TPanelFixture f;
  // Inner, upper middle, lower middle, upper outer, lower outer; none at the point whose
  // sigma is 0.
  const double lo[] = {9, 11, 8, 12, 7}, hi[] = {11, 12, 9, 13, 8};
  for (std::size_t b = 0; b < 5; ++b) {
    const TChartSeries& band = f.chart.Series[b];
    EXPECT_EQ(band.X, (std::vector<double>{1, 2, 5, 6, 7})) << b;
    EXPECT_EQ(band.Y[0], lo[b]) << b;
    EXPECT_EQ(band.Y2[0], hi[b]) << b;
  }
  EXPECT_EQ(f.chart.Series[0].Palette[0], ControlZoneShades.Inner);
  EXPECT_EQ(f.chart.Series[4].Palette[0], ControlZoneShades.Outer);
  // A missing value has no tag.
  ASSERT_EQ(f.chart.Tags.size(), 1u);
  EXPECT_EQ(f.chart.Tags[0].Text, "UCL = 14");
  EXPECT_EQ(f.chart.Tags[0].Color, ControlLimitColor);
}

TEST(ControlChartBuilder, ValuesAlongTheLinesAndFixedAxes) {
  TPanelFixture f;
  // Runs keep their runs along the lines, with a missing run at each gap.
  const TChartValues along = f.b.AlongLines(TChartValues::Constant(6, 5));
  ASSERT_NE(along.Runs(), nullptr);
  EXPECT_EQ(along.Runs()->RunEnds(), (std::vector<std::size_t>{2, 3, 5, 6, 8}));
  // Without starts the values are shared, not copied.
  TChart other;
  TControlChartBuilder plain(other, TChartValues::Counting(3), {}, 1);
  const TChartValues y({1, 2, 3});
  EXPECT_TRUE(plain.AlongLines(y).SharesWith(y));
  // A flat span is widened by its share of the value, at least the pad given; 0 floors it.
  struct TCase {
    double Lo, Hi, Share, FlatPad;
    bool Floor;
    double Min, Max;
  } cases[] = {
      {2, 4, 0.5, 1, false, 1, 5},
      {4, 4, 0.5, 0.1, false, 2, 6},
      {0.1, 0.1, 0.5, 1, false, -0.9, 1.1},
      {0.1, 0.1, 0.5, 1, true, 0, 1.1},
  };
  for (const TCase& c : cases) {
    TChart chart;
    TControlChartBuilder b(chart, TChartValues::Counting(3), {}, 1);
    TValueSpan span;
    for (double v : {c.Lo, ChartMissing, c.Hi}) span.Add(v);
    b.FixAxis(0, span, c.Share, c.FlatPad, c.Floor);
    EXPECT_FALSE(chart.Panels[0].Left.Automatic);
    EXPECT_DOUBLE_EQ(chart.Panels[0].Left.Min, c.Min) << c.Lo << " " << c.Floor;
    EXPECT_DOUBLE_EQ(chart.Panels[0].Left.Max, c.Max) << c.Hi;
  }
  TChart empty;
  TControlChartBuilder none(empty, TChartValues::Counting(3), {}, 1);
  none.FixAxis(0, TValueSpan{}, 0.1, 1, false);
  EXPECT_TRUE(empty.Panels[0].Left.Automatic);
  EXPECT_TRUE(empty.Series.empty());
}

// Warning limits two sigmas from the centre, upper then lower, none where sigma is not
// positive or (floored) where the lower one falls below 0; tagged at the last point.
TEST(ControlChartBuilder, WarningLimitsStepTwoSigmasFromTheCentre) {
  TChart chart;
  TControlChartBuilder b(chart, TChartValues::Counting(4), {}, 1);
  b.TagValue = [](double y) { return std::to_string(static_cast<int>(y)); };
  b.WarningLimits(0, TChartValues({10, 10, 10, 3}), TChartValues({1, 0, ChartMissing, 2}), true,
                  true);
  const TChartSeries* upper = FindRole(chart, R::WarningLimit, K::Segments);
  const TChartSeries* lower = FindRole(chart, R::WarningLimit, K::Segments, 0, 1);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(FindRole(chart, R::WarningLimit, K::Segments, -1, 2), nullptr);
  EXPECT_EQ(upper->Title, "Upper Warning Limit");
  EXPECT_EQ(upper->Pen, TChartPen::Dash);
  EXPECT_EQ(upper->Palette[0], ControlWarningColor);
  ASSERT_EQ(upper->Y.size(), 4u);
  ASSERT_EQ(lower->Y.size(), 4u);
  EXPECT_EQ(upper->Y[0], 12);
  EXPECT_EQ(lower->Y[0], 8);
  for (std::size_t p : {1u, 2u}) {
    EXPECT_TRUE(ChartValueMissing(upper->Y[p])) << p;
    EXPECT_TRUE(ChartValueMissing(lower->Y[p])) << p;
  }
  EXPECT_EQ(upper->Y[3], 7);
  EXPECT_TRUE(ChartValueMissing(lower->Y[3])) << "3 - 2 * 2 is below 0";
  ASSERT_EQ(chart.Tags.size(), 1u);
  EXPECT_EQ(chart.Tags[0].Text, "UWL = 7");
  EXPECT_EQ(chart.Tags[0].Color, ControlWarningColor);
  // Not floored, the lower line goes below 0.
  TChart unfloored;
  TControlChartBuilder s(unfloored, TChartValues::Counting(1), {}, 1);
  s.WarningLimits(0, TChartValues({1}), TChartValues({1}), false, false);
  EXPECT_EQ(FindRole(unfloored, R::WarningLimit, K::Segments, 0, 1)->Y[0], -1);
  EXPECT_TRUE(unfloored.Tags.empty());
}

// Codes beside their points: only where a code and a value are present; the series is there
// (empty) without codes. The readout names the positions.
TEST(ControlChartBuilder, PointCodesAndReadout) {
  TChart chart;
  TControlChartBuilder b(chart, TChartValues({1, 2, 4}), {2}, 1);
  b.PointCodes(
      0, TChartValues({5, ChartMissing, 7}),
      [](std::size_t p) { return std::string(p == 2 ? "" : "1"); }, 4);
  b.PointCodes(0, TChartValues({5, 6, 7}), {}, 4);
  b.Readout("Case", TChartValues({3, 8, 9}));
  const TChartSeries* codes = FindRole(chart, R::Flagged, K::Points);
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->X, (std::vector<double>{1}));
  EXPECT_EQ(codes->Y, (std::vector<double>{5}));
  EXPECT_EQ(codes->Labels, (std::vector<std::string>{"1"}));
  EXPECT_EQ(codes->Pen, TChartPen::None);
  EXPECT_TRUE(codes->LabelsBelow);
  EXPECT_EQ(codes->PointColor(0), ControlFlagColor);
  EXPECT_TRUE(FindRole(chart, R::Flagged, K::Points, 0, 1)->X.empty());
  EXPECT_EQ(chart.PointCount(), 0u) << "codes are no points";
  EXPECT_EQ(chart.Bottom.ReadoutName, "Case");
  EXPECT_EQ(chart.Bottom.ReadoutValues, (std::vector<double>{3, 8, 9}));
}

// The padded range covers every series of the panel (a negated one by its turned values,
// runs by their values), not the codes along the top nor other panels; a flat range is
// padded by its share of the value, at least the pad given.
TEST(ControlChartBuilder, PadToSeriesCoversThePanelsSeries) {
  struct TCase {
    std::vector<double> Y;
    double Lo, Hi;
  } cases[] = {{{2, 4}, -4 - 0.5, -2 + 0.5}, {{3, 3}, -3 - 1, -3 + 1}};
  for (const TCase& c : cases) {
    TChart chart;
    TControlChartBuilder b(chart, TChartValues::Counting(2), {}, 1);
    b.Panel(1, "other", "0");
    const TChartValues y(c.Y);
    b.Statistic("S", 0, TChartValues::Negated(y), {}, 3, true);
    b.Steps(R::Centre, "CL", 0, TChartValues::Constant(2, -3), ControlCentreColor);
    b.TopCodes({"1000", " "});
    b.Steps(R::Centre, "far", 1, TChartValues::Constant(2, 100), ControlCentreColor);
    b.PadToSeries(0, 4, 1);
    const TChartSeries* range = FindRole(chart, R::AxisRange, K::Range);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Panel, 0);
    EXPECT_DOUBLE_EQ(range->Y[0], c.Lo) << c.Y[0];
    EXPECT_DOUBLE_EQ(range->Y[1], c.Hi) << c.Y[0];
  }
  // Nothing present: no range.
  TChart empty;
  TControlChartBuilder b(empty, TChartValues::Counting(1), {}, 1);
  b.Steps(R::Centre, "CL", 0, TChartValues({ChartMissing}), ControlCentreColor);
  b.PadToSeries(0, 20, 1);
  EXPECT_EQ(FindRole(empty, R::AxisRange, K::Range), nullptr);
}

}  // namespace
}  // namespace sorvel
