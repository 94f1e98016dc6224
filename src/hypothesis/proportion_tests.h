// Proportion tests: one proportion against Po, or two independent proportions, from
// proportions or counts, with exact (Clopper-Pearson) intervals and an exact or a
// continuity-corrected normal test.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "numerics/intervals.h"  // ProportionInterval

namespace sorvel {

inline constexpr const char* ProportionCommand = "proportion-tests";

inline constexpr const char* ProportionSizeMessage =
    "np1 and np2 must be Less then their sample sizes";
inline constexpr const char* ProportionTwoNMessage = "n1 and n2 must be greater than 1";
inline constexpr const char* ProportionOneNMessage = "n1 must be greater than 0";
// Fisher's test counts its tables up to this many observations.
inline constexpr double ProportionExactLimit = 10000000;

struct TProportionInputs {
  bool TwoSample = true;
  int Hyp = 0;            // alternative code
  double P1 = 0, P2 = 0;  // as typed: proportions, or counts with EnterCount (p2 is Po alone)
  double N1 = 0, N2 = 0;
  bool EnterCount = false;
  bool Exact = true;
  double Conf = 95;
  int Decimals = 4;       // 1..9
  std::string Refusal{};  // the window's message: the run stops with it
};

// p1 - p2 and its two-sided interval as R's prop.test gives them: the normal (Wald)
// interval widened by the continuity correction min(1/2, |p1 - p2| / (1/n1 + 1/n2)) times
// (1/n1 + 1/n2), and kept within -1..1.
struct TProportionDifference {
  double Estimate = 0, Lower = 0, Upper = 0;
};
TProportionDifference ProportionDifferenceInterval(double x1, double n1, double x2, double n2,
                                                   double alpha);

struct TProportionResult {
  std::string Error;
  std::string Warning;  // the exact test gave way to the approximate one
  double Alpha = 0.05;
  double P1 = 0, P2 = 0, X1 = 0, X2 = 0;
  double Lower1 = 0, Upper1 = 0, Lower2 = 0, Upper2 = 0;
  TProportionDifference Difference;  // two samples
  bool Tested = false;
  bool ExactUsed = false;
  double Z = 0, P = 1;
};

TProportionResult ComputeProportion(const TProportionInputs& in);
void WriteProportionReport(const TProportionInputs& in, const TProportionResult& res);

TProportionInputs ProportionInputsFrom(const TOptionValues& o);
TAnalysis ProportionAnalysis();

}  // namespace sorvel
