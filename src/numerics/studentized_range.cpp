#include "numerics/studentized_range.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "numerics/distributions.h"

namespace sorvel {

namespace {

constexpr int Nodes = 20;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Beyond this width the normal range's upper tail is below 1e-40 for g <= 1e4: nothing a
// studentized tail of interest can miss.
constexpr double WidestRange = 20;

struct TGaussLegendre {
  std::array<double, Nodes> X{}, W{};  // nodes and weights on [-1, 1]
};

// Gauss-Legendre nodes by Newton's method on the three-term recurrence (Golub & Welsch's
// classic alternative, as in Numerical Recipes' gauleg).
const TGaussLegendre& Legendre() {
  static const TGaussLegendre rule = [] {
    TGaussLegendre r;
    const int m = (Nodes + 1) / 2;
    for (int i = 0; i < m; ++i) {
      double x = std::cos(M_PI * (i + 0.75) / (Nodes + 0.5));
      double pp = 1;
      for (int it = 0; it < 100; ++it) {
        double p1 = 1, p2 = 0;
        for (int j = 1; j <= Nodes; ++j) {
          const double p3 = p2;
          p2 = p1;
          p1 = ((2.0 * j - 1) * x * p2 - (j - 1.0) * p3) / j;
        }
        pp = Nodes * (x * p1 - p2) / (x * x - 1);
        const double x1 = x;
        x = x1 - p1 / pp;
        if (std::fabs(x - x1) <= 1e-15) break;
      }
      const double w = 2 / ((1 - x * x) * pp * pp);
      r.X[static_cast<std::size_t>(i)] = -x;
      r.X[static_cast<std::size_t>(Nodes - 1 - i)] = x;
      r.W[static_cast<std::size_t>(i)] = r.W[static_cast<std::size_t>(Nodes - 1 - i)] = w;
    }
    return r;
  }();
  return rule;
}

double LowerNormal(double z) { return 0.5 * std::erfc(-z / M_SQRT2); }

// Sum of f over [a, b] cut into `panels` equal panels of the 20-point rule.
template <typename F>
double Integrate(F f, double a, double b, int panels) {
  const TGaussLegendre& rule = Legendre();
  const double h = (b - a) / panels;
  double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double mid = a + (p + 0.5) * h;
    double part = 0;
    for (int i = 0; i < Nodes; ++i)
      part += rule.W[static_cast<std::size_t>(i)] *
              f(mid + 0.5 * h * rule.X[static_cast<std::size_t>(i)]);
    sum += part * 0.5 * h;
  }
  return sum;
}

// The normal range's integral runs over z on one fixed grid of panels of width 2 from -10
// to 10 + WidestRange, so Phi(z), log Phi(z) and phi(z) times the weights are computed once
// for every call. A call takes the panels from 7 below w / 2 to 9 above it, where all the
// mass lies: the integrand peaks near w / 2 (sd 0.7) for a wide range and at the largest
// of g normals (below 7 for g up to 2^31) for a narrow one.
constexpr double GridLow = -10;
constexpr double PanelWidth = 2;
constexpr int GridPanels = static_cast<int>((10 + WidestRange - GridLow) / PanelWidth);
constexpr int GridNodes = GridPanels * Nodes;

struct TRangeGrid {
  std::array<double, GridNodes> Z{}, WeightPhi{}, Phi{}, LogPhi{};
};

const TRangeGrid& RangeGrid() {
  static const TRangeGrid grid = [] {
    TRangeGrid r;
    const TGaussLegendre& rule = Legendre();
    for (int p = 0; p < GridPanels; ++p)
      for (int i = 0; i < Nodes; ++i) {
        const auto k = static_cast<std::size_t>(p * Nodes + i);
        const double z = GridLow + (p + 0.5) * PanelWidth +
                         0.5 * PanelWidth * rule.X[static_cast<std::size_t>(i)];
        r.Z[k] = z;
        r.WeightPhi[k] = rule.W[static_cast<std::size_t>(i)] * 0.5 * PanelWidth *
                         std::exp(-0.5 * z * z) / std::sqrt(2 * M_PI);
        r.Phi[k] = LowerNormal(z);
        r.LogPhi[k] = std::log(r.Phi[k]);
      }
    return r;
  }();
  return grid;
}

// Phi(z)^(g - 1) at the grid's nodes, for the g of one tail.
struct TRangePowers {
  std::array<double, GridNodes> Value{};
  explicit TRangePowers(double m) {
    const TRangeGrid& grid = RangeGrid();
    for (std::size_t k = 0; k < Value.size(); ++k) Value[k] = std::exp(m * grid.LogPhi[k]);
  }
};

// P(R > w) = g * integral of phi(z) [Phi(z)^m - (Phi(z) - Phi(z - w))^m] dz, m = g - 1
// (Hartley 1942); the bracket is Phi(z)^m (1 - (1 - x)^m) with x = Phi(z - w) / Phi(z),
// formed without cancellation, so the far tail keeps its relative accuracy.
double RangeUpperOnGrid(double w, double g, const TRangePowers& powers) {
  const TRangeGrid& grid = RangeGrid();
  const double m = g - 1;
  const int first =
      std::clamp(static_cast<int>(std::floor((w / 2 - 7 - GridLow) / PanelWidth)), 0, GridPanels);
  const int last = std::clamp(static_cast<int>(std::ceil((w / 2 + 9 - GridLow) / PanelWidth)),
                              first, GridPanels);
  double sum = 0;
  for (auto k = static_cast<std::size_t>(first * Nodes); k < static_cast<std::size_t>(last * Nodes);
       ++k) {
    const double d = LowerNormal(grid.Z[k] - w);
    if (d <= 0) continue;
    const double x = d / grid.Phi[k];
    const double mx = m * x;
    // 1 - (1 - x)^m; its series to the third power where the next term is below 1e-17.
    const double bracket = mx < 1e-5 ? mx * (1 - 0.5 * (m - 1) * x * (1 - (m - 2) * x / 3))
                                     : -std::expm1(m * std::log1p(-x));
    sum += grid.WeightPhi[k] * powers.Value[k] * bracket;
  }
  return std::fmin(1.0, g * sum);
}

// Lund & Lund's start for the studentized range's upper alpha point (AS 190.2, qtrng0):
// the normal deviate of alpha / 2 (Odeh & Evans, AS 70) bent by log(g - 1) and df; within
// a few per cent except at very small df, where the search below corrects it.
double RangeQuantileStart(double alpha, double g, double df) {
  const double ps = 0.5 * alpha;
  const double yi = std::sqrt(std::log(1 / (ps * ps)));
  double t =
      yi + ((((yi * -0.453642210148e-04 - 0.0204231210245) * yi - 0.342242088547) * yi - 1.0) * yi -
            0.322232431088) /
               ((((yi * 0.38560700634e-02 + 0.103537752850) * yi + 0.531103462366) * yi +
                 0.588581570495) *
                    yi +
                0.993484626060e-01);
  const bool small = df < 120;
  if (small) t += (t * t * t + t) / df / 4;
  double q = 0.8832 - 0.2368 * t;
  if (small) q += -1.214 / df + 1.208 * t / df;
  return t * (q * std::log(g - 1) + 1.4142);
}

}  // namespace

