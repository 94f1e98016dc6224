#include "distributions/power_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/chart_layout.h"
#include "output/report.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

std::vector<std::string> ReportLines(const TPowerCurveInputs& in) {
  const TPowerCurveResult res = ComputePowerCurve(in);
  TReport report;
  {
    TReportScope scope(report);
    WritePowerCurveReport(in, res);
  }
  std::vector<std::string> lines;
  for (const TReportLine& line : report.Lines) lines.push_back(line.Text());
  return lines;
}

struct TPoint {
  double Mean, StdErr, Critical, Interval;
  int Row;  // 1-based
  double TrueMean, Power;
  std::size_t Rows;
};

// Power against R 4.2.2: pnorm((|g| i - |mean - critical|) / SE), |g| the interval or
// (3 SE + |mean - critical|) / 15.
TEST(PowerCurve, RowsAgreeWithR) {
  // clang-format off
  const TPoint cases[] = {
      {0, 1, 3, 0, 1, 0.4, 0.0046611880237187476, 15},    // pnorm(0.4 - 3)
      {0, 1, 3, 0, 7, 2.8, 0.4207402905608970678, 15},    // pnorm(2.8 - 3)
      {0, 1, 3, 0, 15, 6.0, 0.9986501019683698965, 15},   // pnorm(6 - 3)
      {5, 1, 3, 0, 1, 5 - 1 / 3.0, 0.047790352272814703, 15},  // pnorm(1/3 - 2): means fall
      {5, 1, 3, 0, 6, 3, 0.5, 15},
      {5, 1, 3, 0, 15, 0, 0.998650101968369897, 15},
      {0, 1, 20, 0.1, 1, 0.1, 2.0346432087827299e-88, 100},   // pnorm(0.1 - 20)
      {0, 1, 20, 0.1, 100, 10, 7.6198530241605269e-24, 100},  // never reaches 0.9999
      {0, 2, 3, 0.5, 20, 10, 0.99976737092096446, 21},        // pnorm((10 - 3) / 2)
      {0, 2, 3, 0.5, 21, 10.5, 0.99991158271479919, 21},      // the first above 0.9999
      // d / SE = 1e20: row 15 keeps z = -3 (pnorm(-3) upper area of -3).
      {0, 1, 1e20, 0, 15, 1e20 + 3, 0.99865010196836990, 15},
  };
  // clang-format on
  for (const TPoint& c : cases) {
    const TPowerCurveResult res = ComputePowerCurve({c.Mean, c.StdErr, c.Critical, c.Interval, 4});
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    ASSERT_EQ(res.Rows.size(), c.Rows) << c.Mean << " " << c.Critical << " " << c.Interval;
    const TPowerCurveRow& row = res.Rows[static_cast<std::size_t>(c.Row - 1)];
    EXPECT_NEAR(row.TrueMean, c.TrueMean, 1e-12 * std::max(1.0, std::fabs(c.TrueMean)))
        << "row " << c.Row;
    EXPECT_NEAR(row.Power, c.Power, 1e-13 * c.Power + 1e-300) << "row " << c.Row;
  }
}

TEST(PowerCurve, Refusals) {
  EXPECT_EQ(ComputePowerCurve({0, 0, 3, 0, 4}).Error, StdErrPositiveMessage);
  EXPECT_EQ(ComputePowerCurve({0, -1, 3, 0, 4}).Error, StdErrPositiveMessage);
  EXPECT_EQ(ComputePowerCurve({0, 1, 3, -0.5, 4}).Error, IntervalNotNegativeMessage);
}

TEST(PowerCurve, DefaultReportLayout) {
  const std::vector<std::string> lines = ReportLines({});
  ASSERT_EQ(lines.size(), 7u + 15u);
  EXPECT_EQ(lines[0], "Power Curve");
  EXPECT_EQ(lines[2], "        Mean = 0.0000         Critical Value = 3.0000");
  EXPECT_EQ(lines[3], "   Std Error = 1.0000         ");
  // Each percentage ends over its "+": power 0.9987 stands under "100", not under "80".
  EXPECT_EQ(lines[5],
            "          Mean       Power    0   10   20   30   40   50   60   70   80   90  100 %");
  for (int u = 0; u <= 10; ++u) {
    const std::string label = std::to_string(10 * u);
    const std::size_t tick = 30 + 5 * static_cast<std::size_t>(u);
    EXPECT_EQ(lines[6][tick], '+') << u;
    EXPECT_EQ(lines[5].substr(tick + 1 - label.size(), label.size()), label) << u;
  }
  EXPECT_EQ(lines.back().find('*'), lines[5].rfind("100") + 2);
  EXPECT_EQ(lines[6],
            "          ----       -----    +----+----+----+----+----+----+----+----+"
            "----+----+");
  EXPECT_EQ(lines[7], "        0.4000      0.0047    |*");
  // Power 0.9987 puts the "*" in the 50th column after the bar, under the last "+".
  const std::string& last = lines.back();
  EXPECT_EQ(last.substr(0, 31), "        6.0000      0.9987    |");
  EXPECT_EQ(last.size(), lines[6].size());
  EXPECT_EQ(last.back(), '*');
}

