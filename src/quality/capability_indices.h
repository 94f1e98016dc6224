// Process capability and performance indices from a mean, a sigma and one column's
// specification limits, and their confidence intervals. The same functions give Cp/Pp,
// Cpk/Ppk and Cpm/Ppm: which one is meant depends only on the sigma passed in. Values
// near the largest double keep a finite index wherever it is finite; one past the doubles
// (a sigma far below the limits' distance) is the largest double of its sign.
#pragma once

#include <string>

#include "quality/variables_limits.h"

namespace sorvel {

// Cp from the natural tolerance 2·sigmas·σ (6σ for the normal model): the spec limits'
// width (USL − LSL) over it with both limits, 2·(USL − mean) or 2·(mean − LSL) over it with one;
// 0 without a limit or when σ <= 0.
double CpIndex(const TSpecLimits& spec, double mean, double sigma, double sigmas = 3);
// The same against a given natural tolerance (a fitted model's UPL − LPL); 0 when the
// tolerance is not positive.
double CpIndexOfTolerance(const TSpecLimits& spec, double mean, double tolerance);

// Cpk of the normal model: the nearer limit's distance from the mean over sigmas·σ;
// 0 without a limit or when σ <= 0.
double CpkIndex(const TSpecLimits& spec, double mean, double sigma, double sigmas = 3);
// Cpk(E), the equivalent-fallout index of a fitted model: the upper normal deviate of the
// larger tail area outside the limits, over sigmas. pAbove = 1 − F(USL), pBelow = F(LSL);
// an absent limit's area is ignored. 0 without a limit (as the normal index); +infinity
// when both areas are 0 (no fallout at all: IndexText prints "INF"), −infinity when a
// tail holds everything.
double CpkIndexFromTails(const TSpecLimits& spec, double pAbove, double pBelow, double sigmas = 3);

// Cpm: needs a Target, a limit and σ > 0 (else 0). τ = √(σ² + (mean − T)²·n/(n − 1)) for
// n >= 2; n = 0 or 1 gives 0; a negative n drops the n/(n − 1) factor (sigma estimates
// that are not a sample's standard deviation). Cpm = SpecWidth/(2·sigmas·τ) with both
// limits, (USL − mean)/(sigmas·τ) or (mean − LSL)/(sigmas·τ) with one.
double CpmIndex(const TSpecLimits& spec, double mean, double sigma, int n, double sigmas = 3);

// An index's text with the given decimals; "INF" / "-INF" for the infinite Cpk(E).
std::string IndexText(double index, int decimals);

// Two-sided confidence interval of an index at the confidence level conf (0.95 for 95%).
// Valid is false when the sample cannot give one (n < 2, σ <= 0, a level outside (0, 1)
// or a non-finite index).
struct TIndexInterval {
  bool Valid = false;
  double Low = 0, High = 0;
};
// Cp or Pp: Cp·√(χ²(n − 1)/(n − 1)) at α/2 and 1 − α/2.
TIndexInterval CpInterval(double cp, int n, double conf);
// Cpk or Ppk: Cpk ∓ z(1 − α/2)·√(1/(9n) + Cpk²/(2n − 2)) (Bissell's approximation).
TIndexInterval CpkInterval(double cpk, int n, double conf);
// Cpm or Ppm: Cpm·√(χ²(ν)/ν), ν = n(1 + δ²)²/(1 + 2δ²), δ = (mean − T)/s (Boyles 1991).
TIndexInterval CpmInterval(double cpm, int n, double mean, double target, double s, double conf);

}  // namespace sorvel
