#include "distributions/sample_size_discrete.h"

#include <algorithm>
#include <cmath>

#include "distributions/sample_size.h"
#include "numerics/discrete.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/specfunc.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// Halves to even, as every rounding of these pages.
double RoundEven(double x) { return std::nearbyint(x); }

double Square(double x) { return x * x; }

double UpperZ(double p) { return NormalQuantileExact(p, TTails::Upper); }

// Binomial tails straight from the incomplete beta function: the far tail keeps its
// relative accuracy, where 1 minus the near tail rounds to 0 (a walk that waits for a
// positive beta then never ends).
double BinomialAtMost(double c, double n, double p) {
  if (c < 0) return 0;
  if (c >= n) return 1;
  if (p <= 0) return 1;
  if (p >= 1) return 0;
  return IncompleteBeta(c + 1, n - c, p, 1 - p).Upper;
}

double BinomialAtLeast(double c, double n, double p) {
  if (c <= 0) return 1;
  if (c > n) return 0;
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  return IncompleteBeta(c, n - c + 1, p, 1 - p).Lower;
}

// The middle of two whole numbers more than 1 apart, or lo when doubles cannot part them.
double Middle(double lo, double hi) { return std::floor(lo + (hi - lo) / 2); }

// Bounds of the searches: a doubling or halving cannot pass the double range in more steps,
// a bisection of a double interval ends in fewer.
constexpr int MaxDoublings = 1100;
constexpr int MaxBisections = 2200;
// The walks over n: after this many steps of one size the step grows tenfold, so an n far
// from the normal one is reached in few steps; the total is bounded too.
constexpr int StepsBeforeGrowing = 1000;
constexpr int MaxWalkSteps = 20000;
constexpr double MaxWalkStep = 1e15;

bool Between01(double p) { return p >= 0 && p <= 1; }

}  // namespace

double BinomialLowerCritical(double pi, double n, double alphaPrime) {
  if (!(n >= 1) || !Between01(pi)) return -1;
  if (BinomialAtMost(0, n, pi) > alphaPrime) return -1;
  double lo = 0, hi = RoundEven(n * pi);
  if (BinomialAtMost(hi, n, pi) <= alphaPrime) return hi;
  // P(X <= c) rises with c: the first c walking down from round(n pi) is the largest one.
  for (int i = 0; i < MaxBisections && hi - lo > 1; ++i) {
    const double mid = Middle(lo, hi);
    if (mid <= lo || mid >= hi) break;
    (BinomialAtMost(mid, n, pi) <= alphaPrime ? lo : hi) = mid;
  }
  return lo;
}

double BinomialUpperCritical(double pi, double n, double alphaPrime) {
  if (!(n >= 1) || !Between01(pi)) return -1;
  if (BinomialAtLeast(n, n, pi) > alphaPrime) return -1;
  double lo = RoundEven(n * pi), hi = n;
  if (BinomialAtLeast(lo, n, pi) <= alphaPrime) return lo;
  for (int i = 0; i < MaxBisections && hi - lo > 1; ++i) {
    const double mid = Middle(lo, hi);
    if (mid <= lo || mid >= hi) break;
    (BinomialAtLeast(mid, n, pi) <= alphaPrime ? hi : lo) = mid;
  }
  return hi;
}

double ProportionNormalN(double pi0, double pi1, const TDiscreteLevels& levels) {
  const double za = UpperZ(levels.AlphaPrime), zb = UpperZ(levels.Beta);
  return Square((za * std::sqrt(pi0 * (1 - pi0)) + zb * std::sqrt(pi1 * (1 - pi1))) /
                std::fabs(pi0 - pi1));
}

double TwoProportionNormalN(double pi1, double pi2, const TDiscreteLevels& levels) {
  const double za = UpperZ(levels.AlphaPrime), zb = UpperZ(levels.Beta);
  const double v1 = pi1 * (1 - pi1), v2 = pi2 * (1 - pi2);
  return Square((za * std::sqrt(2 * v1) + zb * std::sqrt(v1 + v2)) / std::fabs(pi1 - pi2));
}

namespace {

// 1 - P(Z > (shift - za sd0)/sd1); a zero sd1 leaves a sure outcome instead of 0/0.
double NormalPower(double shift, double sd0, double sd1, double alphaPrime) {
  const double num = shift - UpperZ(alphaPrime) * sd0;
  if (!(sd1 > 0)) return num > 0 ? 1 : 0;
  return 1 - NormalTailExact(num / sd1, TTails::Upper);
}

}  // namespace

