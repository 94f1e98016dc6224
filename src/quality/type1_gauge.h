// The type-1 gauge study: one reference part measured repeatedly by one gauge. The gauge's
// spread and bias against a share K of the tolerance give Cg and Cgk, the bias its t test,
// and the gauge's resolution its share of the tolerance.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* Type1GaugeStudyCommand = "type-1-gauge-study";

struct TType1Inputs {
  std::vector<double> Readings;  // in measuring order; missing values already left out
  double Reference = 0;
  double Tolerance = 0;  // USL - LSL, > 0
  double KPercent = 20;  // the share of the tolerance the gauge may use
  double Spread = 6;     // L: the multiple of s the gauge's spread is taken as
  // The gauge's resolution (its smallest step); NaN when not given.
  double Resolution = std::numeric_limits<double>::quiet_NaN();
  double Alpha = 0.05;  // the bias test's stars
};

struct TType1Result {
  std::string Error;
  int N = 0;
  double Mean = 0, StdDev = 0, Bias = 0;
  // The bias t test (df n - 1); NaN when s is 0.
  double T = std::numeric_limits<double>::quiet_NaN(), P = std::numeric_limits<double>::quiet_NaN();
  // NaN when s is 0 (a gauge without spread at the readings' rounding).
  double Cg = std::numeric_limits<double>::quiet_NaN(),
         Cgk = std::numeric_limits<double>::quiet_NaN();
  double ResolutionPercent = std::numeric_limits<double>::quiet_NaN();
  double LowLine = 0, HighLine = 0;  // reference -/+ K/200 T: the chart's band
};

TType1Result ComputeType1(const TType1Inputs& in);

// Minimum Cg and Cgk the guideline asks for, and the largest resolution share.
inline constexpr double Type1MinimumIndex = 1.33;
inline constexpr double Type1MaximumResolution = 5;

// `about`: the lines under the title (the file, the data rules in force, the column).
void WriteType1Report(const TType1Inputs& in, const TType1Result& r, int decimals,
                      const std::vector<std::string>& about = {});

// The readings in measuring order with the reference and the band reference -/+ K/200 T.
TChart Type1Chart(const TType1Inputs& in, const TType1Result& r, int decimals);
// The readings' histogram (Sturges' classes) with the reference and the band as vertical
// lines.
TChart Type1Histogram(const TType1Inputs& in, const TType1Result& r, int decimals);

// What the command's options hold: the readings of the column (Process If, the missing
// rule and the transformation applied), the reference, tolerance (--tolerance, or USL -
// LSL), K, L and the resolution. Refusal: the message shown instead.
struct TType1Options {
  TType1Inputs Inputs;
  std::vector<std::string> About;
  int Decimals = 4;
  bool Histogram = false;  // --chart draws the histogram, not the run chart
  std::string Refusal, TransformError;
};
TType1Options Type1InputsFrom(const TOptionValues& o, const TDataList* data,
                              const TDataRules& rules);

TAnalysis Type1GaugeStudyAnalysis();

}  // namespace sorvel
