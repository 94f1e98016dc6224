/*
 * Draws a run chart of values in time order, optionally grouped into consecutive subgroups plotted
 * by their mean or median. RunChartInputsFrom reads the column and optional labels.
 * ComputeRunChart reduces the values to points, finds their median, and counts the runs about it
 * and up or down, with normal-approximation p-values and the rules of long runs and few crossings.
 * WriteRunChartReport and RunChartChart present that result, and the analysis at the end chains
 * the four in that order. SideOf is shared by the computation and the chart, so a point counted as
 * on the median is also left uncoloured in the picture.
 */
#include "quality/run_chart.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

// The p-quantile of a binomial with n trials and probability 1/2: the smallest k with P(X <= k) >=
// p. Example: n = 9 and p = 0.05, where P(X <= 1) = 10/512 = 0.020 and P(X <= 2) = 46/512 = 0.090,
// give 2.
int HalfBinomialQuantile(double p, int n) {
  // No trials, or p at or below 0 or NaN, give 0; p of 1 or more gives n.
  if (n <= 0 || !(p > 0)) return 0;
  if (p >= 1) return n;
  // R's search fuzz: a sum that lands on p by rounding does not step one too far.
  const double target = p * (1 - 64 * DBL_EPSILON);
  // Terms are worked in logs so that n! does not overflow: logTerm(k) is ln C(n, k) + n ln(1/2).
  const double lgN = std::lgamma(n + 1.0), logHalf = n * std::log(0.5);
  auto logTerm = [&](int k) {
    return lgN - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + logHalf;
  };
  // P(X <= k), summed from k down until the terms no longer move the sum: a few times
  // sqrt(n) terms, each from the last by one ratio.
  auto cdf = [&](int k) {
    double lp = logTerm(k), sum = 0;
    for (int j = k; j >= 0; --j) {
      const double term = std::exp(lp);
      sum += term;
      if (term <= sum * 1e-17) break;
      // term(j - 1) = term(j) * j/(n - j + 1), taken in logs. Stopping once a term falls below
      // 1e-17 of the sum keeps the loop short away from the centre.
      lp += std::log(static_cast<double>(j)) - std::log(static_cast<double>(n - j + 1));
    }
    return sum;
  };
  // Start at the normal approximation, then step to the smallest k with P(X <= k) >= p.
  int k = std::clamp(static_cast<int>(std::floor(n / 2.0 + NormalQuantileExact(p, TTails::Lower) *
                                                               std::sqrt(n) / 2)),
                     0, n);
  // In the example, with a normal quantile of -1.645, the start is floor(4.5 - 1.645 * 3/2) = 2,
  // and cdf(2) = 0.090 already reaches 0.05.
  double below = cdf(k);
  while (below < target && k < n) below += std::exp(logTerm(++k));
  while (k > 0) {
    // Then k steps down while the sum without term k still reaches the target. In the example
    // 0.090 - 36/512 = 0.020 falls short, so k stays 2.
    const double less = below - std::exp(logTerm(k));
    if (less < target) break;
    below = less;
    --k;
  }
  return k;
}

namespace {

// The k-th smallest of v (0-based), v unchanged: the values counted into 65,536 classes
// between the extremes (a class's index never falls as the value rises), then only the
// class holding rank k sorted out. Two passes over a million values cost less than one
// nth_element over a copy of them.
double KthSmallest(const std::vector<double>& v, std::size_t k) {
  // v must not be empty and k must be below v.size(). Equal extremes, a single value included,
  // return at once.
  const auto [lowIt, highIt] = std::minmax_element(v.begin(), v.end());
  const double low = *lowIt, high = *highIt;
  if (!(high > low)) return low;
  constexpr std::size_t classes = 65536;
  // scale maps low to class 0 and high to class 65535; the min in classOf keeps a value rounded
  // past the top in the last class.
  const double scale = (classes - 1) / (high - low);
  auto classOf = [&](double x) {
    return std::min(classes - 1, static_cast<std::size_t>((x - low) * scale));
  };
  std::vector<std::size_t> count(classes, 0);
  for (double x : v) ++count[classOf(x)];
  std::size_t c = 0, before = 0;
  while (before + count[c] <= k) before += count[c++];
  std::vector<double> members;
  members.reserve(count[c]);
  // Only class c's values are copied, so nth_element works on a small share of v when the values
  // are spread out.
  for (double x : v)
    if (classOf(x) == c) members.push_back(x);
  // The rank within the class is k less the values in lower classes.
  const auto at = members.begin() + static_cast<std::ptrdiff_t>(k - before);
  std::nth_element(members.begin(), at, members.end());
  return *at;
}

// The median of w, whose order it changes.
double MedianInPlace(std::vector<double>& w) {
  // w must not be empty. After nth_element w[h] is the upper middle and no earlier element exceeds
  // it, so for an even count the lower middle is the largest of the first h. Example: {1, 4, 2, 3}
  // gives h 2, upper 3, lower 2 and a median of 2.5.
  const std::size_t n = w.size(), h = n / 2;
  std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(h), w.end());
  const double upper = w[h];
  if (n % 2 == 1) return upper;
  const double lower = *std::max_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(h));
  // lower plus half the gap, rather than (lower + upper)/2, so two very large values cannot
  // overflow to infinity.
  return lower + (upper - lower) / 2;
}

