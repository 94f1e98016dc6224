#include "quality/variables_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "numerics/distributions.h"
#include "numerics/format.h"
#include "quality/chart_constants.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

// The set-wide median, mean and standard deviation come from the descriptive engine.
double Median(std::vector<double> v) {
  if (v.empty()) return MissingValue;
  TStatsEngine e(v);
  e.SortAndQuartiles();
  return e.Stats.Median;
}

double Mean(std::vector<double> v) {
  if (v.empty()) return MissingValue;
  TStatsEngine e(v);
  e.MeanAndVariance();
  return e.Stats.Mean;
}

double SampleSD(std::vector<double> v) {
  if (v.size() < 2) return MissingValue;
  TStatsEngine e(v);
  e.MeanAndVariance();
  return e.Stats.StdDev;
}

// Moving ranges of span w (max - min of w consecutive values).
std::vector<double> MovingRanges(const std::vector<double>& v, int w) {
  std::vector<double> out;
  const auto span = static_cast<std::size_t>(std::max(w, 1));
  for (std::size_t j = span - 1; j < v.size(); ++j) {
    const auto first = v.begin() + static_cast<std::ptrdiff_t>(j + 1 - span);
    const auto last = v.begin() + static_cast<std::ptrdiff_t>(j + 1);
    out.push_back(*std::max_element(first, last) - *std::min_element(first, last));
  }
  return out;
}

bool Present(double x) { return IsPresent(x) && std::isfinite(x); }
double Times(double a, double b) { return Present(a) && Present(b) ? a * b : MissingValue; }
double Over(double a, double b) {
  return Present(a) && Present(b) && b != 0 ? a / b : MissingValue;
}
int SizeOf(double n) {
  return n >= 2147483647.0 ? 2147483647 : n < 0 ? 0 : static_cast<int>(std::lround(n));
}

// Zone sigma of user-defined limits.
double UserZone(double ucl, double cl, double lcl, double k) {
  if (!(k > 0)) return MissingValue;
  if (Present(ucl) && Present(lcl)) return (ucl - lcl) / (2 * k);
  if (Present(cl) && Present(ucl)) return (ucl - cl) / k;
  if (Present(cl) && Present(lcl)) return (cl - lcl) / k;
  return MissingValue;
}

bool NoComputedLimits(int method) {
  return method == MethodNone || method == MethodCentreOnly || method == MethodUserDefined;
}

// The estimates of one set, computed on first use.
class TSetEstimates {
 public:
  TSetEstimates(const ChartArrayType& t, const std::vector<int>& points, int w)
      : t_(t), points_(points), w_(w) {}

  double B() {
    return Get(b_, [&] { return RowMean(RowRangeSigma); });
  }
  double F() {
    return Get(f_, [&] { return Median(Row(RowRangeSigma)); });
  }
  double SBarC() {
    return Get(sbar_, [&] {
      double num = 0, den = 0;
      for (int p : points_) {
        const double n = t_(RowSize, p), s = t_(RowSubgroupSD, p);
        if (n > 1 && Present(s)) {
          num += n * (s / ConstC4(SizeOf(n)));
          den += n;
        }
      }
      return den > 0 ? num / den : 0.0;
    });
  }
  double STilde() {
    return Get(stilde_, [&] { return Median(Row(RowSubgroupSD)); });
  }
  double V() {
    return Get(v_, [&] {
      double num = 0, den = 0;
      for (int p : points_) {
        const double n = t_(RowSize, p), s = t_(RowSubgroupSD, p);
        if (n > 1 && Present(s)) {
          num += (n - 1) * s * s;
          den += n - 1;
        }
      }
      return den > 0 ? num / den : MissingValue;
    });
  }
  // clang-format off
  double MRBar() { return Get(mrbar_, [&] { return Mean(MovingRanges(Row(RowLocation), w_)); }); }
  double MRTilde() { return Get(mrtilde_, [&] { return Median(MovingRanges(Row(RowLocation), w_)); }); }
  double K() { return Get(k_, [&] { return SampleSD(Row(RowLocation)); }); }
  // clang-format on
  double L() {
    return Get(l_, [&] { return Over(Mean(MovingRanges(Row(RowDispersion), w_)), ConstD2(w_)); });
  }
  double LTilde() {
    return Get(ltilde_, [&] {
      return Over(Median(MovingRanges(Row(RowDispersion), w_)), ConstD2Median(w_));
    });
  }
  double Ks() {
    return Get(ks_, [&] { return SampleSD(Row(RowDispersion)); });
  }
  // The rounded median subgroup size.
  int MedianSize() {
    std::vector<double> n;
    for (int p : points_) n.push_back(t_(RowSize, p));
    const double m = Median(n);
    return Present(m) ? SizeOf(m) : 0;
  }

