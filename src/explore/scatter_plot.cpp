/*
 * Builds a scatter plot of one column against another, optionally fits a curve, and turns the
 * result into a chart and a text report. ComputeScatterPlot loads the paired values, tracks the X
 * range, drops the fit when a column holds text or a pair fails the value check, then solves and
 * samples the curve. The chart, foot and report functions only read the finished TScatterPlot and
 * the options, so they can be called in any order. Solve signals failure through the shared
 * StatError. The command run computes once and hands the same result to both the report and chart
 * writers.
 */
#include "explore/scatter_plot.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/loads.h"
#include "data/process_if_foot.h"
#include "explore/explore_selection.h"
#include "numerics/common.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

constexpr TRgb Lime = 0x00FF00;
// Groups thousands and shows up to nine decimals, only where the value needs them; both axes use
// it.
constexpr const char* AxisFormat = "#,##0.#########";

}  // namespace

TScatterPlot ComputeScatterPlot(const TDataList& data, const TDataRules& rules,
                                const TScatterOptions& o,
                                const std::function<void(const std::string&)>& warn) {
  // The titles are set before the HaveData check, so an empty data list still yields axis titles
  // with n = 0 and no fit.
  TScatterPlot p;
  p.XTitle = data.ColumnTitleOrName(o.XColumn);
  p.YTitle = data.ColumnTitleOrName(o.YColumn);
  if (!data.HaveData()) return p;
  if (o.FileModifications) p.ModificationFoot = FileModificationsFoot();
  p.ProcessIfFoot = ProcessIfFootLine();
  TCaseLoad load = LoadCases(data, rules, {{o.XColumn}, {o.YColumn}}, true);
  p.TransformError = load.TransformError;
  p.X = std::move(load.Values[0]);
  p.Y = std::move(load.Values[1]);
  p.n = static_cast<std::int32_t>(p.X.size());

  // This local copy of the fit is lowered to FitNone by the checks below, and p.Fit records the
  // outcome. Once the first text column has dropped the fit, the fit != FitNone test keeps a
  // second text column from warning again.
  int fit = o.Fit;
  // A text column plots as its level codes, which follow the order its texts first appear
  // in: no curve through them means anything.
  for (int c : {o.XColumn, o.YColumn})
    if (fit != FitNone && c >= 1 && static_cast<std::size_t>(c) < data.StringVar.size() &&
        data.StringVar[static_cast<std::size_t>(c)]) {
      if (warn)
        warn("Column " + data.ColumnName(c) + " holds text, not numbers.\nCannot perform " +
             CurveFitName(fit) + " Curve Fit.");
      fit = FitNone;
      p.FitDropped = true;
    }
  if (fit != FitNone) {
    p.Curve.Init(fit);
    p.Curve.Reserve(p.X.size());
  }
  // XMin and XMax cover every pair, including those after the fit is dropped. The first pair that
  // fails the value check warns once and stops fitting. Pairs already added stay in Curve but are
  // never solved, because of the return below.
  for (std::size_t i = 0; i < p.X.size(); ++i) {
    const double x = p.X[i], y = p.Y[i];
    if (i == 0) {
      p.XMin = p.XMax = x;
    } else {
      p.XMin = std::min(p.XMin, x);
      p.XMax = std::max(p.XMax, x);
    }
    if (fit != FitNone && FailsValueCheck(fit, x, y)) {
      if (warn) warn(ValueCheckMessage(fit));
      fit = FitNone;
      p.FitDropped = true;
    }
    if (fit != FitNone) p.Curve.AddPair(x, y);
  }
  p.Fit = fit;
  if (fit == FitNone) return p;

  p.Curve.Solve();
  // Returning here skips r² and sampling, so CurveX stays empty; the chart then draws no curve.
  if (StatError > 0) {
    if (warn) warn(RegressionErrorText);
    p.RegressionError = true;
    return p;
  }
  // Quadratic and higher kinds take r² from the plotted columns; the lower kinds ask the fit
  // itself.
  p.R2 = fit >= FitQuadratic ? p.Curve.R2Columns(p.X, p.Y) : p.Curve.R2();
  // Whatever StatError holds after r² is cleared before the curve is sampled.
  StatError = 0;
  if (fit == FitLinear) {
    p.CurveX = {p.XMin, p.XMax};
  } else {
    // Each sample is weighted from both ends; for example, with XMin 2, XMax 12 and j 250 it is 2
    // x 0.75 + 12 x 0.25 = 4.5. The two ends are then pinned exactly, because the weighted sum can
    // round just off the data range.
    p.CurveX.resize(1001);
    // From both ends, so that a range wider than the largest double still divides.
    for (int j = 0; j <= 1000; ++j)
      p.CurveX[static_cast<std::size_t>(j)] =
          p.XMin * ((1000 - j) / 1000.0) + p.XMax * (j / 1000.0);
    p.CurveX.front() = p.XMin;
    p.CurveX.back() = p.XMax;
  }
  for (double x : p.CurveX) p.CurveY.push_back(p.Curve.GetY(x));
  return p;
}

