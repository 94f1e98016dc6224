/*
 * Builds the g and t charts of rare events in four stages, which the analysis at the end chains in
 * order. RareInputsFrom reads the options and either takes a column of intervals or turns a column
 * of event dates into the days between them with DayNumber. ComputeRareEventChart checks the
 * intervals and sets the centre, the limits and the points beyond them, fitting a Weibull shape
 * with WeibullShapeML when that transform is chosen. WriteRareEventReport and RareEventChart then
 * only read the inputs and that result. A limit that does not exist is held as RareUndefined
 * (NaN), and the chart draws no line for it.
 */
#include "quality/rare_event_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/control_chart.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/chart_constants.h"

namespace sorvel {

double WeibullShapeML(const std::vector<double>& t) {
  // Fewer than two times leave no spread to fit; ComputeRareEventChart never calls this with fewer
  // than three.
  if (t.size() < 2) return RareUndefined;
  // Times over the largest, so that t^beta neither overflows nor underflows to nothing;
  // the shape does not depend on the scale.
  const double top = *std::max_element(t.begin(), t.end());
  // The logs of t/top are all at or below 0, with the largest exactly 0, so each weight exp(b*l)
  // in the score lies in (0, 1] and their sum is at least 1 for any b.
  std::vector<double> logs;
  logs.reserve(t.size());
  double meanLog = 0;
  for (double x : t) {
    logs.push_back(std::log(x / top));
    meanLog += logs.back();
  }
  meanLog /= static_cast<double>(t.size());
  double ss = 0;
  for (double l : logs) ss += (l - meanLog) * (l - meanLog);
  // The sample standard deviation of the logs (n - 1 divisor) is used only for the starting point
  // and the check below.
  const double sdLog = std::sqrt(ss / static_cast<double>(t.size() - 1));
  // Equal times give sdLog 0 and no root; the negated test also catches NaN.
  if (!(sdLog > 1e-12)) return RareUndefined;
  // The profile score 1/b + mean(ln t) - sum(t^b ln t)/sum(t^b) falls as b rises; its
  // derivative for Newton's steps, kept inside a bracket that bisection narrows.
  auto score = [&](double b, double& slope) {
    // s0, s1 and s2 are the sums of 1, l and l^2 weighted by (t/top)^b. m1 = s1/s0 is the weighted
    // mean log and s2/s0 - m1^2 its weighted variance, so slope is negative for every b.
    double s0 = 0, s1 = 0, s2 = 0;
    for (double l : logs) {
      const double w = std::exp(b * l);
      s0 += w;
      s1 += w * l;
      s2 += w * l * l;
    }
    const double m1 = s1 / s0;
    slope = -1 / (b * b) - (s2 / s0 - m1 * m1);
    return 1 / b + meanLog - m1;
  };
  double lo = 1e-3, hi = 1e3, slope = 0;
  // The score falls as b rises, so a root lies in [0.001, 1000] only when the score is positive at
  // the low end and negative at the high end; otherwise the shape is undefined.
  if (score(lo, slope) < 0 || score(hi, slope) > 0) return RareUndefined;
  // Example: times 1 and 2 give logs -0.693 and 0, sdLog 0.490 and a start of 1.2/0.490 = 2.45.
  double b = std::clamp(1.2 / sdLog, lo, hi);  // Menon's estimate as the start
  for (int it = 0; it < 200; ++it) {
    const double g = score(b, slope);
    (g > 0 ? lo : hi) = b;
    double next = b - g / slope;
    // A Newton step that leaves the bracket, or is NaN, is replaced by the bracket's midpoint, so
    // each b tried stays inside it.
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    // Stops when a step moves b by no more than 1e-14 of itself; after 200 steps the last b is
    // returned as it stands.
    if (std::fabs(next - b) <= 1e-14 * b) return next;
    b = next;
  }
  return b;
}

double DayNumber(const std::string& text) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0;
  double ss = 0;
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  int used = 0;
  // %n stores how many characters the date used, so the rest can be checked for a time or trailing
  // text. Either '-' or '/' may separate the parts.
  if (std::sscanf(s, "%4d-%2d-%2d%n", &y, &m, &d, &used) == 3 ||
      std::sscanf(s, "%4d/%2d/%2d%n", &y, &m, &d, &used) == 3) {
    const char* rest = s + used;
    // After the date only a space or 'T' may start a time. It must then give hours and minutes,
    // with seconds (fractions allowed) after a further colon.
    if (*rest == ' ' || *rest == 'T') {
      int more = 0;
      if (std::sscanf(rest + 1, "%2d:%2d%n", &hh, &mm, &more) != 2) return RareUndefined;
      rest += 1 + more;
      if (*rest == ':') {
        if (std::sscanf(rest + 1, "%lf%n", &ss, &more) != 1) return RareUndefined;
        rest += 1 + more;
      }
    }
    while (*rest == ' ') ++rest;
    // Anything but spaces left after the date or time, such as a stray letter, makes the text not
    // a date.
    if (*rest != '\0') return RareUndefined;
  } else {
    // yyyymmdd, as a number cell or a workbook's date
    char* end = nullptr;
    // Example: 20240315 splits into y 2024, m 3, d 15. The whole-number and range tests refuse
    // fractions and numbers outside 10000101 to 99991231.
    const double v = std::strtod(s, &end);
    while (end && *end == ' ') ++end;
    if (!end || *end != '\0' || v != std::floor(v) || v < 10000101 || v > 99991231)
      return RareUndefined;
    const long long n = static_cast<long long>(v);
    y = static_cast<int>(n / 10000);
    m = static_cast<int>(n / 100 % 100);
    d = static_cast<int>(n % 100);
  }
  // February is allowed 29 days here, and the leap-year test below refuses the 29th in other
  // years.
  static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap) || hh > 23 ||
      mm > 59 || ss < 0 || ss >= 60)
    return RareUndefined;
  // Days from civil (H. Hinnant's algorithm).
  const int yy = y - (m <= 2);
  // The year is shifted to begin in March, so the leap day falls last. era is the 400-year cycle
  // (floored for years below 0), yoe the year within it, doy the day counted from 1 March and doe
  // the day within the era.
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Traced for 1970-01-01: yy 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
  // 719468 = 0.
  const double day = era * 146097.0 + doe - 719468;
  // The time of day adds a fraction (12:00 adds 0.5), so intervals between date-times come out in
  // days.
  return day + (hh * 3600 + mm * 60 + ss) / 86400;
}

