// The Johnson system of distributions: z = γ + δ·g((x − ξ)/λ) is standard normal, with g
// = arcsinh (Su, unbounded), ln(y/(1 − y)) (Sb, bounded on [ξ, ξ + λ]) or ln (SL,
// lognormal, x > ξ). Fitted by percentiles (Slifker and Shapiro 1980) and by moments
// (Hill, Hill and Holder 1976, algorithm AS 99); `JohnsonO` keeps the better of the two.
#pragma once
#include <cstddef>
#include <span>

namespace sorvel {

// 1 "Su", 2 "Sb", 3 "SL", 4 "ND" (normal), 5 "T" (two points); 0 before a fit.
enum class TJohnsonType : int { None = 0, Su = 1, Sb = 2, SL = 3, Normal = 4, TwoPoint = 5 };
const char* JohnsonTypeName(TJohnsonType type);

// The percentile method's quantities at the tail proportion it settled on.
struct TJohnsonPercentiles {
  double Tail = 0, Z = 0;
  double XM3z = 0, XMz = 0, Xz = 0, X3z = 0;  // X(-3z), X(-z), X(z), X(3z)
  double M = 0, N = 0, P = 0;
};

struct TJohnsonFit {
  TJohnsonType Type = TJohnsonType::None;
  double Delta = 0, Gamma = 0, Lambda = 0, Xi = 0;
  // m·n/p² of the percentile method; -1 marks the moment fit.
  double Criteria = 0;
  // Normal type: the mean and standard deviation (z = (x - Mean)/StdDev). Two-point type:
  // the points are Xi and Lambda and Delta is the weight of the upper one. SL: Lambda is
  // +1, or -1 for the mirrored curve the moment fit gives to a negative skewness.
  double Mean = 0, StdDev = 0;
  TJohnsonPercentiles Percentiles;
  double R2 = 0;  // fit measure of this candidate
  bool Failed = true;
};

// F, 1 - F, Q and f of a fitted curve; F is 0 below the support and 1 above it.
double JohnsonCDF(const TJohnsonFit& fit, double x);
double JohnsonUpper(const TJohnsonFit& fit, double x);
double JohnsonQuantile(const TJohnsonFit& fit, double p);
// Q from both sides, p + q = 1: the smaller one is used, so that a tiny q keeps its digits.
double JohnsonQuantile(const TJohnsonFit& fit, double p, double q);
double JohnsonDensity(const TJohnsonFit& fit, double x);

// Percentile fit to a sorted sample with its mean and standard deviation.
TJohnsonFit JohnsonPercentileFit(std::span<const double> sorted, double mean, double sd);
// Moment fit (AS 99) from the mean, sd, skewness and excess kurtosis (needs n >= 4).
TJohnsonFit JohnsonMomentFit(double mean, double sd, double skewness, double kurtosis);
// Both fits, each with its R² on the sorted sample; the moment fit wins when it succeeded
// and the percentile fit failed or has the lower R². Failed when both fail.
TJohnsonFit JohnsonO(std::span<const double> sorted, double mean, double sd, double skewness,
                     double kurtosis);

// R² of the straight line through (F(x_(i)), (i - 0.3)/(n + 0.4)) for any F; 0 for n < 3
// or when F does not vary.
// One pass: Σ c_i = 0 for the centred ranks c_i, so Sxy needs no mean of F, and F is
// shifted by its middle value before its sum of squares.
template <class F>
double PlottingPositionR2(std::span<const double> sorted, F cdf) {
  const std::size_t n = sorted.size();
  if (n < 3) return 0;
  const double mid = (static_cast<double>(n) + 1) / 2, shift = cdf(sorted[n / 2]);
  double sd = 0, sdd = 0, sfc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = cdf(sorted[i]) - shift;
    sd += d;
    sdd += d * d;
    sfc += d * (static_cast<double>(i + 1) - mid);
  }
  const double nn = static_cast<double>(n);
  const double sxx = sdd - sd * sd / nn, scc = nn * (nn * nn - 1) / 12;
  if (!(sxx > 0)) return 0;
  const double r2 = sfc * sfc / (sxx * scc);
  return r2 > 1 ? 1 : r2;
}

}  // namespace sorvel
