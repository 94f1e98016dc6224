#include "distributions/power_curves.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// Beyond |z| = 40 the normal tail is 0 or 1 in doubles; the tail routine wants finite z.
double UpperArea(double z) {
  if (!(z < 40)) return 0;
  if (!(z > -40)) return 1;
  return NormalTailExact(z, TTails::Upper);
}

}  // namespace

TPowerCurveResult ComputePowerCurve(const TPowerCurveInputs& in) {
  TPowerCurveResult res;
  // Negative values cannot be typed in the window; from a script they would move the
  // true mean one way and the power the other.
  if (!(in.StdErr > 0)) {
    res.Error = StdErrPositiveMessage;
    return res;
  }
  if (in.Interval < 0) {
    res.Error = IntervalNotNegativeMessage;
    return res;
  }
  // Work in units of a power of two near the largest input, so that |mean - critical|
  // and the steps stay finite for any finite inputs and scaling adds no rounding.
  const double big = std::max({std::fabs(in.Mean), std::fabs(in.Critical), in.StdErr, in.Interval});
  const int e = std::ilogb(big);
  const auto down = [e](double x) { return std::ldexp(x, -e); };
  const double mean = down(in.Mean), critical = down(in.Critical);
  const double d = std::fabs(mean - critical);
  const bool byDefault = in.Interval == 0;
  const double length = byDefault ? (3 * down(in.StdErr) + d) / 15 : down(in.Interval);
  const double step = in.Mean >= in.Critical ? -length : length;
  // d / SE in the unscaled units; infinite when the distance dwarfs the standard error.
  const double ratio = std::ldexp(d, e) / in.StdErr;

  res.Alpha = UpperArea(ratio);
  const int last = byDefault ? PowerCurveDefaultRows : PowerCurveMaxRows;
  for (int i = 1; i <= last; ++i) {
    const double trueMean = std::ldexp(std::fma(i, step, mean), e);
    // A curve whose next true mean is beyond the doubles ends there.
    if (!std::isfinite(trueMean)) break;
    double z;
    if (byDefault) {
      // (d - i (3 SE + d) / 15) / SE, written so that row 15 is exactly -3 at any d / SE.
      z = (i < 15 ? ratio * (15 - i) / 15 : 0.0) - i / 5.0;
    } else {
      z = std::ldexp(std::fma(-static_cast<double>(i), length, d), e) / in.StdErr;
    }
    const double power = UpperArea(z);
    res.Rows.push_back({trueMean, power});
    if (!byDefault && power > 0.9999) break;
  }
  return res;
}

int PowerCurveBlanks(double power) {
  const double p = std::clamp(power, 0.0, 1.0);
  return std::max(static_cast<int>(std::lround(50 * p)) - 1, 0);
}

void WritePowerCurveReport(const TPowerCurveInputs& in, const TPowerCurveResult& res) {
  const int k = std::clamp(in.Decimals, 0, 9);
  TitleStyle(PowerCurveTitleSize);
  WriteLine("Power Curve");
  BodyStyle(PowerCurveBodySize);
  WriteBlankLine();
  WriteLine("        Mean = " + FormatLeft(in.Mean, 15, k) +
            "Critical Value = " + FormatReal(in.Critical, k));
  std::string line = "   Std Error = " + FormatLeft(in.StdErr, 15, k);
  if (in.Interval > 0) line += "      Interval = " + FormatReal(in.Interval, k);
  WriteLine(line);
  WriteBlankLine();
  // Each percentage ends over its "+" of the scale line, five columns apart.
  std::string heading = PadLeft("Mean", 14) + PadLeft("Power", 12);
  for (int u = 0; u <= 10; ++u) heading += PadLeft(std::to_string(10 * u), 5);
  WriteLine(heading + " %");
  std::string scale = PadLeft(Dashes(4), 14) + PadLeft(Dashes(5), 12) + PadLeft("+", 5);
  for (int u = 0; u < 10; ++u) scale += Dashes(4) + "+";
  WriteLine(scale);
  for (const TPowerCurveRow& row : res.Rows)
    WriteLine(FormatRight(row.TrueMean, 14, k) + FormatRight(row.Power, 12, k) + PadLeft("|", 5) +
              Blanks(PowerCurveBlanks(row.Power)) + "*");
}

