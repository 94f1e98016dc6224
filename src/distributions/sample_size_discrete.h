// Sample sizes and powers for a binomial proportion and a Poisson rate: the normal
// approximations, the exact binomial test with its walk over n, the exact Poisson test with
// its search over a continuous exposure, the conditional chi-square test of two Poisson
// counts and the sizes needed to estimate either quantity.
//
// Counts and sample sizes are whole numbers held in doubles, so that an n typed far beyond
// the int range is still computed. Every search is bounded.
#pragma once

#include "analysis/analysis.h"

namespace sorvel {

// The levels of one run: AlphaPrime = alpha / tails, the target type II error and the number
// of tails (1 or 2), which picks the alternative of the two-rate test.
struct TDiscreteLevels {
  double AlphaPrime = 0.025;
  double Beta = 0.1;
  int Tails = 2;
};

// A critical count and the probability it attains; Count is -1 when no count is critical.
struct TCriticalCount {
  double Count = -1;
  double Alpha = 0;
};

// Binomial critical counts at alphaPrime: the largest c <= round(n pi) with P(X <= c) <=
// alphaPrime, and the smallest c >= round(n pi) with P(X >= c) <= alphaPrime; -1 when X = 0
// (X = n) alone is more likely than alphaPrime.
double BinomialLowerCritical(double pi, double n, double alphaPrime);
double BinomialUpperCritical(double pi, double n, double alphaPrime);

// Normal approximations: sample sizes (per group for two samples, the null variance taken
// from the first proportion) and powers.
double ProportionNormalN(double pi0, double pi1, const TDiscreteLevels& levels);
double TwoProportionNormalN(double pi1, double pi2, const TDiscreteLevels& levels);
double ProportionNormalPower(double n, double pi0, double pi1, const TDiscreteLevels& levels);
double TwoProportionNormalPower(double n, double pi1, double pi2, const TDiscreteLevels& levels);

// How a walk over n ended: at its answer, at its bound of steps, past the largest n whose
// unit steps doubles still hold (2^53), or asked to stop by its progress callback.
enum class TWalkEnd { Found, Bound, TooLarge, Stopped };
// The largest n a walk in steps of 1 can reach: above it n + 1 == n.
inline constexpr double MaxWalkN = 9007199254740992.0;  // 2^53

// The exact one-sample binomial test at n: the lower-tail test when pi0 > pi1, else the
// upper one. R and Beta are -1 when no count is critical; Alpha is the attained level.
struct TExactProportion {
  double N = 0;
  double R = -1;
  double Beta = -1;
  double Alpha = 0;
  TWalkEnd End = TWalkEnd::Found;  // the walk's end (ExactProportionN)
};
TExactProportion ExactProportionAt(double pi0, double pi1, double n, double alphaPrime);
// The n of the exact test: a walk in steps of 100, 10 and 1 from the normal n to the first
// n whose beta is below the target. R = -1 unless End is Found. `progress` hears the share
// of the bound of steps taken, and stops the walk when it answers false.
TExactProportion ExactProportionN(double pi0, double pi1, const TDiscreteLevels& levels,
                                  const TProgress& progress = {});
// The smallest n of the unit walk at which the observed share passes the bound p with
// probability below alphaPrime when the true share is pi; at least 1. -1 unless the walk
// ends Found (its end in *end when given).
double EstimateProportionN(double pi, double p, double alphaPrime, const TProgress& progress = {},
                           TWalkEnd* end = nullptr);

// Poisson critical counts at alphaPrime for mean mu: the largest c with P(X <= c) <=
// alphaPrime (-1, Alpha = e^-mu, when P(X = 0) is above it) and the smallest c with
// P(X >= c) <= alphaPrime; Alpha is the tail at c.
TCriticalCount PoissonLowerCritical(double mu, double alphaPrime);
TCriticalCount PoissonUpperCritical(double mu, double alphaPrime);

// The exact one-sample Poisson test of rate lambda0 against lambda1 with exposure t.
struct TExactRate {
  double Beta = 1;
  TCriticalCount Lower, Upper;
};
TExactRate ExactRateBeta(double lambda0, double lambda1, double t, double alphaPrime);
// The exposure at which that test's beta meets the target, with the test there.
struct TExactRateSize {
  double T = 0;
  TExactRate At;
};
TExactRateSize ExactRateN(double lambda0, double lambda1, const TDiscreteLevels& levels);

// Power of the conditional chi-square test (i - j)^2/(i + j) >= critical of two Poisson
// counts with means mu1 and mu2. alt 0 counts every pair, 1 only i < j, 2 only i > j.
// Computed is false (Power 0) when the counts are too many to sum.
struct TTwoRatePower {
  double Power = 0;
  double CriticalChiSq = 0;
  bool Computed = true;
};
TTwoRatePower TwoRatePower(double mu1, double mu2, int alt, double alphaPrime);
// The common exposure at which that test reaches the power 1 - beta; the alternative comes
// from the tails and the order of the rates.
struct TTwoRateSize {
  double M = 0;
  double CriticalChiSq = 0;
  bool Computed = true;
};
TTwoRateSize TwoRateN(double lambda1, double lambda2, const TDiscreteLevels& levels);
int TwoRateAlternative(double lambda1, double lambda2, int tails);

// The exposure at which the observed rate passes the bound u with probability alphaPrime
// when the true rate is lambda (the count's distribution interpolated between counts).
double EstimateRateN(double lambda, double u, double alphaPrime);

}  // namespace sorvel
