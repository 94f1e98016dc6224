/*
 * Runs the type-1 gauge study from the command's options to its report and charts. Type1InputsFrom
 * turns the options and the chosen column into inputs, or into a refusal, and ComputeType1 derives
 * the bias, s, the t test, Cg, Cgk and the resolution share from them. WriteType1Report prints
 * these figures with a capability verdict. Type1Chart and Type1Histogram draw the readings against
 * the band reference -/+ K/200 T that ComputeType1 stores in LowLine and HighLine. A NaN Cg is the
 * result's sign that the readings do not vary, and the report, the chart foot and the verdict each
 * test for it.
 */
#include "quality/type1_gauge.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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

TType1Result ComputeType1(const TType1Inputs& in) {
  TType1Result r;
  // Written as a negated comparison so that NaN fails it too, as it does in the next check.
  if (!(in.Tolerance > 0)) {
    r.Error = "The tolerance must be a positive number!";
    return r;
  }
  // K must lie in (0, 100] and L must be positive; any NaN fails these checks.
  if (!(in.KPercent > 0 && in.KPercent <= 100) || !(in.Spread > 0)) {
    r.Error = "K must lie above 0 and at most 100, and L above 0!";
    return r;
  }
  r.N = static_cast<int>(in.Readings.size());
  // s divides by n - 1, so a single reading would leave it undefined.
  if (r.N < 2) {
    r.Error = "The type-1 study needs at least two readings.";
    return r;
  }
  // Deviations from the reference, so that readings of 1e9 + x keep their digits.
  double sum = 0, largest = std::fabs(in.Reference);
  // largest holds the biggest magnitude among the readings and the reference, and scales the
  // rounding threshold below.
  for (double x : in.Readings) {
    sum += x - in.Reference;
    largest = std::max(largest, std::fabs(x));
  }
  // Example: reference 10 and readings 10.1, 9.9, 10.3 give deviations summing to 0.3, so the bias
  // is 0.1 and the mean 10.1.
  r.Bias = sum / r.N;
  r.Mean = in.Reference + r.Bias;
  double ss = 0;
  // Squares each deviation from the mean, measured from the same reference offset so that large
  // readings keep their digits.
  for (double x : in.Readings) ss += (x - in.Reference - r.Bias) * (x - in.Reference - r.Bias);
  r.StdDev = std::sqrt(ss / (r.N - 1));
  // A spread within the readings' rounding is none.
  if (r.StdDev <= 16 * DBL_EPSILON * largest) r.StdDev = 0;
  // Example: K = 20 and T = 0.5 give a band of 0.1, so the lines lie at reference -/+ 0.05.
  const double band = in.KPercent / 100 * in.Tolerance;
  r.LowLine = in.Reference - band / 2;
  r.HighLine = in.Reference + band / 2;
  // When s was zeroed above, T, P, Cg and Cgk keep their NaN defaults, and the report and charts
  // show them as undefined.
  if (r.StdDev > 0) {
    r.T = r.Bias / (r.StdDev / std::sqrt(static_cast<double>(r.N)));
    r.P = TTail(r.T, r.N - 1.0, TTails::Two);
    // Example: band 0.1, L = 6 and s = 0.005 give Cg = 0.1 / 0.03 = 3.33; a bias of 0.01 gives Cgk
    // = (0.05 - 0.01) / 0.015 = 2.67.
    r.Cg = band / (in.Spread * r.StdDev);
    r.Cgk = (band / 2 - std::fabs(r.Bias)) / (in.Spread / 2 * r.StdDev);
  }
  // A NaN resolution fails the test, so the share stays NaN; resolution 0.01 against tolerance 0.5
  // gives 2 %.
  if (in.Resolution > 0) r.ResolutionPercent = 100 * in.Resolution / in.Tolerance;
  return r;
}

