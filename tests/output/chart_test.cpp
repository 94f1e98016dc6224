#include "output/chart.h"
#include "output/chart_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/common.h"

namespace sorvel {
namespace {

// Every character 0.6 of the font size wide, lines 1.5 times the size: enough to check
// where things go without a font.
class TFakeMetrics : public TChartMetrics {
 public:
  int Measured = 0;
  double TextWidth(const std::string& text, TChartFont, double points) override {
    ++Measured;
    return 0.6 * points * static_cast<double>(text.size());
  }
  double LineHeight(TChartFont, double points) override { return 1.5 * points; }
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(ChartFormatTest, ValueFormats) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.###", 1234.5, "1,234.5"},
      {"#,##0.###", 1234567.125, "1,234,567.125"},
      {"#,##0.###", 0.0004, "0"},
      {"#,##0.###", -0.0001, "0"},  // never "-0"
      {"#,##0.###", -1234.25, "-1,234.25"},
      {"#,##0.00", 2, "2.00"},
      {"#,##0.", 1234.56, "1,235"},
      {"#,##0.#########", 0.1 + 0.2, "0.3"},
      {"0.#", -1.26, "-1.3"},
      {"0.###", 12345, "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAxisValue(c.value, c.format), c.text) << c.format;
  EXPECT_EQ(FormatAxisValue(NaN, "#,##0.###"), "");
}

TEST(ChartLayoutTest, NiceTicks) {
  EXPECT_EQ(NiceTicks(0, 10, 5), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(NiceTicks(0.5, 3.7, 4), (std::vector<double>{1, 2, 3}));
  auto t = NiceTicks(-0.3, 0.3, 6);
  ASSERT_FALSE(t.empty());
  EXPECT_NE(std::find(t.begin(), t.end(), 0.0), t.end()) << "zero exactly, not 5.5e-17";
  EXPECT_TRUE(NiceTicks(1, 1, 5).empty());
  EXPECT_TRUE(NiceTicks(0, NaN, 5).empty());
  // A range of both signs near the largest double: its width overflows, its ticks do not
  // (they once ran on without end as NaNs).
  t = NiceTicks(-1.7e308, 1.7e308, 5);
  ASSERT_FALSE(t.empty());
  EXPECT_LE(t.size(), 7u);
  for (double v : t) EXPECT_TRUE(std::isfinite(v)) << v;
}

// Counts and point numbers tick at whole numbers, however few there are; a histogram's
// axis ticks an interval apart through its first midpoint, thinned to every 2nd, 5th, 10th
// interval when they would crowd.
TEST(ChartLayoutTest, WholeAndStepTicks) {
  EXPECT_EQ(NiceTicks(0.6, 4.4, 20, true), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(NiceTicks(0, 2.2, 10, true), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(NiceTicks(0, 100, 5, true), NiceTicks(0, 100, 5));  // large ranges as before
  EXPECT_EQ(StepTicks(-3, 9, 0, 3, 10), (std::vector<double>{-3, 0, 3, 6, 9}));
  EXPECT_EQ(StepTicks(-3, 9, 0, 3, 3), (std::vector<double>{0, 6}));
  EXPECT_EQ(StepTicks(9.9, 10.1, 9.95, 0.05, 10).size(), 5u);
  EXPECT_EQ(StepTicks(0, 3000, 0, 3, 10).size(), 11u);  // every 100 intervals
  EXPECT_TRUE(StepTicks(0, 1, 0, 0, 10).empty());
  EXPECT_TRUE(StepTicks(0, NaN, 0, 1, 10).empty());

  // A four-point chart's point axis and a count axis up to 3, laid out.
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Points, "Points");
  s.X = {1, 2, 3, 4};
  s.Y = {0, 3, 1, 2};
  chart.Bottom.WholeNumbers = true;
  chart.Panels[0].Left.WholeNumbers = true;
  const TChartLayout l = LayoutChart(chart, m, 800, 500);
  ASSERT_FALSE(l.BottomTicks.empty());
  for (const auto& t : l.BottomTicks) EXPECT_EQ(t.Value, std::round(t.Value)) << t.Text;
  ASSERT_GE(l.Panels[0].Left.Ticks.size(), 3u);
  for (const auto& t : l.Panels[0].Left.Ticks) EXPECT_EQ(t.Value, std::round(t.Value)) << t.Text;
  // Bottom ticks by interval size.
  chart.Bottom.Step = 0.5;
  chart.Bottom.StepFrom = 1;
  const TChartLayout stepped = LayoutChart(chart, m, 800, 500);
  ASSERT_FALSE(stepped.BottomTicks.empty());
  EXPECT_EQ(stepped.BottomTicks.front().Value, 0.5);
  EXPECT_EQ(stepped.BottomTicks[1].Value - stepped.BottomTicks[0].Value, 0.5);
  // Zoomed inside one interval: round numbers instead of no tick at all.
  chart.Bottom.WholeNumbers = false;  // a histogram's values
  TChartZoom zoom;
  zoom.Active = true;
  zoom.XMin = 1.1;
  zoom.XMax = 1.4;
  EXPECT_FALSE(LayoutChart(chart, m, 800, 500, 1, &zoom).BottomTicks.empty());
}

// Both axes of a chart, whatever the range: 5 to 11 ticks a round step apart (1, 2 or 5
// times a power of ten), every label with the same number of decimals, and each label the
// value of its tick. A fixed format ticks no finer than its last decimal.
TEST(ChartLayoutTest, AxisRuleOverRanges) {
  struct Case {
    double lo, hi;
    const char* format;
    const char* first;  // the first and last labels of the left axis
    const char* last;
  } cases[] = {
      {9.98, 10.03, "#,##0.###", "9.980", "10.030"},
      {9.98, 10.03, "#,##0.#########", "9.980", "10.030"},
      {9.98, 10.03, "#,##0.00", "9.98", "10.03"},
      {0, 1e6, "#,##0.###", "0", "1,000,000"},
      {1, 1 + 1e-7, "#,##0.#########", "1.00000000", "1.00000010"},
      {2e-7, 3e-7, "0.#########", "0.00000020", "0.00000030"},
      {-0.35, 0.42, "#,##0.###", "-0.3", "0.4"},
      {-1234, 5678, "#,##0.###", "-1,000", "5,000"},
      {10, 10.005, "#,##0.###", "10.000", "10.005"},
  };
  TFakeMetrics m;
  for (const auto& c : cases) {
    TChart chart;
    auto& s = chart.Add(TSeriesKind::Points, "Values");
    s.X = {c.lo, c.hi};
    s.Y = {c.lo, c.hi};
    chart.Panels[0].Left.Format = c.format;
    chart.Bottom.Format = c.format;
    chart.Bottom.Pad = 0;
    const TChartLayout l = LayoutChart(chart, m, 1600, 1000);
    for (const auto* ticks : {&l.Panels[0].Left.Ticks, &l.BottomTicks}) {
      const bool left = ticks == &l.Panels[0].Left.Ticks;
      SCOPED_TRACE(std::string(c.format) + (left ? " left " : " bottom ") + std::to_string(c.lo));
      ASSERT_GE(ticks->size(), 5u);
      EXPECT_LE(ticks->size(), 11u);
      const double step = (*ticks)[1].Value - (*ticks)[0].Value;
      const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                  std::abs(mantissa - 5) < 1e-6)
          << step;
      const auto decimals = [](const std::string& t) {
        const auto dot = t.find('.');
        return dot == std::string::npos ? size_t{0} : t.size() - dot - 1;
      };
      for (size_t i = 0; i < ticks->size(); ++i) {
        const TChartTick& t = (*ticks)[i];
        EXPECT_EQ(decimals(t.Text), decimals(ticks->front().Text)) << t.Text;
        std::string plain = t.Text;
        std::erase(plain, ',');
        EXPECT_NEAR(std::stod(plain), t.Value, step * 1e-6) << t.Text;
        if (i) {
          EXPECT_NEAR(t.Value - (*ticks)[i - 1].Value, step, step * 1e-6);
        }
      }
      if (left) {
        EXPECT_EQ(ticks->front().Text, c.first);
        EXPECT_EQ(ticks->back().Text, c.last);
      }
    }
  }
  // The texts alone: the fewest decimals that show every tick, or the format's fixed ones.
  EXPECT_EQ(AxisTickTexts({10, 10.005, 10.01}, "#,##0.###"),
            (std::vector<std::string>{"10.000", "10.005", "10.010"}));
  EXPECT_EQ(AxisTickTexts({0.1 + 0.2, 0.4}, "#,##0.#########"),
            (std::vector<std::string>{"0.3", "0.4"}));
  EXPECT_EQ(AxisTickTexts({1000, 2000}, "0.0"), (std::vector<std::string>{"1000.0", "2000.0"}));
  EXPECT_EQ(AxisTickTexts({1e300, 2e300}, "#,##0.###").size(), 2u);
}

// A number under the right end of the bottom axis keeps its whole width on the chart.
TEST(ChartLayoutTest, LastBottomNumberIsNotClipped) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Bars, "Frequency");
  s.X = {9.95, 10, 10.05};
  s.Y = {1, 3, 2};
  chart.Bottom.Automatic = false;
  chart.Bottom.Min = 9.9;
  chart.Bottom.Max = 10.07;
  chart.Bottom.Format = "#,##0.#########";
  chart.Bottom.Step = 0.05;
  chart.Bottom.StepFrom = 9.95;
  chart.Fonts.XLabel = 20;  // wide labels
  for (double width : {300.0, 800.0}) {
    const TChartLayout l = LayoutChart(chart, m, width, 500);
    const double right =
        l.MapX(10.07) +
        m.TextWidth(FormatAxisValue(10.07, chart.Bottom.Format), TChartFont::Label, 20) / 2;
    EXPECT_LE(right, width) << width;
    for (const auto& t : l.BottomTicks)
      EXPECT_LE(t.Pos + m.TextWidth(t.Text, TChartFont::Label, 20) / 2, width) << t.Text;
  }
}

// Non-finite values and the data set's missing value are missing: they never reach an
// axis range, and a chart of nothing but missing values still has a drawable range.
TEST(ChartLayoutTest, MissingValuesNeverWidenAnAxis) {
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Line, "Location UCL");
  s.X = {1, 2, 3, 4, 5};
  s.Y = {1, NaN, Inf, 3, MissingValue};
  double lo, hi;
  ASSERT_TRUE(SeriesRange(chart, 0, false, lo, hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);

  TChart empty;
  auto& e = empty.Add(TSeriesKind::Points, "Dispersion Statistic");
  e.X = {1, 2};
  e.Y = {NaN, -Inf};
  EXPECT_FALSE(SeriesRange(empty, 0, false, lo, hi));
  TFakeMetrics m;
  TChartLayout l = LayoutChart(empty, m, 800, 500);
  EXPECT_TRUE(std::isfinite(l.Panels[0].Left.Min));
  EXPECT_TRUE(std::isfinite(l.Panels[0].Left.Max));
  EXPECT_LT(l.Panels[0].Left.Min, l.Panels[0].Left.Max);
  EXPECT_EQ(empty.PointCount(), 0u);
}

// Shared values are copied only when one holder changes them; held values (counted
// positions, runs) read as their expansion and become stored values when changed.
TEST(ChartValuesTest, SharedUntilChangedAndHeldValuesReadAsTheirExpansion) {
  TChartValues a(std::vector<double>{1, 2, 3});
  TChartValues b = a;
  EXPECT_TRUE(b.SharesWith(a));
  b.Mutable()[0] = 9;
  EXPECT_FALSE(b.SharesWith(a));
  EXPECT_EQ(a, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(b, (std::vector<double>{9, 2, 3}));

  TStepSeries runs;
  runs.Add(4, 2);
  runs.Add(4, 1);  // the same value: the run grows
  runs.Add(-1, 2);
  EXPECT_EQ(runs.RunValues().size(), 2u);
  struct Case {
    const char* what;
    TChartValues held;
    std::vector<double> expanded;
  } cases[] = {
      {"counting from 1", TChartValues::Counting(4), {1, 2, 3, 4}},
      {"counting from 0.5", TChartValues::Counting(3, 0.5), {0.5, 1.5, 2.5}},
      {"a level", TChartValues::Constant(3, 2.5), {2.5, 2.5, 2.5}},
      {"runs", TChartValues::Steps(runs), {4, 4, 4, -1, -1}},
      {"no values", TChartValues::Counting(0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.held, c.expanded);
    EXPECT_EQ(std::vector<double>(c.held.begin(), c.held.end()), c.expanded);
    EXPECT_EQ(c.held.Stored(), nullptr);
    TChartValues changed = c.held;
    changed.push_back(7);
    std::vector<double> more = c.expanded;
    more.push_back(7);
    EXPECT_EQ(changed, more);
    EXPECT_EQ(c.held, c.expanded);  // the original keeps its values
  }
}

// A lower sum drawn downward: the same array read with its signs turned, a missing value
// left missing, and the axis widened by the turned values.
TEST(ChartValuesTest, NegatedValuesShareTheirArray) {
  const TChartValues sums(std::vector<double>{0, 1.5, MissingValue, 4, NaN});
  const TChartValues down = TChartValues::Negated(sums);
  EXPECT_EQ(down.Stored(), sums.Stored());
  EXPECT_FALSE(down.SharesWith(sums));
  const std::vector<double> turned(down.begin(), down.end());
  ASSERT_EQ(turned.size(), 5u);
  EXPECT_EQ(turned[1], -1.5);
  EXPECT_EQ(turned[2], MissingValue);
  EXPECT_EQ(turned[3], -4);
  EXPECT_TRUE(std::isnan(turned[4]));
  EXPECT_EQ(TChartValues::Negated(down)[3], 4);
  TChartValues changed = down;
  changed.push_back(-9);
  EXPECT_EQ(changed[3], -4);
  EXPECT_EQ(changed[5], -9);
  EXPECT_EQ(sums[3], 4);  // the shared array is untouched
  EXPECT_EQ(TChartValues::Negated(TChartValues::Counting(3)), (std::vector<double>{-1, -2, -3}));

  TChart chart;
  auto& line = chart.Add(TSeriesKind::Line, "-C-");
  line.X = TChartValues::Counting(5);
  line.Y = down;
  double lo = 0, hi = 0;
  ASSERT_TRUE(SeriesRange(chart, 0, false, lo, hi));
  EXPECT_EQ(lo, -4);
  EXPECT_EQ(hi, 0);
}

TEST(ChartValuesTest, PiecesOfRuns) {
  TStepSeries runs;
  runs.Add(1, 3);
  runs.Add(NaN, 1);
  runs.Add(5, 4);
  const std::vector<double> all = runs.Expanded();
  ASSERT_EQ(all.size(), 8u);
  for (std::size_t first = 0; first <= 8; ++first)
    for (std::size_t count = 0; first + count <= 8; ++count) {
      TStepSeries piece;
      piece.Add(-7);
      piece.AppendPiece(runs, first, count);
      const std::vector<double> got = piece.Expanded();
      ASSERT_EQ(got.size(), count + 1) << first << "+" << count;
      for (std::size_t i = 0; i < count; ++i) {
        const double want = all[first + i];
        EXPECT_TRUE(got[i + 1] == want || (std::isnan(got[i + 1]) && std::isnan(want)))
            << first << "+" << count << " at " << i;
      }
    }
}

// The axes see held values exactly as they would see them stored.
TEST(ChartLayoutTest, HeldValuesWidenTheAxesAsStoredOnes) {
  TStepSeries limit;
  limit.Add(NaN);
  limit.Add(12.5, 3);
  limit.Add(MissingValue, 2);
  limit.Add(11, 4);
  auto chartOf = [](TChartValues x, TChartValues y, TChartValues level) {
    TChart chart;
    auto& line = chart.Add(TSeriesKind::Line, "UCL");
    line.X = x;
    line.Y = std::move(y);
    auto& centre = chart.Add(TSeriesKind::Line, "Target");
    centre.X = std::move(x);
    centre.Y = std::move(level);
    return chart;
  };
  const TChart held = chartOf(TChartValues::Counting(10, 3), TChartValues::Steps(limit),
                              TChartValues::Constant(10, -4));
  const std::vector<double> x = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const TChart stored = chartOf(x, limit.Expanded(), std::vector<double>(10, -4));
  for (const TChart* chart : {&held, &stored}) {
    double lo = 0, hi = 0;
    ASSERT_TRUE(SeriesRange(*chart, 0, false, lo, hi));
    EXPECT_EQ(lo, -4);
    EXPECT_EQ(hi, 12.5);
    ASSERT_TRUE(SeriesXRange(*chart, lo, hi));
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 12);
  }
}

TChart TwoPanels() {
  TChart chart;
  chart.Title = {"Individuals and Moving Range Chart: Weight"};
  chart.Panels.resize(2);
  chart.Panels[0].Left.Title = "X";
  chart.Panels[1].Left.Title = "MR";
  chart.Bottom.Title = "Point";
  auto& loc = chart.Add(TSeriesKind::Points, "Location Statistic", 0);
  loc.X = {1, 2, 3, 4};
  loc.Y = {10, 12, 11, 15};
  auto& disp = chart.Add(TSeriesKind::Points, "Dispersion Statistic", 1);
  disp.X = {2, 3, 4};
  disp.Y = {2, 1, 4};
  auto& ucl = chart.Add(TSeriesKind::Line, "Location UCL", 0);
  ucl.X = {1, 2, 3, 4};
  ucl.Y = {18, 18, 18, 18};
  return chart;
}

TEST(ChartLayoutTest, PanelsSplitAndMapBothWays) {
  TFakeMetrics m;
  for (int split : {10, 60, 90}) {
    TChart chart = TwoPanels();
    chart.Split = split;
    TChartLayout l = LayoutChart(chart, m, 1000, 600);
    ASSERT_EQ(l.Panels.size(), 2u);
    const auto& a = l.Panels[0].Plot;
    const auto& b = l.Panels[1].Plot;
    EXPECT_LT(a.Bottom, b.Top) << "the panels do not overlap";
    EXPECT_NEAR(a.Height() / (a.Height() + b.Height()), split / 100.0, 1e-9);
    EXPECT_GT(l.Plot.Top, l.TitleLineTop[0]);
    // x from 1 - 0.5 to 4 + 0.5; the ranges are the series' own
    EXPECT_EQ(l.XMin, 0.5);
    EXPECT_EQ(l.XMax, 4.5);
    EXPECT_EQ(l.Panels[0].Left.Min, 10);
    EXPECT_EQ(l.Panels[0].Left.Max, 18);
    EXPECT_EQ(l.Panels[1].Left.Max, 4);
    EXPECT_NEAR(l.UnmapX(l.MapX(2.25)), 2.25, 1e-12);
    EXPECT_NEAR(l.UnmapY(1, l.MapY(1, 3.5)), 3.5, 1e-12);
    EXPECT_NEAR(l.MapY(0, 18), a.Top, 1e-9);
    EXPECT_NEAR(l.MapY(1, 1), b.Bottom, 1e-9);
    for (const auto& p : l.Panels)
      for (const auto& t : p.Left.Ticks) {
        EXPECT_GE(t.Pos, p.Plot.Top - 1e-9);
        EXPECT_LE(t.Pos, p.Plot.Bottom + 1e-9);
      }
  }
}

TEST(ChartLayoutTest, AxisTitlesAndLabelsTakeRoom) {
  TFakeMetrics m;
  TChart chart = TwoPanels();
  TChartLayout plain = LayoutChart(chart, m, 1000, 600);
  chart.Bottom.LabelAngle = 315;
  for (int i = 1; i <= 4; ++i)
    chart.Bottom.Labels.push_back({double(i), "2024-01-0" + std::to_string(i)});
  TChartLayout rotated = LayoutChart(chart, m, 1000, 600);
  EXPECT_LT(rotated.Plot.Bottom, plain.Plot.Bottom - 20) << "slanted dates need height";
  ASSERT_EQ(rotated.BottomTicks.size(), 4u);
  EXPECT_EQ(rotated.BottomTicks[2].Text, "2024-01-03");
  chart.Fonts.YLabel = 24;  // wider tick labels push the plot right
  TChartLayout big = LayoutChart(chart, m, 1000, 600);
  EXPECT_GT(big.Plot.Left, rotated.Plot.Left);
  chart.Foot = {"Foot one", "Foot two"};
  TChartLayout foot = LayoutChart(chart, m, 1000, 600);
  ASSERT_EQ(foot.FootLineTop.size(), 2u);
  EXPECT_GT(foot.FootLineTop[0], foot.BottomTitleTop);
  EXPECT_LT(foot.Plot.Bottom, big.Plot.Bottom);
}

// Text broken to a width: at blanks (between items where it can), the blanks at a break
// dropped and an indent kept; a word wider than the room at a character, never inside a
// UTF-8 sequence.
TEST(ChartLayoutTest, LinesWrapAtBlanksThenCharacters) {
  const struct {
    std::string Line;
    double Room;  // 6 pixels a byte at 10 points
    std::vector<std::string> Lines;
  } cases[] = {
      {"short", 60, {"short"}},
      {"aaaa bbbb cccc", 60, {"aaaa bbbb", "cccc"}},
      {"aaaa  bbbb;  cccc", 60, {"aaaa", "bbbb;", "cccc"}},
      {"a = 1,  b = 22", 60, {"a = 1,", "b = 22"}},  // between items, not inside one
      {"  abc defgh", 60, {"  abc", "defgh"}},
      {"abcdefghijklmnopqrstuvwxyz", 60, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"ab abcdefghijklmn", 60, {"ab", "abcdefghij", "klmn"}},
      {"\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1",
       66,
       {"\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1", "\xCE\xB1\xCE\xB1"}},
      {"wide", 1, {"w", "i", "d", "e"}},  // one character a line, however narrow
      {"", 60, {""}},
      {"aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},  // no room: nothing to fit to
  };
  for (const auto& c : cases) {
    TFakeMetrics m;
    EXPECT_EQ(WrapChartLines({c.Line}, m, TChartFont::Foot, 10, c.Room), c.Lines) << c.Line;
  }
}

// A foot wider than the chart wraps instead of being cut: every line drawn fits between
// the margins, and the plot gives the extra lines their room.
TEST(ChartLayoutTest, FootWrapsInANarrowChart) {
  TFakeMetrics m;
  TChart chart = TwoPanels();
  chart.Foot = {"\xCE\xBB = 0.2,  L = 3,  exact limits;  Target = 10.000,  Sigma = 0.020",
                "Process If: Machine = 1"};
  const TChartLayout wide = LayoutChart(chart, m, 1000, 600);
  EXPECT_EQ(wide.FootLines, chart.Foot);
  const TChartLayout narrow = LayoutChart(chart, m, 300, 600);
  ASSERT_GT(narrow.FootLines.size(), 2u);
  ASSERT_EQ(narrow.FootLineTop.size(), narrow.FootLines.size());
  for (const std::string& line : narrow.FootLines)
    EXPECT_LE(narrow.FootLeft + m.TextWidth(line, TChartFont::Foot, chart.Fonts.Foot), 300 - 8)
        << line;
  EXPECT_EQ(narrow.FootLines.back(), "Process If: Machine = 1");
  EXPECT_LT(narrow.Plot.Bottom, wide.Plot.Bottom);
  EXPECT_GT(narrow.FootLineTop.front(), narrow.BottomTitleTop);
}

// Margins in percent of the chart's size shrink everything inward: the plot, and the
// title and foot with it.
TEST(ChartLayoutTest, MarginsArePercentOfTheChart) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Bars, "Counts");
  s.X = {1, 2, 3};
  s.Y = {4, 5, 6};
  chart.Title = {"Crosstabs"};
  chart.Foot = {"foot"};
  const TChartLayout none = LayoutChart(chart, m, 1000, 600);
  chart.MarginLeft = chart.MarginRight = 10;
  chart.MarginTop = chart.MarginBottom = 20;
  const TChartLayout wide = LayoutChart(chart, m, 1000, 600);
  EXPECT_DOUBLE_EQ(wide.LeftTitleCentre - none.LeftTitleCentre, 100);
  EXPECT_GT(wide.Plot.Left - none.Plot.Left, 90);  // less the narrower tick labels
  EXPECT_DOUBLE_EQ(none.Plot.Right - wide.Plot.Right, 100);
  EXPECT_DOUBLE_EQ(wide.TitleLineTop[0] - none.TitleLineTop[0], 120);
  EXPECT_DOUBLE_EQ(wide.Plot.Top - none.Plot.Top, 120);
  EXPECT_DOUBLE_EQ(none.Plot.Bottom - wide.Plot.Bottom, 120);
  EXPECT_DOUBLE_EQ(none.FootLineTop[0] - wide.FootLineTop[0], 120);
  EXPECT_DOUBLE_EQ(wide.FootLeft - none.FootLeft, 100);
}

// Tags sit right of the plot beside their lines, each whole on the chart, moved apart
// where they would overprint and kept inside their panel; missing values and values off
// the axis get none.
TEST(ChartLayoutTest, TagsBesideThePlotApartAndInside) {
  TFakeMetrics m;
  TChart chart = TwoPanels();
  chart.Panels[0].Left.Automatic = false;
  chart.Panels[0].Left.Min = 0;
  chart.Panels[0].Left.Max = 10;
  const TChartColor red{ChartRed, ChartBlack};
  chart.Tags = {{0, 9.0, "UCL = 9", red},
                {0, 9.05, "USL = 9.05", red},
                {0, 5, "CL = 5", red},
                {0, 0, "LCL = 0", red},
                {0, NaN, "LCL = none", red},
                {0, 12, "off the axis", red},
                {1, 1, "UCL = 1 (lower panel)", red}};
  const TChartLayout plain = LayoutChart(TwoPanels(), m, 1000, 600);
  const TChartLayout l = LayoutChart(chart, m, 1000, 600);
  const double widest = m.TextWidth("UCL = 1 (lower panel)", TChartFont::Label, 8);
  EXPECT_LE(l.Plot.Right, plain.Plot.Right - widest) << "room for the widest tag";
  ASSERT_EQ(l.Tags.size(), 5u);
  for (const TTagPlace& t : l.Tags) {
    const TChartTag& tag = chart.Tags[t.Tag];
    const TPanelLayout& p = l.Panels[static_cast<size_t>(tag.Panel)];
    EXPECT_GT(t.Left, l.Plot.Right);
    EXPECT_LE(t.Left + m.TextWidth(tag.Text, TChartFont::Label, 8), 1000) << tag.Text;
    EXPECT_NEAR(t.LineY, l.MapY(tag.Panel, tag.Y), 1e-9);
    EXPECT_GE(t.Top, p.Plot.Top - l.TagHeight / 2 - 1e-9) << tag.Text;
    EXPECT_LE(t.Top + l.TagHeight, p.Plot.Bottom + l.TagHeight / 2 + 1e-9) << tag.Text;
  }
  // UCL and USL lie a fraction of a line apart: both readable, one line apart.
  auto top = [&](const std::string& text) {
    for (const TTagPlace& t : l.Tags)
      if (chart.Tags[t.Tag].Text == text) return t.Top;
    return NaN;
  };
  EXPECT_NEAR(std::abs(top("UCL = 9") - top("USL = 9.05")), l.TagHeight, 1e-9);
  EXPECT_NEAR(top("CL = 5"), l.MapY(0, 5) - l.TagHeight / 2, 1e-9) << "unmoved";
  EXPECT_TRUE(std::isnan(top("off the axis")));
}

// The labels of full-height lines (limits drawn across the plot) stand along the top of
// their panel over their lines, kept inside the plot; one that would overprint its
// neighbour drops a row ("Target" and "USL" close together), and they take no room at the
// right.
TEST(ChartLayoutTest, FullHeightLineLabelsAlongTheTop) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Points, "Values");
  s.X = {9.95, 10.05};
  s.Y = {0, 1};
  chart.Bottom.Automatic = false;
  chart.Bottom.Min = 9.95;
  chart.Bottom.Max = 10.05;
  const TChartLayout plain = LayoutChart(chart, m, 800, 500);
  auto& lines = chart.Add(TSeriesKind::Lines, "Specifications");
  lines.FullHeight = true;
  lines.X = {10.05, 9.95, 10.048, 10, 11};
  lines.Y = lines.Y2 = {0, 0, 0, 0, 0};
  lines.X2 = {10.05, 9.95, 10.048, 10, 11};
  lines.Labels = {"USL = 10.05", "LSL = 9.95", "Target = 10.048", "Mean = 10", "off the axis"};
  const TChartLayout l = LayoutChart(chart, m, 800, 500);
  EXPECT_EQ(l.Plot.Right, plain.Plot.Right);
  ASSERT_EQ(l.LineTags.size(), 4u);
  auto place = [&](const std::string& text) {
    for (const TLineTagPlace& t : l.LineTags)
      if (lines.Labels[t.Point] == text) return t;
    return TLineTagPlace{};
  };
  for (const TLineTagPlace& t : l.LineTags) {
    const std::string& text = lines.Labels[t.Point];
    EXPECT_EQ(t.Series, 1u);
    EXPECT_DOUBLE_EQ(t.Width, m.TextWidth(text, TChartFont::Label, 8));
    EXPECT_GE(t.Left, l.Plot.Left) << text;
    EXPECT_LE(t.Left + t.Width, l.Plot.Right + 1e-9) << text;
    EXPECT_GE(t.Top, l.Plot.Top) << text;
    for (const TLineTagPlace& u : l.LineTags)
      if (&u != &t && u.Top == t.Top) {
        EXPECT_TRUE(u.Left >= t.Left + t.Width || t.Left >= u.Left + u.Width)
            << text << " overprints " << lines.Labels[u.Point];
      }
  }
  const TLineTagPlace mean = place("Mean = 10");
  EXPECT_NEAR(mean.Left + mean.Width / 2, l.MapX(10), 1e-9) << "centred over its line";
  EXPECT_EQ(place("LSL = 9.95").Left, l.Plot.Left) << "kept inside";
  EXPECT_EQ(place("LSL = 9.95").Top, mean.Top);
  EXPECT_NEAR(place("USL = 10.05").Top - place("Target = 10.048").Top, l.TagHeight, 1e-9);
}

