// Power curves: the power of a one-sided z test (the chance that a normal sample mean with
// the given standard error falls beyond the critical value) as the true mean moves from a
// starting mean towards the critical value and past it, printed as a text chart on a
// 0..100 % scale of 50 characters and drawn as a chart of power against the true mean.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"

namespace sorvel {

inline constexpr const char* PowerCurvesCommand = "power-curves";

inline constexpr const char* StdErrPositiveMessage = "Std Error must be greater than 0";
inline constexpr const char* IntervalNotNegativeMessage = "Interval must not be negative";

// The report's own font sizes, changed by the window's font commands.
inline constexpr int PowerCurveTitleSize = 10;
inline constexpr int PowerCurveBodySize = 8;

// Rows drawn with the default step, and at most with a typed interval.
inline constexpr int PowerCurveDefaultRows = 15;
inline constexpr int PowerCurveMaxRows = 100;

struct TPowerCurveInputs {
  double Mean = 0;
  double StdErr = 1;
  double Critical = 3;
  double Interval = 0;  // 0: (3 SE + |mean - critical|) / 15
  int Decimals = 4;
};

struct TPowerCurveRow {
  double TrueMean = 0;
  double Power = 0;
};

struct TPowerCurveResult {
  std::string Error;  // the window's message; empty when there is a curve
  // The power at the starting mean itself: the test's alpha when the starting mean is the
  // mean of the null hypothesis.
  double Alpha = 0;
  std::vector<TPowerCurveRow> Rows;
};

TPowerCurveResult ComputePowerCurve(const TPowerCurveInputs& in);
// The chart's bar: blanks before the "*" for a power (0..1) on the 50-character scale.
int PowerCurveBlanks(double power);
void WritePowerCurveReport(const TPowerCurveInputs& in, const TPowerCurveResult& res);
// The curve drawn: power in percent (0..100) against the true mean, from the starting mean
// (its power, alpha, tagged) through the rows, with the critical value marked and the
// inputs and alpha in the foot.
TChart PowerCurveChart(const TPowerCurveInputs& in, const TPowerCurveResult& res,
                       bool blackWhite = false);

TPowerCurveInputs PowerCurveInputsFrom(const TOptionValues& o);
TAnalysis PowerCurvesAnalysis();

}  // namespace sorvel