 private:
  template <class F>
  double Get(std::optional<double>& slot, F compute) {
    if (!slot) slot = compute();
    return *slot;
  }
  // The mean of the set's present values of a row, from deviations of the first (a
  // constant row gives its value exactly), without copying the row.
  double RowMean(int row) const {
    double first = MissingValue, sum = 0;
    std::size_t n = 0;
    for (int p : points_) {
      const double x = t_(row, p);
      if (!Present(x)) continue;
      if (n++ == 0) first = x;
      sum += x - first;
    }
    return n == 0 ? MissingValue : first + sum / static_cast<double>(n);
  }
  // The set's present values of a row, in point order.
  std::vector<double> Row(int row) const {
    std::vector<double> v;
    v.reserve(points_.size());
    for (int p : points_) {
      const double x = t_(row, p);
      if (Present(x)) v.push_back(x);
    }
    return v;
  }
  const ChartArrayType& t_;
  const std::vector<int>& points_;
  int w_;
  std::optional<double> b_, f_, sbar_, stilde_, v_, mrbar_, mrtilde_, k_, l_, ltilde_, ks_;
};

// Median range / d2-median ratio that turns a median of range-based sigmas into a sigma.
double MedianToMean(double f, int m) {
  if (m < 2) return MissingValue;
  return Times(f, ConstD2(m) / ConstD2Median(m));
}

// The process sigma of a location method at subgroup size n (X: the MR span).
double LocationProcessSigma(TSetEstimates& e, const TVariablesChartSettings& s, int n) {
  const bool x = s.LocationChart == ChartX;
  switch (s.LocationMethod) {
    case MethodAverageMR:
    case MethodAverageRange: return e.B();
    case MethodMedianMR:
    case MethodMedianRange: return MedianToMean(e.F(), x ? s.MRSpan : n);
    case MethodStdDev:
    case MethodAverageSD: return x ? e.K() : e.SBarC();
    case MethodMedianSD:
      return n >= 2 && Present(e.STilde()) ? SigmaFromMedianS(e.STilde(), n) : MissingValue;
    case MethodAverageVariance: return Present(e.V()) ? std::sqrt(e.V()) : MissingValue;
    case MethodKnownSigma: return s.Sigma0;
    default: return MissingValue;
  }
}

// Standard error of the plotted location statistic.
double LocationSigma(TSetEstimates& e, const TVariablesChartSettings& s, int n) {
  switch (s.LocationMethod) {
    case MethodAverageMRMeans:
    case MethodAverageMRMedians: return Over(e.MRBar(), ConstD2(s.MRSpan));
    case MethodMedianMRMeans:
    case MethodMedianMRMedians: return Over(e.MRTilde(), ConstD2Median(s.MRSpan));
    case MethodSDMeans:
    case MethodSDMedians: return e.K();
    default: break;
  }
  const double sigma = LocationProcessSigma(e, s, n);
  if (!Present(sigma) || n < 1) return MissingValue;
  switch (s.LocationChart) {
    case ChartMean: return sigma / std::sqrt(static_cast<double>(n));
    case ChartMedian: return MedianSE(sigma, n);
    default: return sigma;
  }
}

