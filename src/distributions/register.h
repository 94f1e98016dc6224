// The analyses of the distribution tables and calculators, for the program's registry.
#pragma once

#include "analysis/analysis.h"

namespace sorvel {

void RegisterDistributionAnalyses(TAnalysisRegistry& registry);

}  // namespace sorvel
