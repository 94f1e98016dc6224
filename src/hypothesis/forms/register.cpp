/*
 * Maps each hypothesis-test command constant to a factory that builds that command's window for a
 * given owner. RegisterHypothesisForms makes thirteen RegisterForm calls, one per command. Each
 * lambda captures nothing and returns a newly constructed form on every call, so the registry
 * holds the recipes rather than any windows.
 */
#include "hypothesis/forms/register.h"

#include "hypothesis/correlation_matrix.h"
#include "hypothesis/correlation_tests.h"
#include "hypothesis/critical_mean_difference.h"
#include "hypothesis/crosstabs.h"
#include "hypothesis/expected_mean_squares.h"
#include "hypothesis/forms/cmd_form.h"
#include "hypothesis/forms/corr_matrix_form.h"
#include "hypothesis/forms/correlation_form.h"
#include "hypothesis/forms/crosstabs_form.h"
#include "hypothesis/forms/ems_form.h"
#include "hypothesis/forms/mcnemar_form.h"
#include "hypothesis/forms/mean_dispersion_form.h"
#include "hypothesis/forms/np_form.h"
#include "hypothesis/forms/oneway_form.h"
#include "hypothesis/forms/poisson_form.h"
#include "hypothesis/forms/proportion_form.h"
#include "hypothesis/forms/statistic_calculator_form.h"
#include "hypothesis/forms/z_score_form.h"
#include "hypothesis/mcnemars_test.h"
#include "hypothesis/mean_dispersion_tests.h"
#include "hypothesis/nonparametric_tests.h"
#include "hypothesis/oneway_anova.h"
#include "hypothesis/poisson_rate_tests.h"
#include "hypothesis/proportion_tests.h"
#include "hypothesis/statistic_calculator.h"
#include "hypothesis/z_score.h"
#include "ui/window_registry.h"

namespace sorvel {

void RegisterHypothesisForms() {
  RegisterForm(TestStatisticsCommand, [](QWidget* owner) { return new TTestStatForm(owner); });
  RegisterForm(CrosstabsCommand, [](QWidget* owner) { return new TForm_Crosstabs(owner); });
  // The pairing is by command constant, not by header name: MeanDispersionTestsCommand builds
  // TT_testForm.
  RegisterForm(MeanDispersionTestsCommand, [](QWidget* owner) { return new TT_testForm(owner); });
  RegisterForm(NonparametricTestsCommand, [](QWidget* owner) { return new TNPForm(owner); });
  RegisterForm(OnewayAnovaCommand, [](QWidget* owner) { return new TOnewayForm(owner); });
  RegisterForm(ZScoreCommand, [](QWidget* owner) { return new TZscoreForm(owner); });
  // Both the Poisson and the proportion windows derive from TTypedTestForm and hand this same
  // command to it.
  RegisterForm(PoissonRateCommand, [](QWidget* owner) { return new TPoissonForm(owner); });
  RegisterForm(ProportionCommand, [](QWidget* owner) { return new TProportionForm(owner); });
  RegisterForm(McNemarCommand, [](QWidget* owner) { return new TMcNemarForm(owner); });
  RegisterForm(CorrelationTestsCommand, [](QWidget* owner) { return new TCorrelationForm(owner); });
  RegisterForm(CriticalMeanDifferenceCommand, [](QWidget* owner) { return new TCMD_Form(owner); });
  RegisterForm(ExpectedMeanSquaresCommand, [](QWidget* owner) { return new TEMS_form(owner); });
  // Wrapped only for width; it is registered the same way as the others.
  RegisterForm(CorrelationMatrixCommand,
               [](QWidget* owner) { return new TForm_CorrMatrix(owner); });
}

}  // namespace sorvel