double ProportionNormalPower(double n, double pi0, double pi1, const TDiscreteLevels& levels) {
  return NormalPower(std::sqrt(n) * std::fabs(pi0 - pi1), std::sqrt(pi0 * (1 - pi0)),
                     std::sqrt(pi1 * (1 - pi1)), levels.AlphaPrime);
}

double TwoProportionNormalPower(double n, double pi1, double pi2, const TDiscreteLevels& levels) {
  const double v1 = pi1 * (1 - pi1), v2 = pi2 * (1 - pi2);
  return NormalPower(std::sqrt(n) * std::fabs(pi1 - pi2), std::sqrt(2 * v1), std::sqrt(v1 + v2),
                     levels.AlphaPrime);
}

TExactProportion ExactProportionAt(double pi0, double pi1, double n, double alphaPrime) {
  TExactProportion at;
  at.N = n;
  if (pi0 > pi1) {
    at.R = BinomialLowerCritical(pi0, n, alphaPrime);
    if (at.R < 0) return at;
    at.Beta = BinomialAtLeast(at.R + 1, n, pi1);
    at.Alpha = BinomialAtMost(at.R, n, pi0);
  } else {
    at.R = BinomialUpperCritical(pi0, n, alphaPrime);
    if (at.R < 0) return at;
    at.Beta = BinomialAtMost(at.R - 1, n, pi1);
    at.Alpha = BinomialAtLeast(at.R, n, pi0);
  }
  return at;
}

namespace {

// The walk both searches over n take: from `base` (a size known to be too small) in steps
// of 100, 10 and 1 to the first n at which `done(n)` holds, growing the step tenfold after
// StepsBeforeGrowing steps of one size. Ends TooLarge where n passes 2^53, which whole
// numbers in doubles cannot step through (a start there would walk for ever), and Stopped
// when `progress` answers false.
template <class Done>
TWalkEnd WalkToSize(double& n, Done done, const TProgress& progress) {
  double step = 100;
  int sameStep = 0;
  for (int i = 0; i < MaxWalkSteps; ++i) {
    if (progress && !progress(static_cast<double>(i) / MaxWalkSteps)) return TWalkEnd::Stopped;
    if (n + step > MaxWalkN) return TWalkEnd::TooLarge;
    n += step;
    if (done(n)) {
      n -= step;
      step = std::floor(step / 10);
      sameStep = 0;
      if (step < 1) {
        n += 1;
        return TWalkEnd::Found;
      }
    } else if (++sameStep >= StepsBeforeGrowing && step < MaxWalkStep) {
      step *= 10;
      sameStep = 0;
    }
  }
  return TWalkEnd::Bound;
}

}  // namespace

TExactProportion ExactProportionN(double pi0, double pi1, const TDiscreteLevels& levels,
                                  const TProgress& progress) {
  const double n0 = RoundEven(ProportionNormalN(pi0, pi1, levels));
  TExactProportion none;
  none.End = TWalkEnd::TooLarge;
  if (!(n0 < MaxWalkN)) return none;
  double n = std::max(n0, 0.0) - 1;
  TExactProportion at;
  // A beta of 0 is an answer too, as long as a critical count exists.
  const TWalkEnd end = WalkToSize(
      n,
      [&](double m) {
        at = ExactProportionAt(pi0, pi1, m, levels.AlphaPrime);
        return at.Beta >= 0 && at.Beta < levels.Beta;
      },
      progress);
  if (end != TWalkEnd::Found) {
    none.End = end;
    return none;
  }
  return at;
}

double EstimateProportionN(double pi, double p, double alphaPrime, const TProgress& progress,
                           TWalkEnd* end) {
  const double start =
      RoundEven(Square(UpperZ(alphaPrime) / std::fabs(pi - p)) * pi * (1 - pi)) - 1;
  TWalkEnd ended = TWalkEnd::TooLarge;
  double n = -1;
  if (!std::isfinite(start) || start < MaxWalkN) {
    // The walk's base is a size known to be too small; an empty sample is one, so the first
    // size tried is at least 1.
    n = std::isfinite(start) ? std::max(start, 0.0) : 0;
    ended = WalkToSize(
        n,
        [&](double m) {
          const double k = std::floor(m * p);
          const double h = pi > p ? BinomialAtMost(k, m, pi) : BinomialAtLeast(k + 1, m, pi);
          return h < alphaPrime;
        },
        progress);
  }
  if (end) *end = ended;
  return ended == TWalkEnd::Found ? n : -1;
}