std::string ScatterR2Text(const TScatterPlot& p, int eqnDecimals) {
  // An eqnDecimals of -1 ("Float") picks the general style; any other value formats with that many
  // decimals.
  return std::string(CurveFitName(p.Fit)) +
         ":  r\u00b2 = " + (eqnDecimals < 0 ? FormatGeneral(p.R2) : FormatReal(p.R2, eqnDecimals));
}

// With a fit and the equation ticked, the foot holds the equation, then r², then the Process If
// line; in that case the modification line is left out even when it is ticked.
std::vector<std::string> ScatterFoot(const TScatterPlot& p, const TScatterOptions& o) {
  const bool fitted = p.Fit != FitNone && !p.RegressionError;
  std::vector<std::string> foot;
  if (fitted && o.RegressionEquation)
    foot = {p.Curve.RegressionString(o.EqnDecimals), ScatterR2Text(p, o.EqnDecimals)};
  else if (!p.ModificationFoot.empty())
    return {p.ModificationFoot};  // the Process If filter among the modifications
  if (!p.ProcessIfFoot.empty()) foot.push_back(p.ProcessIfFoot);
  return foot;
}

// Passing -1 requests the general style that "Copy Equation" copies.
std::string ScatterCopyEquation(const TScatterPlot& p) {
  if (p.Fit == FitNone || p.RegressionError) return {};
  return p.Curve.RegressionString(-1);
}

TChart ScatterPlotChart(const TScatterPlot& p, const TScatterOptions& o) {
  TChart c;
  c.BlackWhite = o.BlackWhite;
  c.Title = {ScatterPlotTitle};
  c.Foot = ScatterFoot(p, o);
  c.Panels[0].Left.Title = p.YTitle;
  c.Panels[0].Left.Format = AxisFormat;
  c.Bottom.Title = p.XTitle;
  c.Bottom.Format = AxisFormat;
  // The points just inside the frame: a twentieth of the range beyond each end.
  const double half = p.XMax / 2 - p.XMin / 2;
  c.Bottom.Pad = half > 0 && std::isfinite(half) ? half / 10 : 0.5;

  auto& points = c.Add(TSeriesKind::Points, "Data");
  points.Palette = {{ChartRed, ChartBlack}};
  points.Size = o.PointSize;
  // In ascending X order (equal X in case order).
  std::vector<std::size_t> order(p.X.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return p.X[a] < p.X[b]; });
  points.X.reserve(order.size());
  points.Y.reserve(order.size());
  for (std::size_t i : order) {
    points.X.push_back(p.X[i]);
    points.Y.push_back(p.Y[i]);
  }

  // The y = x line spans the X range on both axes, so its heights also count toward the left axis
  // range found below.
  if (o.YXLine && p.n > 0) {
    auto& identity = c.Add(TSeriesKind::Line, "y = x");
    identity.Palette = {{Lime, ChartSilver}};
    identity.Width = o.LineThickness;
    identity.X = {p.XMin, p.XMax};
    identity.Y = {p.XMin, p.XMax};
  }
  if (!p.CurveX.empty()) {
    auto& curve = c.Add(TSeriesKind::Line, CurveFitName(p.Fit));
    curve.Palette = {{ChartBlue, ChartBlack}};
    curve.Width = o.LineThickness;
    curve.X = p.CurveX;
    curve.Y = p.CurveY;
  }
  // The left axis reaches a twentieth of the drawn heights beyond them, so that no point
  // sits on the frame.
  double low = 0, high = 0;
  bool any = false;
  // This scans every series added so far: the points, the y = x line and the curve.
  for (const auto& series : c.Series)
    for (double y : series.Y)
      if (!ChartValueMissing(y)) {
        low = any ? std::min(low, y) : y;
        high = any ? std::max(high, y) : y;
        any = true;
      }
  // For example, heights from 10 to 30 give pad 10 and a Range series from 9 to 31. When every
  // height is equal, pad is 0 and no Range series is added.
  const double pad = high / 2 - low / 2;
  if (any && pad > 0 && std::isfinite(pad)) {
    auto& room = c.Add(TSeriesKind::Range, "");
    room.X = {p.XMin, p.XMax};
    room.Y = {low - pad / 10, high + pad / 10};
  }
  // The "n=" label is placed on the top text row at 5 percent of the width.
  if (!p.RegressionError) {
    // On a top axis fixed at 0..100: 5 % of the width in from the left.
    auto& count = c.Add(TSeriesKind::TopText, "n");
    count.XPercent = true;
    count.X = {5};
    count.Labels = {"n=" + std::to_string(p.n)};
  }
  return c;
}

