#include "quality/ewma_cusum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sorvel {

namespace {

// max(s, 0) (std::max(0.0, s) for every s, NaN and -0 too) as one instruction where the
// target has it: a branch on the data would be mispredicted half of the time.
double PositivePart(double s) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(s), _mm_setzero_pd()));
#else
  return s > 0.0 ? s : 0.0;
#endif
}

// Points of a block: the long loops work on blocks that stay in the cache.
constexpr std::size_t Block = 2048;

struct TEwmaBlockEnd {
  double Z = 0;
  std::size_t Beyond = 0;
};

// z of one block from the z before it (centred on mu0) into zs, and the points beyond the
// limits' half widths (widths[i], the last one for every later point) into beyond; a
// function of its own so that the loop holds no call.
[[gnu::noinline]] TEwmaBlockEnd EwmaBlock(const double* xs, std::size_t first, std::size_t count,
                                          double mu0, double lambda, double keep,
                                          const double* widths, std::size_t lastWidth, double z,
                                          double* zs, int* beyond) {
  std::size_t found = 0;
  for (std::size_t k = 0; k < count; ++k) {
    z = lambda * (xs[k] - mu0) + keep * z;
    zs[k] = mu0 + z;
    const double half = widths[std::min(first + k, lastWidth)];
    beyond[found] = static_cast<int>(first + k);
    found += z > half || z < -half ? 1 : 0;
  }
  return {z, found};
}

struct TCusumBlockEnd {
  double Up = 0, Low = 0;
  std::size_t Beyond = 0;
};

// The sums of one block from up and low before it, into upper and lower, and the points
// where a sum exceeds H into beyond; a function of its own so that the loop holds no call
// (whose registers it would have to keep in memory) and no branch on the data.
[[gnu::noinline]] TCusumBlockEnd CusumBlock(const double* xs, std::size_t count, double mu0,
                                            double K, double H, double up, double low,
                                            double* upper, double* lower, int* beyond) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = xs[i] - mu0;
    up = PositivePart(d - K + up);
    low = PositivePart(-K - d + low);
    upper[i] = up;
    lower[i] = low;
    beyond[found] = static_cast<int>(i);
    found += up > H || low > H ? 1 : 0;
  }
  return {up, low, found};
}

// The last point j in (after, to) of a block whose sum is zero, or `zero` when none: a
// run's length is its distance from the last zero.
std::ptrdiff_t LastZero(const double* sums, std::ptrdiff_t after, std::ptrdiff_t to,
                        std::ptrdiff_t zero, std::ptrdiff_t first) {
  for (std::ptrdiff_t j = to; j-- > after + 1;)
    if (!(sums[j] > 0)) return first + j;
  return zero;
}

// The tabular CUSUM when a signal changes nothing that follows, a block at a time: the
// block's signalling points, and their run lengths, are read back while it is still in
// the cache (each stretch searched for its last zero once), and each sum is written once
// into its series.
void CusumWithoutReset(std::span<const double> x, double mu0, double K, double H, double start,
                       TCusumSeries& out) {
  const std::size_t n = x.size();
  std::vector<double>& uppers = out.Upper.Mutable();
  std::vector<double>& lowers = out.Lower.Mutable();
  uppers.reserve(n);
  lowers.reserve(n);
  double upper[Block], lower[Block];
  int beyond[Block];
  double up = start, low = start;
  // The last point whose sum was zero (-1: none yet).
  std::ptrdiff_t zeroUp = -1, zeroLow = -1;
  for (std::size_t from = 0; from < n; from += Block) {
    const std::size_t count = std::min(n - from, Block);
    const TCusumBlockEnd end =
        CusumBlock(x.data() + from, count, mu0, K, H, up, low, upper, lower, beyond);
    up = end.Up;
    low = end.Low;
    uppers.insert(uppers.end(), upper, upper + count);
    lowers.insert(lowers.end(), lower, lower + count);
    const auto first = static_cast<std::ptrdiff_t>(from);
    std::ptrdiff_t searched = -1;  // block points up to here are searched for zeros
    for (std::size_t b = 0; b < end.Beyond; ++b) {
      const std::ptrdiff_t k = beyond[b];
      zeroUp = LastZero(upper, searched, k + 1, zeroUp, first);
      zeroLow = LastZero(lower, searched, k + 1, zeroLow, first);
      searched = k;
      const std::ptrdiff_t at = first + k;
      const int point = static_cast<int>(at);
      if (const double u = upper[k]; u > H) {
        const auto run = static_cast<int>(at - zeroUp);
        out.Signals.push_back({point, +1, u, run, mu0 + (K + u / run)});
      }
      if (const double l = lower[k]; l > H) {
        const auto run = static_cast<int>(at - zeroLow);
        out.Signals.push_back({point, -1, l, run, mu0 - (K + l / run)});
      }
    }
    const auto to = static_cast<std::ptrdiff_t>(count);
    zeroUp = LastZero(upper, searched, to, zeroUp, first);
    zeroLow = LastZero(lower, searched, to, zeroLow, first);
  }
}

}  // namespace