double MedianOf(const std::vector<double>& v) {
  const std::size_t n = v.size(), h = n / 2;
  // Below 4096 values a copy and nth_element are used; from 4096 on, KthSmallest finds the one or
  // two middle ranks without copying all of v.
  if (n < 4096) {
    std::vector<double> w(v);
    return MedianInPlace(w);
  }
  const double upper = KthSmallest(v, h);
  if (n % 2 == 1) return upper;
  const double lower = KthSmallest(v, h - 1);
  return lower + (upper - lower) / 2;
}

// -1 below, +1 above, 0 on the median: within rounding of it counts as on it, so that a
// median halfway between two values of 0.1 + 0.2 does not split ties by the last bit.
int SideOf(double x, double median) {
  // Example: x = 0.3 against a median of 0.1 + 0.2 gives d of about -5.6e-17 and a tolerance of 8
  // * 2.2e-16 * 0.3 = 5.3e-16, so the point counts as on the median.
  const double d = x - median;
  const double tolerance = 8 * DBL_EPSILON * std::max(std::fabs(x), std::fabs(median));
  // Without branches: the sides of a noisy series are a coin toss to the processor.
  return static_cast<int>(d > tolerance) - static_cast<int>(d < -tolerance);
}

}  // namespace

TRunChartResult ComputeRunChart(const TRunChartInputs& in) {
  TRunChartResult r;
  // A subgroup size below 1 is taken as 1. Only complete subgroups count: 10 values in subgroups
  // of 4 give 2 points and drop the last 2 values.
  const int m = std::max(1, in.SubgroupSize);
  const std::size_t groups = in.Values.size() / static_cast<std::size_t>(m);
  // Fewer than three points are refused, with a message that depends on whether subgroups are
  // used.
  if (groups < 3) {
    r.Error = m == 1 ? "The run chart needs at least three values."
                     : "The run chart needs at least three complete subgroups.";
    return r;
  }
  if (m == 1) {
    r.Points = in.Values;
  } else {
    r.Points.resize(groups);
    std::vector<double> sub(static_cast<std::size_t>(m));
    for (std::size_t g = 0; g < groups; ++g) {
      const auto first = in.Values.begin() + static_cast<std::ptrdiff_t>(g * m);
      // Each subgroup is copied into sub because MedianInPlace reorders what it gets; in.Values
      // keeps its time order for the chart.
      if (in.Plot == TRunChartPlot::Medians) {
        std::copy(first, first + m, sub.begin());
        r.Points[g] = MedianInPlace(sub);
      } else {
        double sum = 0;
        for (auto x = first; x != first + m; ++x) sum += *x;
        r.Points[g] = sum / m;
      }
    }
  }
  r.Median = MedianOf(r.Points);

  // Runs about the median.
  int side = 0, length = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < groups; ++i) {
    const int s = SideOf(r.Points[i], r.Median);
    // Points on the median are counted but skipped: they neither end a run nor start one, and side
    // keeps its last value across them.
    if (s == 0) {
      ++r.OnMedian;
      continue;
    }
    r.Above += s > 0;
    // side starts at 0, so the first point off the median always starts the first run.
    const bool fresh = s != side;
    r.Runs += fresh;
    side = s;
    length = fresh ? 1 : length + 1;
    // start holds the index of the run's first point, so LongestRunFirst to LongestRunLast may
    // include points on the median within the run.
    start = fresh ? i : start;
    if (length > r.LongestRun) {
      r.LongestRun = length;
      r.LongestRunFirst = start;
      r.LongestRunLast = i;
    }
  }
  // Below is what is left, so Above + Below + OnMedian = groups.
  r.Below = static_cast<int>(groups) - r.OnMedian - r.Above;
  // Each run after the first begins with a crossing; with no point off the median Runs is 0 and so
  // are the crossings.
  r.Crossings = std::max(0, r.Runs - 1);
  const int n = r.Useful();
  if (r.Above > 0 && r.Below > 0) {
    // The expected number and sd of runs when n1 points above and n2 below fall in random order.
    // Example: 10 above and 10 below expect 11 runs with sd sqrt(36000/7600) = 2.18, and 6 runs
    // give z = -2.30.
    const double n1 = r.Above, n2 = r.Below, nn = n1 + n2;
    r.ExpectedRuns = 1 + 2 * n1 * n2 / nn;
    r.RunsSd = std::sqrt(2 * n1 * n2 * (2 * n1 * n2 - nn) / (nn * nn * (nn - 1)));
    // RunsSd is 0 only with one point on each side, and then no z is formed.
    if (r.RunsSd > 0) {
      const double z = (r.Runs - r.ExpectedRuns) / r.RunsSd;
      // Too few runs (z below 0) point to clustering, too many to mixtures; each p is one tail of
      // the same z.
      r.ClusteringP = NormalTailExact(z, TTails::Lower);
      r.MixturesP = NormalTailExact(z, TTails::Upper);
    }
  }
  if (n > 0) {
    // Example: 20 useful points give round(4.32 + 3) = 7, so a run of 8 is a signal.
    r.LongestRunLimit = static_cast<int>(std::round(std::log2(static_cast<double>(n)) + 3));
    // The least number of crossings expected: the 5% quantile of a binomial with n - 1 chances to
    // cross, each with probability 1/2. Example: 10 useful points give HalfBinomialQuantile(0.05,
    // 9) = 2, so fewer than 2 crossings signal.
    r.CrossingsLimit = HalfBinomialQuantile(0.05, n - 1);
    // Both rules are strict: a run equal to its limit, or crossings equal to theirs, raise no
    // signal.
    r.LongRunSignal = r.LongestRun > r.LongestRunLimit;
    r.FewCrossingsSignal = r.Crossings < r.CrossingsLimit;
  }

  // Runs up or down over the non-zero steps.
  int direction = 0, steps = 0, used = 1;
  // used counts the points that take part, starting at 1 for the first point. A step of 0 is
  // skipped, so a repeated value neither breaks nor extends a run.
  for (std::size_t i = 1; i < groups; ++i) {
    const int s = SideOf(r.Points[i], r.Points[i - 1]);
    if (s == 0) continue;
    ++used;
    // direction starts at 0, so the first non-zero step always starts the first run.
    const bool fresh = s != direction;
    r.RunsUpDown += fresh;
    direction = s;
    steps = fresh ? 1 : steps + 1;
    r.LongestUpDown = std::max(r.LongestUpDown, steps);
  }
  // The expected count (2m - 1)/3 and variance (16m - 29)/90 need m of at least 3 for a positive
  // variance (3 gives 19/90). Example: m = 10 expects 6.33 runs with sd 1.21.
  if (used >= 3) {
    const double mm = used;
    r.ExpectedUpDown = (2 * mm - 1) / 3;
    r.UpDownSd = std::sqrt((16 * mm - 29) / 90);
    const double z = (r.RunsUpDown - r.ExpectedUpDown) / r.UpDownSd;
    // Few runs up or down point to trends, many to oscillation.
    r.TrendsP = NormalTailExact(z, TTails::Lower);
    r.OscillationP = NormalTailExact(z, TTails::Upper);
  }
  return r;
}

