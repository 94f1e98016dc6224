// The Hotelling T² chart: several variables watched together as one statistic, the
// squared distance of each observation (or subgroup mean) from the mean vector in the
// metric of the covariance matrix. Phase I limits (the estimates from the points charted)
// from the beta distribution for individuals and from F for subgroups; phase II limits
// (new points against a reference set's estimates) from F (Tracy, Young & Mason 1992;
// Montgomery, Introduction to Statistical Quality Control, ch. 11). A signal is taken apart
// into each variable's unconditional term and its term given all the others (Mason, Tracy &
// Young 1995).
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* HotellingT2Command = "hotelling-t-squared-chart";

struct TT2Inputs {
  std::vector<std::string> Names;  // the variables
  // Observation i's value of variable j at [i * Names.size() + j]: one block, not a
  // vector per observation.
  std::vector<double> Values;
  int SubgroupSize = 1;  // consecutive observations forming one point
  // Per point (subgroup): whether it belongs to the reference set whose estimates are used;
  // empty: every point (phase I alone).
  std::vector<bool> Reference;
  std::vector<std::string> Labels;  // per point, may be empty
  double Alpha = 0.0027;
};

inline constexpr double T2Undefined = std::numeric_limits<double>::quiet_NaN();

struct TT2Term {
  double Value = 0, Mean = 0;
  double Unconditional = 0;  // (x_j - mean_j)^2 / s_jj, times n for subgroups
  double Conditional = 0;    // T² minus T² without variable j
};

struct TT2Signal {
  int Point = 0;  // 0-based
  double T2 = 0, Limit = 0;
  std::vector<TT2Term> Terms;
};

struct TT2Result {
  std::string Error;
  int P = 0, M = 0, N = 1;  // variables, reference points, subgroup size
  std::vector<double> Mean, StdDev;
  std::vector<double> T2;     // per point
  std::vector<double> Limit;  // per point: phase I for reference points, phase II else
  double PhaseOneLimit = T2Undefined, PhaseTwoLimit = T2Undefined;
  // Critical values of the individual terms (individuals only): unconditional and given
  // all the other variables.
  double UnconditionalLimit = T2Undefined, ConditionalLimit = T2Undefined;
  std::vector<TT2Signal> Signals;  // the first MaxDecomposed points beyond their limit
  int Beyond = 0;                  // all points beyond
};

inline constexpr int T2MaxDecomposed = 50;

TT2Result ComputeHotellingT2(const TT2Inputs& in);

void WriteHotellingT2Report(const TT2Inputs& in, const TT2Result& r, int decimals,
                            const std::vector<std::string>& about = {});

TChart HotellingT2Chart(const TT2Inputs& in, const TT2Result& r, int decimals);

struct TT2Options {
  TT2Inputs Inputs;
  std::vector<std::string> About;
  int Decimals = 4;
  std::string Refusal, TransformError;
};
TT2Options HotellingT2InputsFrom(const TOptionValues& o, const TDataList* data,
                                 const TDataRules& rules);

TAnalysis HotellingT2Analysis();

}  // namespace sorvel
