// The points of a variables control chart: the selection list of charts a setup yields,
// and the point table of one chart built from the data set (subgroups by layout, Process
// If, the missing-value rule and the transformation), with its limits and run-test codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_list.h"
#include "quality/chart_array.h"
#include "quality/control_tests.h"
#include "quality/variables_limits.h"

namespace sorvel {

// What the setup hands to the chart window.
struct TVarChartRequest {
  TVariablesChartSettings Settings;
  int Layout = 0;                   // 1 .. 14 (the setup's data layout code)
  std::vector<int> ChartVariables;  // columns, in list order
  std::vector<int> ChartGroups;     // reference columns of the runs (layouts 8 .. 14)
  int SampleVariable = 0;           // layouts 3, 6, 10, 13
  int SampleSize = 0;               // layouts 4, 7, 11, 14
  int SetVariable = 0;              // 0: one set
  int AxisLabels = 0;               // 0: points labelled by their number
};

// One chart of the selection list: the chart variable's column (the first one for
// layouts 2 and 9), the run (0 without chart groups) and its name.
struct TVarChartPosition {
  int Column = 0;
  int Run = 0;
  std::string Name;
};

struct TVarPointTable {
  ChartArrayType Table;
  int Count = 0;
  int MinSet = 0, MaxSet = 0;
  int BreakCount = 0;         // points whose break flag is set
  std::vector<int> FirstRow;  // [point]: the data row of the subgroup's first member
  // The subgroup's values in case order: point p's are AllValues[AllStart[p] .. AllStart[p + 1]).
  // Kept only when the table is built for "Show All Points".
  std::vector<double> AllValues;
  std::vector<std::int32_t> AllStart;
  // Run-test codes per point: [0] location, [1] dispersion.
  std::vector<std::string> Codes[2];
  bool SigmaFromDispersion = false;  // what CalcVariablesLimits credited the process sigma to
  // Each set's grand mean and process sigma (built with SetEstimatesOnly).
  std::vector<TVarSetEstimate> SetEstimates;
};

struct TVarBuildOptions {
  bool ShowBreaks = false;
  bool AllPoints = false;
  bool ValuesOnly = false;  // the subgroups' values and sizes, no statistics (a reload)
  // The points' statistics and TVarPointTable::SetEstimates only: no limits, run tests or
  // codes. The table holds the rows SetEstimateRows, those of the sigma methods'
  // estimates (RowRangeSigma, RowSubgroupSD, RowDispersion) and RowBreak with ShowBreaks;
  // the other rows are left empty. A million individuals then cost a third of the memory
  // and time.
  bool SetEstimatesOnly = false;
};

inline constexpr ChartRow SetEstimateRows[] = {RowSize, RowLocation, RowSet, RowMean};

// The set code of a point whose first member is `row`: the set column's value rounded to
// a whole number (an empty cell is MissingValue's code).
double PointSetCode(const TDataList& data, int setVariable, int row);

// Reads charts from the data set for one request, under the rules it is given (after a
// transformation error its own copy goes untransformed). Holds the run information of the
// chart groups (set up once).
class TVarChartBuilder {
 public:
  TVarChartBuilder(TDataList& data, const TDataRules& rules, const TVarChartRequest& request);

  const TVarChartRequest& Request() const { return request_; }
  const TRunInfo& Runs() const { return runs_; }
  bool HasRuns() const { return request_.Layout >= 8; }
  std::string RunName(int run) const;

  // Every chart the request yields, in selection-list order (runs first, then chart
  // variables), without those that have no point.
  std::vector<TVarChartPosition> Positions();
  std::string ChartName(int column, int run) const;

  // The transformation error of a load (empty when none): the caller shows it once and,
  // when the rules were the editor's, switches the editor's transformation off.
  const std::string& TransformError() const { return transformError_; }

  // The point table of one chart with its limits and run-test codes.
  void Build(int column, int run, const TVarBuildOptions& options,
             const TControlTestSettings& tests, TVarPointTable& out);
  // Reads the subgroups' values of one chart again (AllValues and AllStart of `out`, whose
  // points were built from the same data with the same breaks), leaving its points as
  // they are.
  void LoadValues(int column, int run, bool showBreaks, TVarPointTable& out);

 private:
  bool Gather(int column, int run, const TVarBuildOptions& options, TVarPointTable& out);

  TDataList& data_;
  TDataRules rules_;
  std::string transformError_;
  TVarChartRequest request_;
  TRunInfo runs_;
  TVarPointTable scratch_;
};

}  // namespace sorvel