namespace {

TReportCell Chance(double p, double alpha) {
  // A NaN p, one the computation did not reach, shows as "--".
  return std::isnan(p) ? TReportCell("--") : TReportCell::PValue(p, alpha);
}

// Table lines of only spaces are not written; the others are indented by a tab.
void WriteTable(const TReportTable& t) {
  for (const std::string& line : t.Lines())
    if (line.find_first_not_of(' ') != std::string::npos) WriteLine("\t" + line);
}

// A two-column table of a left-aligned label and a right-aligned value, without headings.
TReportTable Pairs() {
  using A = TReportTable::TAlign;
  TReportTable t(2, 0);
  t.AddColumn("", A::Left);
  t.AddColumn("", A::Right);
  return t;
}

}  // namespace

void WriteRunChartReport(const TRunChartInputs& in, const TRunChartResult& r, int decimals,
                         const std::vector<std::string>& about) {
  WriteLine("Run Chart");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  // The subgroup line appears only with subgroups, naming whether means or medians were plotted.
  if (in.SubgroupSize > 1)
    WriteLine("\tSubgroup size: " + std::to_string(in.SubgroupSize) + " (" +
              (in.Plot == TRunChartPlot::Means ? "means" : "medians") + " plotted)");
  WriteBlankLine();

  TReportTable points = Pairs();
  points.AddRow({"Number of points", TReportCell::Count(static_cast<double>(r.Points.size()))});
  points.AddRow({"Median", TReportCell::Real(r.Median, decimals)});
  points.AddRow({"Points above the median", TReportCell::Count(r.Above)});
  points.AddRow({"Points below the median", TReportCell::Count(r.Below)});
  points.AddRow({"Points on the median", TReportCell::Count(r.OnMedian)});
  WriteTable(points);
  WriteBlankLine();

  WriteLine("\tRuns about the median");
  TReportTable about1 = Pairs();
  about1.AddRow({"Number of runs", TReportCell::Count(r.Runs)});
  about1.AddRow({"Expected number of runs", TReportCell::Figure(r.ExpectedRuns, 2)});
  about1.AddRow({"Longest run", TReportCell::Count(r.LongestRun)});
  about1.AddRow({"Approx. p for clustering", Chance(r.ClusteringP, in.Alpha)});
  about1.AddRow({"Approx. p for mixtures", Chance(r.MixturesP, in.Alpha)});
  WriteTable(about1);
  WriteBlankLine();

  WriteLine("\tRuns up or down");
  TReportTable updown = Pairs();
  updown.AddRow({"Number of runs", TReportCell::Count(r.RunsUpDown)});
  updown.AddRow({"Expected number of runs", TReportCell::Figure(r.ExpectedUpDown, 2)});
  updown.AddRow({"Longest run (steps)", TReportCell::Count(r.LongestUpDown)});
  updown.AddRow({"Approx. p for trends", Chance(r.TrendsP, in.Alpha)});
  updown.AddRow({"Approx. p for oscillation", Chance(r.OscillationP, in.Alpha)});
  WriteTable(updown);
  WriteBlankLine();

  WriteLine("\tLong runs and crossings");
  using A = TReportTable::TAlign;
  TReportTable rules(3, 0);
  rules.AddColumn("", A::Left);
  rules.AddColumn("Observed", A::Right);
  rules.AddColumn("Limit", A::Right);
  // With no useful points the limits were never worked out, so the limit column shows "--".
  const bool any = r.Useful() > 0;
  rules.AddRow({"Useful points (off the median)", TReportCell::Count(r.Useful()), ""});
  rules.AddRow(
      {"Longest run", TReportCell::Count(r.LongestRun),
       any ? TReportCell("at most " + std::to_string(r.LongestRunLimit)) : TReportCell("--")});
  rules.AddRow(
      {"Crossings of the median", TReportCell::Count(r.Crossings),
       any ? TReportCell("at least " + std::to_string(r.CrossingsLimit)) : TReportCell("--")});
  WriteTable(rules);
  WriteBlankLine();
  // The run's points are numbered from 1 in the text, as on the chart's axis.
  if (r.LongRunSignal)
    WriteLine("\tSignal: a run of " + std::to_string(r.LongestRun) +
              " points on one side of the median (points " + std::to_string(r.LongestRunFirst + 1) +
              " to " + std::to_string(r.LongestRunLast + 1) + ")");
  if (r.FewCrossingsSignal)
    WriteLine("\tSignal: " + std::to_string(r.Crossings) +
              (r.Crossings == 1 ? " crossing" : " crossings") + " of the median, fewer than " +
              std::to_string(r.CrossingsLimit));
  if (!r.LongRunSignal && !r.FewCrossingsSignal)
    WriteLine("\tNo signal of non-random variation from long runs or crossings");
}