double DispersionProcessSigma(TSetEstimates& e, const TVariablesChartSettings& s) {
  switch (s.DispersionMethod) {
    case MethodKnownSigma: return s.Sigma0;
    case MethodAverageMR:
    case MethodAverageRange: return e.B();
    case MethodMedianMR: return MedianToMean(e.F(), s.MRSpan);
    case MethodStdDev: return e.K();
    case MethodMedianRange: return MedianToMean(e.F(), e.MedianSize());
    case MethodAverageSD: return e.SBarC();
    case MethodMedianSD: {
      const int m = e.MedianSize();
      return m >= 2 && Present(e.STilde()) ? SigmaFromMedianS(e.STilde(), m) : MissingValue;
    }
    case MethodAverageVariance: return Present(e.V()) ? std::sqrt(e.V()) : MissingValue;
    default: return MissingValue;
  }
}

double DispersionCentre(TSetEstimates& e, const TVariablesChartSettings& s, int n) {
  const int chart = s.DispersionChart;
  const int code = s.DispersionCentre;
  if (chart == ChartMovingRange || chart == ChartRange) {
    const int m = chart == ChartMovingRange ? s.MRSpan : n;
    if (m < 2) return MissingValue;
    const double sigma = code == 4   ? e.B()
                         : code == 5 ? e.F()
                         : code == 6 ? s.Sigma0
                                     : MissingValue;
    return Times(sigma, ConstD2(m));
  }
  if (chart == ChartStdDev) {
    if (code == 4) return n >= 2 ? e.SBarC() * ConstC4(n) : MissingValue;
    if (code == 5) return e.STilde();
    // E(s) = c4·σ: the centre its known-sigma limits are built around.
    if (code == 6) return n >= 2 ? Times(s.Sigma0, ConstC4(n)) : MissingValue;
  }
  if (chart == ChartVariance) {
    if (code == 4) return e.V();
    if (code == 5) return Times(e.STilde(), e.STilde());
    if (code == 6) return Times(s.Sigma0, s.Sigma0);
  }
  return MissingValue;
}

struct TDispersionLimits {
  double LCL = MissingValue, UCL = MissingValue, Sigma = MissingValue;
};

TDispersionLimits DispersionLimits(TSetEstimates& e, const TVariablesChartSettings& s, double sigma,
                                   double centre, int n) {
  TDispersionLimits out;
  const double k = s.K;
  auto around = [&](double c, double d) {
    out.Sigma = d;
    if (!Present(c) || !Present(d) || !(d > 0)) return;  // no spread: centre line only
    out.UCL = c + k * d;
    const double lcl = c - k * d;
    if (lcl > 0) out.LCL = lcl;
  };
  switch (s.DispersionMethod) {
    case MethodAverageMRDispersion: around(centre, e.L()); return out;
    case MethodMedianMRDispersion: around(centre, e.LTilde()); return out;
    case MethodSDDispersion: around(centre, e.Ks()); return out;
    default: break;
  }
  if (!Present(sigma)) return out;
  switch (s.DispersionChart) {
    case ChartMovingRange:
    case ChartRange: {
      const int m = s.DispersionChart == ChartMovingRange ? s.MRSpan : n;
      if (m < 2) return out;
      around(sigma * ConstD2(m), sigma * ConstD3(m));
      break;
    }
    case ChartStdDev: {
      if (n < 2) return out;
      const double c4 = ConstC4(n);
      around(sigma * c4, sigma * std::sqrt(1 - c4 * c4));
      break;
    }
    case ChartVariance: {
      if (n < 2 || !(sigma > 0) || !(k > 0)) return out;
      const double tail = NormalTailExact(k, TTails::Upper);  // refused where it underflows
      const double v = sigma * sigma / (n - 1.0);
      out.UCL = v * ChiSqQuantile(tail, n - 1.0, TTails::Upper);
      out.LCL = v * ChiSqQuantile(tail, n - 1.0, TTails::Lower);
      out.Sigma = Present(centre) ? (out.UCL - centre) / k : MissingValue;
      break;
    }
    default: break;
  }
  return out;
}