TCriticalCount PoissonLowerCritical(double mu, double alphaPrime) {
  const double none = std::exp(-mu);
  if (!(mu >= 0 && std::isfinite(mu))) return {-1, 0};
  if (none > alphaPrime) return {-1, none};
  auto ok = [&](double c) { return PoissonCumulative(c, mu) <= alphaPrime; };
  double lo = 0, hi = std::max(1.0, std::ceil(mu));
  for (int i = 0; i < MaxDoublings && ok(hi); ++i) {
    lo = hi;
    hi *= 2;
  }
  for (int i = 0; i < MaxBisections && hi - lo > 1; ++i) {
    const double mid = Middle(lo, hi);
    if (mid <= lo || mid >= hi) break;
    (ok(mid) ? lo : hi) = mid;
  }
  return {lo, PoissonCumulative(lo, mu)};
}

TCriticalCount PoissonUpperCritical(double mu, double alphaPrime) {
  if (!(mu >= 0 && std::isfinite(mu))) return {-1, 0};
  // The upper tail itself, never 1 minus a sum: a level below the rounding of 1 is reached.
  auto ok = [&](double c) { return PoissonUpper(c, mu) <= alphaPrime; };
  double lo = 0, hi = std::max(1.0, std::ceil(mu));
  for (int i = 0; i < MaxDoublings && !ok(hi); ++i) {
    lo = hi;
    hi *= 2;
  }
  for (int i = 0; i < MaxBisections && hi - lo > 1; ++i) {
    const double mid = Middle(lo, hi);
    if (mid <= lo || mid >= hi) break;
    (ok(mid) ? hi : lo) = mid;
  }
  return {hi, PoissonUpper(hi, mu)};
}

TExactRate ExactRateBeta(double lambda0, double lambda1, double t, double alphaPrime) {
  TExactRate r;
  r.Lower = PoissonLowerCritical(t * lambda0, alphaPrime);
  r.Upper = PoissonUpperCritical(t * lambda0, alphaPrime);
  if (lambda0 > lambda1)
    r.Beta = r.Lower.Count < 0 ? 1 : PoissonUpper(r.Lower.Count + 1, t * lambda1);
  else
    r.Beta = r.Upper.Count < 0 ? 1 : PoissonCumulative(r.Upper.Count - 1, t * lambda1);
  return r;
}

namespace {

// Brackets the root of a function f that falls through target as x grows: from x, doubling
// until f is below, else halving until it is above (once below floor, f at floor decides:
// above, it closes the bracket; else NaN). Then bisects until f is within 1e-6 of the
// target or the bracket is narrower than 1e-5, and returns the last x evaluated.
template <class F>
double SearchFalling(F fn, double x, double target, double floor = 0) {
  // A value that cannot be computed (NaN) ends the search with NaN.
  bool failed = false;
  auto f = [&](double at) {
    const double v = fn(at);
    if (std::isnan(v)) failed = true;
    return v;
  };
  double lo, hi;
  if (f(x) > target) {
    lo = x;
    for (int i = 0; i < MaxDoublings && x < 1e300 && !failed; ++i) {
      x *= 2;
      if (f(x) < target) break;
    }
    hi = x;
  } else {
    hi = x;
    for (int i = 0; i < MaxDoublings && x > 1e-300 && !failed; ++i) {
      const double next = x / 2;
      if (f(next) > target) {
        x = next;
        break;
      }
      if (next < floor) {
        // Below the floor f only falls as x falls: halving on would never end.
        if (f(floor) > target) {
          x = floor;
          break;
        }
        return std::nan("");
      }
      x = next;
    }
    lo = x;
  }
  for (int i = 0; i < MaxBisections && !failed; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    x = mid;
    const double v = f(x);
    (v > target ? lo : hi) = x;
    // The width is relative below 1: the tests depend on exposure times rate alone, so a
    // rate a million times larger needs an exposure a million times smaller, to the same
    // digits.
    if (std::fabs(v - target) < 1e-6 || hi - lo < 1e-5 * std::min(1.0, hi)) break;
  }
  return failed ? std::nan("") : x;
}

}  // namespace