// 3-D depth: the room the faces reach into is kept free right of and above the plot.
TEST(ChartLayoutTest, DepthIsKeptBesideThePlot) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Polygons, "Rows");
  s.X = {1, 2};
  s.Y = {4, 5};
  const TChartLayout flat = LayoutChart(chart, m, 1000, 600, 2);
  chart.DepthX = 60;
  chart.DepthY = 40;
  const TChartLayout deep =
      LayoutChart(chart, m, 1000, 600, 2);  // device pixels twice the screen's
  EXPECT_DOUBLE_EQ(flat.Plot.Right - deep.Plot.Right, 120);
  EXPECT_DOUBLE_EQ(deep.Plot.Top - flat.Plot.Top, 80);
}

// The legend takes a box at the right as wide as its longest text; the plot ends before
// it; lines that would run past the bottom are left out.
TEST(ChartLayoutTest, LegendAtTheRightOfThePlot) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Bars, "Counts");
  s.X = {1, 2};
  s.Y = {4, 5};
  const TChartLayout without = LayoutChart(chart, m, 1000, 600);
  EXPECT_TRUE(without.LegendLineTop.empty());
  chart.Legend.Title = "Rows";
  chart.Legend.Entries = {{"Shift=1", {}}, {"Shift=2 (night)", {}}, {"Shift=3", {}}};
  chart.MarginRight = 5;
  const TChartLayout l = LayoutChart(chart, m, 1000, 600);
  ASSERT_EQ(l.LegendLineTop.size(), 3u);
  const double text = m.TextWidth("Shift=2 (night)", TChartFont::Legend, chart.Fonts.Legend);
  EXPECT_DOUBLE_EQ(l.Legend.Width(), l.LegendSwatch + l.LegendPad + text + 2 * l.LegendPad);
  EXPECT_DOUBLE_EQ(l.Legend.Right, 1000 - 8 - 50);  // fixed margin and 5 percent
  EXPECT_LT(l.Plot.Right, l.Legend.Left);
  EXPECT_LT(l.Plot.Right, without.Plot.Right - l.Legend.Width());
  EXPECT_LT(l.LegendTitleTop, l.LegendLineTop[0]);
  const double line = m.LineHeight(TChartFont::Legend, chart.Fonts.Legend);
  EXPECT_DOUBLE_EQ(l.LegendLineTop[2] - l.LegendLineTop[1], line);
  EXPECT_GE(l.Legend.Bottom, l.LegendLineTop[2] + line);
  // 100 rows do not fit 600 pixels: the box stops inside the chart.
  chart.Legend.Entries.assign(100, {"Shift", {}});
  const TChartLayout full = LayoutChart(chart, m, 1000, 600);
  EXPECT_LT(full.LegendLineTop.size(), 100u);
  EXPECT_GT(full.LegendLineTop.size(), 10u);
  EXPECT_LE(full.Legend.Bottom, 600);
}

