#include "output/histogram_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/plain_number.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

constexpr TRgb Lime = 0x00FF00;

double Rnd(double x) { return std::nearbyint(x); }  // halves to even

// A label number: 9 decimals, trailing zeros and point removed.
std::string LabelNumber(double x) {
  std::string s = FormatReal(x, 9);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

double IntervalCount(double hi, double f, double g) {
  const double m = Rnd((hi + g - (f - g / 2)) / g);
  // Values near the doubles' limits overflow the sum; the same count from scaled terms.
  return std::isfinite(m) ? m : Rnd(hi / g - f / g + 1.5);
}

// An interval the values' doubles cannot resolve: its bounds f +- g/2 and the next
// midpoint f + g would round onto each other (values near 1e17 with a size of 1).
bool TooFine(double g, double lo, double hi) {
  const double big = std::max(std::fabs(lo), std::fabs(hi));
  if (!(big > 0) || !std::isfinite(big)) return false;
  return !(g >= 4 * std::ldexp(1.0, std::ilogb(big) - std::numeric_limits<double>::digits + 1));
}

// Whole intervals of g that move `from` past `to` (up to MaxHistogramIntervals), so
// that a loop adding g never runs on a step that cannot change the value.
double StepsToCover(double from, double to, double g) {
  const double k = std::ceil(from / g - to / g);
  if (!(k > 0)) return 0;
  return std::min(k, static_cast<double>(MaxHistogramIntervals));
}

bool ReadBox(const std::string& text, double& x) { return ReadPlainNumber(text, x); }

}  // namespace

double MoveFirstMidpointDown(double f, double g, double lo) {
  const double tol = g / 10000;
  if (!(f - g / 2 + tol > lo)) return f;
  const double k = std::ceil((f - g / 2 + tol - lo) / g);
  double moved = f - k * g;
  // The rounding of k * g may leave it one interval off either way.
  for (int i = 0; i < 4 && moved - g / 2 + tol > lo; ++i) moved -= g;
  for (int i = 0; i < 4 && moved + g < f && !(moved + g - g / 2 + tol > lo); ++i) moved += g;
  return moved;
}

double SmallestRise(std::span<const double> values) {
  double gap = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double d = values[i] - values[i - 1];
    if (d > 0 && d < gap) gap = d;
  }
  return gap;
}

double NiceInterval(double width, double target, std::span<const double> sorted) {
  if (sorted.size() < 2 || sorted.front() == sorted.back()) return 1;
  return NiceStep(std::max(width / target, SmallestRise(sorted)));
}

double NiceStep(double v) {
  if (!(v > 0) || !std::isfinite(v)) return 1;
  const double k = std::log10(v);
  double e = k < 0 ? std::trunc(std::abs(k) + 1) : k > 0 ? -std::trunc(std::abs(k)) : 0;
  e += 1;
  // Near the ends of the doubles 10^e itself overflows or underflows: scaled in two halves
  // there. (Setting e to 0 for the largest values left steps of 100 on data of 1e21.)
  auto times10 = [](double x, double power) {
    if (std::fabs(power) <= 300) return x * std::pow(10.0, power);
    const double half = std::trunc(power / 2);
    return x * std::pow(10.0, half) * std::pow(10.0, power - half);
  };
  const double t = Rnd(times10(v, e));
  const double step = t < 15 ? 10 : t < 27 ? 20 : t < 42 ? 30 : t < 75 ? 50 : 100;
  const double g = std::fabs(e) <= 300 ? step / std::pow(10.0, e) : times10(step, -e);
  // A round step past the largest double: the width itself serves.
  return std::isfinite(g) ? g : v;
}

double AutoFirstMidpoint(double lo, double g) {
  const double sign = lo > 0 ? 1 : lo < 0 ? -1 : 0;
  return g * std::trunc((lo + sign * g / 2) / g);
}

int MidpointDecimals(double g, const std::string& typedSize) {
  int d = 0;
  if (g > 0) {
    const double s = std::log10(g);
    if (s < 0) d = static_cast<int>(std::trunc(-s)) + 1;
    if (d > 10) d = 0;
  }
  const auto dot = typedSize.find('.');
  if (g > 0 && dot != std::string::npos) {
    std::size_t end = dot + 1;
    while (end < typedSize.size() && std::isdigit(static_cast<unsigned char>(typedSize[end])))
      ++end;
    d = std::max(d, static_cast<int>(end - dot - 1));
  }
  return d;
}

