// The gauge linearity and bias study: parts of known reference values across the gauge's
// range, each measured several times. The bias of every reading (reading - reference), its
// mean and t test per reference, and the straight line of bias on reference: how the bias
// changes across the range (linearity) and how large it is on average (bias), each as a
// share of the process variation.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* GaugeLinearityBiasCommand = "gauge-linearity-bias";

struct TLinearityInputs {
  // One pair per reading, in case order.
  std::vector<double> Reference, Reading;
  double ProcessVariation = std::numeric_limits<double>::quiet_NaN();  // > 0, or NaN
  double Alpha = 0.05;  // the p-values' stars and the band's level (1 - Alpha)
};

// The readings of one reference value.
struct TLinearityGroup {
  double Reference = 0;
  int N = 0;
  double MeanBias = 0;
  double T = std::numeric_limits<double>::quiet_NaN(), P = std::numeric_limits<double>::quiet_NaN();
};

struct TLinearityResult {
  std::string Error;
  int N = 0;
  std::vector<TLinearityGroup> Groups;  // ascending reference
  double AverageBias = 0, AverageT = 0, AverageP = 0;
  // bias = Intercept + Slope * reference
  double Intercept = 0, Slope = 0, SEIntercept = 0, SESlope = 0;
  double TIntercept = 0, TSlope = 0, PIntercept = 0, PSlope = 0;
  double S = 0, RSquared = 0;  // R² NaN when the biases do not vary
  double Linearity = std::numeric_limits<double>::quiet_NaN();  // |slope| * process variation
  double PctLinearity = 0;                                      // 100 |slope|
  double PctBias = std::numeric_limits<double>::quiet_NaN();    // 100 |average bias| / PV
  double MeanReference = 0, Sxx = 0;                            // for the confidence band
  double TCritical = 0;                                         // t(1 - alpha/2, n - 2)
};

TLinearityResult ComputeLinearity(const TLinearityInputs& in);

// The fitted bias at `x` and the half-width of its confidence band.
double LinearityFit(const TLinearityResult& r, double x);
double LinearityBand(const TLinearityResult& r, double x);

void WriteLinearityReport(const TLinearityInputs& in, const TLinearityResult& r, int decimals,
                          const std::vector<std::string>& about = {});
// The biases against their references, the per-reference mean biases, the fitted line with
// its confidence band and the zero line.
TChart LinearityChart(const TLinearityInputs& in, const TLinearityResult& r, int decimals);

struct TLinearityOptions {
  TLinearityInputs Inputs;
  std::vector<std::string> About;
  int Decimals = 4;
  std::string Refusal, TransformError;
};
TLinearityOptions LinearityInputsFrom(const TOptionValues& o, const TDataList* data,
                                      const TDataRules& rules);
TAnalysis GaugeLinearityBiasAnalysis();

}  // namespace sorvel
