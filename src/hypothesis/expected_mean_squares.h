// Expected mean squares of a balanced factorial design: up to nine factors, fixed or
// random, crossed or nested, with n replicates per cell. Every source of variation gets
// its degrees of freedom and its expected mean square as a sum of variance components,
// by the tabular rules of the restricted mixed model (Montgomery, Design and Analysis of
// Experiments, ch. 13: the rules table of terms against subscripts).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* ExpectedMeanSquaresCommand = "expected-mean-squares";
inline constexpr const char* CircularNestingMessage = "Invalid Setup - Circular Nesting";

inline constexpr int EmsMaxFactors = 9;
inline constexpr int EmsMinLevels = 2, EmsMaxLevels = 99;
inline constexpr int EmsMaxReplicates = 99999;

// Products of levels and replicates reach 99^9 * 99,999 (about 9.1e22), beyond 64 bits.
__extension__ using TEmsCount = unsigned __int128;

// A count in decimal.
std::string EmsCountText(TEmsCount value);

// One factor row of the window: "F"/"R", its levels and its nesting boxes.
struct TEmsFactorRow {
  bool Fixed = true;
  int Levels = 2;
  // NestedIn[j]: nested within factor j (0 = A); the row's own box never counts.
  std::array<bool, EmsMaxFactors> NestedIn{};
};

struct TEmsInputs {
  int Factors = 3;
  std::array<TEmsFactorRow, EmsMaxFactors> Rows{};
  int N = 1;
  std::string Refusal{};    // a row that cannot be read, or levels out of range
  bool UsageFault = false;  // the row's text is not a row at all
};

struct EmsFactor {
  std::string Letter;
  bool Fixed = true;
  int Levels = 2;
  std::array<bool, EmsMaxFactors> NestedIn{};
  bool Nested = false;
  std::string NestList;  // every factor it is nested within, directly or not, A..I order
};

// One component of an expected mean square: term Term's variance (or fixed effect).
struct TEmsComponent {
  int Term = 0;  // index into the result's Terms
  TEmsCount Coefficient = 0;
};

struct EmsTerm {
  std::string Letters;   // A..I order
  std::string NestList;  // as the walk gathered it (not re-sorted)
  TEmsCount df = 0;
  std::vector<TEmsCount> Cells;           // rules table row: one per factor, then the replicates
  std::vector<TEmsComponent> Components;  // its own first, then in term order
  std::string EMS;
  unsigned LetterMask = 0, NestMask = 0;  // bit i: factor i
  bool AllFixed = true;                   // every factor of Letters is fixed ("P")
};

struct TEmsResult {
  std::string Error;  // CircularNestingMessage, or empty
  std::vector<EmsFactor> Factors;
  std::vector<EmsTerm> Terms;  // main effects, then interactions by size
  TEmsCount EffectsDf = 0, ErrorDf = 0, TotalDf = 0;
};

TEmsResult ComputeExpectedMeanSquares(const TEmsInputs& in);
void WriteExpectedMeanSquaresReport(const TEmsInputs& in, const TEmsResult& res);

// A factor row's option text: "F 3", "R 4 in AB" (the letters it is nested within).
std::string EmsFactorRowText(const TEmsFactorRow& row, int self);
// Reads one; nullopt when the text is not of that shape. Levels outside 2..99 are read
// as written (the analysis refuses them).
std::optional<TEmsFactorRow> ReadEmsFactorRow(const std::string& text);
// The option name of factor i (0 = "a").
std::string EmsFactorOption(int i);

TAnalysis ExpectedMeanSquaresAnalysis();

}  // namespace sorvel
