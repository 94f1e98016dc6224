// The EWMA/CUSUM charts command: the points of the variables chart's layouts (subgroups,
// sets, Process If, missing values and the transformation), target and sigma per set,
// the EWMA or tabular CUSUM with its limits or signals, the run lengths of the chosen
// parameters, a report and the chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/data_list.h"
#include "output/chart.h"
#include "quality/chart_view_options.h"
#include "quality/ewma_cusum.h"

namespace sorvel {

inline constexpr const char* EwmaCusumChartsCommand = "ewma-cusum-charts";
inline constexpr int EwmaCusumHelpTopic = 5170;

inline constexpr const char* LambdaNotValidMessage = "Lambda must be greater than 0 and at most 1!";
inline constexpr const char* LNotValidMessage = "L must be greater than 0!";
inline constexpr const char* KNotValidMessage = "k must be greater than 0!";
inline constexpr const char* HNotValidMessage = "h must be greater than 0!";
inline constexpr const char* TargetNotValidMessage = "Target must be a number!";
inline constexpr const char* SigmaNotValidMessage = "Sigma must be greater than 0!";
inline constexpr const char* SigmaMissingMessage =
    "The sigma estimate is 0 or missing: type a sigma greater than 0!";
inline constexpr const char* TooFewPointsMessage = "Fewer than two points to chart!";
inline constexpr const char* ShiftsNotValidMessage =
    "ARL Shifts must be numbers separated by commas!";
inline constexpr const char* DesignArlNotValidMessage = "The wanted ARL0 must be greater than 1!";
inline constexpr const char* DesignNotReachedMessage = "No parameter within range gives that ARL0!";
inline constexpr const char* HeadStartNotValidMessage = "Head Start must lie between -L and L!";
inline constexpr const char* SigmaMethodLayoutMessage =
    "Average MR and Median MR are for individuals; Average Range, Average s and Pooled s for "
    "subgroups!";
inline constexpr const char* LimitsSetMissingMessage = "The limits set has no points!";
// A target or sigma estimate beyond the doubles (values near the largest double), said as
// such rather than taken for a missing one: "The target (the mean) is not ...".
inline constexpr const char* NotFiniteMessageEnd =
    " is not a finite number: the values are too large to compute with!";
inline constexpr const char* EwmaLimitsNotFiniteMessage =
    "The control limits are not finite numbers: Sigma or L is too large!";
inline constexpr const char* CusumLimitsNotFiniteMessage =
    "The decision interval is not a finite number: Sigma, k or h is too large!";
// The window's own words: the variables chart command's message names its option.
inline constexpr const char* ChooseChartVariableMessage = "Choose at least one chart variable!";

enum class TEwmaCusumKind { Ewma = 0, Cusum = 1 };
enum class TSigmaMethod { Automatic = 0, AverageMR, MedianMR, AverageRange, AverageSD, PooledSD };

struct TEwmaCusumInputs {
  TEwmaCusumKind Kind = TEwmaCusumKind::Ewma;
  double Lambda = 0.2, L = 3, K = 0.5, H = 5;  // K and H in sigma units of the means
  bool DesignGiven = false;                    // L (EWMA) or h (CUSUM) solved for Arl0
  double DesignArl0 = 0;
  double Target = MissingValue, Sigma = MissingValue;  // typed
  TSigmaMethod SigmaMethod = TSigmaMethod::Automatic;
  bool ResetAfterSignal = false, FastInitialResponse = false, SteadyState = false;
  double HeadStart = 0;  // EWMA: z_0 = target + HeadStart steady-state sd of z
  bool PerSet = false, ShowData = false;
  bool PointTable = true;  // false: the report leaves out its row per point
  std::string LimitsSet;   // the set whose target and sigma serve all sets ("" the first)
  std::vector<double> Shifts{0.5, 1, 1.5, 2};
  // The variables chart's layout (1..7) and its columns.
  int Layout = 0;
  std::vector<int> ChartVariables{};
  int SampleVariable = 0, SampleSize = 0, SetVariable = 0;
  std::string Refusal{};  // the window's message: the run stops with it
};

// One segment of points sharing a target and sigma (the whole chart, or a set with Per Set).
struct TEwmaCusumSegment {
  int First = 0, Last = 0;  // point indices from 0, inclusive
  double Set = 0;
  std::string SetLabel;
  double Target = 0, Sigma = 0, MeanSize = 1;
  double H = 0;  // CUSUM: the decision interval in the data's units
  std::string TargetSource, SigmaSource;
};

struct TEwmaCusumChartResult {
  std::string Name;
  // Per point (index from 0): the mean (an individual's value), the subgroup size (empty
  // when every point is one value: SizeAt) and the set code (empty without a set column:
  // SetAt).
  std::vector<double> X, Size, SetCode;
  // Per point, its case: the data row of the value, or of the subgroup's first member;
  // empty when point i is case i + 1 (nothing dropped): CaseAt.
  std::vector<int> Row;
  // Per point, the set's name: a text column's level, else the set number ("" without sets).
  std::vector<std::string> SetLabel;
  std::vector<TEwmaCusumSegment> Segments;
  TEwmaSeries Ewma;    // EWMA
  TCusumSeries Cusum;  // CUSUM: sums of the whole chart
  // Per point, 1 when it carries the variables chart's code for a point beyond the limits:
  // the EWMA beyond a limit or a CUSUM sum beyond H. Code gives the code's text.
  std::vector<std::uint8_t> Coded;
  std::string Code(std::size_t point) const;
  double SizeAt(std::size_t point) const { return Size.empty() ? 1.0 : Size[point]; }
  double SetAt(std::size_t point) const { return SetCode.empty() ? 0.0 : SetCode[point]; }
  int CaseAt(std::size_t point) const {
    return Row.empty() ? static_cast<int>(point) + 1 : Row[point];
  }
};

struct TEwmaCusumResult {
  TEwmaCusumInputs Inputs;        // with a solved L or h put in
  std::vector<double> ArlShifts;  // 0 first, then the shifts asked
  std::vector<double> Arl;        // per shift
  std::string ArlRefusal;         // why there are no run lengths ("" when there are)
  std::vector<TEwmaCusumChartResult> Charts;
  std::string SetTitle;  // the set column's title ("" without sets)
  // Each point is one case (individuals, subgroups in rows), else a subgroup named by its
  // first case.
  bool CasePerPoint = true;
  std::string TransformError;
};

// Reads and checks the options; Refusal holds the refusals above, with the variables
// chart's layout messages.
TEwmaCusumInputs EwmaCusumInputsFrom(const TOptionValues& o);
// The run lengths of the chosen parameters and the limits drawn at 0 and each shift (in
// sigmas of the means); the reason instead when they are beyond the method's reach.
std::string EwmaCusumArlTable(const TEwmaCusumInputs& in, std::vector<double>& shifts,
                              std::vector<double>& arl);
// Everything the report and chart show; the message when refused (the inputs' refusal
// first).
std::string ComputeEwmaCusum(const TEwmaCusumInputs& in, TDataList& data, const TDataRules& rules,
                             TEwmaCusumResult& out);
// The same through the variables chart's general point table for every layout, where
// ComputeEwmaCusum reads individuals straight from their column: both give the same result.
std::string ComputeEwmaCusumByPointTable(const TEwmaCusumInputs& in, TDataList& data,
                                         const TDataRules& rules, TEwmaCusumResult& out);
void WriteEwmaCusumReport(const TEwmaCusumResult& r, int decimals);
// The chart of r.Charts[chart]; the view decides the violation colours and the codes along
// the top, as in the variables chart. Its tags and foot print the report's decimals.
TChart EwmaCusumChart(const TEwmaCusumResult& r, std::size_t chart,
                      const TChartViewOptions& view = {}, int decimals = 4);
// The chart names, in the order of r.Charts (the window's selection list, --select).
std::vector<std::string> EwmaCusumChartNames(const TEwmaCusumResult& r);

TAnalysis EwmaCusumChartsAnalysis();

}  // namespace sorvel
