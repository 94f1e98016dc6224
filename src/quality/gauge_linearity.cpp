/*
 * Computes a gauge linearity and bias study from paired reference values and readings, then
 * reports and charts it. LinearityInputsFrom turns the chosen options and columns into a
 * TLinearityOptions, or a refusal. ComputeLinearity builds a TLinearityResult from it: it groups
 * readings by equal reference, tests each group's mean bias against zero, and fits the
 * least-squares line of bias on reference. WriteLinearityReport and LinearityChart only read the
 * inputs and that result. LinearityFit and LinearityBand evaluate the line and its band from the
 * stored MeanReference, Sxx, S and TCritical. GaugeLinearityBiasAnalysis hands these four steps to
 * Road.
 */
#include "quality/gauge_linearity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <tuple>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/plain_number.h"
#include "numerics/text.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// t and two-sided p of a mean against 0; NaN without a spread.
std::pair<double, double> MeanTest(double mean, double sd, int n) {
  // The negated test also sends a NaN spread to the NaN pair, as well as a zero one.
  if (n < 2 || !(sd > 0)) return {Nan, Nan};
  // The t statistic is mean / (sd / sqrt n), with n - 1 degrees of freedom. For example, mean 0.2,
  // sd 0.1 and n 4 give 0.2 / 0.05 = 4 on 3 degrees.
  const double t = mean / (sd / std::sqrt(static_cast<double>(n)));
  return {t, TTail(t, n - 1.0, TTails::Two)};
}

}  // namespace

// Biases are computed in case order. An index permutation sorted by reference finds the groups,
// and the regression then runs over all readings in case order.
TLinearityResult ComputeLinearity(const TLinearityInputs& in) {
  TLinearityResult r;
  // Unequal column lengths are cut to the shorter one, so extra trailing values are ignored.
  const std::size_t n = std::min(in.Reference.size(), in.Reading.size());
  r.N = static_cast<int>(n);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A stable sort keeps readings with equal references in their case order within a group; bias
  // itself is never reordered and is reached through order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return in.Reference[a] < in.Reference[b]; });
  std::vector<double> bias(n);
  double largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    bias[i] = in.Reading[i] - in.Reference[i];
    // The largest magnitude of any reading or reference sets the scale of the rounding threshold
    // below.
    largest = std::max({largest, std::fabs(in.Reading[i]), std::fabs(in.Reference[i])});
  }
  // A mean within the readings' rounding is none (4.1 - 4 is not 0.1 in binary).
  const double unit = 16 * DBL_EPSILON * largest;
  // For example, with the largest value 10 the threshold is 16 * 2.2e-16 * 10, about 3.6e-14, so
  // any smaller mean becomes exactly 0.
  auto zeroed = [&](double x) { return std::fabs(x) < unit ? 0.0 : x; };
  // Groups of equal reference values.
  for (std::size_t k = 0; k < n;) {
    std::size_t e = k;
    double sum = 0;
    while (e < n && in.Reference[order[e]] == in.Reference[order[k]]) sum += bias[order[e++]];
    TLinearityGroup g;
    g.Reference = in.Reference[order[k]];
    g.N = static_cast<int>(e - k);
    // The spread below is taken about the zeroed mean.
    g.MeanBias = zeroed(sum / g.N);
    double ss = 0;
    for (std::size_t j = k; j < e; ++j)
      ss += (bias[order[j]] - g.MeanBias) * (bias[order[j]] - g.MeanBias);
    // A group of one reading passes sd 0, so its t and p are NaN.
    std::tie(g.T, g.P) = MeanTest(g.MeanBias, g.N > 1 ? std::sqrt(ss / (g.N - 1)) : 0, g.N);
    r.Groups.push_back(g);
    k = e;
  }
  // The groups are already filled when this error returns. Three readings leave n - 2 >= 1
  // residual degrees, and two distinct references keep sxx above zero.
  if (n < 3 || r.Groups.size() < 2) {
    r.Error = "The study needs at least two reference values and three readings.";
    return r;
  }
  const double dn = static_cast<double>(n);
  double xbar = 0, bbar = 0;
  for (std::size_t i = 0; i < n; ++i) {
    xbar += in.Reference[i] / dn;
    bbar += bias[i] / dn;
  }
  double sxx = 0, sxy = 0, sst = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = in.Reference[i] - xbar, db = bias[i] - bbar;
    sxx += dx * dx;
    sxy += dx * db;
    sst += db * db;
  }
  // Two distinct references make sxx positive here, so the division is defined.
  r.Slope = sxy / sxx;
  // The least-squares line passes through the point (mean reference, mean bias).
  r.Intercept = bbar - r.Slope * xbar;
  double sse = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The residual is taken in centred form, the same fit as Intercept + Slope * reference.
    const double e = bias[i] - bbar - r.Slope * (in.Reference[i] - xbar);
    sse += e * e;
  }
  // Sums within the readings' rounding are none.
  const double floor = dn * unit * unit;
  // The floor n * unit^2 equals n residuals each of size unit, the rounding threshold.
  if (sse < floor) sse = 0;
  if (sst < floor) sst = 0;
  // S is the residual standard deviation on n - 2 degrees of freedom; it is 0 when the fit is
  // exact within rounding.
  r.S = std::sqrt(sse / (dn - 2));
  r.SESlope = r.S / std::sqrt(sxx);
  r.SEIntercept = r.S * std::sqrt(1 / dn + xbar * xbar / sxx);
  r.MeanReference = xbar;
  r.Sxx = sxx;
  // This is the upper alpha/2 point of t with n - 2 degrees, for example the upper 0.025 point
  // when Alpha is 0.05.
  r.TCritical = TQuantile(in.Alpha / 2, dn - 2, TTails::Upper);
  // A zero S makes both standard errors zero, so the t values would divide by zero; NaN is set
  // instead.
  if (r.S > 0) {
    r.TSlope = r.Slope / r.SESlope;
    r.TIntercept = r.Intercept / r.SEIntercept;
    r.PSlope = TTail(r.TSlope, dn - 2, TTails::Two);
    r.PIntercept = TTail(r.TIntercept, dn - 2, TTails::Two);
  } else {
    r.TSlope = r.TIntercept = r.PSlope = r.PIntercept = Nan;
  }
  // R² is NaN when the biases do not vary at all, since sst is then 0.
  r.RSquared = sst > 0 ? 1 - sse / sst : Nan;
  r.AverageBias = zeroed(bbar);
  // sst / (n - 1) is the variance of all biases. The t uses the raw mean bbar, while AverageBias
  // shows the zeroed one.
  std::tie(r.AverageT, r.AverageP) = MeanTest(bbar, std::sqrt(sst / (dn - 1)), r.N);
  // %Linearity needs no process variation: it is 100 times the absolute slope.
  r.PctLinearity = 100 * std::fabs(r.Slope);
  // The NaN default fails this test, so Linearity and PctBias keep their NaN defaults unless a
  // positive value was given.
  if (in.ProcessVariation > 0) {
    r.Linearity = std::fabs(r.Slope) * in.ProcessVariation;
    r.PctBias = 100 * std::fabs(bbar) / in.ProcessVariation;
  }
  return r;
}