TEwmaSeries EwmaSeries(std::span<const double> x, std::span<const double> sizes, double mu0,
                       double sigma, double lambda, double L, bool steadyState) {
  TEwmaSeries out;
  const std::size_t n = x.size();
  if (n == 0) return out;
  const double keep = 1 - lambda, keep2 = keep * keep, lambda2 = lambda * lambda;
  const double steady = lambda / (2 - lambda);
  // The limits' half widths, from the sizes alone: v = Var(z_i) / sigma^2. With one size a
  // v that repeats itself stays, and every later point has the last width.
  std::vector<double> halves;
  double v = 0, last = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < n; ++i) {
    const double size = sizes.empty() ? 1.0 : sizes[i];
    v = steadyState ? steady / size : keep2 * v + lambda2 / size;
    if (v == last && sizes.empty()) break;
    halves.push_back(v == last ? halves.back() : L * (sigma * std::sqrt(v)));
    last = v;
  }
  for (const double half : halves) {
    out.UCL.Add(mu0 + half);
    out.LCL.Add(mu0 - half);
  }
  out.UCL.Add(mu0 + halves.back(), n - halves.size());
  out.LCL.Add(mu0 - halves.back(), n - halves.size());

  // Block by block through the cache, each z written once into its series. Centred on
  // mu0, so that a large level costs no digits of the recursion.
  std::vector<double>& zOut = out.Z.Mutable();
  zOut.reserve(n);
  double zs[Block];
  int beyond[Block];
  double z = 0;
  for (std::size_t from = 0; from < n; from += Block) {
    const std::size_t count = std::min(n - from, Block);
    const TEwmaBlockEnd end = EwmaBlock(x.data() + from, from, count, mu0, lambda, keep,
                                        halves.data(), halves.size() - 1, z, zs, beyond);
    z = end.Z;
    zOut.insert(zOut.end(), zs, zs + count);
    out.Outside.insert(out.Outside.end(), beyond, beyond + end.Beyond);
  }
  return out;
}

TCusumSeries CusumSeries(std::span<const double> x, double mu0, double K, double H,
                         bool resetAfterSignal, bool fastInitialResponse) {
  TCusumSeries out;
  const double start = fastInitialResponse ? H / 2 : 0;
  if (!resetAfterSignal) {
    CusumWithoutReset(x, mu0, K, H, start, out);
    return out;
  }
  const std::size_t n = x.size();
  std::vector<double>& uppers = out.Upper.Mutable();
  std::vector<double>& lowers = out.Lower.Mutable();
  uppers.resize(n);
  lowers.resize(n);
  double up = start, low = start;
  int runUp = 0, runLow = 0;  // points since each sum left zero
  for (std::size_t i = 0; i < n; ++i) {
    const double d = x[i] - mu0;
    const double newUp = std::max(0.0, d - K + up);
    const double newLow = std::max(0.0, -K - d + low);
    runUp = newUp > 0 ? runUp + 1 : 0;
    runLow = newLow > 0 ? runLow + 1 : 0;
    up = uppers[i] = newUp;
    low = lowers[i] = newLow;
    const int point = static_cast<int>(i);
    bool signalled = false;
    if (up > H) {
      out.Signals.push_back({point, +1, up, runUp, mu0 + (K + up / runUp)});
      signalled = true;
    }
    if (low > H) {
      out.Signals.push_back({point, -1, low, runLow, mu0 - (K + low / runLow)});
      signalled = true;
    }
    if (signalled && resetAfterSignal) {
      up = low = start;
      runUp = runLow = 0;
    }
  }
  return out;
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }
double Density(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2 * std::numbers::pi); }

struct TQuadrature {
  std::vector<double> Nodes, Weights;
};

