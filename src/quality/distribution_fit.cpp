/*
 * Fits one of the listed distribution models to a sample and answers questions about the fitted
 * model: lower and upper tail probabilities, quantiles, density, process limits and an R² of fit.
 * FitDistribution and FitDistributionSorted fill a TDistFit with the sample's statistics through
 * WithStats, then FitSorted chooses a path. It either applies fixed parameters, fails on an
 * unusable sample, fits a Johnson curve, or estimates parameters with Estimate. It then sets
 * ProcessLimits, the fit measure and the Weibull mode. Every later query reads only the TDistFit;
 * a fit marked by Fail answers 0 or the sample mean. Sides and Quantile carry both tails, so
 * far-tail values keep their digits.
 */
#include "quality/distribution_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/specfunc.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

// Indexed by model code. DistributionItem returns "" for a code outside the table, and FitSorted
// uses these names as the prefix of its failure messages.
constexpr const char* Items[DistCodeCount] = {
    "None",        "Normal",       "Exponential (0)", "Exponential (Low)", "Weibull (2 Param)",
    "Uniform",     "Johnson",      "Gamma (0)",       "Gamma (Low)",       "Beta",
    "Rayleigh(0)", "Rayleigh(Low)"};

// Indexed by TFixedDistType. Johnson appears here as three separate types, while the model codes
// have a single Johnson entry.
constexpr const char* FixedItems[FixedDistTypeCount] = {
    "None",    "Normal",     "Exponential", "Weibull (2 Param)",
    "Uniform", "Johnson Su", "Johnson Sb",  "Johnson SL",
    "Gamma",   "Beta",       "Rayleigh"};

constexpr double InvSqrt2Pi = 0.39894228040143267794;
constexpr double Inf = std::numeric_limits<double>::infinity();

// NaN and infinity fail this test, so estimates built from a zero standard deviation (inf or NaN)
// make Estimate return false.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Each tail comes from its own call, so PhiUpper(9) stays a tiny positive number instead of 1 - 1
// = 0.
double Phi(double z) { return NormalTailExact(z, TTails::Lower); }
double PhiUpper(double z) { return NormalTailExact(z, TTails::Upper); }