THistogram ComputeHistogram(std::span<double> values, const THistogramInputs& in,
                            const std::function<void(const std::string&)>& warn) {
  const THistogramOptions& o = in.Options;
  THistogram h;
  h.n = static_cast<std::int32_t>(values.size());
  if (h.n == 0) return h;
  TStatsEngine e(values);
  e.SortAndQuartiles();
  h.Scale = o.RelativeFrequencies ? 1.0 / h.n : 1.0;
  double lo = o.ConstantXAxis ? in.GrandLow : e.Stats.Low;
  double hi = o.ConstantXAxis ? in.GrandHigh : e.Stats.High;
  if (o.Specifications)
    for (double limit : {in.LSL, in.Target, in.USL})
      if (IsPresent(limit)) {
        lo = std::min(lo, limit);
        hi = std::max(hi, limit);
      }
  h.Lo = lo;
  h.Hi = hi;
  if (o.NormalCurve || o.ProcessLimits) {
    e.MeanAndVariance();
    h.Mean = e.Stats.Mean;
    h.Variance = e.Stats.Variance;
    h.StdDev = e.Stats.StdDev;
  }

  const std::span<const double> sorted = values;
  auto automaticSize = [&] {
    const double target = std::min(h.n / 100.0 + 10, 20.0);
    // Halves of a width beyond the largest double (values of both signs near it).
    const double width = std::isfinite(hi - lo) ? hi - lo : 2 * (hi / 2 - lo / 2);
    if (std::isfinite(width)) return NiceInterval(width, target, sorted);
    return 2 * NiceInterval(hi / 2 - lo / 2, target, sorted);
  };
  auto automaticMidpoint = [&](double g) { return h.n == 1 ? lo : AutoFirstMidpoint(lo, g); };

  double typedSize = 0, typedMidpoint = 0;
  const bool sizeTyped =
      o.IntervalSizeOn && ReadBox(o.IntervalSizeText, typedSize) && typedSize > 0;
  const bool midpointTyped = o.FirstMidpointOn && ReadBox(o.FirstMidpointText, typedMidpoint);
  double g = sizeTyped ? typedSize : automaticSize();
  double f = midpointTyped ? MoveFirstMidpointDown(typedMidpoint, g, lo) : automaticMidpoint(g);
  double m = IntervalCount(hi, f, g);
  if ((sizeTyped || midpointTyped) && (!(m <= MaxHistogramIntervals) || TooFine(g, lo, hi))) {
    h.TooManyIntervals = true;
    if (warn) warn(TooManyIntervalsText);
    g = automaticSize();
    f = automaticMidpoint(g);
    m = IntervalCount(hi, f, g);
  }
  // Only ranges beyond 1e21, or values too close for their doubles to part them, get
  // here; coarser steps of the same kind keep the counters few and distinct. Each step
  // multiplies g by 10, so the doubles' range bounds the count of steps.
  for (int i = 0;
       (!(m <= MaxHistogramIntervals) || TooFine(g, lo, hi)) && i < 700 && std::isfinite(g * 10);
       ++i) {
    g *= 10;
    f = automaticMidpoint(g);
    m = IntervalCount(hi, f, g);
  }
  const bool showTyped = sizeTyped && !h.TooManyIntervals;
  h.g = g;
  h.f = f;
  h.SizeUsed = "Size Used: (" + (showTyped ? o.IntervalSizeText : LabelNumber(g)) + ")";
  h.FirstUsed = "First Used: (" + LabelNumber(f) + ")";
  h.MidpointDecimals = MidpointDecimals(g, showTyped ? o.IntervalSizeText : std::string());

  // One pass over the sorted values; a value on a boundary belongs to the lower interval.
  // Values of both signs near the largest double can leave no finite step that parts them
  // into few intervals: never ask for more counters than the limit.
  if (!(m <= MaxHistogramIntervals)) m = MaxHistogramIntervals;
  const auto intervals = static_cast<std::size_t>(std::max(m, 0.0));
  h.Counts.assign(intervals + 1, 0);
  const double tol = g / 10000;
  std::size_t j = 0;
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < intervals && j < n; ++i) {
    const double bound = f + g / 2 + static_cast<double>(i) * g + tol;
    std::int32_t k = 0;
    while (j < n && values[j] < bound) {
      ++k;
      ++j;
    }
    h.Counts[i] = k;
  }
  h.MaxCount = *std::max_element(h.Counts.begin(), h.Counts.end());

  if (o.NormalCurve && h.StdDev > 0) {
    h.H = h.n * (1 - NormalTail(g / (2 * h.StdDev), 2));
    if (h.H > h.MaxCount) h.MaxCount = static_cast<std::int32_t>(Rnd(h.H));
  }

  // Intervals drawn: up to the first midpoint beyond hi + g/2, or the last counter.
  std::int32_t drawn = 0;
  for (std::size_t k = 0; k < h.Counts.size(); ++k) {
    const double midpoint = f + static_cast<double>(k) * g;
    if (!std::isfinite(midpoint)) break;  // beyond the largest double: no interval there
    ++drawn;
    if (midpoint > hi + g / 2) break;
  }
  h.Drawn = drawn;
  if (o.Type == THistogramType::Histograms) {
    // From the first interval's lower bound to the last's upper one, as the bars stand:
    // values all >= 1 in intervals of 10 start the axis at -5, not at -10 under an empty bar.
    h.AxisMin = f - g / 2;
    h.AxisMax = f + (static_cast<double>(drawn) - 0.5) * g;
  } else {
    // A zero point an interval before the first midpoint and after the last.
    h.AxisMin = f - g;
    h.AxisMax = f + static_cast<double>(drawn) * g;
  }

  if (o.NormalCurve && h.StdDev > 0 && std::isfinite(h.StdDev)) {
    // Whole intervals out to the mean +- 3 standard deviations, counted rather than
    // stepped (a step of g may not change a value far larger than g).
    h.AxisMin -= StepsToCover(h.AxisMin, h.Mean - 3 * h.StdDev, g) * g;
    h.AxisMax += StepsToCover(h.Mean + 3 * h.StdDev, h.AxisMax, g) * g;
    // A tenth of a standard deviation apart, but never more than 10,000 points (a
    // specification limit far from the data widens the range).
    const double span = h.AxisMax / 2 - h.AxisMin / 2;
    const double step = std::max(h.StdDev / 10, span / 5000);
    const double points = std::min(std::floor(span / step * 2 + 1e-9), 10000.0);
    const double height = h.H * h.Scale;
    for (double k = 0; k <= points; ++k) {
      const double x = h.AxisMin + k * step;
      // In standard deviations, so that a spread whose square overflows still draws.
      const double z = (x - h.Mean) / h.StdDev;
      h.CurveX.push_back(x);
      h.CurveY.push_back(std::exp(-z * z / 2) * height);
    }
  }
  return h;
}

