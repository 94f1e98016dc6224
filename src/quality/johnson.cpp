/*
 * Evaluates and fits Johnson curves. The distribution, upper tail and density functions share
 * SupportSide, which settles points outside a bounded support as 0 or 1 before any logarithm is
 * taken, and Transform, which maps x to its normal deviate; the mirrored SL curve swaps the normal
 * tails. Fitting runs two routes: the percentile fit tries tail proportions from 0.05 to 0.20 and
 * takes the first that succeeds, while the moment fit places (β1, β2) against the two-point
 * boundary, the normal point and the lognormal line before fitting that type. JohnsonO runs both,
 * scores each with PlottingPositionR2 and returns the better one.
 */
#include "quality/johnson.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/common.h"
#include "numerics/distributions.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

// 1/√(2π), the normalising constant of the standard normal density in PhiDensity.
constexpr double InvSqrt2Pi = 0.39894228040143267794;

// Each tail comes straight from NormalTailExact rather than as 1 − Phi, so a tail probability near
// 0 on either side keeps its digits.
double Phi(double z) { return NormalTailExact(z, TTails::Lower); }
double PhiUpper(double z) { return NormalTailExact(z, TTails::Upper); }
double PhiDensity(double z) { return InvSqrt2Pi * std::exp(-z * z / 2); }

// Also rejects NaN and ±infinity, not only zero and negative values.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Where x lies against the support: -1 below, +1 above, 0 inside (T(x) is then finite).
int SupportSide(const TJohnsonFit& f, double x) {
  // A point on the boundary counts as outside, because the logarithm in Transform would be
  // infinite there. Example: Sb with Xi = 2 and Lambda = 3 gives −1 at x = 2, +1 at x = 5 and 0 at
  // x = 3.5. Su and Normal are unbounded and reach the default 0.
  switch (f.Type) {
    case TJohnsonType::Sb:
      if (x <= f.Xi) return -1;
      if (x >= f.Xi + f.Lambda) return 1;
      return 0;
    case TJohnsonType::SL:
      if (f.Lambda >= 0) return x <= f.Xi ? -1 : 0;
      return x >= f.Xi ? 1 : 0;
    default: return 0;
  }
}

// The normal deviate T(x) inside the support. SL mirrored (Lambda < 0) runs downwards:
// its F is 1 - Φ(T).
double Transform(const TJohnsonFit& f, double x) {
  // Example for Sb with Xi = 0 and Lambda = 4 at x = 1: log(1/3) ≈ −1.099, then scaled by Delta
  // and shifted by Gamma. SL uses |x − Xi|, so one formula covers both orientations. Normal
  // ignores Gamma and Delta and reads Mean and StdDev.
  switch (f.Type) {
    case TJohnsonType::Su: return f.Gamma + f.Delta * std::asinh((x - f.Xi) / f.Lambda);
    case TJohnsonType::Sb: return f.Gamma + f.Delta * std::log((x - f.Xi) / (f.Xi + f.Lambda - x));
    case TJohnsonType::SL: return f.Gamma + f.Delta * std::log(std::fabs(x - f.Xi));
    case TJohnsonType::Normal: return (x - f.Mean) / f.StdDev;
    default: return 0;
  }
}

// Only the moment fit produces this case, with Lambda −1 for negative skewness.
bool Mirrored(const TJohnsonFit& f) { return f.Type == TJohnsonType::SL && f.Lambda < 0; }

}  // namespace

// These are the short type codes shown in reports; None maps to the empty string.
const char* JohnsonTypeName(TJohnsonType type) {
  switch (type) {
    case TJohnsonType::Su: return "Su";
    case TJohnsonType::Sb: return "Sb";
    case TJohnsonType::SL: return "SL";
    case TJohnsonType::Normal: return "ND";
    case TJohnsonType::TwoPoint: return "T";
    default: return "";
  }
}

