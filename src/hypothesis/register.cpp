/*
 * Registers the hypothesis-test analyses. RegisterHypothesisAnalyses builds each analysis through
 * its own factory, such as test statistics, crosstabs, proportions or correlations. It hands each
 * one to the registry in a fixed sequence.
 */
#include "hypothesis/register.h"

#include "hypothesis/correlation_matrix.h"
#include "hypothesis/correlation_tests.h"
#include "hypothesis/critical_mean_difference.h"
#include "hypothesis/crosstabs.h"
#include "hypothesis/expected_mean_squares.h"
#include "hypothesis/mcnemars_test.h"
#include "hypothesis/mean_dispersion_tests.h"
#include "hypothesis/nonparametric_tests.h"
#include "hypothesis/oneway_anova.h"
#include "hypothesis/poisson_rate_tests.h"
#include "hypothesis/proportion_tests.h"
#include "hypothesis/statistic_calculator.h"
#include "hypothesis/z_score.h"

namespace sorvel {

// Makes thirteen Add calls, one per factory. Whatever the registry does with repeated names, or
// with the order of adding, is decided by TAnalysisRegistry and not here.
void RegisterHypothesisAnalyses(TAnalysisRegistry& registry) {
  registry.Add(TestStatisticsAnalysis());
  registry.Add(MeanDispersionTestsAnalysis());
  registry.Add(CrosstabsAnalysis());
  registry.Add(NonparametricTestsAnalysis());
  registry.Add(OnewayAnovaAnalysis());
  registry.Add(ZScoreAnalysis());
  registry.Add(PoissonRateAnalysis());
  registry.Add(ProportionAnalysis());
  registry.Add(McNemarAnalysis());
  registry.Add(CorrelationTestsAnalysis());
  registry.Add(CriticalMeanDifferenceAnalysis());
  registry.Add(ExpectedMeanSquaresAnalysis());
  registry.Add(CorrelationMatrixAnalysis());
}

}  // namespace sorvel