TChart PowerCurveChart(const TPowerCurveInputs& in, const TPowerCurveResult& res, bool blackWhite) {
  const int k = std::clamp(in.Decimals, 0, 9);
  const TChartColor curve{ChartBlue, ChartBlack};
  const TChartColor marks{ChartRed, ChartBlack};
  TChart c;
  c.BlackWhite = blackWhite;
  c.Title = {"Power Curve"};
  // The inputs as the report prints them, and alpha with significant digits: 1.35e-3 must
  // not read as 0.0013 or 0.
  const std::string alpha = "\xCE\xB1 = " + FormatGeneral(res.Alpha, 4);
  std::string foot = "Mean = " + FormatReal(in.Mean, k) +
                     ",  Std Error = " + FormatReal(in.StdErr, k) +
                     ",  Critical Value = " + FormatReal(in.Critical, k);
  if (in.Interval > 0) foot += ",  Interval = " + FormatReal(in.Interval, k);
  c.Foot = {foot, "At the mean the power is the test's level: " + alpha};
  TChartAxis& left = c.Panels[0].Left;
  left.Title = "Power (%)";
  left.Automatic = false;
  left.Min = 0;
  left.Max = 100;
  left.Format = "0";
  c.Bottom.Title = "True Mean";
  c.Bottom.Pad = 0;
  c.Bottom.Grid = true;
  if (res.Rows.empty()) return c;

  // The starting mean, then the rows: one array shared by the line and its points.
  std::vector<double> x{in.Mean}, y{100 * res.Alpha};
  for (const TPowerCurveRow& row : res.Rows) {
    x.push_back(row.TrueMean);
    y.push_back(100 * row.Power);
  }
  TChartSeries& line = c.Add(TSeriesKind::Line, "Power");
  line.X = std::move(x);
  line.Y = std::move(y);
  line.Palette = {curve};
  line.Width = 2;
  TChartSeries& points = c.Add(TSeriesKind::Points, "Power");
  points.X = line.X;
  points.Y = line.Y;
  points.Palette = {curve};

  // The critical value across the plot, where the power passes 50 %, named along the top.
  TChartSeries& critical = c.Add(TSeriesKind::Lines, "Critical Value");
  critical.Palette = {marks};
  critical.Pen = TChartPen::DashDot;
  critical.FullHeight = true;
  critical.X = {in.Critical};
  critical.Y = {0};
  critical.X2 = {in.Critical};
  critical.Y2 = {0};
  critical.Labels = {"Critical Value = " + FormatReal(in.Critical, k)};
  // Alpha's height, dashed and tagged at the right.
  TChartSeries& level = c.Add(TSeriesKind::Line, "Alpha");
  level.Palette = {marks};
  level.Pen = TChartPen::Dash;
  level.X = {line.X.front(), line.X.back()};
  level.Y = {100 * res.Alpha, 100 * res.Alpha};
  c.Tags.push_back({0, 100 * res.Alpha, alpha, marks});
  return c;
}

TPowerCurveInputs PowerCurveInputsFrom(const TOptionValues& o) {
  TPowerCurveInputs in;
  in.Mean = o.Number("mean");
  in.StdErr = o.Number("std-err");
  in.Critical = o.Number("critical-value");
  in.Interval = o.Number("interval");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis PowerCurvesAnalysis() {
  TAnalysis a;
  a.Name = PowerCurvesCommand;
  a.Summary =
      "The power of a one-sided z test as the true mean moves from the mean past the "
      "critical value, as a text chart and a drawn curve: 15 rows, or with an interval up to "
      "100 rows until the power passes 0.9999.";
  a.DrawsPicture = true;
  a.Options = {
      NumberOption("mean", "Mean", "0", "the mean the true mean starts from"),
      NumberOption("std-err", "Std Err", "1", "the standard error of the mean (sigma/sqrt(n))"),
      NumberOption("critical-value", "Critical Value", "3", "the rejection limit"),
      NumberOption("interval", "Interval", "0",
                   "the step of the true mean (0: (3 SE + |mean - critical value|) / 15)"),
  };
  a.Run = Road(PowerCurveInputsFrom, ComputePowerCurve, WritePowerCurveReport,
               [](const TPowerCurveInputs& in, const TPowerCurveResult& res,
                  const TAnalysisSettings& settings) {
                 return PowerCurveChart(in, res, settings.BlackWhite);
               });
  return a;
}

}  // namespace sorvel
