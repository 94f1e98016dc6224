// "Distribution Calculations": for the distribution model the capability analysis fitted,
// the proportion below or above a value, or the value exceeded by (or not exceeding) a
// proportion, beside what the sample itself shows. The window has no report; its two
// answer boxes are what the command prints.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/data_list.h"
#include "quality/capability_analysis.h"
#include "quality/distribution_fit.h"

namespace sorvel {

inline constexpr const char* DistributionCalculationsCommand = "distribution-calculations";
inline constexpr int DistCalcHelpTopic = 5270;
inline constexpr const char* DistCalcErrorText = "Error";

// "&Want": the form keeps w = index + 1.
enum class TDistWant { ProportionBelow = 0, ProportionAbove, ValueGivenUpper, ValueGivenLower };
// "&Display": the scale and suffix of proportions.
enum class TDistDisplay { Percent = 0, Proportion, Ppm, Ppb };

double DisplayScale(TDistDisplay d);        // 100, 1, 1e6, 1e9
const char* DisplaySuffix(TDistDisplay d);  // "%", "", " ppm", " ppb"
const char* DisplayUnit(TDistDisplay d);    // "%", "", "ppm", "ppb": the entry's unit
bool WantsValue(TDistWant w);               // a proportion is entered (w > 2)

// The window's labels for a choice.
struct TDistCalcLabels {
  std::string Value, Result, Observed, Dtype;
};
TDistCalcLabels DistCalcLabels(TDistWant want, TDistDisplay display);

// The model and the sample it was fitted to.
struct TDistCalcModel {
  bool Usable = false;  // a fitted distribution (not "None", not failed) and a sample
  TDistFit Fit;
  std::vector<double> Sorted;               // ascending
  std::string DistTitle = "Distribution:";  // "Distribution: " + the model's name
  std::string MeasureTitle;                 // "Analysis: " + the measure's title
};
// The model of `code` fitted to `sample` (any order).
TDistCalcModel MakeDistCalcModel(int code, std::span<const double> sample,
                                 const std::string& measureTitle);

struct TDistCalcInputs {
  TDistWant Want = TDistWant::ProportionBelow;
  TDistDisplay Display = TDistDisplay::Percent;
  double Value = 0;
  std::string ValueText = "0";
  int Decimals = 4;  // 1..9
};

// The two answers, numbers in the display's scale (a proportion of 0.25 is 25 with
// Percent); Error for a proportion outside (0, 1) or without a model.
struct TDistCalcAnswer {
  bool Error = false;
  double Result = 0, Observed = 0;
};
TDistCalcAnswer ComputeDistCalc(const TDistCalcModel& model, const TDistCalcInputs& in);
// The two boxes: the answers with the inputs' decimals and, for proportions, the display's
// suffix; "Error" in both for an answer in error.
struct TDistCalcTexts {
  std::string Result, Observed;
};
TDistCalcTexts DistCalcAnswerTexts(const TDistCalcAnswer& answer, const TDistCalcInputs& in);
// The window's labels and boxes as lines, appended to the current report.
void WriteDistCalcReport(const TDistCalcModel& model, const TDistCalcInputs& in,
                         const TDistCalcAnswer& answer);

// The sample options the command shares with the capability analysis: its whole table
// (measures, groups, mode, distribution, fixed parameters, selection ...) without its
// "decimals", which the calculator's own "Decimal" box takes over.
std::vector<TOptionSpec> DistCalcSampleOptions();
// The model of those options over the data set under `rules`, loaded and fitted as the
// capability analysis does for its selected item; false with the refusal.
bool DistCalcModelFrom(const TOptionValues& o, TDataList& data, const TDataRules& rules,
                       TDistCalcModel& model, std::string& transformError, std::string& error);
// The model of one capability analysis: its fitted distribution, sorted sample and label.
TDistCalcModel DistCalcModelOf(const TCapabilityResult& r);
TDistCalcInputs DistCalcInputsFrom(const TOptionValues& o);

TAnalysis DistributionCalculationsAnalysis();

}  // namespace sorvel