TEST(PowerCurve, IntervalLineAndStop) {
  const std::vector<std::string> lines = ReportLines({0, 2, 3, 0.5, 2});
  EXPECT_EQ(lines[3], "   Std Error = 2.00                 Interval = 0.50");
  ASSERT_EQ(lines.size(), 7u + 21u);
  EXPECT_EQ(lines.back().substr(0, 31), "         10.50        1.00    |");
}

TEST(PowerCurve, BarLengths) {
  // clang-format off
  const struct { double Power; int Blanks; } cases[] = {
      {0, 0}, {0.009, 0}, {0.03, 1}, {0.5, 24}, {0.9987, 49}, {1, 49},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(PowerCurveBlanks(c.Power), c.Blanks) << c.Power;
}

// Inputs at the ends of the doubles: every row printed is finite, and a curve whose true
// mean would leave the doubles ends before it.
TEST(PowerCurve, HostileInputsStayFinite) {
  // clang-format off
  const TPowerCurveInputs cases[] = {
      {-1.7e308, 1, 1.7e308, 0, 4},
      {1.7e308, 1e308, -1.7e308, 0, 4},
      {0, 1e-300, 1e300, 0, 4},
      {1e308, 1, 0, 1e307, 4},
      {-1.7e308, 1e308, -1.79e308, 1e305, 4},
      {5, 1e308, 3, 1e-300, 4},
  };
  // clang-format on
  for (const TPowerCurveInputs& in : cases) {
    const TPowerCurveResult res = ComputePowerCurve(in);
    ASSERT_TRUE(res.Error.empty());
    ASSERT_FALSE(res.Rows.empty()) << in.Mean;
    for (const TPowerCurveRow& row : res.Rows) {
      EXPECT_TRUE(std::isfinite(row.TrueMean)) << in.Mean;
      EXPECT_GE(row.Power, 0);
      EXPECT_LE(row.Power, 1);
    }
  }
  // -1.7e308 towards 1.7e308: the distance 3.4e308 is beyond the doubles, the curve is not;
  // row 15 is 3 SE past the critical value as always.
  const TPowerCurveResult across = ComputePowerCurve({-1.7e308, 1, 1.7e308, 0, 4});
  ASSERT_EQ(across.Rows.size(), 15u);
  EXPECT_EQ(across.Rows[0].Power, 0);
  EXPECT_NEAR(across.Rows[14].Power, 0.9986501019683699, 1e-15);  // pnorm(3)
  // Falling from -1.7e308 by 1e305 a row: row 98 would be beyond -1.797e308.
  const TPowerCurveResult falling = ComputePowerCurve({-1.7e308, 1e308, -1.79e308, 1e305, 4});
  EXPECT_EQ(falling.Rows.size(), 97u);
  EXPECT_NEAR(falling.Rows.back().TrueMean, -1.797e308, 1e294);
}

// The level the curve starts from: the power at the starting mean, R 4.2.2's
// pnorm(-|mean - critical| / SE).
TEST(PowerCurve, AlphaIsThePowerAtTheMean) {
  const struct {
    TPowerCurveInputs In;
    double Alpha;
  } cases[] = {
      {{0, 1, 3, 0, 4}, 0.0013498980316300946},      // pnorm(-3)
      {{5, 1, 3, 0, 4}, 0.022750131948179212},       // pnorm(-2): the means fall
      {{0, 2, 3, 0.5, 4}, 0.066807201268858071},     // pnorm(-1.5)
      {{0, 1, 20, 0.1, 4}, 2.7536241186062337e-89},  // pnorm(-20)
      {{3, 1, 3, 0, 4}, 0.5},                        // starting at the critical value
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ComputePowerCurve(c.In).Alpha, c.Alpha, 1e-14 * c.Alpha) << c.In.Critical;
}

// The drawn curve: percent on a fixed 0..100 axis against the true mean, from the
// starting mean through every row, the critical value marked across the plot and alpha
// tagged and named in the foot with the inputs.
TEST(PowerCurve, ChartOfTheDefaults) {
  const TPowerCurveInputs in{0, 1, 3, 0, 4};
  const TPowerCurveResult res = ComputePowerCurve(in);
  const TChart c = PowerCurveChart(in, res);
  EXPECT_EQ(c.Title, std::vector<std::string>{"Power Curve"});
  EXPECT_EQ(c.Foot, (std::vector<std::string>{
                        "Mean = 0.0000,  Std Error = 1.0000,  Critical Value = 3.0000",
                        "At the mean the power is the test's level: \xCE\xB1 = 0.00135"}));
  const TChartAxis& left = c.Panels[0].Left;
  EXPECT_FALSE(left.Automatic);
  EXPECT_EQ(left.Min, 0);
  EXPECT_EQ(left.Max, 100);
  EXPECT_EQ(left.Title, "Power (%)");
  EXPECT_EQ(c.Bottom.Title, "True Mean");

  const TChartSeries* line = nullptr;
  const TChartSeries* critical = nullptr;
  for (const TChartSeries& s : c.Series) {
    if (s.Kind == TSeriesKind::Line && s.Title == "Power") line = &s;
    if (s.Kind == TSeriesKind::Lines && s.FullHeight) critical = &s;
  }
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->X.size(), 16u);  // the mean and 15 rows
  EXPECT_EQ(line->X.front(), 0);
  EXPECT_NEAR(line->Y.front(), 0.13498980316300946, 1e-14);  // 100 pnorm(-3)
  EXPECT_NEAR(line->X[1], 0.4, 1e-15);
  EXPECT_NEAR(line->Y[1], 0.46611880237187475, 1e-13);  // 100 pnorm(0.4 - 3)
  EXPECT_NEAR(line->X.back(), 6, 1e-14);
  EXPECT_NEAR(line->Y.back(), 99.865010196836991, 1e-12);  // 100 pnorm(3)
  ASSERT_NE(critical, nullptr);
  EXPECT_EQ(critical->X, std::vector<double>{3});
  EXPECT_EQ(critical->Labels, std::vector<std::string>{"Critical Value = 3.0000"});
  ASSERT_EQ(c.Tags.size(), 1u);
  EXPECT_EQ(c.Tags[0].Text, "\xCE\xB1 = 0.00135");
  EXPECT_NEAR(c.Tags[0].Y, 0.13498980316300946, 1e-14);

  // A typed interval is named too; the numbers are written as the report writes them.
  const TPowerCurveInputs typed{1500, 250.5, 1000, 60, 2};
  EXPECT_EQ(PowerCurveChart(typed, ComputePowerCurve(typed)).Foot.front(),
            "Mean = 1,500.00,  Std Error = 250.50,  Critical Value = 1,000.00,  Interval = 60.00");
}

