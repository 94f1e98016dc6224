// Studentized range: the range of g independent standard normal variables divided by an
// independent sqrt(chi-square(df) / df), by quadrature accurate in its far upper tail.
#pragma once

namespace sorvel {

// P(range of g standard normals > w); g >= 2. 1 for w <= 0.
double NormalRangeUpper(double w, double g);
// P(Q > q) for the studentized range of g means with df degrees of freedom (df infinite:
// the normal range). Relative accuracy about 1e-9 down to tails of 1e-12. NaN for g < 2,
// df <= 0 or NaN inputs.
double StudentizedRangeUpper(double q, double g, double df);
// The upper alpha point: q with P(Q > q) = alpha, 0 < alpha < 1; NaN otherwise.
double StudentizedRangeQuantile(double alpha, double g, double df);

}  // namespace sorvel
