// Scatter Plot: the pairs the columns give, the value check and the regression error, the
// chart model (points by X, curve, y = x line, "n=" on the top axis, the foot) and the
// report of the chart's texts.
#include "explore/scatter_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rules.h"
#include "output/chart_layout.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// TRun holds one run's plot, chart, warnings and plain report text.
struct TRun {
  TScatterPlot Plot;
  TChart Chart;
  std::vector<std::string> Warnings;
  std::string Report;
};

// Draw loads the text, computes the plot with the current rules while collecting warnings, and
// builds the chart. It writes the report inside a TReportScope whose block closes before the text
// is read.
TRun Draw(const std::string& text, TScatterOptions o) {
  TDataList& data = test::LoadText(text);
  TRun r;
  r.Plot = ComputeScatterPlot(data, CurrentDataRules(), o,
                              [&](const std::string& w) { r.Warnings.push_back(w); });
  r.Chart = ScatterPlotChart(r.Plot, o);
  TReport report;
  {
    TReportScope scope(report);
    WriteScatterPlotReport(r.Plot, o);
  }
  r.Report = ReportPlainText(report);
  return r;
}

// Fit sets column 1 as X and column 2 as Y. The decimals value of −1 is the "Float" general style
// that EquationDecimalsAndTicks uses.
TScatterOptions Fit(int fit, int decimals = 4) {
  TScatterOptions o;
  o.XColumn = 1;
  o.YColumn = 2;
  o.Fit = fit;
  o.EqnDecimals = decimals;
  return o;
}

// Find returns the first series of a kind. IdentityLineColoursAndSizes gathers its two Line series
// itself.
const TChartSeries* Find(const TChart& c, TSeriesKind kind) {
  for (const auto& s : c.Series)
    if (s.Kind == kind) return &s;
  return nullptr;
}

// Line123 holds y = 2x exactly.
const std::string Line123 = "x\ty\n1\t2\n2\t4\n3\t6\n";

TEST(ScatterPlot, LinearFitFootAndCurve) {
  // The cases come out of X order to show that the points get sorted by X.
  const TRun r = Draw("x\ty\n3\t6\n1\t2\n2\t4\n", Fit(FitLinear));
  EXPECT_TRUE(r.Warnings.empty());
  EXPECT_EQ(r.Chart.Foot,
            (std::vector<std::string>{"Y = 0.0000 + 2.0000X", "Linear:  r² = 1.0000"}));
  EXPECT_EQ(r.Chart.Title, std::vector<std::string>{"Scatter Plot"});
  const TChartSeries* points = Find(r.Chart, TSeriesKind::Points);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->X, (std::vector<double>{1, 2, 3}));  // by X, not case order
  EXPECT_EQ(points->Y, (std::vector<double>{2, 4, 6}));
  const TChartSeries* curve = Find(r.Chart, TSeriesKind::Line);
  ASSERT_NE(curve, nullptr);
  // A linear fit is drawn as just its two ends, at xmin and xmax: 2 × 1 = 2 and 2 × 3 = 6.
  EXPECT_EQ(curve->X, (std::vector<double>{1, 3}));  // the line: its two ends
  EXPECT_EQ(curve->Y, (std::vector<double>{2, 6}));
  EXPECT_EQ(curve->PointColor(0).Color, ChartBlue);
  const TChartSeries* count = Find(r.Chart, TSeriesKind::TopText);
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->XPercent);
  // XPercent places the label at 5 percent of the width, not at x = 5.
  // MissingCellsAndTheCountLabelStayOutOfTheAxis relies on this.
  EXPECT_EQ(count->X, std::vector<double>{5});
  EXPECT_EQ(count->Labels, std::vector<std::string>{"n=3"});
  EXPECT_EQ(r.Chart.Bottom.Format, "#,##0.#########");
  EXPECT_EQ(r.Chart.Panels[0].Left.Format, "#,##0.#########");
  // The report gives the title, the Y and X names, n, the foot lines, and then the general-style
  // copy equation.
  EXPECT_EQ(r.Report,
            "Scatter Plot\nY: y\nX: x\nn=3\nY = 0.0000 + 2.0000X\nLinear:  r² = 1.0000\n"
            "Copy Equation: Y = 0 + 2X\n");
}