// A failed fit or a NaN x gives 0. The two-point type is a step: mass 1 − Delta at Xi and Delta at
// Lambda. Example: Xi = 1, Lambda = 3, Delta = 0.25 gives F(2) = 0.75.
double JohnsonCDF(const TJohnsonFit& f, double x) {
  if (f.Failed || std::isnan(x)) return 0;
  if (f.Type == TJohnsonType::TwoPoint) return x < f.Xi ? 0 : (x < f.Lambda ? 1 - f.Delta : 1);
  const int side = SupportSide(f, x);
  if (side != 0) return side < 0 ? 0 : 1;
  const double t = Transform(f, x);
  return Mirrored(f) ? PhiUpper(t) : Phi(t);
}

// This mirrors JohnsonCDF case by case, but takes the opposite normal tail instead of 1 − F, so an
// upper tail of 1e−12 is not lost to cancellation. A failed fit gives 0 here too, not 1.
double JohnsonUpper(const TJohnsonFit& f, double x) {
  if (f.Failed || std::isnan(x)) return 0;
  if (f.Type == TJohnsonType::TwoPoint) return x < f.Xi ? 1 : (x < f.Lambda ? f.Delta : 0);
  const int side = SupportSide(f, x);
  if (side != 0) return side < 0 ? 1 : 0;
  const double t = Transform(f, x);
  return Mirrored(f) ? Phi(t) : PhiUpper(t);
}

// Passes q = 1 − p; call the two-argument form directly when q is known more precisely than 1 − p.
double JohnsonQuantile(const TJohnsonFit& f, double p) { return JohnsonQuantile(f, p, 1 - p); }

double JohnsonQuantile(const TJohnsonFit& f, double p, double q) {
  // A failed fit, or p or q outside [0, 1] or NaN, falls back to the sample mean. For two points,
  // q ≥ Delta (the upper point's weight) gives the lower point. Example: Delta = 0.25 and q = 0.5
  // gives Xi.
  if (f.Failed || !(p >= 0 && p <= 1) || !(q >= 0 && q <= 1)) return f.Mean;
  if (f.Type == TJohnsonType::TwoPoint) return q >= f.Delta ? f.Xi : f.Lambda;
  // The normal quantile from the smaller side, so that a tiny upper q keeps its digits.
  const double z =
      p <= 0.5 ? NormalQuantileExact(p, TTails::Lower) : NormalQuantileExact(q, TTails::Upper);
  // w undoes z = Gamma + Delta·g; each case then applies the inverse of its own g.
  const double w = (z - f.Gamma) / f.Delta;
  switch (f.Type) {
    case TJohnsonType::Su: return f.Xi + f.Lambda * std::sinh(w);
    // The inverse of ln(y/(1 − y)) is the logistic 1/(1 + e^−w), which keeps the result inside
    // [Xi, Xi + Lambda].
    case TJohnsonType::Sb: return f.Xi + f.Lambda / (1 + std::exp(-w));
    case TJohnsonType::SL:
      // The mirrored F is 1 − Φ(T), so T = −z, and x lies below Xi at a distance exp((−z −
      // Gamma)/Delta).
      if (f.Lambda < 0) return f.Xi - std::exp((-z - f.Gamma) / f.Delta);
      return f.Xi + std::exp(w);
    case TJohnsonType::Normal: return f.Mean + f.StdDev * z;
    default: return f.Mean;
  }
}

// The two-point type has no density, so it gives 0. Otherwise the density is φ(T(x)) times |dT/dx|
// for the type; hypot keeps the Su factor from overflowing when x − Xi is huge.
double JohnsonDensity(const TJohnsonFit& f, double x) {
  if (f.Failed || std::isnan(x) || f.Type == TJohnsonType::TwoPoint) return 0;
  if (SupportSide(f, x) != 0) return 0;
  const double phi = PhiDensity(Transform(f, x));
  double d = 0;
  switch (f.Type) {
    case TJohnsonType::Su: d = f.Delta / std::hypot(x - f.Xi, f.Lambda) * phi; break;
    case TJohnsonType::Sb:
      d = f.Delta * f.Lambda / ((x - f.Xi) * (f.Xi + f.Lambda - x)) * phi;
      break;
    case TJohnsonType::SL: d = f.Delta / std::fabs(x - f.Xi) * phi; break;
    case TJohnsonType::Normal: d = phi / f.StdDev; break;
    default: break;
  }
  // A non-finite product, such as one from a vanishing denominator near an Sb end, is reported as
  // 0.
  return std::isfinite(d) ? d : 0;
}