// A legend below: one row between the bottom axis and the foot, centred under the plot,
// which keeps the width it has without a legend; entries that do not fit the width are
// left out.
TEST(ChartLayoutTest, LegendBelowThePlot) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Line, "Sum");
  s.X = {1, 2};
  s.Y = {4, 5};
  chart.Bottom.Title = "Point";
  chart.Foot = {"k = 0.5"};
  const TChartLayout without = LayoutChart(chart, m, 1000, 600);
  chart.Legend.Entries = {{"C+  upper sum", {}}, {"-C-  lower sum", {}}};
  chart.Legend.Below = true;
  const TChartLayout l = LayoutChart(chart, m, 1000, 600);
  ASSERT_EQ(l.LegendLineTop.size(), 2u);
  ASSERT_EQ(l.LegendLineLeft.size(), 2u);
  EXPECT_EQ(l.LegendLineTop[0], l.LegendLineTop[1]);
  EXPECT_DOUBLE_EQ(l.Plot.Left, without.Plot.Left);
  EXPECT_DOUBLE_EQ(l.Plot.Right, without.Plot.Right);
  const double line = m.LineHeight(TChartFont::Legend, chart.Fonts.Legend);
  EXPECT_LT(l.Plot.Bottom, without.Plot.Bottom);
  EXPECT_GT(l.Legend.Top, l.BottomTitleTop);
  EXPECT_LE(l.Legend.Bottom, l.FootLineTop[0]);
  EXPECT_DOUBLE_EQ(l.Legend.Height(), line + 2 * l.LegendPad);
  // Side by side, the second after the first's text, the box about the plot's centre.
  const double first = m.TextWidth("C+  upper sum", TChartFont::Legend, chart.Fonts.Legend);
  EXPECT_GT(l.LegendLineLeft[1], l.LegendLineLeft[0] + l.LegendSwatch + first);
  EXPECT_NEAR((l.Legend.Left + l.Legend.Right) / 2, (l.Plot.Left + l.Plot.Right) / 2, 1e-9);
  EXPECT_LE(l.Legend.Right, l.Plot.Right);
  // 100 entries do not fit 1000 pixels: the row stops inside the chart.
  chart.Legend.Entries.assign(100, {"Shift", {}});
  const TChartLayout full = LayoutChart(chart, m, 1000, 600);
  EXPECT_LT(full.LegendLineLeft.size(), 100u);
  EXPECT_GT(full.LegendLineLeft.size(), 5u);
  EXPECT_GE(full.Legend.Left, 8);
  EXPECT_LE(full.Legend.Right, 1000 - 8);
}

