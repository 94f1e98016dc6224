#include "quality/ewma_cusum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numerics/format.h"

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
                       double sigma, double lambda, double L, bool steadyState, double start) {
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
  double z = start;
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
  // A composite rule: Panels equal panels of width Step from From, PanelNodes nodes each.
  double From = 0, Step = 0;
  int Panels = 0;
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

// The composite rule's panels are one kernel standard deviation wide with this many nodes
// each: a 6-point rule integrates a normal density times a smooth run length over one
// standard deviation to about 1e-12.
constexpr std::size_t PanelNodes = 6;
// The kernel is cut this many standard deviations from its centre (the mass beyond is 1e-17).
constexpr double KernelReach = 8.5;
// The most nodes a quadrature may take; parameters that need more are refused.
constexpr int MostNodes = 20000;
// Exact EWMA limits: the most nodes summed over the steps before the limits settle.
constexpr double MostStepNodes = 1e6;
constexpr double MostL = 20, MostH = 1000;

// Panels of one kernel standard deviation across a width: the rule's size.
double PanelsFor(double width, double kernelSd) {
  return std::max(1.0, std::ceil(width / kernelSd));
}

// Composite Gauss-Legendre on [a, b] with panels no wider than kernelSd; empty when that
// needs more than MostNodes nodes.
TQuadrature Composite(double a, double b, double kernelSd) {
  static const TQuadrature base = GaussLegendre(static_cast<int>(PanelNodes), -1, 1);
  TQuadrature q;
  const double panels = PanelsFor(b - a, kernelSd);
  if (!(panels * static_cast<double>(PanelNodes) <= MostNodes)) return q;
  const int count = static_cast<int>(panels);
  const double step = (b - a) / count;
  q.From = a;
  q.Step = step;
  q.Panels = count;
  q.Nodes.reserve(static_cast<std::size_t>(count) * PanelNodes);
  q.Weights.reserve(q.Nodes.capacity());
  for (int p = 0; p < count; ++p) {
    const double mid = a + (p + 0.5) * step;
    for (std::size_t j = 0; j < base.Nodes.size(); ++j) {
      q.Nodes.push_back(mid + step / 2 * base.Nodes[j]);
      q.Weights.push_back(step / 2 * base.Weights[j]);
    }
  }
  return q;
}

// The normal density along a row of a composite rule: a product of factors that a
// multiplication carries from one node to the next (exp(-(a + d)^2 / 2) = exp(-a^2 / 2)
// exp(-a d) exp(-d^2 / 2)), so that a row takes a few exponentials rather than one a node.
struct TKernelFactors {
  double Sd = 1, Delta = 0, PanelStep = 1;  // Delta: a panel's width in sd
  double Beta[PanelNodes] = {}, Base[PanelNodes] = {}, Move[PanelNodes] = {};
};

TKernelFactors KernelFactors(const TQuadrature& q, double sd) {
  static const TQuadrature base = GaussLegendre(static_cast<int>(PanelNodes), -1, 1);
  TKernelFactors f;
  f.Sd = sd;
  f.Delta = q.Step / sd;
  f.PanelStep = std::exp(-f.Delta * f.Delta);
  const double half = q.Step / 2;
  for (std::size_t k = 0; k < PanelNodes; ++k) {
    f.Beta[k] = half * base.Nodes[k] / sd;
    f.Base[k] = base.Weights[k] * half / sd * Density(f.Beta[k]);
    f.Move[k] = std::exp(-f.Delta * f.Beta[k]);
  }
  return f;
}

// Calls add(j, K_j) for the nodes j of q's panels within KernelReach sd of centre, with
// K_j = w_j phi((v_j - centre) / sd) / sd, in the order of the nodes.
template <class F>
void ForKernelRow(const TQuadrature& q, const TKernelFactors& f, double centre, F add) {
  const double sd = f.Sd;
  const double first = std::floor((centre - KernelReach * sd - q.From) / q.Step);
  const double last = std::floor((centre + KernelReach * sd - q.From) / q.Step);
  if (!(last >= 0 && first < q.Panels)) return;
  const int p0 = first > 0 ? static_cast<int>(first) : 0;
  const int p1 = std::min(q.Panels - 1, static_cast<int>(last));
  const double alpha = (q.From + (p0 + 0.5) * q.Step - centre) / sd;
  double g = std::exp(-alpha * alpha / 2),
         step = std::exp(-alpha * f.Delta - f.Delta * f.Delta / 2);
  double h[PanelNodes];
  for (std::size_t k = 0; k < PanelNodes; ++k) h[k] = std::exp(-alpha * f.Beta[k]);
  for (int p = p0; p <= p1; ++p) {
    const auto j = static_cast<std::size_t>(p) * PanelNodes;
    for (std::size_t k = 0; k < PanelNodes; ++k) {
      add(j + k, g * h[k] * f.Base[k]);
      h[k] *= f.Move[k];
    }
    g *= step;
    step *= f.PanelStep;
  }
}

// The kernel K(i, j) = w_j phi((v_j - centre_i) / sd) / sd of an integral equation, row by
// row, kept where it is not negligible: row i holds columns First[i] .. First[i] + count - 1
// from Values[Offset[i]] on (Offset[i + 1] - Offset[i] of them).
struct TKernelRows {
  std::vector<int> First;
  std::vector<std::size_t> Offset{0};
  std::vector<double> Values;
  std::size_t Rows() const { return First.size(); }
  std::size_t Count(std::size_t i) const { return Offset[i + 1] - Offset[i]; }
};

TKernelRows KernelRows(std::span<const double> centres, const TQuadrature& q, double sd) {
  TKernelRows k;
  k.First.reserve(centres.size());
  k.Offset.reserve(centres.size() + 1);
  const TKernelFactors f = KernelFactors(q, sd);
  for (const double centre : centres) {
    int first = 0;
    bool any = false;
    ForKernelRow(q, f, centre, [&](std::size_t j, double v) {
      if (!any) first = static_cast<int>(j);
      any = true;
      k.Values.push_back(v);
    });
    k.First.push_back(first);
    k.Offset.push_back(k.Values.size());
  }
  return k;
}

// Solves (I - K) x = b in place for each right-hand side. K >= 0 with rows summing below 1
// makes I - K an M-matrix, so elimination without pivoting is stable and fills only the band
// that the kernel's rows span; a kernel wholly on one side of the diagonal (a strong drift)
// is a triangular system. False when a pivot vanishes or the band is too wide to hold.
bool SolveKernel(const TKernelRows& K, std::vector<std::vector<double>*> bs) {
  const std::size_t m = K.Rows();
  std::ptrdiff_t kl = 0, ku = 0;
  for (std::size_t i = 0; i < m; ++i)
    if (const std::size_t n = K.Count(i); n > 0) {
      const auto row = static_cast<std::ptrdiff_t>(i), first = std::ptrdiff_t{K.First[i]};
      kl = std::max(kl, row - first);
      ku = std::max(ku, first + static_cast<std::ptrdiff_t>(n) - 1 - row);
    }
  // One row of I - K applied to x, without its diagonal; the diagonal returned.
  auto sweep = [&](std::size_t i, const std::vector<double>& x, double& sum) {
    double diagonal = 1;
    const std::size_t first = static_cast<std::size_t>(K.First[i]);
    for (std::size_t t = 0; t < K.Count(i); ++t) {
      const std::size_t j = first + t;
      const double v = K.Values[K.Offset[i] + t];
      if (j == i)
        diagonal -= v;
      else
        sum += v * x[j];
    }
    return diagonal;
  };
  if (kl == 0 || ku == 0) {
    // Back substitution from the last row (upper triangular) or forward from the first.
    for (std::vector<double>* b : bs)
      for (std::size_t step = 0; step < m; ++step) {
        const std::size_t i = kl == 0 ? m - 1 - step : step;
        double sum = (*b)[i];
        const double diagonal = sweep(i, *b, sum);
        if (!(diagonal > 0)) return false;
        (*b)[i] = sum / diagonal;
      }
    return true;
  }
  const auto width = static_cast<std::size_t>(kl + ku + 1);
  if (width > 8'000'000 / std::max<std::size_t>(m, 1)) return false;
  const auto ukl = static_cast<std::size_t>(kl), uku = static_cast<std::size_t>(ku);
  // Row i, column j at A[i * width + j - i + kl].
  std::vector<double> A(m * width, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    A[i * width + ukl] = 1;
    const auto first = static_cast<std::size_t>(K.First[i]);
    for (std::size_t t = 0; t < K.Count(i); ++t)
      A[i * width + first + t - i + ukl] -= K.Values[K.Offset[i] + t];
  }
  for (std::size_t c = 0; c < m; ++c) {
    const double pivot = A[c * width + ukl];
    if (!(pivot > 0)) return false;
    for (std::size_t r = c + 1; r < std::min(m, c + ukl + 1); ++r) {
      const double f = A[r * width + c - r + ukl] / pivot;
      if (f == 0) continue;
      for (std::size_t j = c + 1; j < std::min(m, c + uku + 1); ++j)
        A[r * width + j - r + ukl] -= f * A[c * width + j - c + ukl];
      for (std::vector<double>* b : bs) (*b)[r] -= f * (*b)[c];
    }
  }
  for (std::vector<double>* b : bs)
    for (std::size_t i = m; i-- > 0;) {
      double s = (*b)[i];
      for (std::size_t j = i + 1; j < std::min(m, i + uku + 1); ++j)
        s -= A[i * width + j - i + ukl] * (*b)[j];
      (*b)[i] = s / A[i * width + ukl];
    }
  return true;
}

// sum_j w_j phi((v_j - centre) / sd) / sd g_j over the rule q: the integral of an equation's
// kernel against g, from a point off the nodes (Nystrom's interpolation).
double KernelIntegral(const TQuadrature& q, double centre, double sd,
                      const std::vector<double>& g) {
  double s = 0;
  ForKernelRow(q, KernelFactors(q, sd), centre, [&](std::size_t j, double k) { s += k * g[j]; });
  return s;
}

// An ARL is at least 1; a solve beyond double range is reported as infinite rather than as a
// wrong number.
double CheckedArl(double arl) { return std::isfinite(arl) && arl >= 1 ? arl : Infinity; }

// The EWMA with limits ±c for good: the run lengths from the nodes of q (Crowder's equation).
bool EwmaFixedAtNodes(double lambda, double c, double mu, TQuadrature& q, std::vector<double>& g) {
  q = Composite(-c, c, lambda);
  if (q.Nodes.empty()) return false;
  std::vector<double> centres(q.Nodes.size());
  for (std::size_t i = 0; i < centres.size(); ++i)
    centres[i] = (1 - lambda) * q.Nodes[i] + lambda * mu;
  g.assign(q.Nodes.size(), 1.0);
  return SolveKernel(KernelRows(centres, q, lambda), {&g});
}

// The EWMA's nodes for limits ±L sqrt(lambda / (2 - lambda)), and the steps before exact
// limits are those limits to 11 digits ((1 - lambda)^2n <= 1e-11).
double EwmaNodes(double lambda, double L) {
  return static_cast<double>(PanelNodes) *
         PanelsFor(2 * L * std::sqrt(lambda / (2 - lambda)), lambda);
}
double EwmaSettlingSteps(double lambda) {
  return lambda < 1 ? std::ceil(std::log(1e-11) / (2 * std::log1p(-lambda))) : 1;
}
bool EwmaWithinReach(double lambda, double L, bool exactLimits) {
  const double nodes = EwmaNodes(lambda, L);
  return nodes <= MostNodes && (!exactLimits || EwmaSettlingSteps(lambda) * nodes <= MostStepNodes);
}

}  // namespace

