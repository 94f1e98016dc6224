// "Autocorrelation": the correlation of a measured column with itself shifted by each lag
// of a range, listed with a text bar chart, to check a process for serial dependence
// before it is charted. Each lag's coefficient is Pearson's r of the pairs
// (x[i], x[i + j]), each part centred on its own mean.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/rules.h"

namespace sorvel {

class TDataList;

inline constexpr const char* AutocorrelationCommand = "autocorrelation";
inline constexpr int AutocorrelationHelpTopic = 5500;
// Lags run to m = min(100, n - 10): the shortest pair of parts keeps ten values.
inline constexpr int AutocorrelationMaxLag = 100;
inline constexpr int AutocorrelationSpareValues = 10;
inline constexpr const char* TooFewValuesMessage = "At least 11 values are needed";
inline constexpr const char* LagOrderMessage = "Lag Low must not be greater than Lag High!";

// m for a series of n values; below 1 when there are 10 values or fewer.
int AutocorrelationLagLimit(std::int64_t n);

// The column's valid values in row order (Process If, the missing-value rule and the
// transformation applied).
struct TAutocorrSeries {
  std::vector<double> Values;
  std::string TransformError;  // the transformation failed: the values stand untransformed
};
TAutocorrSeries LoadAutocorrelationSeries(TDataList& data, const TDataRules& rules, int column);

// r[j] for j = low..high (1 <= low <= high <= n - 2): Pearson's r of x[j..n-1] against
// x[0..n-1-j], as R's cor(x[-(1:j)], x[1:(n-j)]); 0 where either part is constant.
// Values must be finite.
std::vector<double> LagCorrelations(std::span<const double> x, int low, int high);

struct TAutocorrInputs {
  int Measure = 1;           // 1-based column
  std::string MeasureLabel;  // its title or name
  int LagLow = 1, LagHigh = 1;
  int Decimals = 4;
  std::vector<double> Series{};  // the measure's values as loaded
  std::string Refusal{};         // the window's message: the run stops with it
  std::string TransformError{};  // the load could not transform: the values stand untransformed
};

struct TAutocorrResult {
  std::vector<double> R;  // R[k]: lag LagLow + k
  double RMin = 1, RMax = -1;
  std::int64_t n = 0;  // values in the series
};

TAutocorrResult ComputeAutocorrelation(std::span<const double> series, const TAutocorrInputs& in);

// The bounds a white-noise series' coefficients stay within 95 % of the time: 1.96/sqrt(n),
// as R's acf draws them (qnorm(0.975) / sqrt(n)); 0 for no values.
double AutocorrelationBound(std::int64_t n);
// One lag's bar on a scale fixed at -1..1, 20 columns a unit, so that bars of every table
// compare: "|" in column 21 marks zero, dashes run left of it for r < 0 and right for
// r > 0, and ":" marks the bounds -bound and +bound where the bar does not reach them.
std::string AutocorrelationBar(double r, double bound);

// Title, the measure with the smallest and largest coefficient, and the table of lags,
// appended to the current report.
void WriteAutocorrelationReport(const TAutocorrInputs& in, const TAutocorrResult& res);
// Reads validated options and loads the measure; the lags are checked against the series.
TAutocorrInputs AutocorrelationInputsFrom(const TOptionValues& o, TDataList* data,
                                          const TDataRules& rules);

TAnalysis AutocorrelationAnalysis();

}  // namespace sorvel