namespace {

// A candidate whose own sample leaves its support fails (its F would put data where the
// curve has no mass).
bool SampleInSupport(const TJohnsonFit& f, double low, double high) {
  // Sb accepts the sample on its closed interval. SL needs the sample strictly on one side of Xi,
  // because a value at Xi has no finite T. Unbounded types always pass.
  switch (f.Type) {
    case TJohnsonType::Sb: return f.Xi <= low && f.Xi + f.Lambda >= high;
    case TJohnsonType::SL: return f.Lambda >= 0 ? f.Xi < low : f.Xi > high;
    default: return true;
  }
}

// Lambda is tested only for Su and Sb; SL carries ±1 and Normal and TwoPoint use Lambda
// differently or not at all.
bool UsableParameters(const TJohnsonFit& f) {
  if (!Positive(f.Delta) || !std::isfinite(f.Gamma) || !std::isfinite(f.Xi)) return false;
  if (f.Type == TJohnsonType::Su || f.Type == TJohnsonType::Sb) return Positive(f.Lambda);
  return true;
}

// Slifker and Shapiro (1980), Technometrics 22, 239-246: the three types from four
// percentiles at -3z, -z, z, 3z. `type` None lets the criterion choose.
bool PercentileAt(const TStatsEngine& e, double mean, double sd, double low, double high, double t,
                  TJohnsonType type, TJohnsonFit& out) {
  // z comes from the sample itself: the smaller distance of the t and 1 − t plotting percentiles
  // from the mean, over 3·sd. Example: mean 10, sd 2, and percentiles 7 and 14 at t = 0.05 give
  // min(3, 4)/6 = 0.5. The four percentiles are then read at Φ(−1.5), Φ(−0.5), Φ(0.5) and Φ(1.5).
  const double z = std::min(std::fabs(e.PlottingPercentile(t) - mean),
                            std::fabs(e.PlottingPercentile(1 - t) - mean)) /
                   (3 * sd);
  TJohnsonPercentiles& q = out.Percentiles;
  q.Tail = t;
  q.Z = z;
  q.XM3z = e.PlottingPercentile(NormalTailExact(-3 * z, TTails::Lower));
  q.XMz = e.PlottingPercentile(NormalTailExact(-z, TTails::Lower));
  q.Xz = e.PlottingPercentile(NormalTailExact(z, TTails::Lower));
  q.X3z = e.PlottingPercentile(NormalTailExact(3 * z, TTails::Lower));
  // m is the upper spacing, n the lower one and p the middle one. The criterion m·n/p² is 1 for a
  // lognormal shape, above 1 for Su and below 1 for Sb.
  const double m = q.X3z - q.Xz, n = q.XMz - q.XM3z, p = q.Xz - q.XMz;
  q.M = m;
  q.N = n;
  q.P = p;
  // As ratios first: m·n and p² overflow for values beyond 1e154 where their ratio does not.
  out.Criteria = p == 0 ? 0 : (m / p) * (n / p);
  // The type and criterion are stored even when the fit then fails, so JohnsonPercentileFit can
  // read the last criterion to decide on its forced-SL pass.
  if (type == TJohnsonType::None) {
    type = out.Criteria > 1.05   ? TJohnsonType::Su
           : out.Criteria < 0.95 ? TJohnsonType::Sb
                                 : TJohnsonType::SL;
  }
  out.Type = type;
  // z ≤ 0 or NaN, for example when both tail percentiles equal the mean, leaves no spacing to fit.
  if (!(z > 0)) return false;
  const double mid = (q.Xz + q.XMz) / 2;
  switch (type) {
    case TJohnsonType::Su: {
      // These conditions keep the square root of mp·np − 1 real and the acosh argument (mp + np)/2
      // above 1.
      if (m == 0 || n == 0 || p == 0 || (m + n) / p <= 2 || out.Criteria <= 1) return false;
      const double mp = m / p, np = n / p, root = std::sqrt(mp * np - 1);
      out.Delta = 2 * z / std::acosh((mp + np) / 2);
      out.Gamma = out.Delta * std::asinh((np - mp) / (2 * root));
      out.Lambda = 2 * p * root / ((mp + np - 2) * std::sqrt(mp + np + 2));
      out.Xi = mid + p * (np - mp) / (2 * (mp + np - 2));
      if (out.Lambda == 0 || out.Delta == 0) return false;
      break;
    }
    case TJohnsonType::Sb: {
      if (m == 0 || n == 0 || p == 0) return false;
      const double ratio = (p / m) * (p / n);
      const double a = (1 + p / m) * (1 + p / n);
      // acosh needs √a/2 ≥ 1, so a ≥ 4, and ratio = 1 would zero the denominators below.
      if (ratio == 1 || a < 4) return false;
      out.Delta = z / std::acosh(std::sqrt(a) / 2);
      out.Gamma = out.Delta * std::asinh((p / n - p / m) * std::sqrt(a - 4) / (2 * (ratio - 1)));
      out.Lambda = p * std::sqrt((a - 2) * (a - 2) - 4) / (ratio - 1);
      out.Xi = mid - out.Lambda / 2 + p * (p / n - p / m) / (2 * (ratio - 1));
      break;
    }
    default: {  // SL
      // m/p > 1 makes log(mp) positive, so Delta is positive. This fit always sets Lambda = 1, so
      // its SL curve is never mirrored.
      if (m == 0 || p == 0 || m / p <= 1) return false;
      const double mp = m / p;
      out.Delta = 2 * z / std::log(mp);
      out.Gamma = out.Delta * std::log((mp - 1) / (p * std::sqrt(mp)));
      out.Lambda = 1;
      out.Xi = mid - (p / 2) * (mp + 1) / (mp - 1);
      break;
    }
  }
  // Even an algebraically valid candidate fails when its parameters are not finite or the sample
  // falls outside its support; the caller then tries the next tail proportion.
  return UsableParameters(out) && SampleInSupport(out, low, high);
}

// AS 99.3: the first six moments of an Sb curve by Goodwin's method.
bool SbMoments(double g, double d, std::array<double, 6>& a) {
  // The six moments come from a sum with step h that is halved on each outer pass. The inner loop
  // adds terms until every moment changes by less than Vv relative. The outer loop stops when all
  // six agree with the previous pass to Zz relative. A w above ExpA, a loop that reaches Limit, or
  // a zero moment (which would divide the relative test by zero) returns false.
  constexpr double Zz = 1e-5, Vv = 1e-8, ExpA = 80, ExpB = 23.7;
  constexpr double RtTwo = 1.414213562373095, RrtPi = 0.5641895835477563;
  constexpr int Limit = 500;
  std::array<double, 6> b{}, c{};
  const double w = g / d;
  if (w > ExpA) return false;
  const double e = std::exp(w) + 1, r = RtTwo / d;
  double h = d < 3 ? 0.25 * d : 0.75;
  for (int k = 1; k <= Limit; ++k) {
    if (k > 1) {
      // c holds the previous pass for the outer convergence test. On the first pass c is all
      // zeros, so each relative change is 1 and the first pass can never be accepted.
      c = a;
      h *= 0.5;
    }
    double t = w, u = t, y = h * h;
    const double x = 2 * y;
    a[0] = 1 / e;
    for (int i = 1; i < 6; ++i) a[i] = a[i - 1] / e;
    double v = y;
    const double f = r * h;
    bool converged = false;
    for (int m = 1; m <= Limit && !converged; ++m) {
      b = a;
      u -= f;
      double z = 1;
      if (u > -ExpB) z += std::exp(u);
      t += f;
      // Once t passes ExpB, the second series term is left out for this step. l also turns true
      // once that term stops changing a moment, and then stays true for the higher moments.
      bool l = t > ExpB;
      double s = 0;
      if (!l) s = std::exp(t) + 1;
      double p = std::exp(-v), q = p;
      for (int i = 0; i < 6; ++i) {
        double aa = a[i];
        p /= z;
        double ab = aa;
        aa += p;
        // p only shrinks as i rises (z ≥ 1), so once it no longer changes one moment it cannot
        // change the higher ones.
        if (aa == ab) break;
        if (!l) {
          q /= s;
          ab = aa;
          aa += q;
          l = aa == ab;
        }
        a[i] = aa;
      }
      y += x;
      v += y;
      converged = true;
      for (int i = 0; i < 6; ++i) {
        if (a[i] == 0) return false;
        if (std::fabs((a[i] - b[i]) / a[i]) > Vv) converged = false;
      }
    }
    if (!converged) return false;
    // The sums are scaled by h/√π (RrtPi is 1/√π) before being compared across passes.
    for (double& ai : a) ai *= RrtPi * h;
    bool done = true;
    for (int i = 0; i < 6; ++i) {
      if (a[i] == 0) return false;
      if (std::fabs((a[i] - c[i]) / a[i]) > Zz) done = false;
    }
    if (done) return true;
  }
  return false;
}

// AS 99.2: Sb from the moments, Newton iteration on (γ, δ) from the published starting
// values.
bool SbFit(double mean, double sd, double rtb1, double b2, TJohnsonFit& out) {
  // The fit works with |rtb1| and restores the sign at the end. Starting values for (g, d) come
  // from the closed-form expressions below. Newton steps then move (g, d) until the Sb moments
  // match rb1 and b2 to within Tt per step, with at most Limit steps and each step recomputing all
  // moments through SbMoments.
  constexpr double Tt = 1e-4, Tol = 0.01;
  constexpr int Limit = 50;
  const double rb1 = std::fabs(rtb1), b1 = rb1 * rb1;
  const bool neg = rtb1 < 0;
  double e = b1 + 1;
  const double x0 = 0.5 * b1 + 1, y0 = rb1 * std::sqrt(0.25 * b1 + 1);
  const double u0 = std::cbrt(x0 + y0), w0 = u0 + 1 / u0 - 1;
  double f = w0 * w0 * (3 + w0 * (2 + w0)) - 3;
  // e becomes the position of b2 between the two-point boundary b1 + 1 (e = 0) and the lognormal
  // line f (e = 1), which shapes the starting d.
  e = (b2 - e) / (f - e);
  double d;
  if (rb1 > Tol) {
    d = 1 / std::sqrt(std::log(w0));
    f = d < 0.64 ? 1.25 * d : 2 - 8.5245 / (d * (d * (d - 2.163) + 11.346));
  } else {
    f = 2;
  }
  f = e * f + 1;
  d = f < 1.8 ? 0.8 * (f - 1) : (0.626 * f - 0.408) * std::pow(3 - f, -0.479);
  double g = 0;
  if (b1 >= Tt) {
    if (d <= 1) {
      g = (0.7466 * std::pow(d, 1.7973) + 0.5955) * std::pow(b1, 0.485);
    } else {
      const double u = d <= 2.5 ? 0.0623 : 0.0124, y = d <= 2.5 ? 0.4043 : 0.5291;
      g = std::pow(b1, u * d + y) * (0.9281 + d * (1.0614 * d - 0.7077));
    }
  }
  std::array<double, 6> hmu{};
  double h2 = 0;
  for (int m = 1;; ++m) {
    if (m > Limit || !SbMoments(g, d, hmu)) return false;
    const double s0 = hmu[0] * hmu[0];
    h2 = hmu[1] - s0;
    // A non-positive variance of the unit curve means the moments are unusable, so the fit fails
    // rather than dividing by it.
    if (!(h2 > 0)) return false;
    const double h2a = std::sqrt(h2) * h2, h2b = h2 * h2;
    const double h3 = hmu[2] - hmu[0] * (3 * hmu[1] - 2 * s0);
    const double rbet = h3 / h2a;
    const double h4 = hmu[3] - hmu[0] * (4 * hmu[2] - hmu[0] * (6 * hmu[1] - 3 * s0));
    const double bet2 = h4 / h2b;
    const double w = g * d, uu = d * d;
    std::array<double, 4> deriv{};
    // The columns j = 0 and j = 1 hold the derivatives of √β1 (in deriv[j]) and β2 (in deriv[j +
    // 2]) with respect to the two parameters, built from the moment differences.
    for (int j = 0; j < 2; ++j) {
      std::array<double, 4> dd{};
      for (int k = 0; k < 4; ++k) {
        const double t = k + 1;
        const double s =
            j == 0 ? hmu[k + 1] - hmu[k]
                   : ((w - t) * (hmu[k] - hmu[k + 1]) + (t + 1) * (hmu[k + 1] - hmu[k + 2])) / uu;
        dd[k] = t * s / d;
      }
      const double t = 2 * hmu[0] * dd[0], s = hmu[0] * dd[1], y = dd[1] - t;
      deriv[j] = (dd[2] - 3 * (s + hmu[1] * dd[0] - t * hmu[0]) - 1.5 * h3 * y / h2) / h2a;
      deriv[j + 2] = (dd[3] - 4 * (dd[2] * hmu[0] + dd[0] * hmu[2]) +
                      6 * (hmu[1] * t + hmu[0] * (s - t * hmu[0])) - 2 * h4 * y / h2) /
                     h2b;
    }
    // The 2×2 Newton system is solved by Cramer's rule. A singular Jacobian makes t infinite and
    // the steps non-finite, which fails the fit.
    const double t = 1 / (deriv[0] * deriv[3] - deriv[1] * deriv[2]);
    const double u = (deriv[3] * (rbet - rb1) - deriv[1] * (bet2 - b2)) * t;
    const double y = (deriv[0] * (bet2 - b2) - deriv[2] * (rbet - rb1)) * t;
    if (!std::isfinite(u) || !std::isfinite(y)) return false;
    g -= u;
    // g is kept at or above 0, and held at 0 for symmetric input (b1 = 0), whose fit stays
    // symmetric.
    if (b1 == 0 || g < 0) g = 0;
    d -= y;
    if (std::fabs(u) <= Tt && std::fabs(y) <= Tt) break;
  }
  out.Type = TJohnsonType::Sb;
  out.Delta = d;
  // The unit curve's variance is h2, so this Lambda scales it to the sample sd. Negative skewness
  // is mirrored by negating Gamma and taking 1 − h1 as the unit mean before Xi is placed.
  out.Lambda = sd / std::sqrt(h2);
  double h1 = hmu[0];
  if (neg) {
    out.Gamma = -g;
    h1 = 1 - h1;
  } else {
    out.Gamma = g;
  }
  out.Xi = mean - out.Lambda * h1;
  return true;
}

// AS 99.1: Su from the moments by Johnson's iteration.
bool SuFit(double mean, double sd, double rb1, double b2, TJohnsonFit& out) {
  constexpr double Tol = 0.01;
  constexpr int Limit = 200;
  const double b1 = rb1 * rb1, b3 = b2 - 3;
  // For skewness within Tol of 0 the loop is skipped, leaving y = 0 and Gamma = 0. Otherwise w is
  // iterated until the implied z matches b1 within Tol, up to Limit rounds; a non-finite w stops
  // the loop.
  double w = std::sqrt(std::sqrt(2 * b2 - 2.8 * b1 - 2) - 1);
  double y = 0;
  if (std::fabs(rb1) > Tol) {
    double z = 0;
    int it = 0;
    do {
      if (++it > Limit || !std::isfinite(w)) return false;
      const double w1 = w + 1, wm1 = w - 1;
      z = w1 * b3;
      double v = w * (6 + w * (3 + w));
      const double a = 8 * (wm1 * (3 + w * (7 + v)) - z);
      const double b = 16 * (wm1 * (6 + v) - b3);
      y = (std::sqrt(a * a - 2 * b * (wm1 * (3 + w * (9 + w * (10 + v))) - 2 * w1 * z)) - a) / b;
      const double k = 4 * (w + 2) * y + 3 * w1 * w1, c = 2 * y + w1;
      z = y * wm1 * k * k / (2 * c * c * c);
      v = w * w;
      w = std::sqrt(std::sqrt(1 - 2 * (1.5 - b2 + (b1 * (b2 - 1.5 - v * (1 + 0.5 * v))) / z)) - 1);
    } while (std::fabs(b1 - z) > Tol);
    y /= w;
    y = std::log(std::sqrt(y) + std::sqrt(y + 1));
    // Positive skewness gets a negative y, and so a negative Gamma.
    if (rb1 > 0) y = -y;
  }
  // A w at or below 1 makes this Delta NaN or infinite, which the caller's UsableParameters check
  // rejects.
  const double x = std::sqrt(1 / std::log(w));
  out.Type = TJohnsonType::Su;
  out.Delta = x;
  out.Gamma = y * x;
  const double ey = std::exp(y), zz = ey * ey;
  out.Lambda = sd / std::sqrt(0.5 * (w - 1) * (0.5 * w * (zz + 1 / zz) + 1));
  out.Xi = 0.5 * std::sqrt(w) * (ey - 1 / ey) * out.Lambda + mean;
  return true;
}

// y is the upper point's weight. Example: b1 = 0 gives y = 0.5 and x = 2·sd, so the points are
// mean ± sd. Positive skewness takes 1 − y (below one half), which leaves the upper point lighter
// and farther out.
void TwoPoint(double mean, double sd, double rb1, double b1, TJohnsonFit& out) {
  double y = 0.5 + 0.5 * std::sqrt(1 - 4 / (b1 + 4));
  if (rb1 > 0) y = 1 - y;
  const double x = sd / std::sqrt(y * (1 - y));
  out.Type = TJohnsonType::TwoPoint;
  out.Xi = mean - y * x;
  out.Lambda = out.Xi + x;
  out.Delta = y;
}

// Delta and Gamma are set so that Gamma + Delta·x = (x − mean)/sd, though Transform and
// JohnsonQuantile read Mean and StdDev directly.
void NormalType(double mean, double sd, TJohnsonFit& out) {
  out.Type = TJohnsonType::Normal;
  out.Delta = 1 / sd;
  out.Gamma = -mean / sd;
}

}  // namespace

