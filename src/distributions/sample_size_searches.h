// The type II errors the sample size searches step through, for tests that follow a search
// step by step.
#pragma once

namespace sorvel {

// The power of the t test of a standardised difference d with n observations (in each
// sample with two): the noncentral t with n - 1 degrees of freedom and noncentrality
// d*sqrt(n) for one sample, 2n - 2 and d*sqrt(n/2) for two, beyond the upper alphaPrime
// point; with two tails the lower rejection region counts too.
double MeansPowerT(double d, double n, bool oneSample, int tails, double alphaPrime);
// The chi-square (one sample) or F (two samples) test of a variance ratio with f degrees of
// freedom, c = 1/r^2.
double VarianceBeta(double c, double f, double alphaPrime, bool chiSquare);
// One-way fixed-effects ANOVA with n observations in each of k levels, lambda1 =
// (Delta/sigma)^2 / 2.
double AnovaBeta(double n, double k, double lambda1, double alpha);

}  // namespace sorvel
