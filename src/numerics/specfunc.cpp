#include "numerics/specfunc.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "numerics/common.h"

namespace sorvel {

namespace {

constexpr double MaxDouble = 1.7976931348623157e308;

// ln(i!) for i = 0..170, filled on first use; empty until then. One per thread, so that
// runs on two threads never fill the same table.
std::vector<double>& LogFactorialTable() {
  thread_local std::vector<double> table;  // per thread: filled as it is read
  return table;
}

// The series and the continued fraction of the incomplete gamma function need a number of
// terms growing like sqrt(a) when x is near a; 100 terms stop being enough from a ~ 230.
int GammaIterationLimit(double a) {
  const double root = a > 0 ? std::sqrt(std::min(a, 1e8)) : 0.0;
  return 100 + static_cast<int>(10.0 * root);
}

}  // namespace

// Lanczos series as in Numerical Recipes (1st ed.) gammln.
double GammaLn(double x) {
  if (x <= 0 || x == 1) return 0;
  const double y = x < 1 ? x : x - 1;
  const double s = 1 + 76.18009173 / (y + 1) - 86.50532033 / (y + 2) + 24.01409822 / (y + 3) -
                   1.231739516 / (y + 4) + 0.00120858003 / (y + 5) - 0.536382e-5 / (y + 6);
  const double t = y + 5.5;
  double result = (y + 0.5) * std::log(t) - t + std::log(2.50662827465 * s);
  // For x < 1 the series gave ln Gamma(x + 1); Gamma(x) = Gamma(x + 1) / x.
  if (x < 1) result -= std::log(x);
  return result;
}

double FactorialLn(double n) {
  if (n > 170) return GammaLn(n + 1);
  if (!(n >= 0)) return 0;  // no factorial; ln(0!) keeps callers finite
  auto& table = LogFactorialTable();
  if (table.empty()) {
    table.reserve(301);
    double factorial = 1;
    table.push_back(0);
    for (int i = 1; i <= 170; ++i) {
      factorial *= i;
      table.push_back(std::log(factorial));
    }
  }
  return table[static_cast<std::size_t>(std::lround(n))];
}

// Numerical Recipes gser: series for P(a, x).
double GSER(double a, double x) {
  const double gln = GammaLn(a);
  if (x <= 0) return 0;
  const int limit = GammaIterationLimit(a);
  double ap = a;
  double del = 1 / a;
  double sum = del;
  for (int n = 1;; ++n) {
    ap += 1;
    del *= x / ap;
    sum += del;
    if (n >= limit) {
      StatWarning("- GSER routine");
      return 0;
    }
    if (std::fabs(del) < std::fabs(sum) * 3e-10) break;
  }
  return sum * std::exp(-x + a * std::log(x) - gln);
}

// Numerical Recipes (1st ed.) gcf: continued fraction for Q(a, x), renormalised each step.
double GCF(double a, double x) {
  const double gln = GammaLn(a);
  const int limit = GammaIterationLimit(a);
  double gold = 0, g = 0, fac = 1;
  double a0 = 1, a1 = x, b0 = 0, b1 = 1;
  for (int n = 1;; ++n) {
    const double an = n;
    const double ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      g = b1 * fac;
      if (n >= limit) break;
      if (std::fabs((g - gold) / g) < 3e-10) return std::exp(-x + a * std::log(x) - gln) * g;
      gold = g;
    } else if (n >= limit) {
      break;
    }
  }
  StatWarning("- GCF routine");
  return 0;
}

double GAMMP(double a, double x) {
  if (x < 0 || a <= 0) {
    StatWarning("- GAMMP routine");
    return 0;
  }
  // For large a the series and the fraction need ever more terms (past their limit from
  // a ~ 2e8) and their Lanczos prefactor loses digits (8e-9 off at a = 1e5): the uniform
  // asymptotic expansion takes over.
  if (a >= 1e5) return IncompleteGamma(a, x).Lower;
  if (x < a + 1) return GSER(a, x);
  return 1 - GCF(a, x);
}

// Numerical Recipes (1st ed.) betacf: continued fraction for the incomplete beta function.
double BETACF(double a, double b, double x) {
  double am = 1, bm = 1, az = 1;
  const double qab = a + b;
  const double qap = a + 1;
  const double qam = a - 1;
  double bz = 1 - qab * x / qap;
  for (int m = 1; m <= 10000; ++m) {
    const double em = m;
    const double tem = 2.0 * m;
    double d = em * (b - em) * x / ((qam + tem) * (a + tem));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    const double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1;
    if (std::fabs(az - aold) < 3e-7 * std::fabs(az)) return az;
  }
  StatWarning("- BETACF routine");
  return az;
}

