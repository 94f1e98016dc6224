// "Histogram": the distribution of one set of Explore's run (or of all sets together) as
// bars or a frequency polygon, with a "nice" interval size and first midpoint, an optional
// normal curve scaled to the bars, the specification limits of the set's column and the
// ±3-sigma process limits. Compute, report and chart apart; the window and the
// `histogram` command share them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "numerics/common.h"
#include "output/chart.h"
#include "output/histogram_chart.h"

namespace sorvel {

class TDataList;
struct TRunInfo;

inline constexpr const char* HistogramCommand = "histogram";

// The title line after the report title: "Histogram: " or "Frequency Polygon: " and the
// set: "(All)" for the list's first item when the list has several, "group (set)" in the
// grouped load modes, else the set's title.
std::string HistogramTitle(THistogramType type, bool allItem, int listCount, int mode,
                           const std::string& groupName, const std::string& currentTitle);

// The window's set list: "(All)" first when there are several sets, then the set names.
std::vector<std::string> HistogramSetList(TDataList& data, TRunInfo& ri,
                                          std::vector<std::string>* indexes = nullptr);
// Loads item `item` of that list into A_Array: the first item all sets together (the one
// set when there is only one), item k the (k - 1)-th set.
void LoadHistogramItem(TDataList& data, TRunInfo& ri, const std::vector<std::string>& indexes,
                       int item);

// Every set's extremes (the first load of the window): false when the run has no values.
bool HistogramGrandRange(TDataList& data, TRunInfo& ri, double& low, double& high);

// One drawing of the window: item `item` of a list of `listCount` items loaded, its
// column's specification limits read, the histogram computed and its chart built.
struct THistogramDrawing {
  THistogramInputs Inputs;
  THistogramLabels Labels;
  THistogram Histogram;
  TChart Chart;
};
THistogramDrawing DrawHistogramItem(TDataList& data, TRunInfo& ri,
                                    const std::vector<std::string>& indexes, int item,
                                    int listCount, const THistogramOptions& options,
                                    double grandLow, double grandHigh,
                                    const std::string& reportTitle, bool blackWhite,
                                    const std::function<void(const std::string&)>& warn);

// --interval-size and --first-midpoint as the window's boxes: ticked when given, their
// text as typed. Returns the refusal ("'x' is not a valid number!", a negative size),
// empty when both can be used.
std::string ReadIntervalBoxes(const TOptionValues& o, bool& sizeOn, std::string& sizeText,
                              bool& midpointOn, std::string& midpointText);

TAnalysis HistogramAnalysis();

}  // namespace sorvel