void WriteType1Report(const TType1Inputs& in, const TType1Result& r, int decimals,
                      const std::vector<std::string>& about) {
  WriteLine("Type-1 Gauge Study");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  if (!about.empty()) WriteBlankLine();
  using A = TReportTable::TAlign;
  TReportTable t(2, 0);
  t.AddColumn("", A::Left);
  t.AddColumn("", A::Right);
  auto row = [&](const std::string& label, TReportCell value) { t.AddRow({label, value}); };
  row("n", TReportCell::Count(r.N));
  row("Reference", TReportCell::Real(in.Reference, decimals));
  row("Mean", TReportCell::Real(r.Mean, decimals + 1));
  row("Std Dev (s)", TReportCell::Real(r.StdDev, decimals + 1));
  row(FormatGeneral(in.Spread) + " * s", TReportCell::Real(in.Spread * r.StdDev, decimals + 1));
  row("Bias", TReportCell::Real(r.Bias, decimals + 1));
  row("t (Bias)", TReportCell::Figure(r.T, 3));
  // P is NaN only when s is 0, and the cell then shows "--".
  row("p (Bias)", std::isnan(r.P) ? TReportCell("--") : TReportCell::PValue(r.P, in.Alpha));
  row("Tolerance", TReportCell::Real(in.Tolerance, decimals));
  row(FormatGeneral(in.KPercent) + "% of Tolerance",
      TReportCell::Real(in.KPercent / 100 * in.Tolerance, decimals));
  row("Cg", TReportCell::Figure(r.Cg, 2));
  row("Cgk", TReportCell::Figure(r.Cgk, 2));
  if (!std::isnan(r.ResolutionPercent)) {
    row("Resolution", TReportCell::Real(in.Resolution, decimals + 1));
    row("Resolution % of Tolerance", TReportCell::Percent(r.ResolutionPercent, 2));
  }
  // Lines made only of spaces are dropped, so rows the table leaves blank do not print.
  for (const std::string& line : t.Lines())
    if (line.find_first_not_of(' ') != std::string::npos) WriteLine("\t" + line);
  WriteBlankLine();
  WriteLine("\tCg = (K/100 * T) / (L * s),  Cgk = (K/200 * T - |Bias|) / (L/2 * s)");
  WriteLine("\twith K = " + FormatGeneral(in.KPercent) + "%, L = " + FormatGeneral(in.Spread));
  // After a successful computation Cg is NaN only when s is 0, so no verdict is given then.
  if (std::isnan(r.Cg)) {
    WriteLine("\tThe readings do not vary: Cg and Cgk are undefined.");
    return;
  }
  // Capability needs both indices at or above the 1.33 minimum; a reading on one of them alone is
  // not enough.
  const bool capable = r.Cg >= Type1MinimumIndex && r.Cgk >= Type1MinimumIndex;
  WriteLine(std::string("\tThe gauge is ") + (capable ? "capable" : "not capable") +
            " (Cg and Cgk at least 1.33)");
  if (!std::isnan(r.ResolutionPercent))
    WriteLine(std::string("\tResolution ") +
              (r.ResolutionPercent <= Type1MaximumResolution ? "adequate" : "too coarse") +
              " (at most 5% of the tolerance)");
}

namespace {

// Both charts' foot: the indices and the reference.
std::string Type1Foot(const TType1Inputs& in, const TType1Result& r, int decimals) {
  // NaN indices show as "--", as they do in the report.
  return "Cg = " + (std::isnan(r.Cg) ? std::string("--") : FormatReal(r.Cg, 2)) +
         ",  Cgk = " + (std::isnan(r.Cgk) ? std::string("--") : FormatReal(r.Cgk, 2)) +
         ",  Reference = " + FormatReal(in.Reference, decimals);
}

}  // namespace