TRareResult ComputeRareEventChart(const TRareInputs& in) {
  TRareResult r;
  const std::size_t n = in.Intervals.size();
  // Three intervals is the least accepted; from event dates that means at least four dates.
  if (n < 3) {
    r.Error = "The chart needs at least three intervals between events.";
    return r;
  }
  // One pass: the sum, and whether any interval is negative (or not a number).
  double sum = 0;
  bool negative = false;
  for (double x : in.Intervals) {
    sum += x;
    // !(x >= 0) is true for NaN as well, so a value that is not a number is refused along with the
    // negative ones.
    negative |= !(x >= 0);
  }
  if (negative) {
    r.Error = "The intervals between events must not be negative!";
    return r;
  }
  r.Mean = sum / static_cast<double>(n);
  const double k = in.Sigmas;
  if (in.Chart == TRareChart::G) {
    // The g chart needs a positive mean; a mean of 0 would make p = 1 and q = 0, leaving no log to
    // take.
    if (!(r.Mean > 0)) {
      r.Error = "Every interval is 0: the events leave no room between them.";
      return r;
    }
    // The geometric on 0, 1, 2, ... has mean (1 - p)/p; solving for p gives 1/(mean + 1). Example:
    // a mean of 99 gives p = 0.01.
    r.P = 1 / (r.Mean + 1);
    r.Centre = r.Mean;
    if (in.GLimits == TGLimits::Probability) {
      // X ~ Geometric(p) on 0, 1, 2, ...: P(X > u) = q^(u + 1), P(X < l) = 1 - q^l.
      r.Tail = NormalTailExact(k, TTails::Upper);
      const double lq = std::log1p(-r.P);
      // Upper is the smallest whole u with q^(u + 1) <= Tail, and Lower the largest whole l with 1
      // - q^l <= Tail. Example: p = 0.01 and a tail of 0.00135 give ln(0.00135)/ln(0.99) = 657.5,
      // so Upper = 658 - 1 = 657, and 0.00135/0.01005 = 0.13, so Lower = 0.
      r.Upper = std::ceil(std::log(r.Tail) / lq) - 1;
      r.Lower = std::floor(std::log1p(-r.Tail) / lq);
    } else {
      // With p = 1/(mean + 1) the geometric's variance q/p^2 equals mean * (mean + 1). The lower
      // limit is clipped at 0, since no interval is negative.
      const double sd = std::sqrt(r.Mean * (r.Mean + 1));
      r.Upper = r.Mean + k * sd;
      r.Lower = std::max(0.0, r.Mean - k * sd);
    }
    // Only points strictly outside the limits are flagged; a point equal to a limit is not.
    for (std::size_t i = 0; i < n; ++i)
      if (in.Intervals[i] > r.Upper || in.Intervals[i] < r.Lower)
        r.Beyond.push_back(static_cast<int>(i));
    return r;
  }
  // t chart
  if (in.Transform == TTTransform::Weibull) {
    // The Weibull fit takes logs, so it needs every time above 0; the exponential transform
    // accepts zeros.
    for (double x : in.Intervals)
      if (!(x > 0)) {
        r.Error = "A Weibull fit needs every time between events above 0!";
        return r;
      }
    r.Shape = WeibullShapeML(in.Intervals);
    if (std::isnan(r.Shape)) {
      r.Error = "The Weibull shape could not be fitted: the times do not vary enough.";
      return r;
    }
    // The power shape/3.6 brings Weibull times near normal; exponential times have shape 1, which
    // gives the fixed 1/3.6.
    r.Power = r.Shape / 3.6;
  } else {
    r.Power = 1 / 3.6;
  }
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = std::pow(in.Intervals[i], r.Power);
  double ySum = 0, mrSum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ySum += y[i];
    if (i > 0) mrSum += std::fabs(y[i] - y[i - 1]);
  }
  r.YMean = ySum / static_cast<double>(n);
  // The average of the n - 1 moving ranges of consecutive transformed points. Divided by d2 for
  // ranges of two, it gives the sigma of the individuals limits.
  r.MRBar = mrSum / static_cast<double>(n - 1);
  const double sigma = r.MRBar / ConstD2(2);
  const double upper = r.YMean + k * sigma, lower = r.YMean - k * sigma;
  // The power rises with t, so limits raised back by 1/power keep every point on the same side of
  // them as on the transformed scale.
  const double back = 1 / r.Power;
  r.Centre = std::pow(r.YMean, back);
  r.Upper = std::pow(upper, back);
  // A lower limit at or below 0 on the transformed scale: no interval can fall short of it.
  r.Lower = lower > 0 ? std::pow(lower, back) : RareUndefined;
  // Points are tested on the transformed scale, where the limits were set; the lower test applies
  // only when the lower limit exists.
  for (std::size_t i = 0; i < n; ++i)
    if (y[i] > upper || (lower > 0 && y[i] < lower)) r.Beyond.push_back(static_cast<int>(i));
  return r;
}

