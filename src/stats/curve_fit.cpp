#include "stats/curve_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/format.h"

namespace sorvel {

namespace {

constexpr std::array<const char*, CurveFitCount> FitNames = {
    "None",   "Linear", "Exponential", "Logarithmic", "Power",     "Inverse",   "Compound",
    "Growth", "S",      "Quadratic",   "Cubic",       "4th Order", "5th Order", "Proportional"};

bool IsPolynomial(int fit) { return fit >= FitQuadratic && fit <= Fit5thOrder; }
bool LogU(int fit) { return fit == FitLogarithmic || fit == FitPower; }
bool InverseU(int fit) { return fit == FitInverse || fit == FitS; }
bool LogV(int fit) {
  return fit == FitExponential || fit == FitPower || (fit >= FitCompound && fit <= FitS);
}

// The centre and the spread of values: the mean (the midrange corrected by the mean
// deviation from it, so that no sum leaves the doubles) and the largest distance from it.
void CentreAndSpread(std::span<const double> x, double& centre, double& spread) {
  centre = 0;
  spread = 0;
  if (x.empty()) return;
  const double inv = 1.0 / static_cast<double>(x.size());
  // From the first value; only when a difference leaves the doubles (values of both signs
  // near the largest double) from the midrange, whose differences cannot.
  double mid = x[0], shift = 0;
  for (double v : x) shift += (v - mid) * inv;
  if (!std::isfinite(shift)) {
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    mid = *lo / 2 + *hi / 2;
    shift = 0;
    for (double v : x) shift += (v - mid) * inv;
  }
  centre = mid + shift;
  // The spread, and in the same pass the mean of what the first sum left over.
  double rest = 0;
  for (double v : x) {
    const double d = v - centre;
    spread = std::max(spread, std::fabs(d));
    rest += d * inv;
  }
  if (std::isfinite(rest)) {
    centre += rest;
    spread += std::fabs(rest);
  }
  // Raised to a power of two, so that scaling by it is exact.
  if (spread > 0 && std::isfinite(spread)) {
    const double up = std::ldexp(1.0, std::ilogb(spread) + 1);
    if (std::isfinite(up)) spread = up;
  }
}

// Gauss-Jordan elimination of mat (m rows, m + 1 columns: the system and its right side)
// with the largest pivot of each column; false when a pivot is not above `tiny`. The
// solution is left in the last column.
bool Eliminate(double (&mat)[6][7], int m, double tiny) {
  for (int i = 0; i < m; ++i) {
    int best = i;
    for (int j = i + 1; j < m; ++j)
      if (std::fabs(mat[j][i]) > std::fabs(mat[best][i])) best = j;
    if (!(std::fabs(mat[best][i]) > tiny)) return false;
    if (best != i)
      for (int k = 0; k <= m; ++k) std::swap(mat[i][k], mat[best][k]);
    const double pivot = mat[i][i];
    for (int k = 0; k <= m; ++k) mat[i][k] /= pivot;
    for (int l = 0; l < m; ++l) {
      if (l == i) continue;
      const double f = mat[l][i];
      if (f == 0) continue;
      for (int k = 0; k <= m; ++k) mat[l][k] -= f * mat[i][k];
    }
  }
  return true;
}

// Sums of powers of t and of t^k e for a polynomial of M coefficients, t = (u - cu) iu and
// e = (v - cv) iv (iu, iv powers of two: exact); a fixed M lets the loop unroll.
template <int M>
void PowerSums(const std::vector<double>& u, const std::vector<double>& v, double cu, double iu,
               double cv, double iv, double* s, double* r) {
  double ls[2 * M - 1] = {}, lr[M] = {};
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double t = (u[i] - cu) * iu, e = (v[i] - cv) * iv;
    double p = 1;
    for (int k = 0; k < 2 * M - 1; ++k) {
      ls[k] += p;
      if (k < M) lr[k] += p * e;
      p *= t;
    }
  }
  for (int k = 0; k < 2 * M - 1; ++k) s[k] = ls[k];
  for (int k = 0; k < M; ++k) r[k] = lr[k];
}

// Sums of t^k times the residual e - p(t) (the refinement's right side).
template <int M>
void ResidualSums(const std::vector<double>& u, const std::vector<double>& v, double cu, double iu,
                  double cv, double iv, const double* a, double* rho) {
  double lr[M] = {};
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double t = (u[i] - cu) * iu, e = (v[i] - cv) * iv;
    double fit = a[M - 1];
    for (int k = M - 2; k >= 0; --k) fit = fit * t + a[k];
    const double res = e - fit;
    double p = 1;
    for (int k = 0; k < M; ++k) {
      lr[k] += p * res;
      p *= t;
    }
  }
  for (int k = 0; k < M; ++k) rho[k] = lr[k];
}

