/*
 * Builds the built-in control-chart run rules, which each default-constructed TAnalysisSettings
 * takes as its ControlTests.
 */
#include "analysis/analysis_settings.h"

namespace sorvel {

TControlTestSettings DefaultControlTestSettings() {
  TControlTestSettings s;
  // Index 0 and tests 7 to 9 stay off; SameSide stays all false.
  for (int t = 1; t <= 6; ++t) s.StdCheck[static_cast<std::size_t>(t)] = true;
  s.MRCheck[1] = true;
  s.TestParam = {0, 0, 8, 6, 8, 15, 14, 4, 2, 0};
  s.TestWindow = {0, 0, 0, 0, 0, 0, 0, 5, 3, 0};
  return s;
}

}  // namespace sorvel
