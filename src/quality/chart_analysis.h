// The analysis of one variables control chart ("Variables Control Chart Analysis"): per
// set, the run-test findings of each chart, capability and performance indices with
// estimated and observed nonconforming parts per million, the correlation of the location
// and dispersion statistics and a one-way random-effects analysis of the subgroups; and the
// point information grid, one row per point. Everything is read from the chart's point
// table and its subgroups' values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/text_grid.h"
#include "quality/control_tests.h"
#include "quality/variables_limits.h"
#include "quality/variables_points.h"

namespace sorvel {

inline constexpr const char* VariablesChartAnalysisCommand = "variables-control-chart-analysis";
inline constexpr int ChartInfoHelpTopic = 5160;
inline constexpr const char* ChartInfoCaption = "Variables Control Chart Analysis";

// The window's report sizes at start.
inline constexpr int ChartInfoHeadingSize = 14;
inline constexpr int ChartInfoTitleSize = 10;
inline constexpr int ChartInfoBodySize = 9;

// What the analysis reads besides the point table.
struct TChartInfoInputs {
  const TVarPointTable* Points = nullptr;  // Points->AllValues/AllStart hold every subgroup
  TVariablesChartSettings Settings;
  bool HasAxisLabels = false, HasSets = false;
  std::vector<std::string> Labels;  // [point]: the axis-label column's text (HasAxisLabels)
  std::string Subject;              // the measured column's title or name (+ " (" + run + ")")
  std::string ColumnName;           // its title or name alone
  std::string AxisTitle;            // the axis-label column's title or name, or "Point"
  std::string ChartTitle;           // the shared chart title; empty for none
  std::string FileName;             // the data file without its folder
  std::vector<std::string> Modifications;
  double LSL = MissingValue, Target = MissingValue, USL = MissingValue;
  TControlTestSettings Tests;  // the settings the codes were made with (for the texts)
  double Alpha = 0.05;         // p-values at or below it are marked "*"
};

// One-way analysis of a set's subgroups (error 0 ok, 1 single or no group, 2 no within
// variation).
struct TSetAnova {
  int Error = 0;
  double DfB = 0, DfW = 0, SSB = 0, SSW = 0, MSB = 0, MSW = 0, F = 0, P = 1;
  double N0 = 0, VarB = 0, Total = 0, ICC = 0;
};

struct TSetAnalysis {
  double Set = 0;
  std::vector<int> Points;  // the set's points in order
  // Findings per chart: [0] location, [1] dispersion; counts of tests 1 .. 9.
  std::array<std::array<std::int64_t, 10>, 2> Found{};
  std::array<bool, 2> AnyCode{};
  double GrandMean = MissingValue, SigmaHat = MissingValue, S = MissingValue;
  double N = 0;
  // Indices (computed when the specifications allow and the sigma exists).
  double Cp = 0, Cpk = 0, Cpm = 0, Pp = 0, Ppk = 0, Ppm = 0;
  double PpmAbove = 0, PpmBelow = 0;  // potential, from the sigma estimate
  std::int64_t CountAbove = 0, CountBelow = 0;
  double Values = 0;  // individual values counted
  double R = 0, RP = 999;
  bool CorrError = true;
  TSetAnova Anova;
};

struct TChartInfoResult {
  TSpecLimits Spec;
  std::vector<TSetAnalysis> Sets;  // ascending set numbers, each with at least one point
};

// One-way analysis of (n_i, mean_i, s_i) of the points `points` about the grand mean.
TSetAnova SetAnova(const ChartArrayType& t, const std::vector<int>& points, double grandMean);

TChartInfoResult ComputeChartInfo(const TChartInfoInputs& in);

// The title: "Mean and Range Chart: " + subject (also the grid's print title).
std::string ChartInfoTitle(const TVariablesChartSettings& s, const std::string& subject);
// The "&Analysis" page's report; font sizes as the window keeps them.
void WriteChartInfoReport(const TChartInfoInputs& in, const TChartInfoResult& r, int decimals,
                          int headingSize = ChartInfoHeadingSize,
                          int titleSize = ChartInfoTitleSize, int bodySize = ChartInfoBodySize);

// The "Point Information" grid: row 0 the headings, one row per point, numbers after
// "Point", "Labels", "Set" and "n" with the decimals, empty cells for missing values.
TTextGrid PointInfoGrid(const TChartInfoInputs& in, int decimals);
// How a cell of that grid is shaded.
enum class TPointCellShade { Plain, Violation, InControl };
TPointCellShade PointCellShade(const TTextGrid& grid, int column, int row);
// A row of the grid as tab-separated cells, and the whole grid as such lines.
std::string GridRowTabText(const TTextGrid& grid, int row);
std::string GridTabText(const TTextGrid& grid);

// --page of the command.
enum class TChartInfoPage { Analysis = 0, PointInformation = 1 };

// The inputs of one chart a builder made: names, specifications and the data rules in force.
TChartInfoInputs ChartInfoInputsOf(const TVarChartBuilder& builder, const TDataList& data,
                                   const TVarPointTable& points, int column, int run,
                                   const std::string& chartTitle, const TControlTestSettings& tests,
                                   double alpha);

TAnalysis VariablesChartAnalysisAnalysis();

}  // namespace sorvel