TExactRateSize ExactRateN(double lambda0, double lambda1, const TDiscreteLevels& levels) {
  const double za = UpperZ(levels.AlphaPrime), zb = UpperZ(levels.Beta);
  double t = Square((za * std::sqrt(lambda0) + zb * std::sqrt(lambda1)) / (lambda1 - lambda0));
  if (!(t > 0) || !std::isfinite(t)) t = 1;
  TExactRateSize size;
  auto beta = [&](double x) {
    size.T = x;
    size.At = ExactRateBeta(lambda0, lambda1, x, levels.AlphaPrime);
    return size.At.Beta;
  };
  SearchFalling(beta, t, levels.Beta);
  return size;
}

namespace {

// P(X = x) for a count moving one at a time: the ratio of neighbours, recomputed directly
// every 64 moves so that rounding cannot drift.
class TPoissonWalk {
 public:
  TPoissonWalk(double mu, double x) : Mu(mu), X(x), P(PoissonProb(x, mu)) {}
  void Up() {
    X += 1;
    if (++Moves % 64 == 0 || !(P > 0))
      P = PoissonProb(X, Mu);
    else
      P *= Mu / X;
  }
  void Down() {
    if (++Moves % 64 == 0 || !(P > 0) || X <= 0)
      P = PoissonProb(X - 1, Mu);
    else
      P *= X / Mu;
    X -= 1;
  }
  double Mu, X, P;
  int Moves = 0;
};

constexpr double NegligibleProb = 1e-20;
// More counts than this in a span (means beyond about 1e12) are not summed: one power takes
// seconds there, and a search needs dozens.
constexpr double MaxSpanCounts = 2e7;

struct TSpan {
  double Lo, Hi;
};

// The counts round(mu) outwards until a probability of at most 1e-20 (or 0), ends
// included. The probability falls away from the mode on either side, so bisection finds
// the same ends as a walk.
TSpan CountSpan(double mu) {
  const double m = RoundEven(mu);
  auto big = [&](double k) { return PoissonProb(k, mu) > NegligibleProb; };
  if (!big(m)) return {m, m};
  double lo = 0;
  if (!big(0)) {
    double a = 0, b = m;
    for (int i = 0; i < MaxBisections && b - a > 1; ++i) {
      const double mid = Middle(a, b);
      if (mid <= a || mid >= b) break;
      (big(mid) ? b : a) = mid;
    }
    lo = a;
  }
  double a = m, b = m + 1;
  for (int i = 0; i < MaxDoublings && big(b); ++i) {
    a = b;
    b = m + 2 * (b - m);
  }
  for (int i = 0; i < MaxBisections && b - a > 1; ++i) {
    const double mid = Middle(a, b);
    if (mid <= a || mid >= b) break;
    (big(mid) ? a : b) = mid;
  }
  return {lo, b};
}

double RateStatistic(double i, double j) { return i + j == 0 ? 0 : Square(i - j) / (i + j); }

// For a first count i the statistic falls as j rises to i and rises after it, so the
// counted j form two runs: j <= LowerEnd and j >= UpperEnd. The roots of
// (i - j)^2 = c (i + j) place them; the exact statistic settles the last count.
double LowerEnd(double i, double jMax, double c) {
  if (jMax < 0) return -1;
  double j = std::min(jMax, std::floor(i + c / 2 - std::sqrt(2 * i * c + c * c / 4)));
  j = std::max(j, -1.0);
  for (int k = 0; k < 64 && j >= 0 && !(RateStatistic(i, j) >= c); ++k) j -= 1;
  for (int k = 0; k < 64 && j + 1 <= jMax && RateStatistic(i, j + 1) >= c; ++k) j += 1;
  return j;
}

double UpperEnd(double i, double c) {
  const double jMin = i + 1;
  double j = std::max(jMin, std::ceil(i + c / 2 + std::sqrt(2 * i * c + c * c / 4)));
  for (int k = 0; k < 64 && j - 1 >= jMin && RateStatistic(i, j - 1) >= c; ++k) j -= 1;
  for (int k = 0; k < 64 && !(RateStatistic(i, j) >= c); ++k) j += 1;
  return j;
}

// Sum of P(X = j) over lo..x for a moving x, starting empty at x = lo - 1.
class TRunningLow {
 public:
  TRunningLow(double mu, double lo) : X(lo - 1), Next(mu, lo) {}
  void MoveTo(double target) {
    while (X < target) {
      Sum += Next.P;
      X += 1;
      Next.Up();
    }
    while (X > target) {
      Next.Down();
      Sum -= Next.P;
      X -= 1;
    }
  }
  double X, Sum = 0;
  TPoissonWalk Next;  // P(X + 1)
};

// Sum of P(X = j) over x..hi for a moving x, starting empty at x = hi + 1.
class TRunningHigh {
 public:
  TRunningHigh(double mu, double hi) : X(hi + 1), Next(mu, hi) {}
  void MoveTo(double target) {
    while (X > target) {
      Sum += Next.P;
      X -= 1;
      Next.Down();
    }
    while (X < target) {
      Next.Up();
      Sum -= Next.P;
      X += 1;
    }
  }
  double X, Sum = 0;
  TPoissonWalk Next;  // P(X - 1)
};

}  // namespace