double LinearityFit(const TLinearityResult& r, double x) { return r.Intercept + r.Slope * x; }

double LinearityBand(const TLinearityResult& r, double x) {
  const double d = x - r.MeanReference;
  // The half-width is tcrit * S * sqrt(1/n + d²/Sxx), narrowest at the mean reference. For
  // example, with tcrit 2, S 0.1, n 10, d 0 it is 2 * 0.1 * sqrt(0.1), about 0.063.
  return r.TCritical * r.S * std::sqrt(1.0 / r.N + d * d / r.Sxx);
}

namespace {

TReportCell P(double p, double alpha) {
  // A NaN p, from a missing spread or a zero S, prints as "--".
  return std::isnan(p) ? TReportCell("--") : TReportCell::PValue(p, alpha);
}

void WriteTable(const TReportTable& t) {
  for (const std::string& line : t.Lines()) WriteLine("\t" + line);
}

}  // namespace

void WriteLinearityReport(const TLinearityInputs& in, const TLinearityResult& r, int decimals,
                          const std::vector<std::string>& about) {
  using A = TReportTable::TAlign;
  // Biases and coefficients are printed with one more decimal than requested.
  const int d = decimals + 1;
  WriteLine("Gauge Linearity and Bias Study");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  if (!about.empty()) WriteBlankLine();

  WriteLine("Bias");
  WriteBlankLine();
  TReportTable b;
  b.AddColumn("Reference", A::Left);
  for (const char* h : {"n", "Bias", "t", "p"}) b.AddColumn(h, A::Right);
  // The Average row comes first, then one row per group in ascending reference.
  b.AddRow({"Average", TReportCell::Count(r.N), TReportCell::Real(r.AverageBias, d),
            TReportCell::Figure(r.AverageT, 3), P(r.AverageP, in.Alpha)});
  for (const TLinearityGroup& g : r.Groups)
    b.AddRow({FormatGeneral(g.Reference), TReportCell::Count(g.N), TReportCell::Real(g.MeanBias, d),
              TReportCell::Figure(g.T, 3), P(g.P, in.Alpha)});
  WriteTable(b);
  WriteBlankLine();

  WriteLine("Linearity: Bias = Intercept + Slope * Reference");
  WriteBlankLine();
  TReportTable l;
  l.AddColumn("Term", A::Left);
  for (const char* h : {"Coef", "SE Coef", "t", "p"}) l.AddColumn(h, A::Right);
  l.AddRow({"Intercept", TReportCell::Real(r.Intercept, d), TReportCell::Real(r.SEIntercept, d),
            TReportCell::Figure(r.TIntercept, 3), P(r.PIntercept, in.Alpha)});
  l.AddRow({"Slope", TReportCell::Real(r.Slope, d), TReportCell::Real(r.SESlope, d),
            TReportCell::Figure(r.TSlope, 3), P(r.PSlope, in.Alpha)});
  WriteTable(l);
  WriteBlankLine();
  WriteLine("\tS = " + FormatReal(r.S, d) + ",  R-Sq = " +
            (std::isnan(r.RSquared) ? std::string("--") : FormatReal(100 * r.RSquared, 1) + "%"));
  WriteBlankLine();
  if (in.ProcessVariation > 0) {
    WriteLine("\tProcess Variation = " + FormatGeneral(in.ProcessVariation));
    WriteLine("\tLinearity = |Slope| * Process Variation = " + FormatReal(r.Linearity, d) +
              ",  %Linearity = " + FormatReal(r.PctLinearity, 2) + "%");
    WriteLine("\tBias = |Average Bias| = " + FormatReal(std::fabs(r.AverageBias), d) +
              ",  %Bias = " + FormatReal(r.PctBias, 2) + "% of the process variation");
  } else {
    WriteLine("\t%Linearity = 100 * |Slope| = " + FormatReal(r.PctLinearity, 2) + "%");
    WriteLine("\tNo process variation: Linearity and %Bias need one");
  }
}