void MinMaxColumns(ChartArrayType& t, int count) {
  if (t.Capacity() < count) return;
  for (int row = RowLocation; row <= RowDispUCL; ++row) {
    double* v = t.Rows[static_cast<std::size_t>(row)].data();
    double lo = MissingValue, hi = MissingValue;
    int p = 1;
    while (p <= count && !Present(v[p])) ++p;
    if (p <= count) {
      // Four lanes without a branch per value (a missing one cannot win); NaN never wins.
      constexpr double Inf = std::numeric_limits<double>::infinity();
      double l[4] = {v[p], v[p], v[p], v[p]}, h[4] = {v[p], v[p], v[p], v[p]};
      for (; p + 3 <= count; p += 4)
        for (int k = 0; k < 4; ++k) {
          const double x = v[p + k];
          const double xl = x == MissingValue ? Inf : x, xh = x == MissingValue ? -Inf : x;
          l[k] = xl < l[k] ? xl : l[k];
          h[k] = xh > h[k] ? xh : h[k];
        }
      for (; p <= count; ++p) {
        const double x = v[p];
        if (x == MissingValue) continue;
        l[0] = x < l[0] ? x : l[0];
        h[0] = x > h[0] ? x : h[0];
      }
      lo = std::min({l[0], l[1], l[2], l[3]});
      hi = std::max({h[0], h[1], h[2], h[3]});
    }
    v[count + 1] = lo;
    v[count + 2] = hi;
  }
}

// The set numbers present, each once, in order: an empty set cell (MissingValue) is a set
// of its own, and far-apart codes cost nothing.
std::set<double> SetsPresent(const ChartArrayType& t, int count) {
  std::set<double> sets;
  const double* setRow = t.Rows[static_cast<std::size_t>(RowSet)].data();
  int p0 = 1;  // most charts have one set: no tree walk per point until a second shows
  while (p0 <= count && setRow[p0] == setRow[1]) ++p0;
  if (count >= 1) sets.insert(setRow[1]);
  for (int p = p0; p <= count; ++p) sets.insert(setRow[p]);
  return sets;
}

std::vector<int> PointsOfSet(const ChartArrayType& t, int count, double set, bool onlySet) {
  std::vector<int> points;
  points.reserve(static_cast<std::size_t>(onlySet ? count : 0));
  const double* setRow = t.Rows[static_cast<std::size_t>(RowSet)].data();
  for (int p = 1; p <= count; ++p)
    if (setRow[p] == set) points.push_back(p);
  return points;
}

// The n-weighted grand mean (row 17), from deviations of the first mean (a constant series
// gives its value exactly).
double GrandMean(const ChartArrayType& t, const std::vector<int>& points) {
  double first = MissingValue, num = 0, den = 0;
  for (int p : points) {
    if (!Present(t(RowLocation, p)) || !Present(t(RowMean, p))) continue;
    if (!Present(first)) first = t(RowMean, p);
    num += t(RowSize, p) * (t(RowMean, p) - first);
    den += t(RowSize, p);
  }
  return den >= 1 ? first + num / den : MissingValue;
}

// The process sigma of a point from the standard error q of its location statistic.
double SigmaFromLocationSE(double q, const TVariablesChartSettings& s, int n) {
  if (!Present(q)) return MissingValue;
  if (s.LocationChart == ChartMedian) return n >= 2 ? q / std::sqrt(MedianVarFactor(n)) : q;
  if (s.LocationChart == ChartMean) return q * std::sqrt(static_cast<double>(n));
  return q;
}

}  // namespace

bool ProcessSigmaFromDispersion(const TVariablesChartSettings& s) {
  return s.DispersionChart != ChartNone && !NoComputedLimits(s.DispersionMethod) &&
         s.DispersionMethod != MethodAverageMRDispersion &&
         s.DispersionMethod != MethodMedianMRDispersion && s.DispersionMethod != MethodSDDispersion;
}