template <int M>
void PolySums(bool residual, const std::vector<double>& u, const std::vector<double>& v, double cu,
              double iu, double cv, double iv, const double* a, double* s, double* r) {
  if (residual)
    ResidualSums<M>(u, v, cu, iu, cv, iv, a, r);
  else
    PowerSums<M>(u, v, cu, iu, cv, iv, s, r);
}

}  // namespace

const char* CurveFitName(int fit) {
  return fit >= 0 && fit < CurveFitCount ? FitNames[static_cast<std::size_t>(fit)] : "";
}

bool FailsValueCheck(int fit, double x, double y) {
  if (LogV(fit) && !(y > 0)) return true;
  return fit >= FitLogarithmic && !(x > 0);
}

std::string ValueCheckMessage(int fit) {
  return std::string("Values \u2264 0 found.\nCannot perform ") + CurveFitName(fit) + " Curve Fit.";
}

void TCurveFit::Init(int fit) {
  StatError = 0;
  *this = TCurveFit();
  Fit = static_cast<std::uint16_t>(fit);
}

void TCurveFit::Reserve(std::size_t pairs) {
  u_.reserve(pairs);
  v_.reserve(pairs);
}

void TCurveFit::AddPair(double x, double y) {
  ++n;
  u_.push_back(LogU(Fit) ? std::log(x) : InverseU(Fit) ? 1 / x : x);
  v_.push_back(LogV(Fit) ? std::log(y) : y);
  centred_ = solved_ = false;
}

void TCurveFit::Centre() {
  if (centred_) return;
  centred_ = true;
  CentreAndSpread(u_, cu_, su_);
  CentreAndSpread(v_, cv_, sv_);
  // A constant coordinate: t (or e) is 0 throughout.
  if (su_ == 0) su_ = 1;
  if (sv_ == 0) sv_ = 1;
  if (!IsPolynomial(Fit)) LinearSums();  // the polynomials' sums are their own (Solve)
}

void TCurveFit::LinearSums() {
  stt_ = ste_ = see_ = 0;
  const double iu = 1 / su_, iv = 1 / sv_;  // powers of two: exact
  for (std::size_t i = 0; i < u_.size(); ++i) {
    const double t = (u_[i] - cu_) * iu, e = (v_[i] - cv_) * iv;
    stt_ += t * t;
    ste_ += t * e;
    see_ += e * e;
  }
}

