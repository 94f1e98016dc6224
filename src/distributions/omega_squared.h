// Omega-squared: the share of the total variation that an effect of an analysis of
// variance explains, estimated from four figures of its table.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* OmegaSquaredCommand = "omega-squared";

inline constexpr const char* SsPositiveMessage = "SS must be greater than 0";
inline constexpr const char* SstAboveSseMessage = "SST must be greater than SSE";
inline constexpr const char* DfNotNegativeMessage = "df(Effect) must not be negative";
inline constexpr const char* MseNotNegativeMessage = "MSE must not be negative";

struct TOmegaSquaredInputs {
  double SsEffect = 0, DfEffect = 0, SsTotal = 0, Mse = 0;
  // The boxes' texts, as the report quotes them.
  std::string SsEffectText = "0", DfEffectText = "0", SsTotalText = "0", MseText = "0";
};

struct TOmegaSquaredResult {
  std::string Error;   // the window's message; empty when there is a result
  double Percent = 0;  // 100 (SSE - df MSE) / (SST + MSE), 0 when that is negative
};

TOmegaSquaredResult ComputeOmegaSquared(const TOmegaSquaredInputs& in);
void WriteOmegaSquaredReport(const TOmegaSquaredInputs& in, const TOmegaSquaredResult& res);

TOmegaSquaredInputs OmegaSquaredInputsFrom(const TOptionValues& o);
TAnalysis OmegaSquaredAnalysis();

}  // namespace sorvel