bool CalcVariablesLimits(ChartArrayType& t, int count, const TVariablesChartSettings& s) {
  count = std::min(count, t.Capacity());
  const bool locChart = s.LocationChart != ChartNone;
  const bool dispChart = s.DispersionChart != ChartNone;
  const bool locUser = s.LocationMethod == MethodUserDefined;
  const bool dispUser = s.DispersionMethod == MethodUserDefined;
  const bool sigmaFromDispersion = ProcessSigmaFromDispersion(s);

  // 1. User-defined limits.
  const double locZone = UserZone(s.UCL, s.CL, s.LCL, s.K);
  const double dispZone = UserZone(s.DUCL, s.DCL, s.DLCL, s.K);
  for (int p = 1; p <= count; ++p) {
    if (locUser) {
      t(RowLocLCL, p) = s.LCL;
      t(RowLocCL, p) = s.CL;
      t(RowLocUCL, p) = s.UCL;
      t(RowLocSigma, p) = locZone;
    }
    if (dispUser) {
      t(RowDispLCL, p) = s.DLCL;
      t(RowDispCL, p) = s.DCL;
      t(RowDispUCL, p) = s.DUCL;
      t(RowDispSigma, p) = dispZone;
    }
  }
  if (locUser && dispUser) {
    MinMaxColumns(t, count);
    return false;
  }

  const std::set<double> sets = SetsPresent(t, count);
  for (const double set : sets) {
    const std::vector<int> points = PointsOfSet(t, count, set, sets.size() == 1);
    TSetEstimates e(t, points, s.MRSpan);

    // 2. The n-weighted grand mean.
    const double H = GrandMean(t, points);

    // 3. The location centre.
    double G = MissingValue;
    if (locChart) {
      if (s.LocationCentre == 3 && Present(s.Mu0))
        G = s.Mu0;
      else if (s.LocationCentre == 2) {
        std::vector<double> v;
        for (int p : points)
          if (Present(t(RowLocation, p))) v.push_back(t(RowLocation, p));
        G = Median(v);
      } else
        G = H;
    }

    const bool locLimits = locChart && !NoComputedLimits(s.LocationMethod);
    const bool dispCentre = dispChart && s.DispersionMethod != MethodNone && !dispUser;
    const bool dispLimits = dispChart && !NoComputedLimits(s.DispersionMethod);
    const double dispSigma = dispLimits ? DispersionProcessSigma(e, s) : MissingValue;

    double lastSize = -1;
    int n = 0;
    double Q = MissingValue, centre = MissingValue;
    TDispersionLimits d;
    for (int p : points) {
      t(RowGrandMean, p) = H;
      if (!locUser) t(RowLocCL, p) = s.LocationMethod == MethodNone ? MissingValue : G;
      if (t(RowSize, p) != lastSize) {  // per-point values change only with the subgroup size
        lastSize = t(RowSize, p);
        n = SizeOf(lastSize);
        Q = locLimits ? LocationSigma(e, s, n) : MissingValue;
        centre = dispCentre ? DispersionCentre(e, s, n) : MissingValue;
        d = dispLimits ? DispersionLimits(e, s, dispSigma, centre, n) : TDispersionLimits{};
      }
      // 6. Location limits around the centre; a zero sigma leaves the centre line alone.
      if (!locUser) {
        t(RowLocSigma, p) = Q;
        t(RowLocLCL, p) = t(RowLocUCL, p) = MissingValue;
        const double c = t(RowLocCL, p);
        if (Present(Q) && Q > 0 && Present(c) && s.K > 0) {
          t(RowLocUCL, p) = c + s.K * Q;
          const double lcl = c - s.K * Q;
          t(RowLocLCL, p) = s.PositiveLimitsOnly && lcl < 0 ? MissingValue : lcl;
        }
      }
      // 5. and 7. Dispersion centre line and limits.
      if (!dispUser) {
        t(RowDispCL, p) = centre;
        t(RowDispLCL, p) = d.LCL;
        t(RowDispUCL, p) = d.UCL;
        t(RowDispSigma, p) = dispLimits ? d.Sigma : MissingValue;
      }
      // 8. Process sigma.
      if (sigmaFromDispersion) {
        t(RowProcessSigma, p) = dispSigma;
      } else {
        t(RowProcessSigma, p) = SigmaFromLocationSE(t(RowLocSigma, p), s, n);
      }
    }
  }
  MinMaxColumns(t, count);
  return sigmaFromDispersion;
}

