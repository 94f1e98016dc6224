// "Correlation Tests": one correlation against a hypothesised value, two independent
// correlations, and Hotelling's test of two dependent correlations sharing a variable, with
// Fisher-z intervals. The coefficients are typed or taken from the data set's columns
// ("F&ile Data"). Compute (numbers) and report (lines) are apart.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace sorvel {

class TDataList;
struct TDataRules;

inline constexpr const char* CorrelationTestsCommand = "correlation-tests";

// "&Test", in the radio group's order.
enum class TCorrTest { OneSample = 1, TwoIndependent = 2, TwoDependent = 3 };

inline constexpr const char* CorrAbsMessage = "ABS(r) must be \xE2\x89\xA4 1.00";
inline constexpr const char* CorrNMessage = "n must be > 3";
// Three correlations whose matrix is not positive definite cannot come from one sample.
inline constexpr const char* CorrCoexistMessage = "r12, r23 and r13 cannot occur together!";
// A column without spread (or fewer than two pairs): r is 0/0.
inline constexpr const char* CorrUndefinedMessage = "Correlation Cannot be Calculated!";

inline constexpr int CorrTitleSize = 10;
inline constexpr int CorrBodySize = 8;

struct TCorrInputs {
  TCorrTest Test = TCorrTest::OneSample;
  int Hypothesis = 0;  // the alternative code: 0 two-sided, 1 lower, 2 upper
  double R12 = 0, R34 = 0, R13 = 0, Rho = 0, N1 = 0, N2 = 0;
  // The boxes' texts, as the report echoes them.
  std::string R12Text = "0", R34Text = "0", R13Text = "0", RhoText = "0", N1Text = "0",
              N2Text = "0";
  double Conf = 0.95;
  std::string Refusal{};         // the window's message: the run stops with it
  bool UsageFault = false;       // with Refusal: the columns given do not fit the test
  std::string TransformError{};  // the columns' load could not transform
};

struct TCorrInterval {
  bool Shown = false;
  double Lower = 0, Upper = 0;
};

struct TCorrResult {
  std::string Error;  // the window's message; empty when there is a result
  TCorrInterval Ci12, Ci34, Ci13;
  bool IsT = true;         // t (with df) or z
  bool Undefined = false;  // |r| = 1 made the statistic unbounded or 0/0
  double Statistic = 0, Df = 0, P = 1;
};

// Test 3 uses n for both counts: what n2 still holds from test 2 does not count.
TCorrInputs EffectiveCorr(const TCorrInputs& in);
TCorrResult ComputeCorrelationTests(const TCorrInputs& in);
void WriteCorrelationTestsReport(const TCorrInputs& in, const TCorrResult& res);

// The columns "F&ile Data" reads (1-based); by reference for test 2.
struct TCorrFileChoice {
  int Variable1 = 0, Variable2 = 0, Variable3 = 0, Reference = 0;
  double Level1 = 0, Level2 = 0;
};
// Coefficients and counts from the data: Pearson's r of each pair over the cases that pass
// Process If with both values valid (transformed); test 2 splits the cases by the reference
// column's codes. The boxes then hold the correlations to 4 decimals and the counts.
// Error: a pair whose r is undefined, or three correlations whose matrix is singular before
// the boxes round them (rounding would leave a determinant of noise for Hotelling's t).
struct TCorrFileData {
  double R12 = 0, R34 = 0, R13 = 0, N1 = 0, N2 = 0;
  std::string Error;
  std::string TransformError;
};
TCorrFileData ComputeCorrFileData(const TDataList& data, const TDataRules& rules, TCorrTest test,
                                  const TCorrFileChoice& choice);
// The file data in the boxes, as the window shows them after "&OK".
void ApplyCorrFileData(TCorrInputs& in, const TCorrFileData& file);

// Reads validated options; with --variable1.. the columns' values from the data set.
TCorrInputs CorrelationInputsFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules);

TAnalysis CorrelationTestsAnalysis();

}  // namespace sorvel