void WriteRareEventReport(const TRareInputs& in, const TRareResult& r, int decimals,
                          const std::vector<std::string>& about) {
  const bool g = in.Chart == TRareChart::G;
  WriteLine(g ? "g Chart" : "t Chart");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  if (!about.empty()) WriteBlankLine();
  using A = TReportTable::TAlign;
  // Two columns, a label and its value; lines of only spaces are not written.
  TReportTable t(2, 0);
  t.AddColumn("", A::Left);
  t.AddColumn("", A::Right);
  t.AddRow({"Intervals", TReportCell::Count(static_cast<double>(in.Intervals.size()))});
  t.AddRow({"Mean interval", TReportCell::Real(r.Mean, decimals)});
  if (g) {
    // p is shown with two more decimals than the other figures.
    t.AddRow({"p (events per opportunity)", TReportCell::Real(r.P, decimals + 2)});
  } else {
    // The shape row appears only after a Weibull fit, since Shape stays NaN otherwise.
    if (!std::isnan(r.Shape)) t.AddRow({"Weibull shape (ML)", TReportCell::Real(r.Shape, 4)});
    t.AddRow({"Power of t", TReportCell::Real(r.Power, 4)});
    t.AddRow({"Mean of t^power", TReportCell::Real(r.YMean, decimals)});
    t.AddRow({"Average moving range", TReportCell::Real(r.MRBar, decimals)});
  }
  t.AddRow({"UCL", TReportCell::Figure(r.Upper, decimals)});
  t.AddRow({g ? "CL (mean)" : "CL", TReportCell::Real(r.Centre, decimals)});
  // For the t chart the LCL may be NaN here.
  t.AddRow({"LCL", TReportCell::Figure(r.Lower, decimals)});
  for (const std::string& line : t.Lines())
    if (line.find_first_not_of(' ') != std::string::npos) WriteLine("\t" + line);
  WriteBlankLine();
  // One line states how the limits were found: geometric tails, the normal approximation for g, or
  // the individuals limits for t.
  if (g && in.GLimits == TGLimits::Probability)
    WriteLine("\tLimits: geometric quantiles, " + FormatReal(100 * r.Tail, 3) +
              "% in each tail, p = 1/(mean + 1)");
  else if (g)
    WriteLine("\tLimits: mean +/- " + FormatGeneral(in.Sigmas) + " * sqrt(mean * (mean + 1))");
  else
    WriteLine("\tLimits: individuals limits of t^power (" + FormatGeneral(in.Sigmas) +
              " * MR-bar / d2), transformed back");
  if (r.Beyond.empty()) {
    WriteLine("\tNo point beyond the limits");
    return;
  }
  WriteLine("\tPoints beyond the limits:");
  // Points are numbered from 1, a label is added when that interval has one, and a flagged point
  // not above the UCL must be below the LCL.
  for (int i : r.Beyond) {
    const double x = in.Intervals[static_cast<std::size_t>(i)];
    std::string line = "\t  " + std::to_string(i + 1) + ": " + FormatReal(x, decimals);
    if (static_cast<std::size_t>(i) < in.Labels.size() &&
        !in.Labels[static_cast<std::size_t>(i)].empty())
      line += " (" + in.Labels[static_cast<std::size_t>(i)] + ")";
    // A long interval means fewer events than before, a short one more.
    line += x > r.Upper ? "  above UCL (events rarer)" : "  below LCL (events more frequent)";
    WriteLine(line);
  }
}