TChart Type1Chart(const TType1Inputs& in, const TType1Result& r, int decimals) {
  TChart c;
  c.Title = {"Type-1 Gauge Study"};
  c.Foot = {Type1Foot(in, r, decimals)};
  c.Panels[0].Left.Title = "Reading";
  c.Bottom.Title = "Reading Number";
  const std::size_t n = in.Readings.size();
  std::vector<double> x(n);
  // Readings are placed at 1..n in measuring order.
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i + 1);
  TChartSeries& line = c.Add(TSeriesKind::Line, "Reading");
  line.X = x;
  line.Y = in.Readings;
  line.Palette = {{ChartBlue, ChartBlack}};
  TChartSeries& points = c.Add(TSeriesKind::Points, "Reading");
  points.X = x;
  points.Y = in.Readings;
  points.Palette = {{ChartBlue, ChartBlack}};
  // The reference and the band the gauge may use, across the readings.
  const double left = 0.5, right = static_cast<double>(n) + 0.5;
  for (const auto& [title, y, colour] : {std::tuple{"Reference", in.Reference, ChartGreen},
                                         std::tuple{"Ref - K/200 T", r.LowLine, ChartRed},
                                         std::tuple{"Ref + K/200 T", r.HighLine, ChartRed}}) {
    TChartSeries& l = c.Add(TSeriesKind::Lines, title);
    l.X = {left};
    l.Y = {y};
    l.X2 = {right};
    l.Y2 = {y};
    l.Palette = {{colour, ChartBlack}};
  }
  // Room beyond the band, so that its lines do not sit on the frame.
  const double margin = (r.HighLine - r.LowLine) / 10;
  TChartSeries& room = c.Add(TSeriesKind::Range, "");
  room.X = {left, right};
  room.Y = {r.LowLine - margin, r.HighLine + margin};
  return c;
}

TChart Type1Histogram(const TType1Inputs& in, const TType1Result& r, int decimals) {
  TChart c;
  c.Title = {"Type-1 Gauge Study: Histogram"};
  c.Foot = {Type1Foot(in, r, decimals)};
  c.Panels[0].Left.Title = "Frequency";
  c.Panels[0].Left.WholeNumbers = true;
  c.Bottom.Title = "Reading";
  c.Bottom.Pad = 0;
  // Both iterators are dereferenced, so the readings must not be empty.
  const auto [lowIt, highIt] = std::minmax_element(in.Readings.begin(), in.Readings.end());
  const double low = std::min(*lowIt, r.LowLine), high = std::max(*highIt, r.HighLine);
  // Sturges' number of classes over the readings' range (one class when they are equal).
  const int classes =
      *highIt > *lowIt
          ? static_cast<int>(std::ceil(std::log2(static_cast<double>(in.Readings.size())))) + 1
          : 1;
  const double width = *highIt > *lowIt ? (*highIt - *lowIt) / classes : 1;
  std::vector<double> counts(static_cast<std::size_t>(classes), 0);
  for (double x : in.Readings) {
    // The largest reading computes to index classes and is clamped into the last class; max(k, 0)
    // keeps a rounding below the lowest reading at index 0.
    const int k = std::min(classes - 1, static_cast<int>((x - *lowIt) / width));
    counts[static_cast<std::size_t>(std::max(k, 0))] += 1;
  }
  TChartSeries& bars = c.Add(TSeriesKind::Bars, "Readings");
  for (int k = 0; k < classes; ++k) {
    bars.X.push_back(*lowIt + (k + 0.5) * width);
    bars.Y.push_back(counts[static_cast<std::size_t>(k)]);
  }
  bars.Width = width;  // a bar fills its class
  TChartSeries& room = c.Add(TSeriesKind::Range, "");
  room.X = {*lowIt, *highIt};
  const double top = *std::max_element(counts.begin(), counts.end());
  // A range 10 % above the tallest bar leaves headroom above it.
  room.Y = {1.1 * top, 1.1 * top};
  bars.Palette = {{ChartBlue, 0x808080}};
  for (const auto& [title, x, colour] : {std::tuple{"Reference", in.Reference, ChartGreen},
                                         std::tuple{"Ref - K/200 T", r.LowLine, ChartRed},
                                         std::tuple{"Ref + K/200 T", r.HighLine, ChartRed}}) {
    TChartSeries& l = c.Add(TSeriesKind::Lines, title);
    l.X = {x};
    l.Y = {0};
    l.X2 = {x};
    l.Y2 = {0};
    l.FullHeight = true;
    l.Palette = {{colour, ChartBlack}};
  }
  // The axis covers both the readings and the band, with 5 % of that span added on each side.
  const double margin = (high - low) / 20;
  c.Bottom.Automatic = false;
  c.Bottom.Min = low - margin;
  c.Bottom.Max = high + margin;
  return c;
}