TChart RunChartChart(const TRunChartInputs& in, const TRunChartResult& r, int decimals,
                     const std::string& column) {
  TChart c;
  c.Title = {"Run Chart of " + column};
  const std::size_t n = r.Points.size();
  // The same floor of 1 as in ComputeRunChart, so the subgroup arithmetic agrees with the points
  // computed.
  const int m = std::max(1, in.SubgroupSize);
  c.Panels[0].Left.Title =
      m == 1 ? column : (in.Plot == TRunChartPlot::Means ? "Subgroup Mean" : "Subgroup Median");
  c.Bottom.Title = m == 1 ? "Observation" : "Subgroup";
  c.Bottom.WholeNumbers = true;
  if (!in.Labels.empty()) {
    // Slanted labels need their own room: at most about 30 of them, evenly spaced.
    const std::size_t every = std::max<std::size_t>(1, (n + 29) / 30);
    // Each label shown is that of the subgroup's first value: with subgroups of 5, point 3 takes
    // the label at index 10.
    for (std::size_t g = 0; g < n; g += every) {
      const std::size_t k = g * static_cast<std::size_t>(m);
      if (k < in.Labels.size() && !in.Labels[k].empty())
        c.Bottom.Labels.push_back({static_cast<double>(g + 1), in.Labels[k]});
    }
    c.Bottom.LabelAngle = 315;
  }
  // With subgroups, every raw value is drawn as a small grey cross at its subgroup's position, so
  // the spread within each subgroup shows next to its point.
  if (m > 1) {
    TChartSeries& values = c.Add(TSeriesKind::Points, "Value");
    values.Role = TSeriesRole::Values;
    for (std::size_t k = 0; k < n * static_cast<std::size_t>(m); ++k) {
      values.X.push_back(static_cast<double>(k / static_cast<std::size_t>(m) + 1));
      values.Y.push_back(in.Values[k]);
    }
    values.Size = 2;
    values.Shape = TPointShape::Cross;
    values.Palette = {{ChartSilver, 0x808080}};
  }
  // The line and the points share the same x and y; only the points series carries the signal
  // colours.
  const TChartValues x = TChartValues::Counting(n);
  TChartSeries& line = c.Add(TSeriesKind::Line, "");
  line.Role = TSeriesRole::Statistic;
  line.X = x;
  line.Y = r.Points;
  line.Palette = {{ChartBlue, ChartBlack}};
  TChartSeries& points = c.Add(TSeriesKind::Points, m == 1 ? column : c.Panels[0].Left.Title);
  points.Role = TSeriesRole::Statistic;
  points.X = x;
  points.Y = line.Y;
  points.Palette = {{ChartBlue, ChartBlack}, {ChartRed, ChartBlack}};
  // Points are coloured only with a long-run signal: those in the longest run that lie off the
  // median take colour 1, and points on the median within it keep colour 0.
  if (r.LongRunSignal) {
    points.ColorIndex.assign(n, 0);
    for (std::size_t i = r.LongestRunFirst; i <= r.LongestRunLast; ++i)
      if (SideOf(r.Points[i], r.Median) != 0) points.ColorIndex[i] = 1;
  }
  // Room above and below the outer points, so that none sits on the frame.
  const auto [low, high] = std::minmax_element(r.Points.begin(), r.Points.end());
  double bottom = *low, top = *high;
  if (m > 1) {
    const auto [vl, vh] = std::minmax_element(in.Values.begin(), in.Values.end());
    bottom = std::min(bottom, *vl);
    top = std::max(top, *vh);
  }
  // The margin is a twentieth of the span. A flat series takes a twentieth of its size, at least
  // 1/20, so the axis never collapses. Example: values from 10 to 30 give a margin of 1 and a
  // range of 9 to 31.
  const double margin = top > bottom ? (top - bottom) / 20 : std::max(1.0, std::fabs(top)) / 20;
  TChartSeries& room = c.Add(TSeriesKind::Range, "");
  room.Role = TSeriesRole::AxisRange;
  room.X = {1, static_cast<double>(n)};
  room.Y = {bottom - margin, top + margin};
  const bool signal = r.LongRunSignal || r.FewCrossingsSignal;
  TChartSeries& median = c.Add(TSeriesKind::Lines, "Median");
  median.Role = TSeriesRole::Centre;
  // The median line reaches half a step past the first and the last point.
  median.X = {0.5};
  median.Y = {r.Median};
  median.X2 = {static_cast<double>(n) + 0.5};
  median.Y2 = {r.Median};
  // A signal shows on the centre line, as the runs analysis is about it.
  median.Palette = {signal ? TChartColor{ChartRed, ChartBlack}
                           : TChartColor{ChartGreen, ChartBlack}};
  if (signal) median.Pen = TChartPen::Dash;
  c.Tags.push_back({0, r.Median, "Median = " + FormatReal(r.Median, decimals), median.Palette[0]});
  // The foot repeats the runs, the longest run and the crossings with their limits.
  std::string foot = "Runs: " + std::to_string(r.Runs) +
                     "   Longest run: " + std::to_string(r.LongestRun) + " (at most " +
                     std::to_string(r.LongestRunLimit) +
                     ")   Crossings: " + std::to_string(r.Crossings) + " (at least " +
                     std::to_string(r.CrossingsLimit) + ")";
  c.Foot = {foot};
  return c;
}

