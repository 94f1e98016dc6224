#include "quality/autocorrelation.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "numerics/plain_number.h"
#include "numerics/text.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

constexpr int TitleSize = 10, BodySize = 8;
constexpr int HalfBar = 20;  // columns of one unit of r
// Lags are summed block by block, so both parts of a block stay in the cache while every
// lag passes over them.
constexpr std::size_t BlockSize = 2048;

double ClampR(long double r) { return std::clamp(static_cast<double>(r), -1.0, 1.0); }

// The mean, corrected by the mean of the deviations from it (as R's mean does).
long double CorrectedMean(const std::vector<long double>& v) {
  const long double n = static_cast<long double>(v.size());
  long double s = 0;
  for (long double x : v) s += x;
  const long double m = s / n;
  long double t = 0;
  for (long double x : v) t += x - m;
  return m + t / n;
}

// Pearson's r of a[0..n-1] and b[0..n-1] scaled by 2^-e, each centred on its own mean in
// extended precision from the values as given: the slow path, for parts whose mean lies
// far from the series' centre (centring on that in doubles would cost them their digits).
double DirectR(const double* a, const double* b, std::size_t n, int e) {
  std::vector<long double> u(n), v(n);
  for (std::size_t i = 0; i < n; ++i) {
    u[i] = std::ldexp(static_cast<long double>(a[i]), -e);
    v[i] = std::ldexp(static_cast<long double>(b[i]), -e);
  }
  const long double mu = CorrectedMean(u), mv = CorrectedMean(v);
  long double suv = 0, suu = 0, svv = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long double du = u[i] - mu, dv = v[i] - mv;
    suv += du * dv;
    suu += du * du;
    svv += dv * dv;
  }
  if (!(suu > 0 && svv > 0)) return 0;
  return ClampR(suv / (std::sqrt(suu) * std::sqrt(svv)));
}

int Round(double x) { return static_cast<int>(std::lround(x)); }

// a[0..len-1] . b[0..len-1] with four partial sums, so the multiplications overlap.
double Dot(const double* a, const double* b, std::size_t len) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= len; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < len; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

double Sum(const double* a, std::size_t len) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= len; i += 4) {
    s0 += a[i];
    s1 += a[i + 1];
    s2 += a[i + 2];
    s3 += a[i + 3];
  }
  for (; i < len; ++i) s0 += a[i];
  return (s0 + s1) + (s2 + s3);
}

// The sum and the sum of squares of v[0..len-1], block by block in doubles, the blocks
// added in extended precision: rounding grows with a block's length, not the series'.
void BlockSums(const double* v, std::size_t len, long double& sum, long double& squares) {
  sum = squares = 0;
  for (std::size_t i0 = 0; i0 < len; i0 += BlockSize) {
    const std::size_t m = std::min(BlockSize, len - i0);
    sum += Sum(v + i0, m);
    squares += Dot(v + i0, v + i0, m);
  }
}

}  // namespace

int AutocorrelationLagLimit(std::int64_t n) {
  return static_cast<int>(
      std::min<std::int64_t>(AutocorrelationMaxLag, n - AutocorrelationSpareValues));
}

TAutocorrSeries LoadAutocorrelationSeries(TDataList& data, const TDataRules& rules, int column) {
  TAutocorrSeries s;
  if (column < 1 || column > data.MaxCol()) return s;
  if (data.DataChanged) data.UpdateData();
  TLoad load = LoadSets(data, rules, ColumnRequest(column));
  s.TransformError = load.TransformError;
  if (!load.Sets.empty()) s.Values = std::move(load.Sets[0].Values);
  // A value beyond the doubles is no measurement.
  std::erase_if(s.Values, [](double x) { return !std::isfinite(x); });
  return s;
}