// 100,000 labels: the kept ones do not overlap and only a few are measured.
TEST(ChartLayoutTest, DenseLabelsAreThinned) {
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Line, "Location Statistic");
  for (int i = 1; i <= 100000; ++i) {
    s.X.push_back(i);
    s.Y.push_back(i % 7);
    chart.Bottom.Labels.push_back({double(i), std::to_string(i)});
  }
  TFakeMetrics m;
  TChartLayout l = LayoutChart(chart, m, 1600, 1000);
  ASSERT_GE(l.BottomTicks.size(), 5u);
  EXPECT_LT(l.BottomTicks.size(), 100u);
  for (size_t i = 1; i < l.BottomTicks.size(); ++i) {
    const auto& a = l.BottomTicks[i - 1];
    const auto& b = l.BottomTicks[i];
    double aw = m.TextWidth(a.Text, TChartFont::Label, 8),
           bw = m.TextWidth(b.Text, TChartFont::Label, 8);
    EXPECT_LT(a.Pos + aw / 2, b.Pos - bw / 2);
  }
  EXPECT_LT(m.Measured, 2000);
}

TEST(ChartLayoutTest, TopLabelsStayOverThePlot) {
  // set names start at their set's first point; the first and last sit at the plot's edges
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Line, "Location Statistic");
  for (int i = 1; i <= 96; ++i) {
    s.X.push_back(i);
    s.Y.push_back(i % 7);
  }
  chart.Bottom.TopLabels = {{1, "Production date=20240101"},
                            {48, "Production date=20240105"},
                            {96, "Production date=20240109"}};
  TFakeMetrics m;
  TChartLayout l = LayoutChart(chart, m, 800, 500);
  ASSERT_EQ(l.TopTicks.size(), 3u);
  for (const auto& t : l.TopTicks) {
    const double w = m.TextWidth(t.Text, TChartFont::Label, chart.Fonts.XLabel);
    EXPECT_GE(t.Pos - w / 2, l.Plot.Left - 1e-9) << t.Text;
    EXPECT_LE(t.Pos + w / 2, l.Plot.Right + 1e-9) << t.Text;
  }
  EXPECT_DOUBLE_EQ(l.TopTicks[1].Pos, l.MapX(48));  // a label with room stays centred
}