// Fewer than two values or a non-positive sd leave the fit Failed, which is the default. The first
// tail proportion from 0.05 up to 0.20 that yields a usable fit wins.
TJohnsonFit JohnsonPercentileFit(std::span<const double> sorted, double mean, double sd) {
  TJohnsonFit out;
  out.Mean = mean;
  out.StdDev = sd;
  if (sorted.size() < 2 || !(sd > 0)) return out;
  // The engine only reads the sorted values here.
  TStatsEngine e(std::span<double>(const_cast<double*>(sorted.data()), sorted.size()));
  const double low = sorted.front(), high = sorted.back();
  for (int k = 5; k <= 20; ++k) {
    if (PercentileAt(e, mean, sd, low, high, k / 100.0, TJohnsonType::None, out)) {
      out.Failed = false;
      return out;
    }
  }
  // If the last criterion chose Su or Sb and every attempt failed, SL is forced at each tail
  // proportion. A criterion already within the SL band has had SL tried.
  const double lastCriteria = out.Criteria;
  if (lastCriteria < 0.95 || lastCriteria > 1.05) {
    for (int k = 5; k <= 20; ++k) {
      if (PercentileAt(e, mean, sd, low, high, k / 100.0, TJohnsonType::SL, out)) {
        out.Failed = false;
        return out;
      }
    }
  }
  // A failure still carries the last attempt's percentiles and criterion for the report.
  out.Failed = true;
  return out;
}

