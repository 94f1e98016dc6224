// McNemar's test of change: two dependent proportions from the cells of a pass/fail table
// of the same units measured twice, and the agreement of the two measurements (kappa).
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* McNemarCommand = "mcnemars-test";

struct TMcNemarInputs {
  // a P1P2, b P1F2, c F1P2, d F1F2.
  std::int64_t A = 0, B = 0, C = 0, D = 0;
  std::string AText = "0", BText = "0", CText = "0", DText = "0";
  int Hyp = 0;  // alternative code
  bool Exact = true;
  bool Kappa = false;
  double Conf = 95;
  std::string Refusal{};  // the window's message: the run stops with it
};

struct TMcNemarResult {
  double Alpha = 0.05;
  double Z = 0, P = 1;
  // Agreement; not a number where undefined (no units, or chance agreement 1).
  double Po = 0, Pc = 0, Kappa = 0, KappaMax = 0;
};

TMcNemarResult ComputeMcNemar(const TMcNemarInputs& in);
void WriteMcNemarReport(const TMcNemarInputs& in, const TMcNemarResult& res);

TMcNemarInputs McNemarInputsFrom(const TOptionValues& o);
TAnalysis McNemarAnalysis();

}  // namespace sorvel