std::string EwmaArlRefusal(double lambda, double L, bool exactLimits) {
  if (L > MostL) return "Run length not computed for L above " + FormatGeneral(MostL);
  if (!(lambda > 0 && lambda <= 1) || EwmaWithinReach(lambda, L, exactLimits)) return {};
  // The least lambda within reach for this L (the work falls as lambda grows), rounded up to
  // two digits.
  double lo = lambda, hi = 1;
  for (int i = 0; i < 100; ++i) {
    const double mid = std::sqrt(lo * hi);
    (EwmaWithinReach(mid, L, exactLimits) ? hi : lo) = mid;
  }
  const double unit = std::pow(10.0, std::floor(std::log10(hi)) - 1);
  return "Run length not computed for \xCE\xBB below " + FormatGeneral(std::ceil(hi / unit) * unit);
}

std::string CusumArlRefusal(double h) {
  if (h > MostH) return "Run length not computed for h above " + FormatGeneral(MostH);
  return {};
}

// Crowder (1987): ARL(u) = 1 + (1/lambda) ∫_{-c}^{c} ARL(v) phi((v - (1 - lambda) u) / lambda - mu)
// dv, solved by Nyström's method on a composite Gauss-Legendre rule whose panels are as wide as
// the kernel, so that the kernel never falls between nodes. Exact limits c_n = c sqrt(1 -
// (1 - lambda)^2n) change with the step n: the run lengths go back from the step where c_n is
// c to 11 digits (the equation above) one step at a time to the start.
double EwmaArl(double lambda, double L, double mu, double hs, bool exactLimits) {
  if (!(lambda > 0 && lambda <= 1 && L > 0 && std::isfinite(mu) && std::isfinite(hs)) ||
      !EwmaArlRefusal(lambda, L, exactLimits).empty())
    return std::numeric_limits<double>::quiet_NaN();
  // The same run lengths mirrored: a drift up keeps the kernel above the diagonal.
  if (mu < 0) {
    mu = -mu;
    hs = -hs;
  }
  const double scale = std::sqrt(lambda / (2 - lambda)), c = L * scale, z0 = hs * scale;
  TQuadrature q;
  std::vector<double> g;
  if (!EwmaFixedAtNodes(lambda, c, mu, q, g)) return Infinity;
  if (exactLimits && lambda < 1) {
    const double keep2 = (1 - lambda) * (1 - lambda);
    std::vector<double> next;
    for (auto n = static_cast<long>(EwmaSettlingSteps(lambda)) - 1; n >= 1; --n) {
      const double cn = c * std::sqrt(1 - std::pow(keep2, static_cast<double>(n)));
      TQuadrature here = Composite(-cn, cn, lambda);
      const TKernelFactors f = KernelFactors(q, lambda);
      next.resize(here.Nodes.size());
      for (std::size_t i = 0; i < next.size(); ++i) {
        double sum = 1;
        ForKernelRow(q, f, (1 - lambda) * here.Nodes[i] + lambda * mu,
                     [&](std::size_t j, double k) { sum += k * g[j]; });
        next[i] = sum;
      }
      g.swap(next);
      q = std::move(here);
    }
  }
  return CheckedArl(1 + KernelIntegral(q, (1 - lambda) * z0 + lambda * mu, lambda, g));
}