class TFixedMetrics : public TChartMetrics {
 public:
  double TextWidth(const std::string& text, TChartFont, double points) override {
    return 0.6 * points * static_cast<double>(text.size());
  }
  double LineHeight(TChartFont, double points) override { return 1.5 * points; }
};

// Curves at the ends of the doubles lay out with finite ticks and places.
TEST(PowerCurve, HostileChartsLayOutFinite) {
  const TPowerCurveInputs cases[] = {
      {-1.7e308, 1, 1.7e308, 0, 4},
      {1.7e308, 1e308, -1.7e308, 0, 4},
      {0, 1e-300, 1e300, 0, 4},
      {5, 1e308, 3, 1e-300, 4},
  };
  for (const TPowerCurveInputs& in : cases) {
    SCOPED_TRACE(in.Mean);
    const TPowerCurveResult res = ComputePowerCurve(in);
    TFixedMetrics m;
    const TChartLayout l = LayoutChart(PowerCurveChart(in, res), m, 800, 500, 1);
    EXPECT_TRUE(std::isfinite(l.XMin) && std::isfinite(l.XMax));
    EXPECT_LT(l.XMin, l.XMax);
    for (const TChartTick& t : l.BottomTicks) EXPECT_TRUE(std::isfinite(t.Pos));
    EXPECT_TRUE(std::isfinite(l.Plot.Width()) && l.Plot.Width() > 0);
  }
}

}  // namespace
}  // namespace sorvel