TEST(ScatterPlot, RefusedPairsDropTheFitAndStillPlot) {
  struct TCase {
    const char* Data;
    int Fit;
    const char* Warning;  // empty: the fit is drawn
  };
  // clang-format off
  const TCase cases[] = {
      {"x\ty\n0\t1\n1\t2\n2\t5\n", FitLogarithmic,
       "Values \u2264 0 found.\nCannot perform Logarithmic Curve Fit."},
      {"x\ty\n0\t1\n1\t2\n2\t5\n", FitQuadratic,
       "Values \u2264 0 found.\nCannot perform Quadratic Curve Fit."},
      {"x\ty\n-1\t1\n1\t0\n2\t5\n", FitExponential,
       "Values \u2264 0 found.\nCannot perform Exponential Curve Fit."},
      {"x\ty\n-1\t1\n1\t2\n2\t5\n", FitExponential, ""},  // negative X is fine
      // ln Y of 0 once gave the equation "Y = exp(NAN + NANX)".
      {"x\ty\n1\t0\n2\t3\n3\t5\n", FitGrowth,
       "Values \u2264 0 found.\nCannot perform Growth Curve Fit."},
      {"x\ty\n1\t-2\n2\t3\n3\t5\n", FitCompound,
       "Values \u2264 0 found.\nCannot perform Compound Curve Fit."},
      {"x\ty\n1\t2\n2\t0\n3\t5\n", FitS, "Values \u2264 0 found.\nCannot perform S Curve Fit."},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(CurveFitName(c.Fit));
    const TRun r = Draw(c.Data, Fit(c.Fit));
    const TChartSeries* points = Find(r.Chart, TSeriesKind::Points);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->Count(), 3u);
    // An empty Warning marks a case whose fit is expected to be drawn.
    if (*c.Warning) {
      EXPECT_EQ(r.Warnings, std::vector<std::string>{c.Warning});
      // A refused fit resets Fit to FitNone and sets FitDropped, so no curve, foot or NAN text is
      // left.
      EXPECT_EQ(r.Plot.Fit, FitNone);
      EXPECT_TRUE(r.Plot.FitDropped);
      EXPECT_EQ(Find(r.Chart, TSeriesKind::Line), nullptr);
      EXPECT_TRUE(r.Chart.Foot.empty());
      EXPECT_EQ(r.Report.find("NAN"), std::string::npos);
    } else {
      EXPECT_TRUE(r.Warnings.empty());
      EXPECT_EQ(r.Plot.Fit, c.Fit);
      ASSERT_NE(Find(r.Chart, TSeriesKind::Line), nullptr);
      // Non-linear curves are sampled at 1001 points, unlike the two ends of the linear one.
      EXPECT_EQ(Find(r.Chart, TSeriesKind::Line)->Count(), 1001u);
    }
  }
}

TEST(ScatterPlot, RegressionErrorDrawsThePointsOnly) {
  // One point, and two points with the same X, both leave no X spread to regress on.
  for (const char* data : {"x\ty\n2\t3\n", "x\ty\n2\t3\n2\t5\n"}) {
    const TRun r = Draw(data, Fit(FitLinear));
    EXPECT_EQ(r.Warnings, std::vector<std::string>{"Regression Error"});
    EXPECT_TRUE(r.Plot.RegressionError);
    EXPECT_EQ(Find(r.Chart, TSeriesKind::Line), nullptr);
    EXPECT_EQ(Find(r.Chart, TSeriesKind::TopText), nullptr);  // no "n=" label
    EXPECT_TRUE(r.Chart.Foot.empty());
    EXPECT_NE(Find(r.Chart, TSeriesKind::Points), nullptr);
    // After a regression error the report stops after the axis names, with no n line.
    EXPECT_EQ(r.Report, std::string("Scatter Plot\nY: y\nX: x\n"));
  }
}