// Gauss-Legendre nodes and weights on [a, b] (Newton on P_n from the Tricomi guesses).
TQuadrature GaussLegendre(int n, double a, double b) {
  TQuadrature q;
  q.Nodes.resize(static_cast<std::size_t>(n));
  q.Weights.resize(static_cast<std::size_t>(n));
  const double mid = (a + b) / 2, half = (b - a) / 2;
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double t = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double dp = 1;
    for (int iter = 0; iter < 100; ++iter) {
      double p0 = 1, p1 = t;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      const double p = n == 1 ? t : p1, pm = n == 1 ? 1 : p0;
      dp = n * (t * p - pm) / (t * t - 1);
      const double step = p / dp;
      t -= step;
      if (std::abs(step) <= 1e-16 * std::abs(t) || step == 0) break;
    }
    const double w = 2 / ((1 - t * t) * dp * dp);
    const auto lo = static_cast<std::size_t>(i), hi = static_cast<std::size_t>(n - 1 - i);
    q.Nodes[lo] = mid - half * t;
    q.Nodes[hi] = mid + half * t;
    q.Weights[lo] = q.Weights[hi] = half * w;
  }
  return q;
}

// Solves A x = b in place (A row-major m x m) by Gaussian elimination with partial pivoting;
// false when A is singular to working precision.
bool SolveDense(std::vector<double>& A, std::vector<double>& b, int m) {
  auto at = [&](int r, int c) -> double& {
    return A[static_cast<std::size_t>(r) * static_cast<std::size_t>(m) +
             static_cast<std::size_t>(c)];
  };
  for (int c = 0; c < m; ++c) {
    int pivot = c;
    for (int r = c + 1; r < m; ++r)
      if (std::abs(at(r, c)) > std::abs(at(pivot, c))) pivot = r;
    if (at(pivot, c) == 0) return false;
    if (pivot != c) {
      for (int k = 0; k < m; ++k) std::swap(at(c, k), at(pivot, k));
      std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(pivot)]);
    }
    const double inv = 1 / at(c, c);
    for (int r = c + 1; r < m; ++r) {
      const double f = at(r, c) * inv;
      if (f == 0) continue;
      for (int k = c + 1; k < m; ++k) at(r, k) -= f * at(c, k);
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  }
  for (int r = m - 1; r >= 0; --r) {
    double s = b[static_cast<std::size_t>(r)];
    for (int k = r + 1; k < m; ++k) s -= at(r, k) * b[static_cast<std::size_t>(k)];
    b[static_cast<std::size_t>(r)] = s / at(r, r);
  }
  return true;
}

// An ARL is at least 1; an ill-conditioned solve (a run length beyond double range) is
// reported as infinite rather than as a wrong number.
double CheckedArl(double arl) { return std::isfinite(arl) && arl >= 1 ? arl : Infinity; }

// Nodes enough for the kernel's width against the interval (checked against N doubled).
int NodesFor(double width, double kernelSd) {
  return std::clamp(static_cast<int>(std::ceil(3 * width / kernelSd)) + 24, 24, 320);
}

}  // namespace

