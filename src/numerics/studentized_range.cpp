#include "numerics/studentized_range.h"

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

}  // namespace

// P(R > w) = g * integral of phi(z) [Phi(z)^(g-1) - (Phi(z) - Phi(z - w))^(g-1)] dz
// (Hartley 1942); the bracket is formed as a difference of powers without cancellation,
// so the far tail keeps its relative accuracy.
double NormalRangeUpper(double w, double g) {
  if (std::isnan(w) || std::isnan(g) || g < 2) return NaN;
  if (w <= 0) return 1;
  if (w > WidestRange * 2) return 0;
  const double m = g - 1;
  auto integrand = [&](double z) {
    const double a = LowerNormal(z);
    if (a <= 0) return 0.0;
    const double d = LowerNormal(z - w);
    const double bracket = std::exp(m * std::log(a)) * -std::expm1(m * std::log1p(-d / a));
    return std::exp(-0.5 * z * z) / std::sqrt(2 * M_PI) * bracket;
  };
  // The mass lies near the largest of g normals (below 4 for g up to 1e4) and, for a wide
  // range, near w / 2; panels of width 2 resolve both to about 1e-12.
  const double lo = -10, hi = 10 + w / 2;
  const int panels = static_cast<int>(std::ceil((hi - lo) / 2));
  return std::fmin(1.0, g * Integrate(integrand, lo, hi, panels));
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
  auto integrand = [&](double s) {
    if (s <= 0) return 0.0;
    double logF;
    if (large) {
      const double u = s - 1;
      logF = logNorm - std::log(s) + half * (2 * std::log1p(u) - u * (2 + u));
    } else {
      logF = logNorm + (df - 1) * std::log(s) - half * s * s;
    }
    return std::exp(logF) * NormalRangeUpper(q * s, g);
  };
  return std::fmin(1.0, Integrate(integrand, sLo, sHi, 12));
}

// Illinois false position on log P(Q > q) - log alpha, which is nearly linear in log q.
double StudentizedRangeQuantile(double alpha, double g, double df) {
  if (!(alpha > 0 && alpha < 1) || std::isnan(g) || g < 2 || std::isnan(df) || df <= 0) return NaN;
  const double target = std::log(alpha);
  auto f = [&](double logQ) {
    const double p = StudentizedRangeUpper(std::exp(logQ), g, df);
    return (p > 0 ? std::log(p) : -1e300) - target;
  };
  // Start from the two-sided t point of two means scaled up: a lower bound for g >= 2.
  double a = std::log(M_SQRT2 * TQuantile(alpha, df, TTails::Two) * 0.9);
  double fa = f(a);
  for (int i = 0; i < 60 && fa < 0; ++i) fa = f(a -= 0.5);
  double b = a + 0.5, fb = f(b);
  for (int i = 0; i < 200 && fb > 0; ++i) {
    a = b;
    fa = fb;
    fb = f(b += 0.5);
  }
  int side = 0;
  double c = b;
  for (int i = 0; i < 100; ++i) {
    c = (a * fb - b * fa) / (fb - fa);
    const double fc = f(c);
    if (fc == 0 || std::fabs(b - a) < 1e-13) break;
    if ((fc > 0) == (fa > 0)) {
      a = c;
      fa = fc;
      if (side == -1) fb /= 2;
      side = -1;
    } else {
      b = c;
      fb = fc;
      if (side == 1) fa /= 2;
      side = 1;
    }
    if (std::fabs(b - a) < 1e-12 * std::fmax(1.0, std::fabs(c))) break;
  }
  return std::exp(c);
}

}  // namespace sorvel