TEST(ChartLayoutTest, HitTestFindsTheTopmostPointInItsPanel) {
  TFakeMetrics m;
  TChart chart = TwoPanels();
  TChartLayout l = LayoutChart(chart, m, 1000, 600);
  // the location point 3 (y 11)
  TChartHit hit = HitTest(chart, l, l.MapX(3) + 2, l.MapY(0, 11) - 2);
  EXPECT_EQ(hit.Series, 0);
  EXPECT_EQ(hit.Point, 2u);
  EXPECT_EQ(hit.Value, 11);
  EXPECT_EQ(ReadoutText(chart, hit, "#,##0.###"), "X=3  Y=11");
  // the UCL line's point, and the lower panel's dispersion point
  hit = HitTest(chart, l, l.MapX(2), l.MapY(0, 18));
  EXPECT_EQ(chart.Series[size_t(hit.Series)].Title, "Location UCL");
  hit = HitTest(chart, l, l.MapX(4), l.MapY(1, 4));
  EXPECT_EQ(chart.Series[size_t(hit.Series)].Title, "Dispersion Statistic");
  // 20 pixels away: nothing
  EXPECT_EQ(HitTest(chart, l, l.MapX(3) + 20, l.MapY(0, 11)).Series, -1);
  // a point drawn over another at the same place wins
  auto& over = chart.Add(TSeriesKind::Points, "Individual Point", 0);
  over.X = {3};
  over.Y = {11};
  EXPECT_EQ(HitTest(chart, l, l.MapX(3), l.MapY(0, 11)).Series, 3);
  // labels of the bottom axis name the point
  chart.Bottom.Labels = {{3, "Lot C"}};
  EXPECT_EQ(ReadoutText(chart, HitTest(chart, l, l.MapX(3), l.MapY(0, 11)), "0.00"),
            "X=Lot C  Y=11.00");
  // the case each position came from, where the chart names it; none between positions
  chart.Bottom.Labels.clear();
  chart.Bottom.ReadoutName = "Case";
  chart.Bottom.ReadoutValues = std::vector<double>{1, 2, 4, 7};
  EXPECT_EQ(ReadoutText(chart, HitTest(chart, l, l.MapX(3), l.MapY(0, 11)), "0.00"),
            "X=3  Y=11.00  Case=4");
  TChartHit between = HitTest(chart, l, l.MapX(2), l.MapY(0, 18));
  chart.Series[size_t(between.Series)].X = std::vector<double>{1.5, 2.5, 3.5, 4.5};
  EXPECT_EQ(ReadoutText(chart, between, "0").find("Case"), std::string::npos);
}