TTwoRatePower TwoRatePower(double mu1, double mu2, int alt, double alphaPrime) {
  TTwoRatePower r;
  r.CriticalChiSq = ChiSqQuantile(std::min(1.0, 2 * alphaPrime), 1, TTails::Upper);
  const double c = r.CriticalChiSq;
  if (!(mu1 >= 0 && mu2 >= 0 && std::isfinite(mu1) && std::isfinite(mu2) && std::isfinite(c))) {
    r.Computed = false;
    return r;
  }
  const TSpan s1 = CountSpan(mu1), s2 = CountSpan(mu2);
  // Counts past 2^52 cannot be stepped one at a time (i + 1 == i); a mean that large has
  // its mode below 1e-20 and a span of one count.
  if (!(s1.Hi - s1.Lo <= MaxSpanCounts && s2.Hi - s2.Lo <= MaxSpanCounts && s1.Hi < 0x1p52 &&
        s2.Hi < 0x1p52)) {
    r.Computed = false;
    return r;
  }
  // The double sum over pairs, taken as two sweeps over i with a running Poisson sum over
  // each run of j: the lower run's end rises with i, the upper run's falls as i falls.
  double power = 0;
  if (alt != 1) {
    TPoissonWalk p1(mu1, s1.Lo);
    TRunningLow low(mu2, s2.Lo);
    for (double i = s1.Lo; i <= s1.Hi; i += 1, p1.Up()) {
      const double end = LowerEnd(i, alt == 2 ? i - 1 : i, c);
      low.MoveTo(std::clamp(end, s2.Lo - 1, s2.Hi));
      power += p1.P * low.Sum;
    }
  }
  if (alt != 2) {
    TPoissonWalk p1(mu1, s1.Hi);
    TRunningHigh high(mu2, s2.Hi);
    for (double i = s1.Hi; i >= s1.Lo; i -= 1, p1.Down()) {
      high.MoveTo(std::clamp(UpperEnd(i, c), s2.Lo, s2.Hi + 1));
      power += p1.P * high.Sum;
    }
  }
  r.Power = std::clamp(power, 0.0, 1.0);
  return r;
}

int TwoRateAlternative(double lambda1, double lambda2, int tails) {
  if (tails == 2) return 0;
  return lambda2 > lambda1 ? 1 : 2;
}

TTwoRateSize TwoRateN(double lambda1, double lambda2, const TDiscreteLevels& levels) {
  const int alt = TwoRateAlternative(lambda1, lambda2, levels.Tails);
  const double target = 1 - levels.Beta;
  TTwoRateSize size;
  // The search wants a falling function: the shortfall of power.
  auto shortfall = [&](double m) {
    const TTwoRatePower p = TwoRatePower(m * lambda1, m * lambda2, alt, levels.AlphaPrime);
    size.M = m;
    size.CriticalChiSq = p.CriticalChiSq;
    return p.Computed ? -p.Power : std::nan("");
  };
  // The power needed may lie beyond the counts that can be summed (or, for a beta below the
  // rounding of 1, nowhere): the search stops at the first power it cannot compute.
  if (std::isnan(SearchFalling(shortfall, 1.0, -target))) size.Computed = false;
  return size;
}