std::vector<TVarSetEstimate> VariablesSetEstimates(const ChartArrayType& t, int count,
                                                   const TVariablesChartSettings& s) {
  std::vector<TVarSetEstimate> out;
  count = std::min(count, t.Capacity());
  const bool locUser = s.LocationMethod == MethodUserDefined;
  if (count < 1 || (locUser && s.DispersionMethod == MethodUserDefined)) return out;
  const bool sigmaFromDispersion = ProcessSigmaFromDispersion(s);
  const std::set<double> sets = SetsPresent(t, count);
  for (const double set : sets) {
    const std::vector<int> points = PointsOfSet(t, count, set, sets.size() == 1);
    TSetEstimates e(t, points, s.MRSpan);
    TVarSetEstimate x;
    x.Set = set;
    x.FirstPoint = points.front();
    x.GrandMean = GrandMean(t, points);
    const int n = SizeOf(t(RowSize, x.FirstPoint));
    if (sigmaFromDispersion) {
      x.ProcessSigma = DispersionProcessSigma(e, s);
    } else {
      const bool locLimits = s.LocationChart != ChartNone && !NoComputedLimits(s.LocationMethod);
      const double q = locUser     ? UserZone(s.UCL, s.CL, s.LCL, s.K)
                       : locLimits ? LocationSigma(e, s, n)
                                   : MissingValue;
      x.ProcessSigma = SigmaFromLocationSE(q, s, n);
    }
    out.push_back(x);
  }
  return out;
}

namespace {

// A set's running sums over its individuals: GrandMean's deviations from its first mean,
// and RowMean's of its moving-range sigmas from the first.
struct TIndividualSums {
  double MeanFirst = MissingValue, MeanSum = 0, MeanCount = 0;
  double SigmaFirst = MissingValue, SigmaSum = 0;
  std::size_t SigmaCount = 0;

  void AddMean(double v) {
    if (!Present(v)) return;
    if (!Present(MeanFirst)) MeanFirst = v;
    MeanSum += v - MeanFirst;
    MeanCount += 1;
  }
  void AddSigma(double sigma) {
    if (!Present(sigma)) return;
    if (SigmaCount++ == 0) SigmaFirst = sigma;
    SigmaSum += sigma - SigmaFirst;
  }
};

// Both sums over a run of one set with moving ranges of two (x[0] starts the run, so it
// has none), d2 = ConstD2(2): one loop without a call, by value so that the sums stay in
// registers, and their additions overlap.
[[gnu::noinline]] TIndividualSums SumPairRun(const double* x, std::size_t count, double d2,
                                             TIndividualSums sums) {
  // SigmaFromRange(max - min, 2), the point table's order of max and min.
  auto sigmaAt = [&](std::size_t i) {
    return (std::max(x[i], x[i - 1]) - std::min(x[i], x[i - 1])) / d2;
  };
  // The run's first point has no moving range; then, until the set has its first mean and
  // its first sigma, the general steps.
  sums.AddMean(x[0]);
  std::size_t i = 1;
  for (; i < count && (!Present(sums.MeanFirst) || sums.SigmaCount == 0); ++i) {
    sums.AddMean(x[i]);
    sums.AddSigma(sigmaAt(i));
  }
  // Then the same sums with both firsts fixed: no select that each point waits on.
  const double meanFirst = sums.MeanFirst, sigmaFirst = sums.SigmaFirst;
  double meanSum = sums.MeanSum, meanCount = sums.MeanCount, sigmaSum = sums.SigmaSum;
  std::size_t sigmaCount = sums.SigmaCount;
  for (; i < count; ++i) {
    if (const double v = x[i]; Present(v)) {
      meanSum += v - meanFirst;
      meanCount += 1;
    }
    if (const double sigma = sigmaAt(i); Present(sigma)) {
      sigmaSum += sigma - sigmaFirst;
      ++sigmaCount;
    }
  }
  sums.MeanSum = meanSum;
  sums.MeanCount = meanCount;
  sums.SigmaSum = sigmaSum;
  sums.SigmaCount = sigmaCount;
  return sums;
}

}  // namespace