// AS 99 (JNSN): the type from the position of (β1, β2) against the impossible region, the
// lognormal line and the normal point, then the type's own fit.
TJohnsonFit JohnsonMomentFit(double mean, double sd, double skewness, double kurtosis) {
  constexpr double Tol = 0.01;
  TJohnsonFit out;
  out.Mean = mean;
  out.StdDev = sd;
  out.Criteria = -1;
  // NotAvailable marks a statistic the sample could not give; the fit stays Failed.
  if (!(sd > 0) || skewness == NotAvailable || kurtosis == NotAvailable ||
      !std::isfinite(skewness) || !std::isfinite(kurtosis)) {
    return out;
  }
  const double rb1 = skewness, b1 = rb1 * rb1;
  // The kurtosis arrives as excess kurtosis, so 3 is added to get β2.
  double b2 = kurtosis + 3;
  if (b2 < b1 + 1) return out;  // no distribution has these moments
  // Within Tol above the impossible boundary β2 = β1 + 1 only two points fit. Example: √β1 = 1 and
  // β2 = 2.005 sits 0.005 above 2.
  if (b2 <= b1 + Tol + 1) {
    TwoPoint(mean, sd, rb1, b1, out);
    out.Failed = false;
    return out;
  }
  if (std::fabs(rb1) <= Tol && std::fabs(b2 - 3) <= Tol) {
    NormalType(mean, sd, out);
    out.Failed = false;
    return out;
  }
  bool sbFailed = false;
  // The second pass runs only after Sb failed off the fall-back cases. It moves b2 onto the
  // lognormal line, so the gap becomes 0 and the SL branch returns.
  for (int pass = 0; pass < 2; ++pass) {
    // The lognormal line at this β1.
    const double x = 0.5 * b1 + 1, y = std::fabs(rb1) * std::sqrt(0.25 * b1 + 1);
    const double u0 = std::cbrt(x + y), w = u0 + 1 / u0 - 1;
    const double line = w * w * (3 + w * (2 + w)) - 3;
    if (sbFailed) b2 = line;
    const double gap = line - b2;
    if (std::fabs(gap) <= Tol) {
      out.Type = TJohnsonType::SL;
      // The sign of Lambda follows the skewness, so negative skewness gets the mirrored SL curve.
      out.Lambda = rb1 < 0 ? -1 : 1;
      out.Delta = 1 / std::sqrt(std::log(w));
      out.Gamma = 0.5 * out.Delta * std::log(w * (w - 1) / (sd * sd));
      out.Xi =
          out.Lambda * (out.Lambda * mean - std::exp((0.5 / out.Delta - out.Gamma) / out.Delta));
      out.Failed = !UsableParameters(out);
      return out;
    }
    // β2 above the lognormal line (gap < 0) is the Su region. Below the line is the Sb region.
    if (gap < 0) {
      out.Failed = !(SuFit(mean, sd, rb1, b2, out) && UsableParameters(out));
      return out;
    }
    if (SbFit(mean, sd, rb1, b2, out) && UsableParameters(out)) {
      out.Failed = false;
      return out;
    }
    // The published fall-back: two points close to the boundary, else the normal point
    // (symmetric) or the lognormal line.
    if (b2 <= b1 + 2) {
      TwoPoint(mean, sd, rb1, b1, out);
      out.Failed = false;
      return out;
    }
    if (std::fabs(rb1) <= Tol) {
      NormalType(mean, sd, out);
      out.Failed = false;
      return out;
    }
    sbFailed = true;
  }
  return out;
}