// Counted positions are searched only near the mouse: every hit is the one a walk over
// the stored positions finds.
TEST(ChartLayoutTest, CountedPositionsAreHitAsStoredOnes) {
  TFakeMetrics m;
  const TChart stored = TwoPanels();
  TChart counted = stored;
  for (TChartSeries& s : counted.Series) s.X = TChartValues::Counting(s.X.size(), s.X.front());
  const TChartLayout l = LayoutChart(stored, m, 1000, 600);
  int hits = 0;
  for (double px = 0; px <= 1000; px += 3)
    for (double py = 0; py <= 600; py += 3) {
      const TChartHit a = HitTest(stored, l, px, py), b = HitTest(counted, l, px, py);
      ASSERT_EQ(a.Series, b.Series) << px << "," << py;
      ASSERT_EQ(a.Point, b.Point) << px << "," << py;
      hits += a.Series >= 0 ? 1 : 0;
    }
  EXPECT_GT(hits, 20);
}

TEST(ChartLayoutTest, SegmentsAreHitAcrossTheirSlot) {
  TFakeMetrics m;
  TChart chart;
  auto& s = chart.Add(TSeriesKind::Segments, "Location LCL");
  s.X = {1, 2, 3};
  s.Y = {5, 6, NaN};
  auto& r = chart.Add(TSeriesKind::Range, "", 0);
  r.X = {1, 3};
  r.Y = {0, 10};
  TChartLayout l = LayoutChart(chart, m, 800, 400);
  EXPECT_EQ(HitTest(chart, l, l.MapX(2) + 0.4 * l.SlotPixels(), l.MapY(0, 6)).Point, 1u);
  EXPECT_EQ(HitTest(chart, l, l.MapX(3), l.MapY(0, 6)).Series, -1) << "a missing limit is a gap";
  EXPECT_EQ(l.Panels[0].Left.Min, 0) << "the invisible range points fix the axis";
  EXPECT_EQ(l.Panels[0].Left.Max, 10);
}