// The report writes the same texts the chart shows, in the order title, axes, count, foot lines,
// then the copyable equation.
void WriteScatterPlotReport(const TScatterPlot& p, const TScatterOptions& o) {
  TitleStyle(10);
  WriteLine(ScatterPlotTitle);
  BodyStyle(8);
  WriteLine("Y: " + p.YTitle);
  WriteLine("X: " + p.XTitle);
  if (!p.RegressionError) WriteLine("n=" + std::to_string(p.n));
  for (const std::string& line : ScatterFoot(p, o)) WriteLine(line);
  if (const std::string equation = ScatterCopyEquation(p); !equation.empty())
    WriteLine("Copy Equation: " + equation);
}

TScatterOptions ScatterOptionsFrom(const TOptionValues& v) {
  TScatterOptions o;
  // No column named: the lists' first entries.
  o.XColumn = v.Column("x") > 0 ? v.Column("x") : 1;
  o.YColumn = v.Column("y") > 0 ? v.Column("y") : 1;
  o.Fit = v.Choice<int>("curve-fit");
  o.EqnDecimals = v.Choice<int>("eqn-dec");
  o.YXLine = v.Flag("y-x-line");
  o.FileModifications = v.Flag("add-file-modifications-to-chart");
  // The flag turns the equation off, so the equation is shown unless the flag is given.
  o.RegressionEquation = !v.Flag("no-add-regression-equation-to-chart");
  o.BlackWhite = v.Flag("black-white");
  o.PointSize = v.Whole("point-size");
  o.LineThickness = v.Whole("line-thickness");
  return o;
}

namespace {

// A run of the command: the plot's options and the data they plot.
struct TScatterRun {
  TScatterOptions Options;
  const TDataList* Data = nullptr;
  TDataRules Rules;
};

struct TScatterRunResult {
  TScatterPlot Plot;
  std::string TransformError;
  // The points are drawn, but the curve asked for has no answer: exit 1.
  std::string ReportError;
};

TScatterRun ScatterRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  return {ScatterOptionsFrom(o), data, rules};
}

TScatterRunResult ComputeScatterRun(const TScatterRun& in, const TProgress&,
                                    const std::function<void(const std::string&)>& warn) {
  // A failed fit is the outcome's refusal, not a warning beside it.
  auto fitWarn = [&warn](const std::string& text) {
    if (text != RegressionErrorText) warn(text);
  };
  TScatterRunResult res;
  res.Plot = ComputeScatterPlot(*in.Data, in.Rules, in.Options, fitWarn);
  res.TransformError = res.Plot.TransformError;
  // A failed fit still returns the plotted points, with the message that makes the run report
  // failure.
  if (res.Plot.RegressionError) res.ReportError = RegressionErrorText;
  return res;
}

}  // namespace

TAnalysis ScatterPlotAnalysis() {
  TAnalysis a;
  a.Name = ScatterPlotCommand;
  a.Summary = "One column against another with a fitted curve (13 kinds), its equation and r².";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.HasDecimals = false;
  std::vector<TChoice> fits;
  // Each choice value is the fit's name in lower case with spaces turned into hyphens, so "Ab Cd"
  // gives "ab-cd"; the choice maps back to the fit's index.
  for (int fit = 0; fit < CurveFitCount; ++fit) {
    std::string value;
    for (char ch : std::string(CurveFitName(fit)))
      value += ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    fits.push_back({value, CurveFitName(fit), fit});
  }
  // There are eleven choices: "float" (-1), then 0 through 9.
  std::vector<TChoice> decimals = {{"float", "Float", -1}};
  for (int d = 0; d <= 9; ++d) decimals.push_back({std::to_string(d), std::to_string(d), d});
  a.Options = {
      ColumnOption("x", "X", "the column along the bottom axis (default: the first)"),
      ColumnOption("y", "Y", "the column up the left axis (default: the first)"),
      FlagOption("y-x-line", "(y = x) Line", "the line y = x across the points' range"),
      ChoiceOption("curve-fit", "Curve Fit", "none", "the curve fitted to the points", fits),
      ChoiceOption("eqn-dec", "Eqn. Dec", "4",
                   "decimals of the equation and r² (float: general style)", decimals),
      WholeOption("point-size", "Point Size", "4", 1, 25, "the points' size"),
      WholeOption("line-thickness", "Line Thickness", "2", 1, 10,
                  "the width of the curve and the y = x line"),
      FlagOption("add-file-modifications-to-chart", "Add File Modifications to Chart",
                 "the data rules in force as the chart's foot"),
      FlagOption("no-add-regression-equation-to-chart", "Add Regression Equation to Chart",
                 "leave the equation and r² out of the chart's foot"),
      FlagOption("black-white", "Black & White", "draw in black and white"),
  };
  // Road wires the four stages: inputs from the options, the computation, the text report, and the
  // chart, the last two both reading the same result.
  a.Run = Road(
      ScatterRunFrom, ComputeScatterRun,
      [](const TScatterRun& in, const TScatterRunResult& res) {
        WriteScatterPlotReport(res.Plot, in.Options);
      },
      [](const TScatterRun& in, const TScatterRunResult& res) {
        return ScatterPlotChart(res.Plot, in.Options);
      });
  return a;
}

}  // namespace sorvel