double EstimateRateN(double lambda, double u, double alphaPrime) {
  auto q = [&](double t) {
    const double mu = t * lambda, x = t * u, k = std::floor(x), frac = x - k;
    if (u > lambda) return PoissonUpper(k + 1, mu) + (1 - frac) * PoissonProb(k, mu);
    return PoissonCumulative(k - 1, mu) + frac * PoissonProb(k, mu);
  };
  double t = lambda * Square(UpperZ(alphaPrime) / (u - lambda));
  if (!(t > 0) || !std::isfinite(t)) t = 1;
  if (u < lambda) {
    // Below t = 1/lambda the only count under the bound is 0 and q = t u e^(-t lambda) rises
    // with t, so the answer lies above; where q stays below alpha' down to there it never
    // reaches it, and the exposure at which P(X = 0) = alpha' is given instead.
    const double peak = 1 / lambda;
    if (t < peak && !(q(t) > alphaPrime)) t = peak;
    const double found = SearchFalling(q, t, alphaPrime, peak);
    return std::isnan(found) ? -std::log(alphaPrime) / lambda : found;
  }
  return SearchFalling(q, t, alphaPrime);
}

// ---------------------------------------------------------------------------
// The Proportions and Rates pages

namespace {

#define UTF_ALPHA "\xCE\xB1"
#define UTF_BETA "\xCE\xB2"
#define UTF_PI "\xCF\x80"
#define UTF_LAMBDA "\xCE\xBB"
#define UTF_CHI2 "\xCF\x87\xC2\xB2"

constexpr const char* ProportionZeroMessage = "Proportions Cannot be Zero!";
constexpr const char* ProportionEqualMessage = "Proportions Cannot be Equal!";
// Typed on the command line, a share outside 0..1 would give roots of negative numbers.
constexpr const char* ProportionRangeMessage = "Proportions must be between Zero and One!";
constexpr const char* RateNMessage = "n must be greater than Zero!";
constexpr const char* RateZeroMessage = UTF_LAMBDA "'s Cannot be Zero!";
constexpr const char* RateEqualMessage = UTF_LAMBDA "'s Cannot be Equal!";
constexpr const char* RateNegativeMessage = UTF_LAMBDA "'s must be greater than Zero!";
// Beyond this many trials or units the exact sums are not worth their time.
constexpr const char* PowerNMessage = "n must be at most 1E12!";
constexpr double MaxPowerN = 1e12;

constexpr const char* NoCriticalLine = "   ** No critical value exits";
constexpr const char* NoPowerLine = "   ** Power not calculated";
constexpr const char* NoSizeLine = "   ** Sample size not calculated";

TDiscreteLevels LevelsOf(const TSampleSizeFlow& f) { return {f.AlphaPrime, f.Beta, f.Tails}; }

// The first line of the header, shared by both pages.
void WriteLevelsLine(const TSampleSizeInputs& in, const TSampleSizeFlow& f) {
  if (f.Estimation)
    WriteLine("         " UTF_ALPHA " = " + in.AlphaText);
  else if (f.PowerMode)
    WriteLine("    " UTF_ALPHA " = " + in.AlphaText + "\t" + "   n = " + in.NText);
  else
    WriteLine("    " UTF_ALPHA " = " + in.AlphaText + "\t" + "   " UTF_BETA " = " + in.BetaText);
}

std::string CheckProportions(const TSampleSizeInputs& in, const TSampleSizeFlow& f) {
  if (auto m = CheckSampleAlpha(in); !m.empty()) return m;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && !(in.N > 1)) return SampleNOneMessage;
  if (in.Pi0 == 0 || in.Pi1 == 0) return ProportionZeroMessage;
  if (in.Pi0 == in.Pi1) return ProportionEqualMessage;
  if (!Between01(in.Pi0) || !Between01(in.Pi1)) return ProportionRangeMessage;
  if (f.PowerMode && in.N > MaxPowerN) return PowerNMessage;
  return "";
}

void WriteExactProportion(const TExactProportion& e, const TSampleSizeFlow& f) {
  WriteBlankLine();
  WriteLine("Exact Binomial Test for Proportions:");
  // A walk that ended without its n has no critical count to speak of.
  if (e.End != TWalkEnd::Found) {
    WriteLine(NoSizeLine);
    return;
  }
  // A beta of 0 is a power of 1, not a missing critical count.
  if (e.R < 0) {
    WriteLine(NoCriticalLine);
    WriteLine(NoPowerLine);
    return;
  }
  WriteLine("   n = " + FormatReal(e.N, 0) + "\t" + "Power = " + FormatReal(1 - e.Beta, 4));
  WriteLine("   r = " + FormatReal(e.R, 0) + "\t" +
            (f.Tails == 1 ? UTF_ALPHA " = " : UTF_ALPHA "/2 = ") + FormatReal(e.Alpha, 4));
}

