// Critical mean difference: the smallest difference of two group means that Tukey's,
// Bonferroni's (Sidak's level), Scheffe's or the plain t procedure declares significant,
// from alpha, the number of groups or tests, the error mean square and the group sizes.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* CriticalMeanDifferenceCommand = "critical-mean-difference";

enum class TCmdMethod { Tukey, Bonferroni, Scheffe, TTest };

inline constexpr const char* AlphaBelowOneMessage = "Alpha must be less than 1.0";
inline constexpr const char* AlphaAboveZeroMessage = "Alpha must be greater than 0";
inline constexpr const char* OneTestMessage = "You must at least one test";
inline constexpr const char* MoreGroupsMessage = "You must have more than one group";
inline constexpr const char* MsePositiveMessage = "MSE must be greater than 0";
inline constexpr const char* NPositiveMessage = "n must be greater than 0";
inline constexpr const char* DfMsePositiveMessage = "df(MSE) must be greater than 0";

struct TCmdInputs {
  TCmdMethod Method = TCmdMethod::Tukey;
  double Alpha = 0.05;
  int Groups = 0;  // g, or k tests for Bonferroni
  double Mse = 0;
  int Df = 0;
  int N1 = 0, N2 = 0;
  // The boxes' texts: the report quotes them.
  std::string AlphaText = "0.05", GroupsText = "0", MseText = "0", DfText = "0", N1Text = "0",
              N2Text = "0";
  int Decimals = 2;
};

struct TCmdResult {
  std::string Error;    // the first failing check's message; empty when there is a result
  double Quantile = 0;  // q, t or F point used
  double Cmd = 0;
};

// The method's caption as the window lists it ("Tukey", ..., "t-test").
std::string CmdMethodCaption(TCmdMethod method);
// The leading number of a text (sign, digits, "." and an exponent); 0 when there is none.
double LeadingNumber(const std::string& text);

TCmdResult ComputeCriticalMeanDifference(const TCmdInputs& in);
void WriteCriticalMeanDifferenceReport(const TCmdInputs& in, const TCmdResult& res);

TCmdInputs CmdInputsFrom(const TOptionValues& o);
TAnalysis CriticalMeanDifferenceAnalysis();

}  // namespace sorvel
