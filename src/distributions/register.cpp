#include "distributions/register.h"

#include "distributions/exponential.h"
#include "distributions/omega_squared.h"
#include "distributions/power_curves.h"
#include "distributions/probability_tables.h"
#include "distributions/random_sequences.h"
#include "distributions/sample_size.h"

namespace sorvel {

// Each analysis joins the registry together with its window (distributions/forms/register.cpp):
// a menu item whose analysis is registered must open a window.
void RegisterDistributionAnalyses(TAnalysisRegistry& registry) {
  registry.Add(ExponentialAnalysis());
  registry.Add(RandomSequencesAnalysis());
  registry.Add(BinomialTableAnalysis());
  registry.Add(PoissonTableAnalysis());
  registry.Add(HypergeometricTableAnalysis());
  registry.Add(GeometricTableAnalysis());
  registry.Add(PowerCurvesAnalysis());
  registry.Add(OmegaSquaredAnalysis());
  registry.Add(SampleSizeAnalysis());
}

}  // namespace sorvel