std::string CheckRates(const TSampleSizeInputs& in, const TSampleSizeFlow& f) {
  if (auto m = CheckSampleAlpha(in); !m.empty()) return m;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && !(in.N > 0)) return RateNMessage;
  if (in.Lambda0 == 0 || in.Lambda1 == 0) return RateZeroMessage;
  if (in.Lambda0 == in.Lambda1) return RateEqualMessage;
  if (!(in.Lambda0 > 0 && in.Lambda1 > 0 && std::isfinite(in.Lambda0) && std::isfinite(in.Lambda1)))
    return RateNegativeMessage;
  if (f.PowerMode && in.N > MaxPowerN) return PowerNMessage;
  return "";
}

// A side without a critical count rejects nothing.
std::string CriticalText(double count) { return count < 0 ? "none" : FormatReal(count, 0); }

// An exposure in units: four decimals from 0.1 up, five significant digits below (an
// exposure of 1.5792e-5 at rates of millions is no "0.0000").
std::string UnitsText(double t) { return t >= 0.1 ? FormatReal(t, 4) : FormatSignificant(t, 5); }

// The level of the two-tailed exact test: a side without a critical count rejects nothing,
// so its e^-mu (the chance of X = 0) is no part of it.
double TwoTailAlpha(const TExactRate& e) {
  return (e.Lower.Count < 0 ? 0 : e.Lower.Alpha) + (e.Upper.Count < 0 ? 0 : e.Upper.Alpha);
}

}  // namespace

std::string WriteProportionsPage(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (auto m = CheckProportions(in, f); !m.empty()) return m;
  const TDiscreteLevels levels = LevelsOf(f);
  const double pa = in.Pi0, pb = in.Pi1;
  // The walks run before anything is written: one that cannot end refuses the page.
  TWalkEnd end = TWalkEnd::Found;
  double estimate = -1;
  TExactProportion exact;
  if (f.Estimation) {
    estimate = EstimateProportionN(pa, pb, f.AlphaPrime, in.Progress, &end);
  } else if (f.OneSample) {
    // The exact test counts whole trials.
    exact = f.PowerMode ? ExactProportionAt(pa, pb, RoundEven(in.N), f.AlphaPrime)
                        : ExactProportionN(pa, pb, levels, in.Progress);
    end = exact.End;
  }
  if (end == TWalkEnd::TooLarge) return SampleTooLargeMessage;
  WriteLevelsLine(in, f);
  if (f.Estimation) {
    WriteLine("    True " UTF_PI " = " + in.Pi0Text + "\t");
    WriteLine("Observed P = " + in.Pi1Text);
    WriteBlankLine();
    WriteLine("Estimate Proportion (Exact Binomial):");
    if (estimate < 0) {
      WriteLine(NoSizeLine);
      return "";
    }
    WriteLine("     n = " + FormatReal(estimate, 0));
    WriteBlankLine();
    WriteLine("    n" UTF_PI " = " + FormatFixedOrGeneral(estimate * pa, 8));
    WriteLine("    nP = " + FormatFixedOrGeneral(estimate * pb, 8));
    return "";
  }
  if (f.OneSample)
    WriteLine(" " UTF_PI "(0) = " + in.Pi0Text + "\t" + UTF_PI "(1) = " + in.Pi1Text);
  else
    WriteLine(" " UTF_PI "(1) = " + in.Pi0Text + "\t" + UTF_PI "(2) = " + in.Pi1Text);
  WriteLine(f.TailsText + "\t" + f.SampleText);
  WriteBlankLine();
  WriteLine("Approximate Test for Proportions:");
  if (f.PowerMode) {
    const double power = f.OneSample ? ProportionNormalPower(in.N, pa, pb, levels)
                                     : TwoProportionNormalPower(in.N, pa, pb, levels);
    WriteLine("\tPower = " + FormatReal(power, 4));
  } else {
    const double n =
        f.OneSample ? ProportionNormalN(pa, pb, levels) : TwoProportionNormalN(pa, pb, levels);
    WriteLine("\tn = " + FormatReal(n, 1));
  }
  if (f.OneSample) WriteExactProportion(exact, f);
  return "";
}