TRunChartOptions RunChartInputsFrom(const TOptionValues& o, const TDataList* data,
                                    const TDataRules& rules) {
  TRunChartOptions t;
  TRunChartInputs& in = t.Inputs;
  t.Decimals = o.Decimals();
  in.SubgroupSize = o.Whole("subgroup-size");
  in.Plot = o.Choice<TRunChartPlot>("plot");
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const int column = o.Column("values");
  if (column <= 0) {
    t.Refusal = "Select the column of values!";
    return t;
  }
  if (data->StringVar[column]) {
    t.Refusal = "Column " + data->ColumnName(column) + " holds text, not numbers!";
    return t;
  }
  const int labels = o.Column("labels");
  // The rows are asked for only with a labels column; each label is then read from the row of its
  // own value, keeping the two aligned.
  TColumnCases cases = LoadColumnCases(*data, rules, column, labels > 0);
  in.Values = std::move(cases.Values);
  t.TransformError = cases.TransformError;
  if (labels > 0) {
    in.Labels.reserve(cases.Rows.size());
    for (std::int32_t row : cases.Rows) in.Labels.push_back(data->DataGrid.Cell(labels, row));
  }
  t.Column = data->ColumnName(column);
  const TReportSource src = ReportSource();
  if (!src.FileName.empty()) t.About.push_back("File: " + src.FileName);
  for (const std::string& line : src.Modifications) t.About.push_back(line);
  t.About.push_back("Values: " + t.Column);
  if (labels > 0) t.About.push_back("Labels: " + data->ColumnName(labels));
  // Values past the last complete subgroup are dropped by ComputeRunChart, and the report notes
  // how many. Example: 23 values in subgroups of 5 leave 3.
  if (const std::size_t left = in.Values.size() % static_cast<std::size_t>(in.SubgroupSize);
      in.SubgroupSize > 1 && left > 0)
    t.About.push_back("The last " + std::to_string(left) +
                      (left == 1 ? " value does" : " values do") + " not fill a subgroup");
  return t;
}