// Crowder (1987): ARL(u) = 1 + (1/lambda) ∫_{-c}^{c} ARL(v) phi((v - (1 - lambda) u) / lambda - mu)
// dv, solved by Nyström's method with Gauss-Legendre nodes.
double EwmaArl(double lambda, double L, double mu) {
  if (!(lambda > 0 && lambda <= 1 && L > 0)) return std::numeric_limits<double>::quiet_NaN();
  const double c = L * std::sqrt(lambda / (2 - lambda));
  const int m = NodesFor(2 * c, lambda);
  const TQuadrature q = GaussLegendre(m, -c, c);
  const double keep = 1 - lambda;
  std::vector<double> A(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
  std::vector<double> g(static_cast<std::size_t>(m), 1.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      const auto ui = static_cast<std::size_t>(i), vj = static_cast<std::size_t>(j);
      const double k =
          q.Weights[vj] / lambda * Density((q.Nodes[vj] - keep * q.Nodes[ui]) / lambda - mu);
      A[ui * static_cast<std::size_t>(m) + vj] = (i == j ? 1.0 : 0.0) - k;
    }
  if (!SolveDense(A, g, m)) return Infinity;
  double arl = 1;
  for (std::size_t j = 0; j < q.Nodes.size(); ++j)
    arl += q.Weights[j] / lambda * Density(q.Nodes[j] / lambda - mu) * g[j];
  return CheckedArl(arl);
}

// Page's integral equation for the upper CUSUM (Brook and Evans 1972 is its Markov-chain
// form): ARL(u) = 1 + ARL(0) Phi(k - u - mu) + ∫_0^h ARL(v) phi(v - u + k - mu) dv,
// solved by Nyström's method with Gauss-Legendre nodes and ARL(0) as one more unknown.
double CusumUpperArl(double k, double h, double hs, double mu) {
  if (!(h > 0) || !std::isfinite(k) || !(hs >= 0 && hs <= h))
    return std::numeric_limits<double>::quiet_NaN();
  const int n = NodesFor(h, 1);
  const int m = n + 1;  // unknown 0: ARL(0); 1 .. n: ARL at the nodes
  const TQuadrature q = GaussLegendre(n, 0, h);
  std::vector<double> A(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
  std::vector<double> g(static_cast<std::size_t>(m), 1.0);
  auto row = [&](int r, double u) {
    const std::size_t base = static_cast<std::size_t>(r) * static_cast<std::size_t>(m);
    A[base] = (r == 0 ? 1.0 : 0.0) - Phi(k - u - mu);
    for (int j = 0; j < n; ++j) {
      const auto vj = static_cast<std::size_t>(j);
      A[base + vj + 1] =
          (r == j + 1 ? 1.0 : 0.0) - q.Weights[vj] * Density(q.Nodes[vj] - u + k - mu);
    }
  };
  row(0, 0);
  for (int j = 0; j < n; ++j) row(j + 1, q.Nodes[static_cast<std::size_t>(j)]);
  if (!SolveDense(A, g, m)) return Infinity;
  if (hs == 0) return CheckedArl(g[0]);
  double arl = 1 + g[0] * Phi(k - hs - mu);
  for (int j = 0; j < n; ++j) {
    const auto vj = static_cast<std::size_t>(j);
    arl += q.Weights[vj] * Density(q.Nodes[vj] - hs + k - mu) * g[vj + 1];
  }
  return CheckedArl(arl);
}

// Lucas and Crosier (1982): with both sums started at s,
// ARL = (ARL+(s) ARL-(0) + ARL+(0) ARL-(s) - ARL+(0) ARL-(0)) / (ARL+(0) + ARL-(0)),
// which is 1/ARL = 1/ARL+ + 1/ARL- without a head start.
double CusumTwoSidedArl(double k, double h, double hs, double mu) {
  const double up = CusumUpperArl(k, h, 0, mu), down = CusumUpperArl(k, h, 0, -mu);
  if (std::isnan(up) || std::isnan(down)) return std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(up) || !std::isfinite(down)) return CheckedArl(std::min(up, down));
  const double r = 1 / (1 / up + 1 / down);
  if (hs == 0) return CheckedArl(r);
  const double upS = CusumUpperArl(k, h, hs, mu), downS = CusumUpperArl(k, h, hs, -mu);
  return CheckedArl(r * (upS / up + downS / down - 1));
}

namespace {

// The x in [lo, hi] with arl(x) = target for an increasing arl: the upper end widened until
// it reaches the target, then the Illinois variant of regula falsi on log ARL.
template <class F>
double SolveForArl(F arl, double target, double lo, double hi, double widestHi) {
  if (!(target > 1) || !std::isfinite(target)) return std::numeric_limits<double>::quiet_NaN();
  auto f = [&](double x) {
    const double a = arl(x);
    return std::isfinite(a) ? std::log(a) - std::log(target) : Infinity;
  };
  double flo = f(lo), fhi = f(hi);
  for (int i = 0; i < 60 && flo > 0 && lo > 1e-6; ++i) {
    hi = lo;
    fhi = flo;
    lo /= 2;
    flo = f(lo);
  }
  for (int i = 0; i < 60 && fhi < 0 && hi < widestHi; ++i) {
    lo = hi;
    flo = fhi;
    hi = std::min(2 * hi, widestHi);
    fhi = f(hi);
  }
  if (!(flo <= 0 && fhi >= 0)) return std::numeric_limits<double>::quiet_NaN();
  int side = 0;
  for (int i = 0; i < 200; ++i) {
    double x = std::isfinite(fhi) ? (lo * fhi - hi * flo) / (fhi - flo) : (lo + hi) / 2;
    if (!(x > lo && x < hi)) x = (lo + hi) / 2;
    const double fx = f(x);
    if (fx == 0) return x;
    if (fx < 0) {
      lo = x;
      flo = fx;
      if (side == -1) fhi /= 2;
      side = -1;
    } else {
      hi = x;
      fhi = fx;
      if (side == 1) flo /= 2;
      side = 1;
    }
    if (hi - lo <= 1e-13 * hi) break;
  }
  return (lo + hi) / 2;
}

}  // namespace

double EwmaCriticalL(double lambda, double arl0) {
  if (!(lambda > 0 && lambda <= 1)) return std::numeric_limits<double>::quiet_NaN();
  return SolveForArl([&](double L) { return EwmaArl(lambda, L, 0); }, arl0, 1, 3, 12);
}

double CusumCriticalH(double k, double arl0, bool fastInitialResponse) {
  if (!std::isfinite(k)) return std::numeric_limits<double>::quiet_NaN();
  return SolveForArl(
      [&](double h) { return CusumTwoSidedArl(k, h, fastInitialResponse ? h / 2 : 0, 0); }, arl0, 1,
      4, 64);
}

}  // namespace sorvel