std::string WriteRatesPage(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (auto m = CheckRates(in, f); !m.empty()) return m;
  const TDiscreteLevels levels = LevelsOf(f);
  const double la = in.Lambda0, lb = in.Lambda1;
  WriteLevelsLine(in, f);
  if (f.Estimation) {
    WriteLine("    True " UTF_LAMBDA " = " + in.Lambda0Text);
    WriteLine("Observed u = " + in.Lambda1Text);
  } else if (f.OneSample) {
    WriteLine(" " UTF_LAMBDA "(0) = " + in.Lambda0Text + "\t" +
              UTF_LAMBDA "(1) = " + in.Lambda1Text);
  } else {
    WriteLine(" " UTF_LAMBDA "(1) = " + in.Lambda0Text + "\t" +
              UTF_LAMBDA "(2) = " + in.Lambda1Text);
  }
  if (!f.Estimation) WriteLine(f.TailsText + "\t" + f.SampleText);
  WriteBlankLine();

  if (f.Estimation) {
    const double t = EstimateRateN(la, lb, f.AlphaPrime);
    WriteLine("Estimate Rate (Exact Poisson):");
    if (!std::isfinite(t)) {
      WriteLine(NoSizeLine);
      return "";
    }
    WriteLine("   n (units) = " + UnitsText(t));
    WriteBlankLine();
    WriteLine("        E(X) = " + FormatReal(t * la, 4));
    WriteLine("           c = " + FormatReal(t * lb, 4));
    return "";
  }
  if (f.OneSample && f.PowerMode) {
    const TExactRate e = ExactRateBeta(la, lb, in.N, f.AlphaPrime);
    WriteLine("Exact Poisson Test for Rate:");
    if (f.Tails == 2)
      WriteLine("   Critical X = " + CriticalText(e.Lower.Count) + ", " +
                CriticalText(e.Upper.Count) + "       " UTF_ALPHA " = " +
                FormatReal(TwoTailAlpha(e), 3));
    else {
      const TCriticalCount& c = lb > la ? e.Upper : e.Lower;
      WriteLine("   Critical X = " + CriticalText(c.Count) + "       " UTF_ALPHA " = " +
                FormatReal(c.Alpha, 3));
    }
    WriteLine("   n = " + in.NText + "   Power = " + FormatReal(1 - e.Beta, 4));
    return "";
  }
  if (f.OneSample) {
    const TExactRateSize s = ExactRateN(la, lb, levels);
    WriteLine("Exact Poisson Test for Rates:");
    if (!std::isfinite(s.T)) {
      WriteLine(NoSizeLine);
      return "";
    }
    WriteLine("   n (units) = " + UnitsText(s.T));
    const TExactRate& e = s.At;
    if (f.Tails == 1 && lb > la)
      WriteLine("   Critical X = " + CriticalText(e.Upper.Count) + "       " UTF_ALPHA " = " +
                FormatReal(e.Upper.Alpha, 3));
    else if (f.Tails == 1)
      WriteLine("   Critical X = " + CriticalText(e.Lower.Count) + "   " UTF_ALPHA " = " +
                FormatReal(e.Lower.Alpha, 3));
    else
      WriteLine("   Critical X = " + CriticalText(e.Lower.Count) + ", " +
                CriticalText(e.Upper.Count) + "   " UTF_ALPHA " = " +
                FormatReal(TwoTailAlpha(e), 3));
    return "";
  }
  if (f.PowerMode) {
    const TTwoRatePower p =
        TwoRatePower(in.N * la, in.N * lb, TwoRateAlternative(la, lb, f.Tails), f.AlphaPrime);
    WriteLine(UTF_CHI2 " Test for Rates:");
    if (!p.Computed)
      WriteLine(NoPowerLine);
    else
      WriteLine("   n = " + in.NText + "   Power = " + FormatReal(p.Power, 4));
    return "";
  }
  const TTwoRateSize s = TwoRateN(la, lb, levels);
  WriteLine("Chi Square Test for Rates:");
  if (!s.Computed) {
    WriteLine(NoSizeLine);
    return "";
  }
  WriteLine("   Critical " UTF_CHI2 " = " + FormatReal(s.CriticalChiSq, 3));
  WriteLine("   n(units) = " + UnitsText(s.M));
  return "";
}

#undef UTF_ALPHA
#undef UTF_BETA
#undef UTF_PI
#undef UTF_LAMBDA
#undef UTF_CHI2

}  // namespace sorvel