TAnalysis RunChartAnalysis() {
  TAnalysis a;
  a.Name = RunChartCommand;
  a.Summary =
      "Values in time order around their median, with the runs about the median and up or "
      "down, their approximate p-values, and the rules of long runs and few crossings.";
  a.Options = {
      ColumnOption("values", "Values", "the values in time order"),
      WholeOption("subgroup-size", "Subgroup Size", "1", 1, 1000,
                  "consecutive values plotted as one point"),
      ChoiceOption("plot", "Plot", "means", "what a subgroup's point is",
                   {ChoiceOf(TRunChartPlot::Means, "means", "Means"),
                    ChoiceOf(TRunChartPlot::Medians, "medians", "Medians")}),
      ColumnOption("labels", "Labels", "the bottom axis's label of each point (optional)"),
      DecimalsOption(4),
  };
  // The values column, the first option, is marked as required.
  a.Options.front().Required = true;
  a.NeedsData = true;
  a.DrawsPicture = true;
  // The four stages go to Road in order: read the inputs, compute, write the report and draw the
  // chart.
  a.Run = Road(
      RunChartInputsFrom, [](const TRunChartOptions& t) { return ComputeRunChart(t.Inputs); },
      [](const TRunChartOptions& t, const TRunChartResult& r) {
        WriteRunChartReport(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TRunChartOptions& t, const TRunChartResult& r) {
        return RunChartChart(t.Inputs, r, t.Decimals, t.Column);
      });
  return a;
}

}  // namespace sorvel