TJohnsonFit JohnsonO(std::span<const double> sorted, double mean, double sd, double skewness,
                     double kurtosis) {
  TJohnsonFit pct = JohnsonPercentileFit(sorted, mean, sd);
  // The R² is only computed for a successful fit; a failed one keeps R2 = 0.
  if (!pct.Failed)
    pct.R2 = PlottingPositionR2(sorted, [&](double x) { return JohnsonCDF(pct, x); });
  // Moments need four values (the sample kurtosis is not defined below).
  TJohnsonFit mom;
  mom.Mean = mean;
  mom.StdDev = sd;
  if (sorted.size() >= 4) mom = JohnsonMomentFit(mean, sd, skewness, kurtosis);
  // A moment fit whose support excludes part of the sample is dropped, as the percentile fit drops
  // its candidates.
  if (!mom.Failed && !sorted.empty() && !SampleInSupport(mom, sorted.front(), sorted.back())) {
    mom.Failed = true;
  }
  if (!mom.Failed)
    mom.R2 = PlottingPositionR2(sorted, [&](double x) { return JohnsonCDF(mom, x); });
  // A tie in R² keeps the percentile fit. The winning moment fit still carries the percentile
  // quantities, so they can be shown with it.
  if (!mom.Failed && (pct.Failed || pct.R2 < mom.R2)) {
    mom.Percentiles = pct.Percentiles;
    return mom;
  }
  return pct;
}

}  // namespace sorvel