std::vector<TVarSetEstimate> IndividualsSetEstimates(std::span<const double> x,
                                                     std::span<const double> sets,
                                                     const TVariablesChartSettings& s) {
  struct TSet {
    TVarSetEstimate Estimate;
    TIndividualSums Sums;
    std::vector<double> Sigmas;  // Median MR
  };
  std::vector<TSet> found;
  std::map<double, std::size_t> index;  // a set's place in found
  const bool median = s.DispersionMethod == MethodMedianMR;
  const auto w = static_cast<std::size_t>(std::max(s.MRSpan, 0));
  // SigmaFromRange(mr, w) without a call per point.
  const double d2 = w >= 2 ? ConstD2(static_cast<int>(w)) : MissingValue;
  const std::size_t n = x.size();
  // A run of points of one set at a time: a million points in one set are one run.
  for (std::size_t a = 0; a < n;) {
    const double set = sets.empty() ? 0.0 : sets[a];
    std::size_t b = sets.empty() ? n : a + 1;
    while (b < n && sets[b] == set) ++b;
    const auto [at, added] = index.try_emplace(set, found.size());
    if (added) {
      found.emplace_back();
      found.back().Estimate.Set = set;
      found.back().Estimate.FirstPoint = static_cast<int>(a) + 1;
    }
    TSet& f = found[at->second];
    // The moving range of the last w values, present when all of them are in this run
    // (the point before a run is of another set), as the point table gives it.
    auto sigmaAt = [&](std::size_t i) {
      if (w < 2 || i + 1 < a + w) return MissingValue;
      double lo = x[i], hi = x[i];
      for (std::size_t j = i + 1 - w; j < i; ++j) {
        lo = std::min(lo, x[j]);
        hi = std::max(hi, x[j]);
      }
      return (hi - lo) / d2;
    };
    if (!median && w == 2) {
      f.Sums = SumPairRun(x.data() + a, b - a, d2, f.Sums);
    } else {
      for (std::size_t i = a; i < b; ++i) f.Sums.AddMean(x[i]);
      for (std::size_t i = a; i < b; ++i) {
        const double sigma = sigmaAt(i);
        if (!median)
          f.Sums.AddSigma(sigma);
        else if (Present(sigma))
          f.Sigmas.push_back(sigma);
      }
    }
    a = b;
  }
  std::vector<TVarSetEstimate> out;
  for (const auto& [set, at] : index) {
    TSet& f = found[at];
    const TIndividualSums& t = f.Sums;
    TVarSetEstimate e = f.Estimate;
    e.GrandMean = t.MeanCount >= 1 ? t.MeanFirst + t.MeanSum / t.MeanCount : MissingValue;
    if (median)
      e.ProcessSigma = MedianToMean(Median(std::move(f.Sigmas)), static_cast<int>(w));
    else if (s.DispersionMethod == MethodAverageMR)
      e.ProcessSigma = t.SigmaCount == 0
                           ? MissingValue
                           : t.SigmaFirst + t.SigmaSum / static_cast<double>(t.SigmaCount);
    out.push_back(e);
  }
  return out;
}

TSpecLimits MakeSpecLimits(double lsl, double target, double usl) {
  TSpecLimits h;
  h.LSL = lsl;
  h.Target = target;
  h.USL = usl;
  h.HasLSL = IsPresent(lsl);
  h.HasTarget = IsPresent(target);
  h.HasUSL = IsPresent(usl);
  h.LSLText = h.HasLSL ? FormatGeneral(lsl) : "";
  h.TargetText = h.HasTarget ? FormatGeneral(target) : "";
  h.USLText = h.HasUSL ? FormatGeneral(usl) : "";
  h.AnySpec = h.HasLSL || h.HasTarget || h.HasUSL;
  h.HasLimit = h.HasLSL || h.HasUSL;
  h.TwoSided = h.HasLSL && h.HasUSL;
  if (h.TwoSided) h.SpecWidth = usl - lsl;
  // Ordered when a present pair is in order; a lone limit (with or without a target on its
  // right side) is ordered too.
  h.SpecsOrdered = (h.TwoSided && usl > lsl) || (h.HasTarget && h.HasLSL && target > lsl) ||
                   (h.HasUSL && h.HasTarget && usl > target) ||
                   (h.HasLimit && !h.TwoSided && !h.HasTarget);
  return h;
}

}  // namespace sorvel