TChart RareEventChart(const TRareInputs& in, const TRareResult& r, int decimals,
                      const std::string& what) {
  const bool g = in.Chart == TRareChart::G;
  TChart c;
  c.Title = {std::string(g ? "g Chart" : "t Chart") + " of " + what};
  const std::size_t n = in.Intervals.size();
  TControlChartBuilder b(c, TChartValues::Counting(n), {}, 1);
  b.Panel(0, what, "#,##0.###");
  b.PointAxis("Event", !in.Labels.empty());
  if (!in.Labels.empty()) {
    // Slanted labels need their own room: at most about 30 of them, evenly spaced.
    const std::size_t every = std::max<std::size_t>(1, (n + 29) / 30);
    b.PointLabels([&](std::size_t p) {
      return p % every == 0 && p < in.Labels.size() ? in.Labels[p] : std::string();
    });
  }
  // Each limit is drawn as a constant step line unless it is NaN, so a missing t chart LCL leaves
  // no line.
  auto level = [&](TSeriesRole role, const char* title, double y, TChartColor colour) {
    if (!std::isnan(y)) b.Steps(role, title, 0, TChartValues::Constant(n, y), colour);
  };
  level(TSeriesRole::UpperLimit, "UCL", r.Upper, ControlLimitColor);
  level(TSeriesRole::Centre, "CL", r.Centre, ControlCentreColor);
  level(TSeriesRole::LowerLimit, "LCL", r.Lower, ControlLimitColor);
  // The flags stay empty when no point is beyond the limits; otherwise they hold one entry per
  // interval, 1 at each flagged index.
  std::vector<std::uint8_t> flagged(r.Beyond.empty() ? 0 : n, 0);
  for (int i : r.Beyond) flagged[static_cast<std::size_t>(i)] = 1;
  b.Statistic(what, 0, TChartValues(in.Intervals), flagged, 3, true);
  b.TagValue = [decimals](double y) { return FormatReal(y, decimals); };
  b.LimitTags(0, r.Upper, r.Centre, r.Lower);
  // The axis covers every interval and both limits. The centre lies between the smallest and the
  // largest interval, so it needs no entry.
  TValueSpan span;
  for (double x : in.Intervals) span.Add(x);
  for (double y : {r.Upper, r.Lower}) span.Add(y);
  b.FixAxis(0, span, 0.05, 1, true);
  return c;
}