double BetaI(double a, double b, double x) {
  if (x < 0 || x > 1) {
    StatError = 99;
    return 0;
  }
  double bt = 0;
  if (x != 0 && x != 1) {
    const double e =
        GammaLn(a + b) - GammaLn(a) - GammaLn(b) + a * std::log(x) + b * std::log(1 - x);
    bt = e < -10000 ? 0 : std::exp(e);
  }
  if (a > 0 && (x < (a + 1) / (a + b + 2) || b == 0)) return bt * BETACF(a, b, x) / a;
  return 1 - bt * BETACF(b, a, 1 - x) / b;
}

namespace {

constexpr double LnSqrt2Pi = 0.91893853320467274178;
constexpr double Epsilon = std::numeric_limits<double>::epsilon();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ln Gamma(z) - [(z - 1/2) ln z - z + ln sqrt(2 pi)], the remainder of Stirling's formula.
double StirlingRemainder(double z) {
  if (z >= 10) {
    const double r = 1 / z, r2 = r * r;
    return r *
           (1.0 / 12 -
            r2 * (1.0 / 360 - r2 * (1.0 / 1260 -
                                    r2 * (1.0 / 1680 -
                                          r2 * (1.0 / 1188 -
                                                r2 * (691.0 / 360360 -
                                                      r2 * (1.0 / 156 - r2 * 3617.0 / 122400)))))));
  }
  return std::lgamma(z) - (z - 0.5) * std::log(z) + z - LnSqrt2Pi;
}

// u - ln(1 + u) for u > -1. Near 0 through v = u/(2 + u), ln(1 + u) = 2 atanh v, so that
// u - ln(1 + u) = u v - 2 (v^3/3 + v^5/5 + ...) keeps its relative accuracy (Loader 2000).
double LogGap(double u) {
  if (std::fabs(u) > 0.5) return u - std::log1p(u);
  const double v = u / (2 + u);
  const double v2 = v * v;
  double power = v * v2;
  double sum = 0;
  for (int k = 3; k < 200; k += 2) {
    const double term = power / k;
    sum += term;
    if (std::fabs(term) <= std::fabs(sum) * Epsilon * 0.25) break;
    power *= v2;
  }
  return u * v - 2 * sum;
}

#include "numerics/temme_coefficients.inc"

double EvaluateSeries(const double* c, int n, double x) {
  double s = 0;
  for (int i = n - 1; i >= 0; --i) s = s * x + c[i];
  return s;
}

// Uniform asymptotic expansion of P(a, x) and Q(a, x) for large a (Temme 1979;
// DiDonato & Morris 1986): Q = erfc(eta sqrt(a/2))/2 + e^(-a eta^2/2)/sqrt(2 pi a)
// sum_k C_k(eta) a^-k. The C_k are power series in eta, good for |eta| < 1.3.
TTwoSides TemmeIncompleteGamma(double a, double x) {
  const double u = (x - a) / a;
  const double gap = LogGap(u);  // eta^2 / 2
  const double exponent = a * gap;
  // Beyond this the smaller side is below the smallest double.
  if (exponent > 750) return u > 0 ? TTwoSides{1, 0} : TTwoSides{0, 1};
  const double eta = std::copysign(std::sqrt(2 * gap), u);
  static const double* const tables[] = {TemmeC0, TemmeC1, TemmeC2, TemmeC3, TemmeC4, TemmeC5};
  static const int sizes[] = {std::size(TemmeC0), std::size(TemmeC1), std::size(TemmeC2),
                              std::size(TemmeC3), std::size(TemmeC4), std::size(TemmeC5)};
  double sum = 0, inverse = 1;
  for (int k = 0; k < 6; ++k) {
    sum += EvaluateSeries(tables[k], sizes[k], eta) * inverse;
    inverse /= a;
  }
  const double r = std::exp(-exponent) / std::sqrt(2 * 3.14159265358979323846 * a) * sum;
  const double y = std::sqrt(exponent);  // |eta| sqrt(a/2)
  const double below = 0.5 * std::erfc(u > 0 ? -y : y);
  const double above = 0.5 * std::erfc(u > 0 ? y : -y);
  return {below - r, above + r};
}

constexpr double TemmeFrom = 1000;  // from here six orders of the expansion reach 1e-16

}  // namespace

double GammaPowerTerm(double a, double x) {
  if (x <= 0 || std::isinf(x)) return 0;
  if (a < 1) return std::exp(a * std::log(x) - x - std::lgamma(a));
  // a ln x - x - ln Gamma(a) = a ln(x/a) - (x - a) + ln a / 2 - ln sqrt(2 pi) - remainder(a);
  // near x = a the first two terms are -a (u - ln(1 + u)) with u = (x - a)/a.
  const double u = (x - a) / a;
  double e;
  if (std::fabs(u) <= 0.5) {
    e = -a * LogGap(u);
  } else {
    const double ratio = x / a;
    const bool normal = ratio > 1e-300 && ratio < 1e300;
    e = a * (normal ? std::log(ratio) : std::log(x) - std::log(a)) - (x - a);
  }
  return std::exp(e + 0.5 * std::log(a) - LnSqrt2Pi - StirlingRemainder(a));
}