void TCurveFit::Solve() {
  if (n <= 1) {
    StatError = 2;
    return;
  }
  StatError = 0;
  solved_ = false;
  A = B = C = D = E = F = 0;
  a_.clear();
  if (Fit == FitProportional) {
    // The ratio of the sums (not the least-squares slope through the origin), of values
    // scaled by a power of two so that neither sum leaves the doubles.
    double big = 0;
    for (std::size_t i = 0; i < u_.size(); ++i)
      big = std::max({big, std::fabs(u_[i]), std::fabs(v_[i])});
    const int k = big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < u_.size(); ++i) {
      sx += std::ldexp(u_[i], -k);
      sy += std::ldexp(v_[i], -k);
    }
    B = sy / sx;
    if (!std::isfinite(B)) {
      B = 0;
      StatError = 1;
      return;
    }
    solved_ = true;
    return;
  }
  Centre();
  if (!std::isfinite(cu_) || !std::isfinite(cv_) || !std::isfinite(su_) || !std::isfinite(sv_)) {
    StatError = 1;
    return;
  }
  if (!IsPolynomial(Fit)) {
    if (!(stt_ > 0)) {
      B = 0;
      A = cv_;
      StatError = 1;
      return;
    }
    const double b = ste_ / stt_;
    B = b * sv_ / su_;
    A = cv_ - B * cu_;
    a_ = {0, b};
    if (!std::isfinite(A) || !std::isfinite(B)) StatError = 1;
    solved_ = StatError == 0;
    return;
  }

  // The normal equations in t, M[r][k] = sum t^(r+k), right side sum t^r e, solved by
  // Gauss-Jordan elimination with the largest pivot, then refined once from the
  // residuals (the normal equations square the condition of the powers of t).
  const int m = Fit - 6;
  double s[11] = {}, r[6] = {};
  const double iu = 1 / su_, iv = 1 / sv_;
  auto sums = [&](bool residual, const double* a, double* out) {
    switch (m) {
      case 3: PolySums<3>(residual, u_, v_, cu_, iu, cv_, iv, a, s, out); break;
      case 4: PolySums<4>(residual, u_, v_, cu_, iu, cv_, iv, a, s, out); break;
      case 5: PolySums<5>(residual, u_, v_, cu_, iu, cv_, iv, a, s, out); break;
      default: PolySums<6>(residual, u_, v_, cu_, iu, cv_, iv, a, s, out); break;
    }
  };
  sums(false, nullptr, r);
  // The system scaled to a unit diagonal (each power by its own norm), so that a pivot is
  // measured against its column's scale: a single x far from the rest leaves the high
  // powers' pivots small in absolute terms but well defined. A pivot within rounding of 0
  // against 1 is a singular system (fewer distinct values than coefficients).
  double norm[6] = {};
  for (int i = 0; i < m; ++i) norm[i] = std::sqrt(s[2 * i]);
  constexpr double tiny = 1e-13;
  auto solve = [&](const double* rhs, double* out) {
    double mat[6][7] = {};
    for (int i = 0; i < m; ++i) {
      if (!(norm[i] > 0) || !std::isfinite(norm[i])) return false;
      for (int k = 0; k < m; ++k) mat[i][k] = s[i + k] / norm[i] / norm[k];
      mat[i][m] = rhs[i] / norm[i];
    }
    if (!Eliminate(mat, m, tiny)) return false;
    for (int i = 0; i < m; ++i) out[i] = mat[i][m] / norm[i];
    return true;
  };
  double a[6] = {};
  if (!solve(r, a)) {
    StatError = 1;
    return;
  }
  double rho[6] = {}, delta[6] = {};
  sums(true, a, rho);
  if (solve(rho, delta))
    for (int k = 0; k < m; ++k) a[k] += delta[k];
  a_.assign(a, a + m);

  // The equation in X: v = cv + sum q_k (X - cu)^k with q_k = sv a_k / su^k, expanded by
  // the binomial theorem.
  double q[6] = {}, coef[6] = {};
  double power = 1;
  for (int k = 0; k < m; ++k) {
    q[k] = sv_ * (a_[static_cast<std::size_t>(k)] / power);
    power *= su_;
  }
  static constexpr double Binomial[6][6] = {{1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
                                            {1, 2, 1, 0, 0, 0}, {1, 3, 3, 1, 0, 0},
                                            {1, 4, 6, 4, 1, 0}, {1, 5, 10, 10, 5, 1}};
  for (int j = 0; j < m; ++j) {
    double sum = 0;
    double shift = 1;  // (-cu)^(k - j)
    for (int k = j; k < m; ++k) {
      sum += q[k] * Binomial[k][j] * shift;
      shift *= -cu_;
    }
    coef[j] = sum;
  }
  coef[0] += cv_;
  A = coef[0];
  B = coef[1];
  C = coef[2];
  D = coef[3];
  E = coef[4];
  F = coef[5];
  for (double c : coef)
    if (!std::isfinite(c)) StatError = 1;
  solved_ = StatError == 0;
}

double TCurveFit::GetY(double x) const {
  if (Fit == FitNone) return 0;
  if (Fit == FitProportional) return B * x;
  const double u = LogU(Fit) ? std::log(x) : InverseU(Fit) ? 1 / x : x;
  const double t = (u - cu_) / su_;
  double p = 0;
  for (std::size_t k = a_.size(); k-- > 0;) p = p * t + a_[k];
  const double v = cv_ + sv_ * p;
  return LogV(Fit) ? std::exp(v) : v;
}

double TCurveFit::R2() {
  StatError = 0;
  Centre();
  if (IsPolynomial(Fit)) LinearSums();
  if (n > 1 && stt_ > 0 && see_ > 0) return ste_ / stt_ * (ste_ / see_);
  StatError = 1;
  return 0;
}

