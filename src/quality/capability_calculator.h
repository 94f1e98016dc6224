// The Capability calculator: typed mean and standard deviation (or, for a nonnormal
// process, its process limits and estimated fractions out of specification) against
// typed specification limits give the process limits, the natural tolerance, the
// estimated percentages out of specification and Cp, Cpk and Cpm.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "quality/variables_limits.h"

namespace sorvel {

inline constexpr const char* CapabilityCommand = "capability";
inline constexpr int CapabilityHelpTopic = 5250;

inline constexpr const char* UplBelowMeanMessage = "UPL < Mean";
inline constexpr const char* LplAboveMeanMessage = "LPL > Mean";
inline constexpr const char* UslNotAboveLslMessage = "USL <= LSL";
inline constexpr const char* TargetOutsideMessage = "Target not in Spec. Range";
inline constexpr const char* EstOutNotValidMessage = "Est % Out Not Valid!";

enum class TCapabilityDist { Normal, Nonnormal };
enum class TCapabilityStudy { ShortTerm, LongTerm };

struct TCapabilityCalcInputs {
  double Mean = 0, StdDev = 0;
  // MissingValue for a limit whose box is not ticked.
  double USL = MissingValue, Target = MissingValue, LSL = MissingValue;
  TCapabilityDist Dist = TCapabilityDist::Normal;
  TCapabilityStudy Study = TCapabilityStudy::LongTerm;
  // Nonnormal only: the process limits and the estimated percentages out of specification.
  double UPL = 0, LPL = 0, EstOutUSL = 0, EstOutLSL = 0;
  int Decimals = 4;
  // A limit's text that is not a number: the command line was misused.
  std::string Refusal{};
  bool UsageFault = false;
};

struct TCapabilityCalcResult {
  std::string Error;  // the window's message; empty when there is a result
  TSpecLimits Spec;
  double Sigmas = 3;  // g: 4 short-term, 3 long-term
  double UPL = 0, LPL = 0, NT = 0;
  double EstOutUSL = 0, EstOutLSL = 0;  // percent
  double Cp = 0, Cpk = 0, Cpm = 0;      // Cpk may be infinite (no fallout): IndexText
  bool MeanOutside = false;
};

TCapabilityCalcResult ComputeCapabilityCalc(const TCapabilityCalcInputs& in);
// Title and body, appended to the current report.
void WriteCapabilityCalcReport(const TCapabilityCalcInputs& in, const TCapabilityCalcResult& res);
// Reads validated options: a limit is ticked when its option is given.
TCapabilityCalcInputs CapabilityCalcInputsFrom(const TOptionValues& o);

TAnalysis CapabilityCalculatorAnalysis();

}  // namespace sorvel
