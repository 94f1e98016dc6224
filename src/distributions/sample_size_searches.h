// The type II errors the sample size searches step through, for tests that follow a search
// step by step.
#pragma once

namespace sorvel {

// The shifted central t test with x degrees of freedom (k = 1 one sample, 2 two samples):
// delta = d*sqrt((x + k)/k) against the upper alphaPrime point of t(x).
double MeansBetaT(double d, double x, double k, double alphaPrime);
// The chi-square (one sample) or F (two samples) test of a variance ratio with f degrees of
// freedom, c = 1/r^2.
double VarianceBeta(double c, double f, double alphaPrime, bool chiSquare);
// One-way fixed-effects ANOVA with n observations in each of k levels, lambda1 =
// (Delta/sigma)^2 / 2.
double AnovaBeta(double n, double k, double lambda1, double alpha);

}  // namespace sorvel