namespace {

// The upper CUSUM's run lengths from 0 and from hs, by Page's integral equation (Brook and
// Evans 1972 is its Markov-chain form) ARL(u) = 1 + ARL(0) Phi(k - u - mu) + ∫_0^h ARL(v)
// phi(v - u + k - mu) dv on a composite Gauss-Legendre rule as wide as the kernel. With
// ARL = a + ARL(0) (1 - d), where a = 1 + K a and d = P(exceed h) + K d is the chance of a
// signal before the sum returns to 0, ARL(0) = a(0) / d(0): sums of positive terms, exact to
// the last digits even where ARL(0) is beyond double range (1 / ARL(0) is then 0).
struct TUpperCusum {
  double InverseArl0 = 0;  // 1 / ARL(0)
  double ArlHs = 0;        // ARL(hs)
  double RatioHs = 1;      // ARL(hs) / ARL(0)
  bool Valid = false;
};

TUpperCusum UpperCusum(double k, double h, double hs, double mu) {
  TUpperCusum r;
  const TQuadrature q = Composite(0, h, 1);
  if (q.Nodes.empty()) return r;
  const std::size_t m = q.Nodes.size();
  const double drift = mu - k;
  std::vector<double> centres(m), a(m, 1.0), d(m);
  for (std::size_t i = 0; i < m; ++i) {
    centres[i] = q.Nodes[i] + drift;
    d[i] = Phi(drift + q.Nodes[i] - h);  // P(u + x - k > h)
  }
  if (!SolveKernel(KernelRows(centres, q, 1), {&a, &d})) return r;
  auto at = [&](double u, double& au, double& du) {
    au = 1 + KernelIntegral(q, u + drift, 1, a);
    du = Phi(drift + u - h) + KernelIntegral(q, u + drift, 1, d);
  };
  double a0 = 0, d0 = 0, as = 0, ds = 0;
  at(0, a0, d0);
  at(hs, as, ds);
  if (!(a0 >= 1 && d0 >= 0 && std::isfinite(as) && std::isfinite(ds))) return r;
  r.InverseArl0 = d0 / a0;
  r.RatioHs = as * r.InverseArl0 + (1 - ds);
  r.ArlHs = r.InverseArl0 > 0 ? r.RatioHs / r.InverseArl0 : Infinity;
  r.Valid = true;
  return r;
}

}  // namespace

