// EWMA and tabular CUSUM charts: the statistics and limits of a series of subgroup means,
// the CUSUM signals, and the average run lengths (ARL) that choose their parameters.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "output/chart.h"

namespace sorvel {

struct TEwmaSeries {
  TChartValues Z;  // shared with its chart
  TStepSeries LCL, UCL;
  std::vector<int> Outside;  // indices (from 0) of the points beyond a limit
};

// z_i = lambda x_i + (1 - lambda) z_{i-1} from z_0 = mu0 + start, with limits mu0 ± L sd(z_i).
// sizes[i] is the subgroup size of x_i (empty: all 1); sd(z_i) is exact for the sizes
// (Var z_i = (1 - lambda)^2 Var z_{i-1} + lambda^2 sigma^2 / n_i), or its limit for
// steady-state limits.
TEwmaSeries EwmaSeries(std::span<const double> x, std::span<const double> sizes, double mu0,
                       double sigma, double lambda, double L, bool steadyState, double start = 0);

struct TCusumSignal {
  int Point = 0;  // index from 0
  int Side = 0;   // +1 upper, -1 lower
  double Sum = 0;
  int RunLength = 0;   // points since the sum left zero (or since the start)
  double NewMean = 0;  // mu0 + (K + C/N), or mu0 - (K + C/N)
};

struct TCusumSeries {
  TChartValues Upper, Lower;  // C+ and C- (both >= 0); shared with their chart
  std::vector<TCusumSignal> Signals;
};

// Tabular CUSUM with reference K and decision interval H in the data's units; a point
// signals when a sum exceeds H. Fast initial response starts both sums at H/2; reset
// after signal starts both afresh after a signalling point.
TCusumSeries CusumSeries(std::span<const double> x, double mu0, double K, double H,
                         bool resetAfterSignal, bool fastInitialResponse);

// Average run lengths of standardized statistics (in-control mean 0, sd 1 per point; a
// shift mu in the same units). A result of +infinity means beyond what a double holds; NaN
// means not computed (invalid, or refused: the *ArlRefusal functions say why).
// Two-sided EWMA started at hs sqrt(lambda / (2 - lambda)) (a head start in steady-state
// standard deviations of z), with steady-state limits ±L sqrt(lambda / (2 - lambda)), or
// exact limits ±L sqrt(lambda / (2 - lambda) (1 - (1 - lambda)^2n)) at step n.
double EwmaArl(double lambda, double L, double mu, double hs = 0, bool exactLimits = false);
// One-sided upper CUSUM with reference k and interval h, started at hs.
double CusumUpperArl(double k, double h, double hs, double mu);
// Two-sided CUSUM: 1/ARL = 1/ARL+ + 1/ARL-.
double CusumTwoSidedArl(double k, double h, double hs, double mu);

// Why the run lengths of these parameters are not computed (the quadrature, sized to the
// kernel, would need more nodes or steps than it may take); empty when they are.
std::string EwmaArlRefusal(double lambda, double L, bool exactLimits);
std::string CusumArlRefusal(double h);

// The L (EWMA, given lambda, head start and limits) or h (two-sided CUSUM, given k; FIR when
// fir) whose in-control ARL is arl0; NaN when arl0 is not above 1, no value reaches it or a
// run length on the way is not computed.
double EwmaCriticalL(double lambda, double arl0, double hs = 0, bool exactLimits = false);
double CusumCriticalH(double k, double arl0, bool fastInitialResponse);

}  // namespace sorvel
