#include "distributions/register.h"

#include "distributions/probability_tables.h"

namespace sorvel {

// Each table joins the registry together with its window (distributions/forms/register.cpp):
// a menu item whose analysis is registered must open a window.
void RegisterDistributionAnalyses(TAnalysisRegistry& registry) { (void)registry; }

}  // namespace sorvel
