// Poisson rate tests: a count over units of opportunity against a hypothesised rate (one
// sample), or two such rates against each other (two samples), with exact intervals.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* PoissonRateCommand = "poisson-rate-tests";

inline constexpr const char* PoissonN1Message = "n1 must be greater than 0";
inline constexpr const char* PoissonNMessage = "n1 and n2 must be greater than 0";
inline constexpr const char* PoissonZeroCountsMessage =
    "If both counts are zero, you don't need to test it!";

struct TPoissonInputs {
  bool TwoSample = true;
  int Hyp = 0;                            // alternative code: 0 two-sided, 1 lower, 2 upper
  double C1 = 0, C2 = 0, N1 = 1, N2 = 1;  // one sample: c, Lo, n
  std::string C2Text = "0";
  double Conf = 95;  // percent
  int Decimals = 4;
  std::string Refusal{};  // the window's message: the run stops with it
};

struct TPoissonResult {
  std::string Error;
  double Alpha = 0.05;
  double U1 = 0, U2 = 0;
  double Lower1 = 0, Upper1 = 0, Lower2 = 0, Upper2 = 0;
  bool Tested = false;  // one sample: only when Lo > 0
  double Z = 0;         // two samples
  double P = 1;
};

// Exact interval of a Poisson rate from c events in n units: chi-square points of 2c and
// 2(c + 1) degrees of freedom over 2n (Garwood 1936); the lower limit is 0 for c = 0.
void PoissonRateInterval(double c, double n, double alpha, double& lower, double& upper);
// Normal test of two rates by the chi-square of the pooled rate, signed; counts rounded.
void TwoPoissonZ(double c1, double c2, double n1, double n2, int alt, double& z, double& p);

TPoissonResult ComputePoissonRate(const TPoissonInputs& in);
void WritePoissonRateReport(const TPoissonInputs& in, const TPoissonResult& res);

TPoissonInputs PoissonInputsFrom(const TOptionValues& o);
TAnalysis PoissonRateAnalysis();

}  // namespace sorvel