TRareOptions RareInputsFrom(const TOptionValues& o, const TDataList* data,
                            const TDataRules& rules) {
  TRareOptions t;
  TRareInputs& in = t.Inputs;
  t.Decimals = o.Decimals();
  in.Chart = o.Choice<TRareChart>("chart-type");
  in.GLimits = o.Choice<TGLimits>("g-limits");
  in.Transform = o.Choice<TTTransform>("t-transform");
  in.Sigmas = o.Number("sigmas");
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const int values = o.Column("values"), dates = o.Column("dates");
  // Exactly one of the two columns must be chosen; both or neither is refused.
  if ((values > 0) == (dates > 0)) {
    t.Refusal = "Select either the column of intervals or the column of event dates!";
    return t;
  }
  const TReportSource src = ReportSource();
  if (!src.FileName.empty()) t.About.push_back("File: " + src.FileName);
  for (const std::string& line : src.Modifications) t.About.push_back(line);
  if (values > 0) {
    if (data->StringVar[values]) {
      t.Refusal = "Column " + data->ColumnName(values) + " holds text, not numbers!";
      return t;
    }
    // LoadColumnCases applies the data rules to the column, and its TransformError is passed on
    // unchanged.
    TColumnCases cases = LoadColumnCases(*data, rules, values, false);
    in.Intervals = std::move(cases.Values);
    t.TransformError = cases.TransformError;
    t.What = data->ColumnName(values);
    t.About.push_back("Intervals: " + t.What);
    return t;
  }
  // Event dates: the days from each event to the next, labelled by the later one. The
  // transformation does not apply to dates.
  const TCaseLoad load = LoadCases(*data, rules, {{dates, false, false}}, true);
  double previous = RareUndefined;
  // Each kept row's cell is read as text and parsed by DayNumber; the first unreadable date
  // refuses the whole run, naming its row.
  for (std::int32_t row : load.Rows) {
    const std::string text = data->DataGrid.Cell(dates, row);
    const double day = DayNumber(text);
    if (std::isnan(day)) {
      t.Refusal = "'" + text + "' in row " + std::to_string(row) +
                  " is not a date (yyyy-mm-dd, yyyy-mm-dd hh:mm or yyyymmdd)!";
      return t;
    }
    // The first date only sets previous. Each later one adds the days since the one before,
    // labelled with its own text. Example: 2024-01-01, 2024-01-11 and 2024-01-12 give intervals 10
    // and 1. Equal dates give an interval of 0; an earlier date than the last is refused.
    if (!std::isnan(previous)) {
      if (day < previous) {
        t.Refusal = "The event dates must be in time order (row " + std::to_string(row) + ")!";
        return t;
      }
      in.Intervals.push_back(day - previous);
      in.Labels.push_back(text);
    }
    previous = day;
  }
  // n dates give n - 1 intervals, each labelled with the later date.
  t.What = "Days between events";
  t.About.push_back("Event dates: " + data->ColumnName(dates));
  return t;
}

TAnalysis RareEventChartsAnalysis() {
  TAnalysis a;
  a.Name = RareEventChartsCommand;
  a.Summary =
      "Charts of rare events: the g chart of the opportunities between events (geometric "
      "limits) and the t chart of the times between events (a power transform, individuals "
      "limits), from intervals or event dates.";
  a.Options = {
      ChoiceOption("chart-type", "Chart", "g", "which chart",
                   {ChoiceOf(TRareChart::G, "g", "g (opportunities between events)"),
                    ChoiceOf(TRareChart::T, "t", "t (time between events)")}),
      ColumnOption("values", "Intervals", "the opportunities or times between events"),
      ColumnOption("dates", "Event Dates", "the events' dates, in place of the intervals"),
      ChoiceOption("g-limits", "g Limits", "probability", "how the g chart's limits are set",
                   {ChoiceOf(TGLimits::Probability, "probability", "Probability (geometric)"),
                    ChoiceOf(TGLimits::Normal, "normal", "Normal approximation")}),
      ChoiceOption("t-transform", "t Transform", "exponential", "the t chart's power",
                   {ChoiceOf(TTTransform::Exponential, "exponential", "Exponential: t^(1/3.6)"),
                    ChoiceOf(TTTransform::Weibull, "weibull", "Weibull: t^(shape/3.6)")}),
      PositiveNumberOption("sigmas", "Sigmas", "3", "the limits' width in sigmas"),
      DecimalsOption(4),
  };
  a.NeedsData = true;
  a.DrawsPicture = true;
  // The four stages go to Road in order: read the inputs, compute, write the report and draw the
  // chart, the last two getting both the options and the result.
  a.Run = Road(
      RareInputsFrom, [](const TRareOptions& t) { return ComputeRareEventChart(t.Inputs); },
      [](const TRareOptions& t, const TRareResult& r) {
        WriteRareEventReport(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TRareOptions& t, const TRareResult& r) {
        return RareEventChart(t.Inputs, r, t.Decimals, t.What);
      });
  return a;
}

}  // namespace sorvel
