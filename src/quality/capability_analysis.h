// "Capability/Performance & Distribution Analysis": the setup's choices and their load
// key, the samples they give (one per set, and "(All)"), the within-subgroup and
// within-stream sigmas, the statistics grid with the capability or performance indices
// (and their confidence intervals), the histogram and the probability plot. The setup
// window, the analysis window and the command line share these functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/data_list.h"
#include "output/chart.h"
#include "output/histogram_chart.h"
#include "quality/distribution_fit.h"
#include "quality/variables_limits.h"
#include "stats/stats_engine.h"

namespace sorvel {

inline constexpr const char* CapabilityAnalysisCommand =
    "capability-performance-distribution-analysis";
inline constexpr const char* NoMeasuresMessage = "Select at least one measure!";
inline constexpr const char* ReversedSpecsWarning = "USL <= LSL";
inline constexpr int CapabilitySetupHelpTopic = 5300;
inline constexpr int CapabilityPlotHelpTopic = 5310;

enum class TMeasuresRepresent {
  DifferentVariables = 0,
  SubgroupsInRows = 1,
  ProcessStreams = 2,
  RepeatedMeasures = 3
};
enum class TGroupsRepresent { AnalysisGroups = 0, ProcessStreams = 1 };
enum class TCapabilityMode { Capability = 0, Performance = 1 };
enum class TCapabilityPage { Histogram = 0, ProbabilityPlot = 1 };

// The setup's choices: columns (1-based, in list order) and the two radio groups.
struct TCapabilitySetup {
  std::vector<int> Measures, Groups;
  int SampleVariable = 0;
  // Cases of equal (rounded) values form sets, such as phases; the analysis window offers
  // "Set=All" and one item per set, and analyses the chosen set's cases only.
  int SetVariable = 0;
  TMeasuresRepresent MeasuresRepresent = TMeasuresRepresent::DifferentVariables;
  TGroupsRepresent GroupsRepresent = TGroupsRepresent::AnalysisGroups;
};

// What the setup shows for its choices.
struct TCapabilitySetupView {
  bool MeasuresRepresentShown = false;  // two or more measures
  bool GroupsRepresentShown = false;    // a group variable
  bool ActionEnabled = false;           // a measure
};
TCapabilitySetupView CapabilitySetupViewOf(const TCapabilitySetup& s);

// The load key: 100 (one measure) or 200 (several), + 10 (one group) or + 20 (several),
// + 1 "Subgroups in Rows" or + 2 "Repeated Measures" (with several measures); 0 without
// a measure. The data set's load mode of a key (1 .. 20; 0 for an unknown key).
int CapabilityLoadKey(const TCapabilitySetup& s);
int CapabilityLoadMode(int key);
// The measures or the groups represent process streams.
bool StreamsFlagged(const TCapabilitySetup& s);

// One subgroup's size and standard deviation (subgroups of one carry no s).
struct TSubgroupSpread {
  int n = 0;
  double s = 0;
};

// One analysed sample: a set of the load mode, or "(All)".
struct TCapabilitySample {
  std::string Name, Title;  // the selection list's item; the label's set title
  int SpecColumn = 0;       // whose LSL, Target and USL apply
  double LSL = MissingValue, Target = MissingValue, USL = MissingValue;
  std::string MeasureName;     // the measured column's title or name
  std::vector<double> Values;  // case order
  bool Subgrouped = false;     // a sample variable or rows as subgroups
  std::vector<TSubgroupSpread> Subgroups;
};

struct TCapabilityData {
  int Key = 0, Mode = 0;
  bool Streams = false;
  bool GroupMode = false;  // sets are groups of rows
  std::string GroupName;   // the group columns' titles, ", " between
  std::vector<TCapabilitySample> Sets;
  std::string TransformError;
  // With a set variable: its rounded values present, ascending, their texts (the cell for
  // a text column) and the set the samples hold (0 all, k the k-th value).
  std::vector<std::int64_t> SetValues;
  std::vector<std::string> SetTexts;
  int Set = 0;
  // The selection list: "(All)" first when there are two or more sets.
  std::vector<std::string> SelectionList() const;
  // The set selector: "Set=All", then "Set=" + each set's text; empty without a set
  // variable.
  std::vector<std::string> SetList() const;
};
// The sets of the setup's choices, loaded under `rules` (Process If, the missing-value
// rule and the transformation); with a set variable and `set` k >= 1 (SetList's index),
// only the cases of the k-th set value.
TCapabilityData LoadCapabilityData(TDataList& data, const TDataRules& rules,
                                   const TCapabilitySetup& setup, int set = 0);
// The SetList index of `text` ("all", a set's text or its number); -1 when none.
int FindCapabilitySet(const TCapabilityData& data, const std::string& text);

// The potential (within-subgroup) sigma of one sample: SigmaFromMedianS of the median s
// and rounded median size of the subgroups that have two or more values, or the median
// moving range / 0.954 without subgroups. Missing (false) when nothing can be computed;
// `weight` is the number of subgroups (or of values) it rests on.
bool PotentialSigma(const TCapabilitySample& sample, double& sigma, int& weight);

// What one analysis (a selection item) asks for.
struct TCapabilityRequest {
  int Item = 0;  // index into SelectionList()
  TCapabilityMode Mode = TCapabilityMode::Capability;
  int Distribution = DistNormal;  // distribution code; Performance uses "None"
  TFixedDistParams Fixed;
  bool Stats = true, Parameters = true, Fit = true, Indices = true;
  bool Interpolate = false;
  bool ConfidenceIntervals = false;
  double Conf = 0.95;
  int Decimals = 4;
};

// One row of the statistics grid: label, value and, for the fit tests, the p-value.
struct TGridRow {
  std::string Label, Value, Extra;
};

struct TCapabilityResult {
  std::string Label;  // "Analysis: group (set)", the set title, or "(All)"
  std::string MeasureName;
  int n = 0;
  TStatsRecord Stats;
  bool HasPot = false, HasStream = false;
  double SigmaPot = 0, SigmaStream = 0;
  TSpecLimits Spec;
  bool SpecsReversed = false;  // both limits, USL <= LSL: no capability rows
  TDistFit Fit;                // Code DistNone without a distribution
  bool FitUsable = false;      // a distribution other than None that fitted
  std::vector<double> Sorted;  // the sample ascending
  // Indices (0 when they cannot be computed; HasIndices false without a limit).
  bool HasIndices = false;
  double Cp = 0, Cpk = 0, Cpm = 0, CpPot = 0, PpStream = 0;
  std::vector<TGridRow> Grid;
  std::vector<std::string> Warnings;
};

// Computes the statistics grid of one sample.
TCapabilityResult ComputeCapability(const TCapabilityData& data, const TCapabilityRequest& rq);

// The chart pages.
struct TCapabilityChartOptions {
  TCapabilityPage Page = TCapabilityPage::Histogram;
  bool LinearPlot = false;
  THistogramOptions Histogram;  // Relative frequencies, specifications, process limits ...
  std::string ReportTitle;
  std::string Foot;
  bool BlackWhite = false;
};
TChart CapabilityHistogram(const TCapabilityResult& r, const TCapabilityChartOptions& o,
                           THistogram* histogram = nullptr);
TChart CapabilityProbabilityPlot(const TCapabilityResult& r, const TCapabilityChartOptions& o);

// The report of one sample: the label, the grid as tab-separated rows, the warnings.
void WriteCapabilityReport(const TCapabilityResult& r);

// The analysis options in the windows' order: the setup's lists and radio groups, the
// analysis window's mode, distribution, boxes, selection, pages and View items. The
// distribution calculator's command takes the same table.
std::vector<TOptionSpec> CapabilityAnalysisOptions();
// Reads those options; false with the refusal text.
bool CapabilityOptionsFrom(const TOptionValues& o, TCapabilitySetup& setup, TCapabilityRequest& rq,
                           TCapabilityChartOptions& chart, std::string& selection,
                           std::string& error);
// The distribution codes by the command-line values ("none", "normal", "exponential-0" ...).
std::vector<TChoice> DistributionChoices();

TAnalysis CapabilityAnalysis();

}  // namespace sorvel