TChart LinearityChart(const TLinearityInputs& in, const TLinearityResult& r, int decimals) {
  TChart c;
  c.Title = {"Gauge Linearity and Bias"};
  // The sign is written separately from |Slope|, so a negative slope reads "Bias = a - b *
  // Reference".
  c.Foot = {"Bias = " + FormatReal(r.Intercept, decimals + 1) + (r.Slope < 0 ? " - " : " + ") +
            FormatReal(std::fabs(r.Slope), decimals + 1) + " * Reference,  " +
            FormatGeneral(100 * (1 - in.Alpha)) + "% confidence band"};
  c.Panels[0].Left.Title = "Bias";
  c.Bottom.Title = "Reference Value";
  TChartSeries& readings = c.Add(TSeriesKind::Points, "Bias");
  // Readings are truncated to the shorter column, as in ComputeLinearity.
  const std::size_t n = std::min(in.Reference.size(), in.Reading.size());
  for (std::size_t i = 0; i < n; ++i) {
    readings.X.push_back(in.Reference[i]);
    readings.Y.push_back(in.Reading[i] - in.Reference[i]);
  }
  readings.Palette = {{ChartBlue, ChartBlack}};
  TChartSeries& means = c.Add(TSeriesKind::Points, "Average Bias");
  for (const TLinearityGroup& g : r.Groups) {
    means.X.push_back(g.Reference);
    means.Y.push_back(g.MeanBias);
  }
  means.Palette = {{ChartRed, ChartBlack}};
  means.Size = 9;
  // Groups are ascending, so the line and band span from the smallest to the largest reference
  // only.
  const double lo = r.Groups.front().Reference, hi = r.Groups.back().Reference;
  TChartSeries& fit = c.Add(TSeriesKind::Line, "Regression");
  TChartSeries& lower = c.Add(TSeriesKind::Line, "Lower Band");
  TChartSeries& upper = c.Add(TSeriesKind::Line, "Upper Band");
  constexpr int steps = 50;
  for (int k = 0; k <= steps; ++k) {
    // With steps 50 the loop gives 51 evenly spaced x values, including both ends.
    const double x = lo + (hi - lo) * k / steps;
    const double y = LinearityFit(r, x), w = LinearityBand(r, x);
    // Each x adds one point to the fit and to each band edge, at y, y - w and y + w.
    for (auto [s, v] : {std::pair{&fit, y}, std::pair{&lower, y - w}, std::pair{&upper, y + w}}) {
      s->X.push_back(x);
      s->Y.push_back(v);
    }
  }
  fit.Palette = {{ChartBlack, ChartBlack}};
  fit.Width = 2;
  lower.Palette = upper.Palette = {{ChartRed, ChartBlack}};
  // The zero line is one segment, drawn from (lo, 0) to (hi, 0) through X2/Y2.
  TChartSeries& zero = c.Add(TSeriesKind::Lines, "Zero");
  zero.X = {lo};
  zero.Y = {0};
  zero.X2 = {hi};
  zero.Y2 = {0};
  zero.Palette = {{ChartGreen, ChartBlack}};
  // Room around the readings, so that none sits on the frame.
  const auto [low, high] = std::minmax_element(readings.Y.begin(), readings.Y.end());
  // The margin is a twentieth of the bias range; for example, biases from -0.1 to 0.3 give 0.02.
  const double margin = (*high - *low) / 20;
  TChartSeries& room = c.Add(TSeriesKind::Range, "");
  room.X = {lo, hi};
  room.Y = {*low - margin, *high + margin};
  return c;
}

