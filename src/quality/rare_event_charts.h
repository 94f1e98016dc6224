// Charts of rare events, where counting events per period leaves mostly zeros: the g chart
// of the opportunities (cases, days) between events, with geometric limits by probability
// or the normal approximation, and the t chart of the times between events, made near
// normal by a power (t^(1/3.6) for exponential times, t^(beta/3.6) with the Weibull shape
// beta fitted by maximum likelihood) and charted as individuals with the moving range.
// Either reads the intervals from a column or works them out from the events' dates.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* RareEventChartsCommand = "rare-event-charts";

enum class TRareChart { G = 0, T = 1 };
enum class TGLimits { Probability = 0, Normal = 1 };
enum class TTTransform { Exponential = 0, Weibull = 1 };

struct TRareInputs {
  TRareChart Chart = TRareChart::G;
  TGLimits GLimits = TGLimits::Probability;
  TTTransform Transform = TTTransform::Exponential;
  std::vector<double> Intervals;    // in time order, each >= 0
  std::vector<std::string> Labels;  // per interval, may be empty (the axis's labels)
  double Sigmas = 3;                // the limits' width; the probability method's tails
};

inline constexpr double RareUndefined = std::numeric_limits<double>::quiet_NaN();

struct TRareResult {
  std::string Error;
  double Mean = 0;                                                  // of the intervals
  double Centre = 0, Lower = RareUndefined, Upper = RareUndefined;  // on the intervals' scale
  // g chart: the geometric's p estimated as 1/(mean + 1) and the tail probability used.
  double P = RareUndefined, Tail = RareUndefined;
  // t chart: the power, the transformed mean and average moving range, the fitted shape.
  double Power = RareUndefined, YMean = RareUndefined, MRBar = RareUndefined, Shape = RareUndefined;
  std::vector<int> Beyond;  // 0-based points outside the limits
};

TRareResult ComputeRareEventChart(const TRareInputs& in);

// The Weibull shape by maximum likelihood (the root of its profile score), for positive
// times; NaN when the times do not vary or a root is not found.
double WeibullShapeML(const std::vector<double>& t);

// Days from 1970-01-01 of a date or date-time: yyyymmdd as a number, or text as
// yyyy-mm-dd, optionally followed by hh:mm or hh:mm:ss (a space or "T" between); NaN for
// anything else.
double DayNumber(const std::string& text);

void WriteRareEventReport(const TRareInputs& in, const TRareResult& r, int decimals,
                          const std::vector<std::string>& about = {});

TChart RareEventChart(const TRareInputs& in, const TRareResult& r, int decimals,
                      const std::string& what);

struct TRareOptions {
  TRareInputs Inputs;
  std::vector<std::string> About;
  std::string What;  // the axis's title: the column or "Days between events"
  int Decimals = 4;
  std::string Refusal, TransformError;
};
TRareOptions RareInputsFrom(const TOptionValues& o, const TDataList* data, const TDataRules& rules);

TAnalysis RareEventChartsAnalysis();

}  // namespace sorvel