double NormalRangeUpper(double w, double g) {
  if (std::isnan(w) || std::isnan(g) || g < 2) return NaN;
  if (w <= 0) return 1;
  if (w > WidestRange * 2) return 0;
  return RangeUpperOnGrid(w, g, TRangePowers(g - 1));
}

// P(Q > q) = integral over s of f(s) P(R > q s), f the density of sqrt(chi-square(df)/df)
// (Copenhaver & Holland 1988, by plain composite Gauss-Legendre quadrature).
double StudentizedRangeUpper(double q, double g, double df) {
  if (std::isnan(q) || std::isnan(g) || std::isnan(df) || g < 2 || df <= 0) return NaN;
  if (q <= 0) return 1;
  // Beyond 1e9 df the chi variable differs from 1 by less than the quadrature's error.
  if (df > 1e9) return NormalRangeUpper(q, g);
  // s outside the chi variable's 1e-24 quantiles adds less than 1e-24.
  constexpr double cut = 1e-24;
  const double sLo = std::sqrt(ChiSqQuantile(cut, df, TTails::Lower) / df);
  double sHi = std::sqrt(ChiSqQuantile(cut, df, TTails::Upper) / df);
  sHi = std::fmin(sHi, 2 * WidestRange / q);
  if (!(sHi > sLo)) return 0;
  const double half = df / 2;
  // For large df the density is written about s = 1 with Stirling's series for lgamma, so
  // its large terms cancel exactly instead of in rounding.
  const bool large = df > 50;
  const double h2 = half * half;
  const double stirling =
      (1.0 / 12 - (1.0 / 360 - (1.0 / 1260) / h2) / h2) / half;  // lgamma(h) remainder
  const double logNorm = large ? std::log(2.0) + 0.5 * std::log(half / (2 * M_PI)) - stirling
                               : std::log(2.0) + half * std::log(half) - std::lgamma(half);
  const TRangePowers powers(g - 1);
  auto integrand = [&](double s) {
    if (s <= 0) return 0.0;
    double logF;
    if (large) {
      const double u = s - 1;
      logF = logNorm - std::log(s) + half * (2 * std::log1p(u) - u * (2 + u));
    } else {
      logF = logNorm + (df - 1) * std::log(s) - half * s * s;
    }
    const double w = q * s;
    if (w > 2 * WidestRange) return 0.0;
    return std::exp(logF) * RangeUpperOnGrid(w, g, powers);
  };
  // Eight panels of the 20-point rule keep tails within about 4e-10 of twelve.
  return std::fmin(1.0, Integrate(integrand, sLo, sHi, 8));
}