double TCurveFit::R2Columns(std::span<const double> x, std::span<const double> y) {
  StatError = 0;
  const std::size_t count = std::min(x.size(), y.size());
  const std::span<const double> ys = y.first(count);
  double mean = 0, spread = 0;
  CentreAndSpread(ys, mean, spread);
  if (count < 2 || !(spread > 0) || !std::isfinite(spread)) {
    StatError = 1;
    return 0;
  }
  // On Y scaled by its spread, so that squares of values near the largest double stay
  // finite.
  double sse = 0, sst = 0;
  const double inv = 1 / spread;  // a power of two: exact
  if (IsPolynomial(Fit) && !a_.empty()) {
    // GetY of the centred polynomial, inline.
    const double iu = 1 / su_;
    const std::size_t m = a_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const double t = (x[i] - cu_) * iu;
      double p = a_[m - 1];
      for (std::size_t k = m - 1; k-- > 0;) p = p * t + a_[k];
      const double d = (ys[i] - mean) * inv, r = (ys[i] - (cv_ + sv_ * p)) * inv;
      sst += d * d;
      sse += r * r;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const double d = (ys[i] - mean) * inv, r = (ys[i] - GetY(x[i])) * inv;
      sst += d * d;
      sse += r * r;
    }
  }
  const double r2 = 1 - sse / sst;
  if (!std::isfinite(r2)) {
    StatError = 1;
    return 0;
  }
  return r2;
}

double TCurveFit::R2Columns(const TDataList& list, const TDataRules& rules, int xcol, int ycol) {
  const TCaseLoad load = LoadCases(list, rules, {{xcol}, {ycol}}, true);
  return R2Columns(load.Values[0], load.Values[1]);
}

std::string TCurveFit::GetColumnInfo(const TDataList& list, const TDataRules& rules, int xcol,
                                     int ycol, int fit) {
  Init(fit);
  const TCaseLoad load = LoadCases(list, rules, {{xcol}, {ycol}}, true);
  const auto& xs = load.Values[0];
  const auto& ys = load.Values[1];
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (FailsValueCheck(Fit, xs[i], ys[i])) {
      Fit = 0;
      StatError = 1;
      break;
    }
    AddPair(xs[i], ys[i]);
  }
  return load.TransformError;
}

namespace {

// v with p decimals, or with more where p decimals would show fewer than p significant
// digits: a slope of -8.6e-5 at four decimals reads -0.00008600, not -0.0001.
std::string Coefficient(double v, int p) {
  if (p < 0 || v == 0 || !std::isfinite(v)) return FormatFixedOrGeneral(v, p);
  const int lead = static_cast<int>(std::floor(std::log10(std::fabs(v))));  // 1e-5 -> -5
  return FormatFixedOrGeneral(v, std::clamp(p - 1 - lead, p, 18));
}

}  // namespace

std::string TCurveFit::RegressionString(int p) const {
  auto c = [p](double v) { return Coefficient(v, p); };
  auto m = [&](double v) { return c(std::fabs(v)); };
  auto s = [](double v) { return std::string(v < 0 ? " - " : " + "); };
  const std::string y = "Y = ";
  switch (Fit) {
    case FitLinear: return y + c(A) + s(B) + m(B) + "X";
    case FitExponential: return y + c(std::exp(A)) + " * exp(" + c(B) + "X)";
    case FitLogarithmic: return y + c(A) + s(B) + m(B) + " ln(X)";
    case FitPower: return y + c(std::exp(A)) + " *  X^" + c(B);
    case FitInverse: return y + c(A) + s(B) + m(B) + "/X";
    case FitCompound: return y + c(std::exp(A)) + " * " + c(std::exp(B)) + "^X";
    case FitGrowth: return "Y = exp(" + c(A) + s(B) + m(B) + "X)";
    case FitS: return "Y = exp(" + c(A) + s(B) + m(B) + "/X)";
    case FitQuadratic:
    case FitCubic:
    case Fit4thOrder:
    case Fit5thOrder: {
      std::string text = y + c(A) + s(B) + m(B) + "X" + s(C) + m(C) + "X\u00b2";
      if (Fit >= FitCubic) text += s(D) + m(D) + "X\u00b3";
      if (Fit >= Fit4thOrder) text += s(E) + m(E) + "X^4";
      if (Fit >= Fit5thOrder) text += s(F) + m(F) + "X^5";
      return text;
    }
    case FitProportional: return y + c(B) + "X";
    default: return {};
  }
}

}  // namespace sorvel