// Bisection that ends: a bracket [lo, hi] with below(lo) and !below(hi) is halved until it
// is a few units in the last place wide or 200 halvings have passed.
template <class Below>
double Bisect(double lo, double hi, Below below) {
  // The mid <= lo or mid >= hi test stops once no double lies strictly inside the bracket. This
  // also covers hi = 0, where the relative-width test can never be met.
  for (int i = 0; i < 200; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    if (hi - lo <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(hi)) break;
    if (below(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo + (hi - lo) / 2;
}

// y with P(nu, y) = p (q = 1 - p, compared on the smaller side): bracketed on the scale of
// y = λ(x − μ) from nu, the gamma's mean, by doubling or halving.
double StandardGammaQuantile(double nu, double p, double q) {
  // p <= 0 and q <= 0 are the ends of the support. When p > 0.5 the upper tail is compared with q,
  // because p = 1 - 1e-12 holds q to only a few digits.
  if (p <= 0) return 0;
  if (q <= 0) return Inf;
  const bool upper = p > 0.5;
  auto below = [&](double y) {
    const TTwoSides s = IncompleteGamma(nu, y);
    return upper ? s.Upper > q : s.Lower < p;
  };
  // The bracket starts at nu, the mean of the rate-1 gamma. The 2100 steps cover the whole double
  // range, since subnormal 2^-1074 to overflow 2^1024 is under 2100 doublings. An overflowing hi
  // gives Inf.
  double lo = 0, hi = nu;
  if (below(hi)) {
    lo = hi;
    for (int i = 0; i < 2100 && below(hi); ++i) {
      lo = hi;
      hi *= 2;
    }
    if (!std::isfinite(hi)) return Inf;
  } else {
    // Halving stops at the first m still below p. If m underflows to 0, lo stays 0 and Bisect
    // works from [0, hi].
    for (int i = 0; i < 2100; ++i) {
      const double m = hi / 2;
      if (m == 0) break;
      if (below(m)) {
        lo = m;
        break;
      }
      hi = m;
    }
  }
  return Bisect(lo, hi, below);
}

// u in [0, 1] with I_u(a, b) = p.
double StandardBetaQuantile(double a, double b, double p, double q) {
  if (p <= 0) return 0;
  if (q <= 0) return 1;
  const bool upper = p > 0.5;
  auto below = [&](double u) {
    const TTwoSides s = IncompleteBeta(a, b, u, 1 - u);
    return upper ? s.Upper > q : s.Lower < p;
  };
  // The support [0, 1] is the bracket. Passing 1 - u next to u lets IncompleteBeta form the upper
  // side.
  return Bisect(0.0, 1.0, below);
}

void SetParams(TDistFit& f, std::initializer_list<TDistParam> params) { f.Params.assign(params); }

// Estimates from the sample (moments and rank regression).
bool Estimate(TDistFit& f, std::span<const double> sorted) {
  // n is held as a double so the divisions below are not integer divisions.
  const double n = f.N;
  switch (f.Code) {
    case DistNone:
    case DistNormal:
      f.MeanUsed = f.Mean;
      f.SdUsed = f.StdDev;
      return Positive(f.SdUsed);
    case DistExponential0:
    case DistExponentialLow:
      // The threshold is 0 or the sample minimum, and the mean above it is the scale. For example,
      // Low 2 and mean 5 give a scale of 3.
      f.Mu = f.Code == DistExponential0 ? 0 : f.Low;
      f.MeanUsed = f.Mean;
      SetParams(f, {{"Min", f.Mu}, {"Mean", f.MeanUsed}});
      return Positive(f.MeanUsed - f.Mu);
    case DistWeibull: {
      // Rank regression: ln(-ln(1 - P_i)) on ln x_(i), P_i = (i - 0.3)/(n + 0.4); ln x
      // taken as 0 for x <= 0. One pass on values shifted by the middle point's, which
      // keeps the sums of squares from cancelling.
      const std::size_t count = sorted.size(), mid = count / 2;
      auto lnX = [](double x) { return x > 0 ? std::log(x) : 0.0; };
      auto lnY = [n](std::size_t i) {
        // With 0-based i, (i + 0.7)/(n + 0.4) is the rank position (i + 1 - 0.3)/(n + 0.4); for n
        // = 10 and i = 0 it is 0.7/10.4 ≈ 0.067. log1p keeps ln(1 - P) exact for small P.
        return std::log(-std::log1p(-(static_cast<double>(i) + 0.7) / (n + 0.4)));
      };
      const double cx = lnX(sorted[mid]), cy = lnY(mid);
      double sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const double dx = lnX(sorted[i]) - cx, dy = lnY(i) - cy;
        sx += dx;
        sy += dy;
        sxx += dx * dx;
        sxy += dx * dy;
      }
      // Centering turns the raw sums into Σ(dx - mean)² and the cross product of the deviations.
      sxx -= sx * sx / n;
      sxy -= sx * sy / n;
      f.Beta = sxy / sxx;
      // The centres are added back to get the intercept in unshifted coordinates. ln(-ln(1 - F)) =
      // β ln x - β ln η, so η = exp(-intercept/β).
      const double intercept = (cy + sy / n) - f.Beta * (cx + sx / n);
      f.Eta = std::exp(-intercept / f.Beta);
      SetParams(f, {{"Beta", f.Beta}, {"Eta", f.Eta}});
      return Positive(f.Beta) && Positive(f.Eta);
    }
    case DistUniform:
      f.Mu = f.Low;
      f.Width = f.Range;
      SetParams(f, {{"Min", f.Low}, {"Max", f.High}});
      return Positive(f.Width);
    case DistGamma0:
    case DistGammaLow: {
      f.Mu = f.Code == DistGamma0 ? 0 : f.Low;
      const double d = f.Mean - f.Mu;
      // Divided one at a time: s² overflows for data beyond 1e154 where d/s does not.
      const double ds = d / f.StdDev;
      f.Lambda = ds / f.StdDev;
      f.Nu = ds * ds;
      SetParams(f, {{"Min", f.Mu}, {"Lambda", f.Lambda}, {"Nu", f.Nu}});
      return Positive(d) && Positive(f.Lambda) && Positive(f.Nu);
    }
    case DistBeta: {
      f.Mu = f.Low;
      f.Width = f.Range;
      // Method of moments on [0, 1]: m = 0.5 with v = 0.05 gives ShapeB = 0.5·0.2/0.05 = 2 and
      // ShapeA = 2, and Beta(2, 2) has exactly that mean and variance.
      const double m = (f.Mean - f.Low) / f.Range, s = f.StdDev / f.Range, v = s * s;
      f.ShapeB = (1 - m) * (m * (1 - m) - v) / v;
      f.ShapeA = m * f.ShapeB / (1 - m);
      SetParams(f, {{"Min", f.Low}, {"Max", f.High}, {"Gamma", f.ShapeA}, {"Nu", f.ShapeB}});
      return Positive(f.ShapeA) && Positive(f.ShapeB);
    }
    case DistRayleigh0:
    case DistRayleighLow: {
      f.Mu = f.Code == DistRayleigh0 ? 0 : f.Low;
      // Σ (x - μ)² = (n - 1)s² + n(x̄ - μ)², in units of the larger of s and |x̄ - μ| so
      // that no square overflows.
      const double d = f.Mean - f.Mu;
      const double big = std::max(f.StdDev, std::fabs(d));
      const double a = f.StdDev / big, b = d / big;
      // β = √(Σ(x - μ)²/(2n)), the Rayleigh scale from the second moment about the threshold.
      f.Beta = big * std::sqrt(((n - 1) * a * a + n * b * b) / (2 * n));
      SetParams(f, {{"Min", f.Mu}, {"Beta", f.Beta}});
      return Positive(f.Beta);
    }
    // DistJohnson never reaches this function, because FitSorted handles it first.
    default: return false;
  }
}

// Johnson's Delta and Xi are listed under the labels Nu and Epsilon. SL has no Lambda entry.
void JohnsonParams(TDistFit& f) {
  const TJohnsonFit& j = f.Johnson;
  if (j.Type == TJohnsonType::SL) {
    SetParams(f,
              {{"Nu", j.Delta}, {"Gamma", j.Gamma}, {"Epsilon", j.Xi}, {"Criteria", j.Criteria}});
  } else {
    SetParams(f, {{"Nu", j.Delta},
                  {"Gamma", j.Gamma},
                  {"Lambda", j.Lambda},
                  {"Epsilon", j.Xi},
                  {"Criteria", j.Criteria}});
  }
}

// The fixed values in the model's fields.
void ApplyFixed(TDistFit& f, const TFixedDistParams& fx) {
  // Values are read in the order FixedDistFieldLabels shows them. Params is cleared first, so a
  // fixed Normal ends with an empty parameter list.
  const auto& v = fx.Values;
  f.Fixed = true;
  f.Params.clear();
  switch (fx.Type) {
    case TFixedDistType::Normal:
      f.MeanUsed = v[0];
      f.SdUsed = v[1];
      break;
    case TFixedDistType::Exponential:
      f.Mu = v[0];
      f.MeanUsed = v[1];
      SetParams(f, {{"Min", f.Mu}, {"Mean", f.MeanUsed}});
      break;
    case TFixedDistType::Weibull:
      f.Beta = v[0];
      f.Eta = v[1];
      SetParams(f, {{"Beta", f.Beta}, {"Eta", f.Eta}});
      break;
    case TFixedDistType::Uniform:
      f.Mu = v[0];
      // CheckFixedDistParams has already required v[0] < v[1], so the width is positive.
      f.Width = v[1] - v[0];
      SetParams(f, {{"Min", v[0]}, {"Max", v[1]}});
      break;
    case TFixedDistType::JohnsonSu:
    case TFixedDistType::JohnsonSb:
    case TFixedDistType::JohnsonSL: {
      TJohnsonFit& j = f.Johnson;
      j = TJohnsonFit{};
      j.Type = fx.Type == TFixedDistType::JohnsonSu   ? TJohnsonType::Su
               : fx.Type == TFixedDistType::JohnsonSb ? TJohnsonType::Sb
                                                      : TJohnsonType::SL;
      j.Delta = v[0];
      j.Gamma = v[1];
      if (j.Type == TJohnsonType::SL) {
        // SL has three fields, so Epsilon is v[2] for SL and v[3] for Su and Sb. Lambda is held at
        // 1 for SL.
        j.Lambda = 1;
        j.Xi = v[2];
      } else {
        j.Lambda = v[2];
        j.Xi = v[3];
      }
      // Fixed Johnson parameters still carry the sample's mean and standard deviation.
      j.Mean = f.Mean;
      j.StdDev = f.StdDev;
      j.Failed = false;
      JohnsonParams(f);
      break;
    }
    case TFixedDistType::Gamma:
      f.Mu = v[0];
      f.Lambda = v[1];
      f.Nu = v[2];
      SetParams(f, {{"Min", f.Mu}, {"Lambda", f.Lambda}, {"Nu", f.Nu}});
      break;
    case TFixedDistType::Beta:
      f.Mu = v[0];
      f.Width = v[1] - v[0];
      f.ShapeA = v[2];
      f.ShapeB = v[3];
      SetParams(f, {{"Min", v[0]}, {"Max", v[1]}, {"Gamma", f.ShapeA}, {"Nu", f.ShapeB}});
      break;
    case TFixedDistType::Rayleigh:
      f.Mu = v[0];
      f.Beta = v[1];
      SetParams(f, {{"Min", f.Mu}, {"Beta", f.Beta}});
      break;
    default: break;
  }
}

// Limits, fit measure and Weibull mode are zeroed so that nothing from a partial estimate remains
// in the failed fit.
void Fail(TDistFit& f, std::string message) {
  f.FailCode = 99;
  f.Message = std::move(message);
  f.LPL = f.UPL = f.NT = 0;
  f.FitR2 = 0;
  f.HasFitMeasure = false;
  f.WeibullMode = 0;
}

// F and 1 - F of a usable model, each computed on its own side.
struct TSides {
  double Lower, Upper;
};

// Below the support the result is {0, 1} and above it {1, 0}. A normal with sd <= 0 becomes a step
// at the mean.
TSides Sides(const TDistFit& f, double x) {
  switch (f.Code) {
    case DistNone:
    case DistNormal: {
      if (!(f.SdUsed > 0)) return x < f.MeanUsed ? TSides{0, 1} : TSides{1, 0};
      const double z = (x - f.MeanUsed) / f.SdUsed;
      return {Phi(z), PhiUpper(z)};
    }
    case DistExponential0:
    case DistExponentialLow: {
      if (!(x > f.Mu)) return {0, 1};
      const double t = -(x - f.Mu) / (f.MeanUsed - f.Mu);
      // expm1 keeps a small F exact: t = -1e-10 gives F = 1e-10, not 1 - exp(t) rounded.
      return {-std::expm1(t), std::exp(t)};
    }
    case DistWeibull: {
      // The Weibull model has no threshold field, so its support starts at 0.
      if (!(x > 0)) return {0, 1};
      const double t = -std::pow(x / f.Eta, f.Beta);
      return {-std::expm1(t), std::exp(t)};
    }
    case DistUniform: {
      if (!(x > f.Mu)) return {0, 1};
      if (!(x < f.Mu + f.Width)) return {1, 0};
      const double u = (x - f.Mu) / f.Width;
      return {u, 1 - u};
    }
    case DistJohnson: return {JohnsonCDF(f.Johnson, x), JohnsonUpper(f.Johnson, x)};
    case DistGamma0:
    case DistGammaLow: {
      // λ is a rate, so y is the value on the rate-1 gamma's scale.
      const double y = f.Lambda * (x - f.Mu);
      if (!(y > 0)) return {0, 1};
      const TTwoSides s = IncompleteGamma(f.Nu, y);
      return {s.Lower, s.Upper};
    }
    case DistBeta: {
      if (!(x > f.Mu)) return {0, 1};
      if (!(x < f.Mu + f.Width)) return {1, 0};
      // w is formed from x rather than as 1 - u, so the upper side keeps its digits near the
      // maximum.
      const double u = (x - f.Mu) / f.Width, w = (f.Mu + f.Width - x) / f.Width;
      const TTwoSides s = IncompleteBeta(f.ShapeA, f.ShapeB, u, w);
      return {s.Lower, s.Upper};
    }
    case DistRayleigh0:
    case DistRayleighLow: {
      if (!(x > f.Mu)) return {0, 1};
      const double r = (x - f.Mu) / f.Beta, t = -r * r / 2;
      return {-std::expm1(t), std::exp(t)};
    }
    // An unknown code puts all its mass above x.
    default: return {0, 1};
  }
}

// Q with both sides of the probability given, so a tail of 0.00135 keeps its digits.
double Quantile(const TDistFit& f, double p, double q) {
  // Each case uses p up to 0.5 and q beyond it. Exponential: μ = 0, mean 2 and p = 0.5 give 2·ln 2
  // ≈ 1.386.
  switch (f.Code) {
    case DistNone:
    case DistNormal:
      return f.MeanUsed + f.SdUsed * (p <= 0.5 ? NormalQuantileExact(p, TTails::Lower)
                                               : NormalQuantileExact(q, TTails::Upper));
    case DistExponential0:
    case DistExponentialLow:
      return f.Mu - (f.MeanUsed - f.Mu) * (p <= 0.5 ? std::log1p(-p) : std::log(q));
    case DistWeibull:
      return f.Eta * std::pow(p <= 0.5 ? -std::log1p(-p) : -std::log(q), 1 / f.Beta);
    // The upper half is measured down from the maximum.
    case DistUniform: return p <= 0.5 ? f.Mu + p * f.Width : f.Mu + f.Width - q * f.Width;
    case DistJohnson: return JohnsonQuantile(f.Johnson, p, q);
    case DistGamma0:
    case DistGammaLow: return f.Mu + StandardGammaQuantile(f.Nu, p, q) / f.Lambda;
    case DistBeta: return f.Mu + f.Width * StandardBetaQuantile(f.ShapeA, f.ShapeB, p, q);
    case DistRayleigh0:
    case DistRayleighLow:
      return f.Mu + f.Beta * std::sqrt(-2 * (p <= 0.5 ? std::log1p(-p) : std::log(q)));
    // An unknown code answers with the sample mean, as a failed fit does in DistQuantile.
    default: return f.Mean;
  }
}

}  // namespace

const char* DistributionItem(int code) {
  return code >= 0 && code < DistCodeCount ? Items[code] : "";
}

std::span<const char* const> DistributionItems() { return Items; }

const char* FixedDistItem(TFixedDistType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < FixedDistTypeCount ? FixedItems[i] : "";
}

std::span<const char* const> FixedDistItems() { return FixedItems; }

// The order of the labels is the order of Values that ApplyFixed and CheckFixedDistParams read.
std::vector<std::string> FixedDistFieldLabels(TFixedDistType type) {
  switch (type) {
    case TFixedDistType::Normal: return {"Mean:", "Std Deviation:"};
    case TFixedDistType::Exponential: return {"Low:", "Mean:"};
    case TFixedDistType::Weibull: return {"Beta (shape):", "Eta (scale):"};
    case TFixedDistType::Uniform: return {"Low:", "High:"};
    case TFixedDistType::JohnsonSu:
    case TFixedDistType::JohnsonSb: return {"Nu:", "Gamma:", "Lambda:", "Epsilon:"};
    case TFixedDistType::JohnsonSL: return {"Nu:", "Gamma:", "Epsilon:"};
    // The gamma's lambda is its rate, as the grid's "Lambda" shows it.
    case TFixedDistType::Gamma: return {"Min:", "Lambda (rate):", "Nu (shape):"};
    case TFixedDistType::Beta: return {"Min:", "Max:", "Gamma (shape):", "Nu (shape):"};
    case TFixedDistType::Rayleigh: return {"Min:", "Beta:"};
    default: return {};
  }
}

// Each failing check overwrites the message, so the last failure's text is returned. With both
// Weibull values bad, the Eta message is returned; when every check passes, the result is empty.
std::string CheckFixedDistParams(const TFixedDistParams& fixed) {
  const auto& v = fixed.Values;
  std::string message;
  auto check = [&](bool bad, const char* text) {
    // A value that is not a number fails every check it enters.
    if (bad) message = text;
  };
  // True for zero, negative, infinite and NaN values.
  auto notPositive = [](double x) { return !(x > 0) || !std::isfinite(x); };
  switch (fixed.Type) {
    case TFixedDistType::Normal:
      check(notPositive(v[1]), "Standard Deviation cannot be <= to Zero!");
      break;
    case TFixedDistType::Exponential:
      // Written as !(a < b) so that a NaN on either side fails.
      check(!(v[0] < v[1]), "Mean must be greater than Low!");
      break;
    case TFixedDistType::Weibull:
      check(notPositive(v[0]), "Beta must be greater than Zero!");
      check(notPositive(v[1]), "Eta must be greater than Zero!");
      break;
    case TFixedDistType::Uniform: check(!(v[0] < v[1]), "High must be greater than Low!"); break;
    case TFixedDistType::JohnsonSu:
    case TFixedDistType::JohnsonSb:
      check(notPositive(v[0]), "Nu must be greater than Zero!");
      check(notPositive(v[2]), "Lambda must be greater than Zero!");
      break;
    case TFixedDistType::JohnsonSL:
      check(notPositive(v[0]), "Nu must be greater than Zero!");
      break;
    case TFixedDistType::Gamma:
      check(notPositive(v[1]), "Lambda must be greater than Zero!");
      check(notPositive(v[2]), "Nu must be greater than Zero!");
      break;
    case TFixedDistType::Beta:
      check(!(v[0] < v[1]), "Max must be greater than Min!");
      check(notPositive(v[2]), "Gamma must be greater than Zero!");
      check(notPositive(v[3]), "Nu must be greater than Zero!");
      break;
    case TFixedDistType::Rayleigh: check(notPositive(v[1]), "Beta cannot be <= to Zero!"); break;
    default: break;
  }
  return message;
}

// For families with a threshold, a Low of exactly 0 selects the threshold-0 variant.
int FixedDistModelCode(const TFixedDistParams& fixed) {
  const double low = fixed.Values[0];
  switch (fixed.Type) {
    case TFixedDistType::Normal: return DistNormal;
    case TFixedDistType::Exponential: return low == 0 ? DistExponential0 : DistExponentialLow;
    case TFixedDistType::Weibull: return DistWeibull;
    case TFixedDistType::Uniform: return DistUniform;
    case TFixedDistType::JohnsonSu:
    case TFixedDistType::JohnsonSb:
    case TFixedDistType::JohnsonSL: return DistJohnson;
    case TFixedDistType::Gamma: return low == 0 ? DistGamma0 : DistGammaLow;
    case TFixedDistType::Beta: return DistBeta;
    case TFixedDistType::Rayleigh: return low == 0 ? DistRayleigh0 : DistRayleighLow;
    default: return DistNone;
  }
}

// The 0 and Low variants count as one family, so a fixed Exponential with Low 3 still applies to
// an analysis set to Exponential (0).
bool FixedAppliesTo(const TFixedDistParams& fixed, int code) {
  const int own = FixedDistModelCode(fixed);
  if (own == DistNone) return false;
  auto family = [](int c) {
    switch (c) {
      case DistExponentialLow: return static_cast<int>(DistExponential0);
      case DistGammaLow: return static_cast<int>(DistGamma0);
      case DistRayleighLow: return static_cast<int>(DistRayleigh0);
      default: return c;
    }
  };
  return family(own) == family(code);
}

std::string TDistFit::Name() const {
  // A successful Johnson fit is named by its fitted type; a failed one falls back to the table's
  // "Johnson".
  if (Code == DistJohnson && !Failed()) {
    return std::string("Johnson ") + JohnsonTypeName(Johnson.Type);
  }
  return DistributionItem(Code);
}

namespace {

// The models with their threshold at 0 put no mass below it: a sample reaching below would
// be fitted with an F that contradicts it, so the fit names the value instead.
std::string BelowThreshold(const TDistFit& f) {
  switch (f.Code) {
    case DistExponential0:
    case DistWeibull:
    case DistGamma0:
    case DistRayleigh0: break;
    default: return {};
  }
  // Only a negative minimum fails, so a sample reaching exactly 0 is fitted.
  if (!(f.Low < 0)) return {};
  return std::string(DistributionItem(f.Code)) + " Distribution Fit Failed: the value " +
         FormatGeneral(f.Low) + " is below the threshold 0!";
}

// The fit after the sample's statistics are set in `f`: `sorted` is ascending; `moments`
// gives the skewness and kurtosis a Johnson fit needs (called only then).
template <typename Moments>
TDistFit FitSorted(TDistFit f, std::span<const double> sorted, const TFixedDistParams* fixed,
                   bool fitMeasure, Moments&& moments) {
  const std::string failed = std::string(DistributionItem(f.Code)) + " Distribution Fit Failed";
  // The sample's values are the defaults; ApplyFixed or Estimate may replace them.
  f.MeanUsed = f.Mean;
  f.SdUsed = f.StdDev;
  f.Johnson.Mean = f.Mean;
  f.Johnson.StdDev = f.StdDev;
  // Fixed parameters skip the sample checks below, so they apply even with an empty or constant
  // sample. Values that fail CheckFixedDistParams fail the fit with that check's message.
  if (fixed != nullptr && fixed->Active() && FixedAppliesTo(*fixed, f.Code)) {
    const std::string bad = CheckFixedDistParams(*fixed);
    if (!bad.empty()) {
      Fail(f, bad);
      return f;
    }
    ApplyFixed(f, *fixed);
  } else if (f.Code == DistNone) {
    // No model to fit: the normal curve of the sample serves the limits.
  } else if (f.N == 0 || !(f.Range > 0) || !std::isfinite(f.Range)) {
    // A fit needs at least two distinct finite values: zero, infinite or NaN ranges all reach this
    // branch.
    Fail(f, f.Code == DistJohnson ? "Johnson Distribution Fit Failed" : failed);
    return f;
  } else if (const std::string below = BelowThreshold(f); !below.empty()) {
    Fail(f, below);
    return f;
  } else if (f.Code == DistJohnson) {
    double skew = NotAvailable, kurt = NotAvailable;
    // Skewness and kurtosis are computed only for four or more values; smaller samples pass
    // NotAvailable to JohnsonO.
    if (f.N >= 4) moments(skew, kurt);
    f.Johnson = JohnsonO(sorted, f.Mean, f.StdDev, skew, kurt);
    if (f.Johnson.Failed) {
      Fail(f, "Johnson Distribution Fit Failed");
      return f;
    }
    JohnsonParams(f);
    f.FitR2 = f.Johnson.R2;
    f.HasFitMeasure = true;
  } else if (!Estimate(f, sorted)) {
    Fail(f, failed);
    return f;
  }
  // This runs for every path that did not fail, including None and fixed models.
  ProcessLimits(f);
  // Johnson's own R² chose its type and costs nothing more; fixed Johnson parameters have none.
  if (fitMeasure && f.Code != DistNone && (f.Code != DistJohnson || f.Fixed)) {
    // Callers of FitDistributionSorted can turn this off through options.FitMeasure.
    f.FitR2 = FitMeasure(f, sorted);
    f.HasFitMeasure = true;
  }
  if (f.Code == DistWeibull && f.Beta > 1 && f.Eta > 0) {
    // The Weibull mode exists only for β > 1: β = 2 and η = 1 give √0.5 ≈ 0.707. Otherwise the
    // field is left as it was.
    f.WeibullMode = f.Eta * std::pow(1 - 1 / f.Beta, 1 / f.Beta);
  }
  return f;
}

// An out-of-range code becomes None. With n = 0 the statistics keep TDistFit's defaults, which
// FitSorted then rejects unless the fit is fixed or None.
TDistFit WithStats(int code, int n, const TStatsRecord& s) {
  TDistFit f;
  f.Code = code >= 0 && code < DistCodeCount ? code : DistNone;
  f.N = n;
  if (n > 0) {
    f.Low = s.Low;
    f.High = s.High;
    f.Range = s.Range;
    f.Mean = s.Mean;
    f.StdDev = s.StdDev;
  }
  return f;
}

}  // namespace

TDistFit FitDistribution(int code, std::span<const double> sample, const TFixedDistParams* fixed) {
  // The sample is copied into a vector the engine works on. FitSorted then reads that same vector
  // as the ascending sample.
  std::vector<double> sorted(sample.begin(), sample.end());
  TStatsEngine e(sorted);
  // An empty sample skips the statistics; WithStats receives a count of 0.
  if (e.Count() > 0) {
    e.SortAndQuartiles();
    e.MeanAndVariance();
  }
  return FitSorted(WithStats(code, e.Count(), e.Stats), sorted, fixed, true,
                   [&](double& skew, double& kurt) {
                     e.Moments();
                     skew = e.Stats.Skewness;
                     kurt = e.Stats.Kurtosis;
                   });
}

// The caller supplies the sorted sample and its statistics. options choose the fixed parameters,
// whether to compute R², and whether the statistics already hold the moments.
TDistFit FitDistributionSorted(int code, std::span<const double> sorted, const TStatsRecord& stats,
                               const TDistFitOptions& options) {
  const int n = static_cast<int>(sorted.size());
  return FitSorted(WithStats(code, n, stats), sorted, options.Fixed, options.FitMeasure,
                   [&](double& skew, double& kurt) {
                     if (options.HasMoments) {
                       skew = stats.Skewness;
                       kurt = stats.Kurtosis;
                       return;
                     }
                     // The same pass FitDistribution makes, on a copy (the span is const).
                     std::vector<double> work(sorted.begin(), sorted.end());
                     TStatsEngine e(work);
                     // The given statistics are installed so that Moments builds on the caller's
                     // mean and standard deviation.
                     e.Stats = stats;
                     e.Moments();
                     skew = e.Stats.Skewness;
                     kurt = e.Stats.Kurtosis;
                   });
}

double DistCDF(const TDistFit& fit, double x) {
  // A failed fit or a NaN x gives 0 here and in DistUpper alike, so the two no longer sum to 1.
  if (fit.Failed() || std::isnan(x)) return 0;
  return Sides(fit, x).Lower;
}

double DistUpper(const TDistFit& fit, double x) {
  if (fit.Failed() || std::isnan(x)) return 0;
  return Sides(fit, x).Upper;
}

double DistQuantile(const TDistFit& fit, double p) {
  // p = 0 and p = 1 are accepted and reach each model's end handling; NaN or out-of-range p
  // returns the sample mean.
  if (fit.Failed() || !(p >= 0 && p <= 1)) return fit.Mean;
  return Quantile(fit, p, 1 - p);
}

double DistQuantileUpper(const TDistFit& fit, double q) {
  if (fit.Failed() || !(q >= 0 && q <= 1)) return fit.Mean;
  // q is an upper-tail probability, handed over as the pair (1 - q, q).
  return Quantile(fit, 1 - q, q);
}

double DistDensity(const TDistFit& f, double x) {
  if (f.Failed() || std::isnan(x)) return 0;
  double d = 0;
  switch (f.Code) {
    case DistNone:
    case DistNormal: {
      if (!(f.SdUsed > 0)) return 0;
      const double z = (x - f.MeanUsed) / f.SdUsed;
      // InvSqrt2Pi is the standard normal density's constant.
      d = InvSqrt2Pi * std::exp(-z * z / 2) / f.SdUsed;
      break;
    }
    case DistExponential0:
    case DistExponentialLow: {
      if (x < f.Mu) return 0;
      const double m = f.MeanUsed - f.Mu;
      d = std::exp(-(x - f.Mu) / m) / m;
      break;
    }
    case DistWeibull: {
      if (x < 0) return 0;
      const double r = x / f.Eta;
      d = f.Beta / f.Eta * std::pow(r, f.Beta - 1) * std::exp(-std::pow(r, f.Beta));
      break;
    }
    case DistUniform:
      if (x < f.Mu || x > f.Mu + f.Width) return 0;
      d = 1 / f.Width;
      break;
    case DistJohnson: d = JohnsonDensity(f.Johnson, x); break;
    case DistGamma0:
    case DistGammaLow: {
      const double y = f.Lambda * (x - f.Mu);
      if (!(y > 0)) return 0;
      // The factor λ is the change of variable from y back to x.
      d = f.Lambda * GammaPowerTerm(f.Nu, y) / y;
      break;
    }
    case DistBeta: {
      if (!(x > f.Mu) || !(x < f.Mu + f.Width)) return 0;
      const double u = (x - f.Mu) / f.Width, w = (f.Mu + f.Width - x) / f.Width;
      // Dividing by Width maps the unit-interval density back onto [Mu, Mu + Width].
      d = BetaPowerTerm(f.ShapeA, f.ShapeB, u, w) / (u * w) / f.Width;
      break;
    }
    case DistRayleigh0:
    case DistRayleighLow: {
      if (x < f.Mu) return 0;
      const double r = (x - f.Mu) / f.Beta;
      d = r / f.Beta * std::exp(-r * r / 2);
      break;
    }
    default: return 0;
  }
  // Infinite results count as 0: a Weibull with β = 0.5 at x = 0 gives pow(0, -0.5) = inf.
  return std::isfinite(d) ? d : 0;
}

void ProcessLimits(TDistFit& f) {
  if (f.Failed()) {
    f.LPL = f.UPL = f.NT = 0;
    return;
  }
  constexpr double t = ProcessLimitTail;
  switch (f.Code) {
    case DistNone:
    case DistNormal:
      // The normal limits are the mean ± 3 standard deviations.
      f.LPL = f.MeanUsed - 3 * f.SdUsed;
      f.UPL = f.MeanUsed + 3 * f.SdUsed;
      break;
    case DistExponential0:
    case DistExponentialLow:
      // The lower limit is the threshold itself; only the upper tail is cut at ProcessLimitTail.
      f.LPL = f.Mu;
      f.UPL = Quantile(f, 1 - t, t);
      break;
    case DistUniform:
      // The uniform limits are its ends, so NT equals Width.
      f.LPL = f.Mu;
      f.UPL = f.Mu + f.Width;
      break;
    default:
      // Other models cut the same tail probability ProcessLimitTail on each side.
      f.LPL = Quantile(f, t, 1 - t);
      f.UPL = Quantile(f, 1 - t, t);
      break;
  }
  f.NT = f.UPL - f.LPL;
}

double FitMeasure(const TDistFit& fit, std::span<const double> sorted) {
  if (fit.Failed()) return 0;
  // The common models without the far-tail care of DistCDF: R² needs no more than the
  // absolute accuracy of F, and a million values are measured.
  switch (fit.Code) {
    case DistNone:
    case DistNormal: {
      if (!(fit.SdUsed > 0)) break;
      // 0.5·erfc((m - x)/(σ√2)) equals Φ((x - m)/σ).
      const double m = fit.MeanUsed, k = 1 / (fit.SdUsed * 1.41421356237309504880);
      return PlottingPositionR2(sorted, [=](double x) { return 0.5 * std::erfc((m - x) * k); });
    }
    case DistWeibull: {
      const double beta = fit.Beta, lnEta = std::log(fit.Eta);
      return PlottingPositionR2(sorted, [=](double x) {
        // (x/η)^β is rewritten as exp(β(ln x - ln η)) so that ln η is computed only once.
        return x > 0 ? -std::expm1(-std::exp(beta * (std::log(x) - lnEta))) : 0.0;
      });
    }
    case DistGamma0:
    case DistGammaLow: {
      const double mu = fit.Mu, lambda = fit.Lambda, nu = fit.Nu;
      return PlottingPositionR2(sorted, [=](double x) {
        const double y = lambda * (x - mu);
        return y > 0 ? IncompleteGamma(nu, y).Lower : 0.0;
      });
    }
    default: break;
  }
  // Models without a case of their own, and a normal with sd <= 0, fall back to Sides.
  return PlottingPositionR2(sorted, [&](double x) { return Sides(fit, x).Lower; });
}

}  // namespace sorvel
