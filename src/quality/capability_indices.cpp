#include "quality/capability_indices.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/distributions.h"
#include "numerics/format.h"

namespace sorvel {

namespace {

// (a − b)/(k·s) for k >= 1 without overflowing the difference or the product: values near
// the largest double keep a finite index wherever the index itself is finite.
double Ratio(double a, double b, double k, double s) {
  const double diff = a - b;
  if (std::isfinite(diff) && std::isfinite(k * s)) return diff / (k * s);
  return (std::isfinite(diff) ? diff / k : a / k - b / k) / s;
}

// An index whose true value lies past the doubles (a spread far below the limits'
// distance) is the largest double of its sign: a number still, and still the largest.
double Saturated(double x) {
  if (std::isinf(x)) return std::copysign(std::numeric_limits<double>::max(), x);
  return x;
}

// The index of a spread k·s: both limits share it, a lone limit takes its half from the
// mean.
double SpreadIndex(const TSpecLimits& spec, double mean, double k, double s) {
  if (spec.TwoSided) return Saturated(Ratio(spec.USL, spec.LSL, k, s));
  if (spec.HasUSL) return Saturated(2 * Ratio(spec.USL, mean, k, s));
  if (spec.HasLSL) return Saturated(2 * Ratio(mean, spec.LSL, k, s));
  return 0;
}

bool UsableLevel(double conf) { return conf > 0 && conf < 1; }

}  // namespace

double CpIndex(const TSpecLimits& spec, double mean, double sigma, double sigmas) {
  if (!(sigma > 0) || !spec.HasLimit) return 0;
  return SpreadIndex(spec, mean, 2 * sigmas, sigma);
}

double CpIndexOfTolerance(const TSpecLimits& spec, double mean, double tolerance) {
  if (!(tolerance > 0) || !spec.HasLimit) return 0;
  return SpreadIndex(spec, mean, 1, tolerance);
}

double CpkIndex(const TSpecLimits& spec, double mean, double sigma, double sigmas) {
  if (!(sigma > 0) || !spec.HasLimit) return 0;
  double k = std::numeric_limits<double>::infinity();
  if (spec.HasUSL) k = std::min(k, Ratio(spec.USL, mean, sigmas, sigma));
  if (spec.HasLSL) k = std::min(k, Ratio(mean, spec.LSL, sigmas, sigma));
  return Saturated(k);
}

double CpkIndexFromTails(const TSpecLimits& spec, double pAbove, double pBelow, double sigmas) {
  if (!spec.HasLimit) return 0;
  double p = 0;
  if (spec.HasUSL) p = std::max(p, pAbove);
  if (spec.HasLSL) p = std::max(p, pBelow);
  // No fallout has no finite equivalent; pinning the area to a small value would invent
  // a number that depends only on the pin.
  if (!(p > 0)) return std::numeric_limits<double>::infinity();
  if (p >= 1) return -std::numeric_limits<double>::infinity();
  return NormalQuantileExact(p, TTails::Upper) / sigmas;
}

double CpmIndex(const TSpecLimits& spec, double mean, double sigma, int n, double sigmas) {
  if (!spec.HasTarget || !spec.HasLimit || !(sigma > 0) || n == 0 || n == 1) return 0;
  // Halves keep the offset and τ finite wherever the index is not negligible.
  double halfOff = mean / 2 - spec.Target / 2;
  if (n >= 2) halfOff *= std::sqrt(n / (n - 1.0));
  const double halfTau = std::hypot(sigma / 2, halfOff);
  return SpreadIndex(spec, mean, 4 * sigmas, halfTau);
}

std::string IndexText(double index, int decimals) {
  if (std::isinf(index)) return index > 0 ? "INF" : "-INF";
  return FormatReal(index, decimals);
}

TIndexInterval CpInterval(double cp, int n, double conf) {
  TIndexInterval ci;
  if (n < 2 || !UsableLevel(conf) || !std::isfinite(cp)) return ci;
  const double alpha = 1 - conf, df = n - 1.0;
  ci.Low = cp * std::sqrt(ChiSqQuantile(alpha / 2, df, TTails::Lower) / df);
  ci.High = cp * std::sqrt(ChiSqQuantile(alpha / 2, df, TTails::Upper) / df);
  ci.Valid = std::isfinite(ci.Low) && std::isfinite(ci.High);
  return ci;
}

TIndexInterval CpkInterval(double cpk, int n, double conf) {
  TIndexInterval ci;
  if (n < 2 || !UsableLevel(conf) || !std::isfinite(cpk)) return ci;
  const double z = NormalQuantileExact((1 - conf) / 2, TTails::Upper);
  // hypot keeps the square of a large index from overflowing.
  const double half = z * std::hypot(1 / std::sqrt(9.0 * n), cpk / std::sqrt(2.0 * n - 2));
  ci.Low = cpk - half;
  ci.High = cpk + half;
  ci.Valid = std::isfinite(ci.Low) && std::isfinite(ci.High);
  return ci;
}

TIndexInterval CpmInterval(double cpm, int n, double mean, double target, double s, double conf) {
  TIndexInterval ci;
  if (n < 2 || !(s > 0) || !UsableLevel(conf) || !std::isfinite(cpm)) return ci;
  const double delta = Ratio(mean, target, 1, s);
  const double d2 = delta * delta;
  // n(1 + δ²)²/(1 + 2δ²) written as n(1 + δ²)·((1 + δ²)/(1 + 2δ²)) so it overflows only
  // where ν itself does.
  const double nu = n * (1 + d2) * ((1 + d2) / (1 + 2 * d2));
  if (!std::isfinite(nu)) {
    // Every degree of freedom there is: the ratio χ²(ν)/ν is 1.
    ci.Low = ci.High = cpm;
  } else {
    const double alpha = 1 - conf;
    ci.Low = cpm * std::sqrt(ChiSqQuantile(alpha / 2, nu, TTails::Lower) / nu);
    ci.High = cpm * std::sqrt(ChiSqQuantile(alpha / 2, nu, TTails::Upper) / nu);
  }
  ci.Valid = std::isfinite(ci.Low) && std::isfinite(ci.High);
  return ci;
}

}  // namespace sorvel