std::vector<double> LagCorrelations(std::span<const double> x, int low, int high) {
  std::vector<double> r;
  if (low < 1 || high < low) return r;
  r.assign(static_cast<std::size_t>(high - low + 1), 0.0);
  const std::size_t n = x.size();
  if (n < 3 || static_cast<std::size_t>(low) > n - 2) return r;
  // A lag needs two pairs; lags beyond keep r = 0.
  const int hi = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(high), n - 2));

  // Equal values at either end: a part made of them alone has no variation (r = 0), which
  // is told from the values themselves, not from sums that rounding leaves near zero.
  std::size_t headEnd = 1;  // x[0..headEnd-1] are equal
  while (headEnd < n && x[headEnd] == x[0]) ++headEnd;
  std::size_t tailStart = n - 1;  // x[tailStart..n-1] are equal
  while (tailStart > 0 && x[tailStart - 1] == x[n - 1]) --tailStart;
  if (headEnd == n) return r;  // a constant series

  // Scaled by a power of two (exact) to a largest magnitude in [1, 2) and centred on the
  // series' mean, so that squares neither overflow nor underflow and products keep their
  // digits for data far from zero. Any centre near the mean will do: each part's own mean
  // is taken off below.
  double maxAbs = 0;
  for (double v : x) maxAbs = std::max(maxAbs, std::fabs(v));
  std::vector<double> d(x.begin(), x.end());
  const int e = std::ilogb(maxAbs);
  if (e > -1000) {
    const double f = std::ldexp(1.0, -e);
    for (double& v : d) v *= f;
  } else {
    for (double& v : d) v = std::ldexp(v, -e);
  }
  long double total = 0;
  for (std::size_t i0 = 0; i0 < n; i0 += BlockSize)
    total += Sum(&d[i0], std::min(BlockSize, n - i0));
  const double centre = static_cast<double>(total / static_cast<long double>(n));
  for (double& v : d) v -= centre;

  // Sums and sums of squares of both parts of each lag: the values past lag hi at either
  // end once, then one value more per smaller lag. Squares are only added, so no part's
  // sum of squares is a difference of two large sums.
  const std::size_t count = static_cast<std::size_t>(hi - low + 1);
  const std::size_t h = static_cast<std::size_t>(hi);
  std::vector<long double> sumA(count), sqA(count), sumB(count), sqB(count);
  long double sa = 0, qa = 0, sb = 0, qb = 0;
  BlockSums(d.data() + h, n - h, sa, qa);
  BlockSums(d.data(), n - h, sb, qb);
  for (int j = hi; j >= low; --j) {
    if (j < hi) {
      const double a = d[static_cast<std::size_t>(j)];
      const double b = d[n - 1 - static_cast<std::size_t>(j)];
      sa += a;
      qa += static_cast<long double>(a) * a;
      sb += b;
      qb += static_cast<long double>(b) * b;
    }
    const std::size_t k = static_cast<std::size_t>(j - low);
    sumA[k] = sa;
    sqA[k] = qa;
    sumB[k] = sb;
    sqB[k] = qb;
  }

  // Sums of products d[i] d[i + j], block by block.
  std::vector<long double> prod(count, 0);
  for (std::size_t i0 = 0; i0 + static_cast<std::size_t>(low) < n; i0 += BlockSize) {
    for (int j = low; j <= hi; ++j) {
      const std::size_t end = std::min(i0 + BlockSize, n - static_cast<std::size_t>(j));
      if (end <= i0) break;  // the larger lags end earlier still
      prod[static_cast<std::size_t>(j - low)] +=
          Dot(&d[i0], &d[i0 + static_cast<std::size_t>(j)], end - i0);
    }
  }

  for (int j = low; j <= hi; ++j) {
    const std::size_t k = static_cast<std::size_t>(j - low);
    const std::size_t pairs = n - static_cast<std::size_t>(j);
    if (static_cast<std::size_t>(j) >= tailStart || pairs <= headEnd) continue;  // r = 0
    const long double m = static_cast<long double>(pairs);
    const long double saa = sqA[k] - sumA[k] * sumA[k] / m;
    const long double sbb = sqB[k] - sumB[k] * sumB[k] / m;
    const long double sab = prod[k] - sumA[k] * sumB[k] / m;
    // A part whose own mean lies far from the centre would lose its digits to the
    // correction: it is summed again about that mean.
    if (saa * 256 < sqA[k] || sbb * 256 < sqB[k])
      r[k] = DirectR(x.data() + j, x.data(), pairs, e);
    else
      r[k] = ClampR(sab / (std::sqrt(saa) * std::sqrt(sbb)));
  }
  return r;
}

TAutocorrResult ComputeAutocorrelation(std::span<const double> series, const TAutocorrInputs& in) {
  TAutocorrResult res;
  res.R = LagCorrelations(series, in.LagLow, in.LagHigh);
  res.n = static_cast<std::int64_t>(series.size());
  for (double r : res.R) {
    res.RMax = std::max(res.RMax, r);
    res.RMin = std::min(res.RMin, r);
  }
  return res;
}

double AutocorrelationBound(std::int64_t n) {
  // R: qnorm(0.975)
  return n > 0 ? 1.959963984540054 / std::sqrt(static_cast<double>(n)) : 0;
}