TEST(ChartLayoutTest, ZoomSetsTheRangesAndTheExtraAxisFollows) {
  TFakeMetrics m;
  TChart chart = TwoPanels();
  chart.Panels.resize(1);
  chart.Panels[0].HasExtra = true;
  auto& e = chart.Add(TSeriesKind::Line, "Other", 0);
  e.ExtraAxis = true;
  e.X = {1, 4};
  e.Y = {100, 200};
  TChartZoom zoom;
  zoom.Active = true;
  zoom.XMin = 2;
  zoom.XMax = 3;
  zoom.YMin = {10};
  zoom.YMax = {14};  // the lower half of 10..18
  TChartLayout l = LayoutChart(chart, m, 1000, 600, 1, &zoom);
  EXPECT_EQ(l.XMin, 2);
  EXPECT_EQ(l.XMax, 3);
  EXPECT_EQ(l.Panels[0].Left.Max, 14);
  EXPECT_NEAR(l.Panels[0].Extra.Min, 100, 1e-9);
  EXPECT_NEAR(l.Panels[0].Extra.Max, 150, 1e-9);
}

TEST(ChartModelTest, ExtraVerticalAxisAndShared) {
  TChart one;
  EXPECT_EQ(one.ExtraVerticalAxis(), nullptr);
  one.Panels[0].HasExtra = true;
  EXPECT_EQ(one.ExtraVerticalAxis(), &one.Panels[0].Extra);
  TChart two = TwoPanels();
  EXPECT_EQ(two.ExtraVerticalAxis(), &two.Panels[1].Left);
  EXPECT_EQ(two.PointCount(), 7u);
  auto& s = two.Series[0];
  s.Palette = {{ChartBlue, ChartBlack}, {ChartRed, 0x010000}};
  s.ColorIndex = {0, 1, 0, 0};
  EXPECT_EQ(s.PointColor(1).Get(false), ChartRed);
  EXPECT_EQ(s.PointColor(1).Get(true), 0x010000u);
  EXPECT_EQ(s.PointColor(2).Get(false), ChartBlue);
}

}  // namespace
}  // namespace sorvel