TType1Options Type1InputsFrom(const TOptionValues& o, const TDataList* data,
                              const TDataRules& rules) {
  TType1Options t;
  TType1Inputs& in = t.Inputs;
  t.Decimals = o.Decimals();
  // Choice 1 is the "histogram" entry among the chart-kind options below.
  t.Histogram = o.Choice<int>("chart-kind") == 1;
  in.Reference = o.Number("reference");
  in.KPercent = o.Number("k-percent");
  in.Spread = o.Number("spread");
  // Blank text counts as not given, so an empty field never parses as zero.
  auto number = [&](const char* name, double& x) {
    const std::string text = Trim(o.Text(name));
    return !text.empty() && ReadPlainNumber(text, x);
  };
  double usl = 0, lsl = 0, tolerance = 0;
  // A given tolerance wins, and USL and LSL are used only when both parse. Example: USL 10.25 and
  // LSL 9.75 give 0.5; USL below LSL gives a negative tolerance, which the next check refuses.
  if (number("tolerance", tolerance))
    in.Tolerance = tolerance;
  else if (number("usl", usl) && number("lsl", lsl))
    in.Tolerance = usl - lsl;
  if (!(in.Tolerance > 0)) {
    t.Refusal = "Give the tolerance, or USL above LSL!";
    return t;
  }
  // The resolution is optional: a blank field leaves it NaN, but text that is present must parse
  // to a positive number.
  if (double res = 0; !Trim(o.Text("resolution")).empty()) {
    if (!number("resolution", res) || !(res > 0)) {
      t.Refusal = "Resolution must be a positive number!";
      return t;
    }
    in.Resolution = res;
  }
  // The option checks come first, so a bad tolerance or resolution is reported even when there is
  // no data.
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const int column = o.Column("readings");
  if (column <= 0) {
    t.Refusal = "Select the column of readings!";
    return t;
  }
  if (data->StringVar[column]) {
    t.Refusal = "Column " + data->ColumnName(column) + " holds text, not numbers!";
    return t;
  }
  // The returned values have already had Process If, the missing rule and the transformation
  // applied to them.
  TColumnCases cases = LoadColumnCases(*data, rules, column, false);
  in.Readings = std::move(cases.Values);
  t.TransformError = cases.TransformError;
  // The file name and the data modifications become the report's lines under its title.
  const TReportSource src = ReportSource();
  if (!src.FileName.empty()) t.About.push_back("File: " + src.FileName);
  for (const std::string& m : src.Modifications) t.About.push_back(m);
  t.About.push_back("Readings: " + data->ColumnName(column));
  return t;
}

TAnalysis Type1GaugeStudyAnalysis() {
  TAnalysis a;
  a.Name = Type1GaugeStudyCommand;
  a.Summary =
      "One reference part measured repeatedly by one gauge: mean, s, the bias and its t "
      "test, Cg and Cgk against K % of the tolerance, and the resolution's share.";
  a.Options = {
      ColumnOption("readings", "Readings", "the gauge's readings of the reference part"),
      NumberOption("reference", "Reference", "0", "the reference part's value"),
      TextOption("usl", "USL", "", "upper specification limit"),
      TextOption("lsl", "LSL", "", "lower specification limit"),
      TextOption("tolerance", "Tolerance", "", "the tolerance given directly (replaces USL - LSL)"),
      NumberOption("k-percent", "K (%)", "20", "the share of the tolerance the gauge may use"),
      NumberOption("spread", "L", "6", "the multiple of s taken as the gauge's spread"),
      TextOption("resolution", "Resolution", "", "the gauge's smallest step (optional)"),
      ChoiceOption("chart-kind", "Chart", "run", "what --chart draws",
                   {{"run", "Run Chart", 0}, {"histogram", "Histogram", 1}}),
      DecimalsOption(4),
  };
  // front() is the readings column, the first option in the list.
  a.Options.front().Required = true;
  a.NeedsData = true;
  a.DrawsPicture = true;
  // The stages read the options, compute, write the report and draw the chart selected by
  // chart-kind.
  a.Run = Road(
      Type1InputsFrom, [](const TType1Options& t) { return ComputeType1(t.Inputs); },
      [](const TType1Options& t, const TType1Result& r) {
        WriteType1Report(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TType1Options& t, const TType1Result& r) {
        return t.Histogram ? Type1Histogram(t.Inputs, r, t.Decimals)
                           : Type1Chart(t.Inputs, r, t.Decimals);
      });
  return a;
}

}  // namespace sorvel