// The secant method on log P(Q > q) - log alpha, which is nearly linear in log q, from
// Lund & Lund's start; once a sign change brackets the root, a step leaving the bracket
// bisects it instead.
double StudentizedRangeQuantile(double alpha, double g, double df) {
  if (!(alpha > 0 && alpha < 1) || std::isnan(g) || g < 2 || std::isnan(df) || df <= 0) return NaN;
  const double target = std::log(alpha);
  auto f = [&](double logQ) {
    const double p = StudentizedRangeUpper(std::exp(logQ), g, df);
    return (p > 0 ? std::log(p) : -1e300) - target;
  };
  // Above 120 df AS 190 takes df as infinite: cheap, and within about 1.5 % of the point;
  // below, its search costs as much as two tails, and Lund & Lund's start does.
  const double start = df > 120 ? RangeQuantile(alpha, df, g) : RangeQuantileStart(alpha, g, df);
  // The two-sided t point of two means is a lower bound for g >= 2.
  const double floor = M_SQRT2 * TQuantile(alpha, df, TTails::Two);
  double x0 = std::log(std::isfinite(start) && start > floor ? start : floor);
  double f0 = f(x0);
  if (std::fabs(f0) < 1e-13) return std::exp(x0);
  // A tail above alpha means q lies further out.
  double x1 = x0 + (f0 > 0 ? 0.01 : -0.01), f1 = f(x1);
  double lo = -INFINITY, hi = INFINITY;  // the bracket: f(lo) > 0 > f(hi)
  auto note = [&](double x, double fx) {
    if (fx > 0)
      lo = std::fmax(lo, x);
    else
      hi = std::fmin(hi, x);
  };
  note(x0, f0);
  note(x1, f1);
  for (int i = 0; i < 200 && std::fabs(f1) >= 1e-13; ++i) {
    double x2 = f1 != f0 ? x1 - f1 * (x1 - x0) / (f1 - f0) : x1 + (f1 > 0 ? 1 : -1);
    if (!std::isfinite(x2)) break;
    // A step this small leaves an error far smaller still: the secant converges faster than
    // linearly.
    if (std::fabs(x2 - x1) < 1e-11) return std::exp(x2);
    // Without a bracket a step goes at most 1 in log q; with one it stays inside.
    x2 = std::clamp(x2, x1 - 1, x1 + 1);
    if (std::isfinite(lo) && std::isfinite(hi) && !(x2 > lo && x2 < hi)) x2 = (lo + hi) / 2;
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = f(x1);
    note(x1, f1);
    if (std::isfinite(lo) && std::isfinite(hi) && hi - lo < 1e-13) break;
  }
  return std::exp(x1);
}

}  // namespace sorvel