double BetaPowerTerm(double a, double b, double x, double y) {
  if (x <= 0 || y <= 0) return 0;
  // a ln x + b ln y - ln B(a, b) = -a (u - ln(1 + u)) - b (v - ln(1 + v)) + ln(ab/(a + b))/2
  // - ln sqrt(2 pi) + remainders, with 1 + u = x (a + b)/a, 1 + v = y (a + b)/b (as a u + b v
  // = 0). Near 0, u - ln(1 + u) is summed without cancellation; away from 0 the logarithm
  // of x itself keeps a small x accurate.
  const double d = x * b - y * a;  // a u = -b v
  const double u = d / a, v = -d / b;
  const double aPart =
      std::fabs(u) <= 0.5 ? -a * LogGap(u) : a * (std::log(x) + std::log1p(b / a)) - d;
  const double bPart =
      std::fabs(v) <= 0.5 ? -b * LogGap(v) : b * (std::log(y) + std::log1p(a / b)) + d;
  const double e = aPart + bPart + 0.5 * (std::log(a) + std::log(b / (a + b))) - LnSqrt2Pi +
                   StirlingRemainder(a + b) - StirlingRemainder(a) - StirlingRemainder(b);
  if (std::isfinite(e)) return std::exp(e);
  return std::exp(a * std::log(x) + b * std::log(y) + std::lgamma(a + b) - std::lgamma(a) -
                  std::lgamma(b));
}

TTwoSides IncompleteGamma(double a, double x) {
  if (!(a > 0) || !(x >= 0) || std::isinf(a)) return {NaN, NaN};
  if (x == 0) return {0, 1};
  if (std::isinf(x)) return {1, 0};
  if (a >= TemmeFrom) return TemmeIncompleteGamma(a, x);
  constexpr int limit = 100000;  // a below 1000 needs at most a few hundred terms
  if (x < a + 1) {
    // Series for P (Numerical Recipes gser) to full precision.
    double term = 1, sum = 1;
    for (int n = 1; n < limit; ++n) {
      term *= x / (a + n);
      sum += term;
      if (term < sum * Epsilon * 0.5) break;
    }
    const double p = GammaPowerTerm(a, x) / a * sum;
    return {p, 1 - p};
  }
  // Continued fraction for Q by the modified Lentz method (Numerical Recipes gcf, 2nd ed.).
  constexpr double tiny = 1e-300;
  double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < limit; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < Epsilon) break;
  }
  const double q = GammaPowerTerm(a, x) * h;
  return {1 - q, q};
}

namespace {

// Continued fraction of I_x(a, b) by the modified Lentz method (Numerical Recipes betacf,
// 2nd ed.), to full precision; NaN when it has not settled after a million steps. The
// first denominator 1 - (a + b) x/(a + 1) is formed from y = 1 - x: with x near 1 and a
// large the literal form cancelled (2e-9 off for the t with 1e8 degrees of freedom).
double BetaFraction(double a, double b, double x, double y) {
  constexpr double tiny = 1e-300;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = (a * y + (1 - b * x)) / qap;
  if (std::fabs(d) < tiny) d = tiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 1000000; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < Epsilon) return h;
  }
  return NaN;
}

// I_x(a, b) for large a and small b by the asymptotic expansion in incomplete gamma
// functions of DiDonato & Morris (1992, algorithm 708, BGRAT): with T = a + (b - 1)/2 and
// u = -T ln x, I_x(a, b) = Gamma(a + b)/(Gamma(a) T^b) sum_n p_n J_n, J_0 = Q(b, u).
// There the continued fraction works at x near 1 and loses digits (3e-10 for the t
// with 1e7 degrees of freedom).
double BetaLargeA(double a, double b, double x, double y) {
  const double t = a + (b - 1) / 2;
  const double lx = y < 0.5 ? std::log1p(-y) : std::log(x);
  const double u = -t * lx;
  // ln(Gamma(a + b)/(Gamma(a) T^b)) from Stirling's formula, all of its terms small.
  const double logRatio = (a - 0.5) * std::log1p(b / a) - b + b * std::log1p((b + 1) / (2 * t)) +
                          StirlingRemainder(a + b) - StirlingRemainder(a);
  const double ratio = std::exp(logRatio);
  const double h = GammaPowerTerm(b, u);  // u^b e^-u / Gamma(b)
  double j = IncompleteGamma(b, u).Upper;
  double sum = j;
  constexpr int terms = 30;
  double p[terms];
  p[0] = 1;
  const double lx2 = (lx / 2) * (lx / 2), t4 = 4 * t * t;
  double lxp = 1, b2n = b;
  // (2m + 1)! for m = 0 .. terms
  double oddFactorial[terms + 1];
  oddFactorial[0] = 1;
  for (int m = 1; m <= terms; ++m) oddFactorial[m] = oddFactorial[m - 1] * (2 * m) * (2 * m + 1);
  for (int n = 1; n < terms; ++n) {
    p[n] = 0;
    for (int m = 1; m < n; ++m) p[n] += (m * b - n) * p[n - m] / oddFactorial[m];
    p[n] = p[n] / n + (b - 1) / oddFactorial[n];
    j = (b2n * (b2n + 1) * j + (u + b2n + 1) * lxp * h) / t4;
    lxp *= lx2;
    b2n += 2;
    const double term = p[n] * j;
    sum += term;
    if (std::fabs(term) <= std::fabs(sum) * Epsilon * 0.5) break;
  }
  return ratio * sum;
}

}  // namespace