void AddLimitLines(TChart& c, const char* title,
                   const std::vector<std::pair<double, std::string>>& at, TChartColor color) {
  if (at.empty()) return;
  auto& lines = c.Add(TSeriesKind::Lines, title);
  lines.Palette = {color};
  lines.Width = 2;
  lines.Pen = TChartPen::DashDot;
  lines.FullHeight = true;
  for (const auto& [x, name] : at) {
    if (!std::isfinite(x)) continue;
    lines.X.push_back(x);
    lines.Y.push_back(0);
    lines.X2.push_back(x);
    lines.Y2.push_back(0);
    lines.Labels.push_back(name + " = " + FormatGeneral(x, 5));  // its tag along the top
  }
}

TChart HistogramChart(const THistogram& h, const THistogramInputs& in,
                      const THistogramLabels& labels) {
  const THistogramOptions& o = in.Options;
  TChart c;
  c.BlackWhite = labels.BlackWhite;
  c.Title = labels.Title;
  if (!labels.Foot.empty()) c.Foot = {labels.Foot};
  c.Bottom.Title = labels.MeasureName;
  TChartAxis& left = c.Panels[0].Left;
  left.Title = o.RelativeFrequencies ? "Relative Frequency" : "Frequency";
  left.Format = o.RelativeFrequencies ? "#,##0.000" : "#,##0.###";
  left.WholeNumbers = !o.RelativeFrequencies;  // counts
  if (h.n == 0) return c;
  const double s = h.Scale;
  const double top = h.MaxCount * s;

  auto& room = c.Add(TSeriesKind::Range, "");
  room.X = {h.Lo, h.Hi};
  room.Y = {1.2 * top, 1.2 * top};

  const TChartColor limitColor{ChartRed, ChartBlack};
  const double g = h.g;
  if (o.Type == THistogramType::Histograms) {
    auto& bars = c.Add(TSeriesKind::Bars, left.Title);
    bars.Palette = {{Lime, ChartSilver}};
    bars.Width = g;  // a bar fills its interval
    for (std::int32_t k = 0; k < h.Drawn; ++k) {
      bars.X.push_back(h.f + k * g);
      bars.Y.push_back(h.Counts[static_cast<std::size_t>(k)] * s);
    }
    // Empty bars fill the slots the axis adds (after the data, and for the curve),
    // counted as whole intervals: the axis ends lie on the interval grid.
    const double after = StepsToCover(h.AxisMax + g / 2, h.f + h.Drawn * g, g);
    for (double k = 0; k < after; ++k) {
      bars.X.push_back(h.f + (h.Drawn + k) * g);
      bars.Y.push_back(0);
    }
    const double before = StepsToCover(h.f - g, h.AxisMin + g / 2, g);
    std::vector<double> x, y;
    for (double k = before; k >= 1; --k) {
      x.push_back(h.f - (1 + k) * g);
      y.push_back(0);
    }
    std::vector<double>& bx = bars.X.Mutable();
    std::vector<double>& by = bars.Y.Mutable();
    bx.insert(bx.begin(), x.begin(), x.end());
    by.insert(by.begin(), y.begin(), y.end());
  } else {
    auto& line = c.Add(TSeriesKind::Line, left.Title);
    line.Palette = {{Lime, ChartBlack}};
    line.Width = 3;
    line.X.push_back(h.f - g);
    line.Y.push_back(0);
    for (std::int32_t k = 0; k < h.Drawn; ++k) {
      line.X.push_back(h.f + k * g);
      line.Y.push_back(h.Counts[static_cast<std::size_t>(k)] * s);
    }
    line.X.push_back(h.f + h.Drawn * g);
    line.Y.push_back(0);
  }
  if (!h.CurveX.empty()) {
    auto& curve = c.Add(TSeriesKind::Line, "Normal Curve");
    curve.Palette = {limitColor};
    curve.Width = 2;
    curve.X = h.CurveX;
    curve.Y = h.CurveY;
  }
  // The limit lines over the bars.
  if (o.Specifications) {
    std::vector<std::pair<double, std::string>> at;
    if (IsPresent(in.LSL)) at.emplace_back(in.LSL, "LSL");
    if (IsPresent(in.Target)) at.emplace_back(in.Target, "Target");
    if (IsPresent(in.USL)) at.emplace_back(in.USL, "USL");
    AddLimitLines(c, "Specifications", at, limitColor);
  }
  if (o.ProcessLimits)
    AddLimitLines(
        c, "Process Limits",
        {{h.Mean, "Mean"}, {h.Mean - 3 * h.StdDev, "LPL"}, {h.Mean + 3 * h.StdDev, "UPL"}},
        {ChartBlack, ChartBlack});

  auto& n = c.Add(TSeriesKind::TopText, "n");
  n.X = {h.AxisMax - 0.05 * (h.AxisMax - h.AxisMin)};
  n.Labels = {"n=" + std::to_string(h.n)};

  c.Bottom.Automatic = false;
  c.Bottom.Min = h.AxisMin;
  c.Bottom.Max = h.AxisMax;
  c.Bottom.Format = "#,##0.#########";
  // Ticks at the midpoints, an interval apart, so that each bar stands on its tick.
  c.Bottom.Step = g;
  c.Bottom.StepFrom = h.f;
  return c;
}

void WriteHistogramReport(const THistogram& h, const THistogramInputs& in,
                          const THistogramLabels& labels, int decimals) {
  TitleStyle(10);
  for (const auto& line : labels.Title) WriteLine(line);
  BodyStyle(8);
  if (!labels.Foot.empty()) WriteLine(labels.Foot);
  WriteBlankLine();
  WriteLine(h.SizeUsed + "   " + h.FirstUsed);
  WriteLine("n = " + std::to_string(h.n));
  WriteBlankLine();
  const bool relative = in.Options.RelativeFrequencies;
  using A = TReportTable::TAlign;
  TReportTable t;
  t.AddColumn("Midpoint", A::Right);
  t.AddColumn(relative ? "Relative Frequency" : "Frequency", A::Right);
  for (std::int32_t k = 0; k < h.Drawn; ++k) {
    const double count = h.Counts[static_cast<std::size_t>(k)];
    t.AddRow({FormatReal(h.f + k * h.g, h.MidpointDecimals),
              relative ? FormatReal(count * h.Scale, decimals) : TReportTable::Count(count)});
  }
  t.Write();
}

}  // namespace sorvel