TEST(ScatterPlot, EquationDecimalsAndTicks) {
  // "Float": general style for the equation and r²; "Copy Equation" is general whatever
  // the box says.
  TRun r = Draw(Line123, Fit(FitProportional, -1));
  EXPECT_EQ(r.Chart.Foot, (std::vector<std::string>{"Y = 2X", "Proportional:  r² = 1"}));
  // Here x̄ = 2 and ȳ = 3.8333, Sxy = 2.3333 + 2.0667 = 4.4 and Sxx = 2. So the slope is 2.2 and
  // the intercept is 3.8333 − 4.4 = −0.5667.
  r = Draw("x\ty\n1\t1.5\n2\t4.1\n3\t5.9\n", Fit(FitLinear, 2));
  EXPECT_EQ(r.Chart.Foot[0], "Y = -0.57 + 2.20X");
  // The copy equation ignores the two decimals and uses general style, here with twelve
  // significant digits.
  EXPECT_EQ(ScatterCopyEquation(r.Plot), "Y = -0.566666666667 + 2.2X");
  // Without the equation tick the foot is empty; the report still names the equation.
  TScatterOptions o = Fit(FitLinear);
  o.RegressionEquation = false;
  r = Draw(Line123, o);
  EXPECT_TRUE(r.Chart.Foot.empty());
  EXPECT_NE(r.Report.find("Copy Equation: Y = 0 + 2X"), std::string::npos);
}

TEST(ScatterPlot, IdentityLineColoursAndSizes) {
  TScatterOptions o = Fit(FitQuadratic);
  o.YXLine = true;
  o.PointSize = 7;
  o.LineThickness = 3;
  o.BlackWhite = true;
  // The points are out of order. xmin is 1 and xmax is 4, so the y = x line runs from (1, 1) to
  // (4, 4).
  const TRun r = Draw("x\ty\n1\t1\n2\t5\n4\t3\n3\t2\n", o);
  std::vector<const TChartSeries*> lines;
  for (const auto& s : r.Chart.Series)
    if (s.Kind == TSeriesKind::Line) lines.push_back(&s);
  ASSERT_EQ(lines.size(), 2u);
  // The first Line series is the y = x line and the second is the quadratic curve.
  EXPECT_EQ(lines[0]->X, (std::vector<double>{1, 4}));  // (xmin, xmin) to (xmax, xmax)
  EXPECT_EQ(lines[0]->Y, (std::vector<double>{1, 4}));
  EXPECT_EQ(lines[0]->PointColor(0).Color, 0x00FF00u);  // lime
  EXPECT_EQ(lines[0]->Width, 3);
  EXPECT_EQ(lines[1]->Count(), 1001u);
  EXPECT_EQ(lines[1]->Width, 3);
  // The curve is sampled evenly from xmin to xmax: 1 + 500 × (4 − 1) / 1000 = 2.5.
  EXPECT_DOUBLE_EQ(lines[1]->X[500], 2.5);
  const TChartSeries* points = Find(r.Chart, TSeriesKind::Points);
  EXPECT_EQ(points->Size, 7);
  EXPECT_TRUE(r.Chart.BlackWhite);
  // With BlackWhite set, Get(true) gives the monochrome colour, black.
  EXPECT_EQ(points->PointColor(0).Get(true), ChartBlack);
}

TEST(ScatterPlot, MissingCellsAndTheCountLabelStayOutOfTheAxis) {
  // A case without a Y is not plotted; the top text's 5 is a percentage, not an x.
  const TRun r = Draw("x\ty\n100\t2\n200\t\n300\t7\n", Fit(FitNone));
  // The case at 200 with an empty Y is dropped, which leaves two pairs.
  EXPECT_EQ(r.Plot.n, 2);
  double lo = 0, hi = 0;
  // The X range is just the data, 100 to 300. The count label's 5 is a percentage and does not
  // widen it.
  ASSERT_TRUE(SeriesXRange(r.Chart, lo, hi));
  EXPECT_EQ(lo, 100);
  EXPECT_EQ(hi, 300);
  EXPECT_EQ(r.Report, "Scatter Plot\nY: y\nX: x\nn=2\n");
}

}  // namespace
}  // namespace sorvel