TTwoSides IncompleteBeta(double a, double b, double x, double y) {
  if (!(a > 0) || !(b > 0) || !(x >= 0) || !(y >= 0)) return {NaN, NaN};
  if (x == 0) return {0, 1};
  if (y == 0) return {1, 0};
  const double front = BetaPowerTerm(a, b, x, y);
  // One parameter large and the other small: the expansion where it gives the smaller
  // side, the continued fraction on the other side of the mode.
  if (a >= 1000 && b <= 20) {
    const double lower = BetaLargeA(a, b, x, y);
    if (lower <= 0.5) return {lower, 1 - lower};
    const double upper = front * BetaFraction(b, a, y, x) / b;
    return {1 - upper, upper};
  }
  if (b >= 1000 && a <= 20) {
    const double upper = BetaLargeA(b, a, y, x);
    if (upper <= 0.5) return {1 - upper, upper};
    const double lower = front * BetaFraction(a, b, x, y) / a;
    return {lower, 1 - lower};
  }
  if (x < (a + 1) / (a + b + 2)) {
    const double lower = front * BetaFraction(a, b, x, y) / a;
    return {lower, 1 - lower};
  }
  const double upper = front * BetaFraction(b, a, y, x) / b;
  return {1 - upper, upper};
}

double RealPower(double x, double y) {
  if (y == 0) return 1;
  if (x == 0 && y > 0) return 0;
  if (std::trunc(y) == y && std::fabs(y) <= 2147483647.0) {
    // Whole exponent: repeated squaring, which also serves negative bases.
    if (x == 0) return MaxDouble;  // 0 to a negative power: the same cap as an overflow
    long long n = static_cast<long long>(std::fabs(y));
    double base = y < 0 ? 1 / x : x;
    double result = 1;
    while (n > 0) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return result;
  }
  if (x < 0) return 0;
  const double w = y * std::log(x);
  if (w < std::log(5e-324)) return 0;
  if (w > std::log(MaxDouble)) return MaxDouble;
  return std::exp(w);
}

double FisherZ(double r) { return 0.5 * std::log((1 + r) / (1 - r)); }

double TanH(double x) {
  // Beyond |x| = 20 the quotient is +-1 to double precision, and e^(2x) would overflow
  // from x ~ 355 and give inf/inf.
  if (x > 20) return 1;
  if (x < -20) return -1;
  const double e = std::exp(2 * x);
  return (e - 1) / (e + 1);
}

double SinH(double x) { return (std::exp(x) - std::exp(-x)) / 2; }

double ArcSinH(double x) { return std::log(x + std::sqrt(x * x + 1)); }

double ArcCosH(double x) { return x >= 1 ? std::log(x + std::sqrt(x * x - 1)) : 0; }

double SignOf(double x) { return x < 0 ? -1 : 1; }

double Log10Of(double x) { return x > 0 ? std::log10(x) : 99; }

double PowerOf10(int n) {
  double result = 1;
  for (int i = 0; i < n; ++i) result *= 10;
  for (int i = 0; i > n; --i) result /= 10;
  return result;
}

double MinReal(double a, double b) { return a < b ? a : b; }
double MaxReal(double a, double b) { return a > b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }

double SDFromSums(double n, double sum, double sumSq) {
  const double v = VarFromSums(n, sum, sumSq);
  return v < 0 ? 0 : std::sqrt(v);
}

double VarFromSums(double n, double sum, double sumSq) {
  // One value has no spread to estimate: 0 rather than 0/0.
  if (n <= 1) return 0;
  return (sumSq - sum * sum / n) / (n - 1);
}

void ResetSpecialFunctionsState() {
  auto& table = LogFactorialTable();
  table.clear();
  table.shrink_to_fit();
}

}  // namespace sorvel
