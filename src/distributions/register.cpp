#include "distributions/register.h"

#include "distributions/probability_tables.h"

namespace sorvel {

void RegisterDistributionAnalyses(TAnalysisRegistry& registry) {
  registry.Add(BinomialTableAnalysis());
  registry.Add(PoissonTableAnalysis());
}

}  // namespace sorvel