std::string AutocorrelationBar(double r, double bound) {
  std::string bar(2 * HalfBar + 1, ' ');
  bar[HalfBar] = '|';
  const int mark = std::isfinite(bound) ? Round(bound * HalfBar) : 0;
  if (mark >= 1 && mark <= HalfBar) bar[HalfBar - mark] = bar[HalfBar + mark] = ':';
  const int dashes = std::isfinite(r) ? std::clamp(Round(std::fabs(r) * HalfBar), 0, HalfBar) : 0;
  for (int k = 1; k <= dashes; ++k) bar[r < 0 ? HalfBar - k : HalfBar + k] = '-';
  bar.erase(bar.find_last_not_of(' ') + 1);
  return bar;
}

void WriteAutocorrelationReport(const TAutocorrInputs& in, const TAutocorrResult& res) {
  TitleStyle(TitleSize);
  WriteLine("Autocorrelation");
  BodyStyle(BodySize);
  WriteBlankLine();
  WriteLine("Measure: " + in.MeasureLabel +
            "    Min Correlation: " + FormatReal(res.RMin, in.Decimals) +
            "    Max Correlation: " + FormatReal(res.RMax, in.Decimals));
  const double bound = AutocorrelationBound(res.n);
  WriteLine("Bounds (:): -" + FormatReal(bound, in.Decimals) + " and " +
            FormatReal(bound, in.Decimals) + " (1.96/sqrt(n), n = " + std::to_string(res.n) +
            ");  bars from -1 to 1");
  WriteBlankLine();
  // The correlations' column keeps a blank before its widest cell (-0.159260114 at nine
  // decimals would touch the lag).
  std::vector<std::string> cells;
  int width = 12;
  for (double r : res.R) {
    cells.push_back(FormatReal(r, in.Decimals));
    width = std::max(width, DisplayWidth(cells.back()) + 1);
  }
  WriteLine(PadLeft("Lag", 8) + PadLeft("Correlation", width));
  WriteLine(PadLeft("---", 8) + PadLeft("-----------", width));
  for (std::size_t k = 0; k < res.R.size(); ++k)
    WriteLine(PadLeft(std::to_string(in.LagLow + static_cast<int>(k)), 8) +
              PadLeft(cells[k], width) + "    " + AutocorrelationBar(res.R[k], bound));
}

namespace {

// The lag range, checked against the most lags the series allows; the refusal, or empty.
std::string ReadLags(const TOptionValues& o, std::int64_t values, TAutocorrInputs& in) {
  const int m = AutocorrelationLagLimit(values);
  if (m < 1) return TooFewValuesMessage;
  auto range = [m](const char* label) {
    return std::string(label) + " must be from 1 to " + std::to_string(m) + "!";
  };
  in.LagLow = o.Whole("lag-low");
  in.LagHigh = m;
  if (const std::string& t = o.Text("lag-high"); !t.empty()) {
    double x = 0;
    if (!ReadPlainNumber(t, x) || !std::isfinite(x) || std::floor(x) != x)
      return "'" + t + "' is not a whole number!";
    if (x < 1 || x > m) return range("Lag High");
    in.LagHigh = static_cast<int>(x);
  }
  if (in.LagLow > m) return range("Lag Low");
  // An empty range would print a table without lags under a minimum of 1 and a maximum
  // of -1.
  if (in.LagLow > in.LagHigh) return LagOrderMessage;
  return "";
}

}  // namespace

TAutocorrInputs AutocorrelationInputsFrom(const TOptionValues& o, TDataList* data,
                                          const TDataRules& rules) {
  TAutocorrInputs in;
  in.Measure = o.Column("measure") != 0 ? o.Column("measure") : 1;
  in.Decimals = o.Decimals();
  TAutocorrSeries series = LoadAutocorrelationSeries(*data, rules, in.Measure);
  in.TransformError = std::move(series.TransformError);
  in.Series = std::move(series.Values);
  in.Refusal = ReadLags(o, static_cast<std::int64_t>(in.Series.size()), in);
  in.MeasureLabel = data->ColumnTitleOrName(in.Measure);
  return in;
}

TAnalysis AutocorrelationAnalysis() {
  TAnalysis a;
  a.Name = AutocorrelationCommand;
  a.Summary =
      "Autocorrelation of a measured column by lag: Pearson's r of the series against itself "
      "shifted by each lag, with a text bar chart.";
  a.NeedsData = true;
  a.Options = {
      ColumnOption("measure", "Measure", "the measured column [default: the first]"),
      WholeOption("lag-low", "Lag Low", "1", 1, AutocorrelationMaxLag, "the first lag"),
      TextOption("lag-high", "Lag High", "",
                 "the last lag [default: m = min(100, n - 10), n the number of values]")
          .WithHint("N"),
  };
  a.Run = Road(
      AutocorrelationInputsFrom,
      [](const TAutocorrInputs& in) { return ComputeAutocorrelation(in.Series, in); },
      WriteAutocorrelationReport);
  return a;
}

}  // namespace sorvel
