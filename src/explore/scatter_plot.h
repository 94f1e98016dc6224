// "Scatter Plot": one column against another, case by case, with one of thirteen fitted
// curves (stats/curve_fit.h), its equation and r² in the chart's foot, and the line
// y = x. Compute, chart and report apart; the window and the `scatter-plot` command share
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "output/chart.h"
#include "stats/curve_fit.h"

namespace sorvel {

class TDataList;
struct TDataRules;

inline constexpr const char* ScatterPlotCommand = "scatter-plot";
inline constexpr const char* RegressionErrorText = "Regression Error";
inline constexpr const char* ScatterPlotTitle = "Scatter Plot";

// The window's controls and View ticks.
struct TScatterOptions {
  int XColumn = 1, YColumn = 1;  // data set columns
  int Fit = FitNone;
  int EqnDecimals = 4;  // "Eqn. &Dec:"; -1 for "Float"
  bool YXLine = false;
  bool FileModifications = false;
  bool RegressionEquation = true;
  bool BlackWhite = false;
  int PointSize = 4;
  int LineThickness = 2;
};

struct TScatterPlot {
  std::int32_t n = 0;            // pairs plotted
  double XMin = 0, XMax = 0;     // of the plotted pairs
  std::vector<double> X, Y;      // the pairs, in case order
  int Fit = FitNone;             // the fit drawn: 0 when none was chosen or it was dropped
  bool FitDropped = false;       // a pair failed the value check, or a column holds text
  bool RegressionError = false;  // Solve failed: no curve, equation or count label
  TCurveFit Curve;
  double R2 = 0;
  std::vector<double> CurveX, CurveY;  // 2 points for the line, else 1001
  std::string XTitle, YTitle;          // the columns' titles or names
  std::string ModificationFoot;        // the data rules in force, with the View tick
  std::string ProcessIfFoot;           // the Process If filter in force, always
  std::string TransformError;          // the load could not transform: pairs untransformed
};

// Reads both columns (Process If, the missing-value rule, the transformation), fits the
// chosen curve and samples it. `warn` gets the value check's message (the fit is dropped,
// every pair still plotted) and RegressionErrorText.
TScatterPlot ComputeScatterPlot(const TDataList& data, const TDataRules& rules,
                                const TScatterOptions& options,
                                const std::function<void(const std::string&)>& warn = {});

// The second foot line: the fit's name + ":  r² = " + r², general style for "Float".
std::string ScatterR2Text(const TScatterPlot& plot, int eqnDecimals);
// The chart's foot: with a fitted curve and the equation ticked, the equation and r²;
// else the data modification line when ticked; and the Process If filter in force unless
// that line already names it.
std::vector<std::string> ScatterFoot(const TScatterPlot& plot, const TScatterOptions& options);
// "Copy &Equation": the equation in the general style; empty without a fitted curve.
std::string ScatterCopyEquation(const TScatterPlot& plot);

TChart ScatterPlotChart(const TScatterPlot& plot, const TScatterOptions& options);
// The chart's texts: its title, the axis titles, "n=", the foot lines and the equation
// that "Copy &Equation" copies.
void WriteScatterPlotReport(const TScatterPlot& plot, const TScatterOptions& options);

TScatterOptions ScatterOptionsFrom(const TOptionValues& options);
TAnalysis ScatterPlotAnalysis();

}  // namespace sorvel