double CusumUpperArl(double k, double h, double hs, double mu) {
  if (!(h > 0) || !std::isfinite(k) || !std::isfinite(mu) || !(hs >= 0 && hs <= h) ||
      !CusumArlRefusal(h).empty())
    return std::numeric_limits<double>::quiet_NaN();
  const TUpperCusum up = UpperCusum(k, h, hs, mu);
  return up.Valid ? CheckedArl(up.ArlHs) : Infinity;
}

// Lucas and Crosier (1982): with both sums started at s,
// ARL = (ARL+(s) ARL-(0) + ARL+(0) ARL-(s) - ARL+(0) ARL-(0)) / (ARL+(0) + ARL-(0)),
// written as (R+ + R- - 1) / (1/ARL+(0) + 1/ARL-(0)) with R = ARL(s) / ARL(0), which holds
// where one side's run length is beyond reach (its 1/ARL is 0 and R the chance that its sum
// falls back to 0 first): there it is the other side's run length with the head start.
// Without a head start it is 1/ARL = 1/ARL+ + 1/ARL-.
double CusumTwoSidedArl(double k, double h, double hs, double mu) {
  if (!(h > 0) || !std::isfinite(k) || !std::isfinite(mu) || !(hs >= 0 && hs <= h) ||
      !CusumArlRefusal(h).empty())
    return std::numeric_limits<double>::quiet_NaN();
  const TUpperCusum up = UpperCusum(k, h, hs, mu), down = UpperCusum(k, h, hs, -mu);
  if (!up.Valid || !down.Valid) return Infinity;
  const double inverse = up.InverseArl0 + down.InverseArl0;
  if (!(inverse > 0)) return Infinity;
  return CheckedArl((up.RatioHs + down.RatioHs - 1) / inverse);
}