TLinearityOptions LinearityInputsFrom(const TOptionValues& o, const TDataList* data,
                                      const TDataRules& rules) {
  TLinearityOptions t;
  t.Decimals = o.Decimals();
  // An empty field leaves ProcessVariation as NaN. Non-empty text must parse as a number above
  // zero.
  if (const std::string pv = Trim(o.Text("process-variation")); !pv.empty()) {
    double x = 0;
    // The negated comparison rejects zero, negative and NaN values alike.
    if (!ReadPlainNumber(pv, x) || !(x > 0)) {
      t.Refusal = "Process Variation must be a positive number!";
      return t;
    }
    t.Inputs.ProcessVariation = x;
  }
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const int ref = o.Column("reference"), reading = o.Column("readings");
  // A column index that is not positive counts as no column chosen.
  if (ref <= 0 || reading <= 0) {
    t.Refusal = "Select the reference and the readings columns!";
    return t;
  }
  for (int c : {ref, reading})
    if (data->StringVar[c]) {
      t.Refusal = "Column " + data->ColumnName(c) + " holds text, not numbers!";
      return t;
    }
  // Values come back in the order the columns are listed: index 0 holds the references, index 1
  // the readings.
  TCaseLoad cases = LoadCases(*data, rules, {{ref, true, true}, {reading, true, true}}, true);
  t.Inputs.Reference = std::move(cases.Values[0]);
  t.Inputs.Reading = std::move(cases.Values[1]);
  t.TransformError = cases.TransformError;
  const TReportSource src = ReportSource();
  // The About lines hold the file name if there is one, then any modifications, then the two
  // column names.
  if (!src.FileName.empty()) t.About.push_back("File: " + src.FileName);
  for (const std::string& m : src.Modifications) t.About.push_back(m);
  t.About.push_back("Reference: " + data->ColumnName(ref) +
                    ",  Readings: " + data->ColumnName(reading));
  return t;
}

TAnalysis GaugeLinearityBiasAnalysis() {
  TAnalysis a;
  a.Name = GaugeLinearityBiasCommand;
  a.Summary =
      "Reference parts across the gauge's range, each measured several times (a reference "
      "column and a readings column, one reading per case): the bias per reference with its t "
      "test, the line of bias on reference, linearity and bias as shares of the process "
      "variation.";
  a.Options = {
      ColumnOption("reference", "Reference", "each reading's reference value"),
      ColumnOption("readings", "Readings", "the gauge's readings"),
      TextOption("process-variation", "Process Variation", "",
                 "the process variation (6 sigma, or the tolerance) the shares are of"),
      DecimalsOption(4),
  };
  // Both column options are required; the process variation stays optional.
  a.Options[0].Required = a.Options[1].Required = true;
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Run = Road(
      LinearityInputsFrom, [](const TLinearityOptions& t) { return ComputeLinearity(t.Inputs); },
      [](const TLinearityOptions& t, const TLinearityResult& r) {
        WriteLinearityReport(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TLinearityOptions& t, const TLinearityResult& r) {
        return LinearityChart(t.Inputs, r, t.Decimals);
      });
  return a;
}

}  // namespace sorvel