namespace {

// The x in [lo, hi] with arl(x) = target for an increasing arl: the upper end widened until
// it reaches the target, then the Illinois variant of regula falsi on log ARL.
template <class F>
double SolveForArl(F arl, double target, double lo, double hi, double widestHi) {
  if (!(target > 1) || !std::isfinite(target)) return std::numeric_limits<double>::quiet_NaN();
  bool refused = false;  // a value the run length is not computed for
  auto f = [&](double x) {
    const double a = arl(x);
    refused = refused || std::isnan(a);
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
  if (!(flo <= 0 && fhi >= 0) || refused) return std::numeric_limits<double>::quiet_NaN();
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
  return refused ? std::numeric_limits<double>::quiet_NaN() : (lo + hi) / 2;
}

}  // namespace

double EwmaCriticalL(double lambda, double arl0, double hs, bool exactLimits) {
  if (!(lambda > 0 && lambda <= 1)) return std::numeric_limits<double>::quiet_NaN();
  return SolveForArl([&](double L) { return EwmaArl(lambda, L, 0, hs, exactLimits); }, arl0,
                     std::max(1.0, 1.01 * std::abs(hs)), 3, 12);
}

double CusumCriticalH(double k, double arl0, bool fastInitialResponse) {
  if (!std::isfinite(k)) return std::numeric_limits<double>::quiet_NaN();
  return SolveForArl(
      [&](double h) { return CusumTwoSidedArl(k, h, fastInitialResponse ? h / 2 : 0, 0); }, arl0, 1,
      4, 64);
}

}  // namespace sorvel
