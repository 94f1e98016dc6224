/*
 * Registers each distribution and sample-size window under its command name, pairing it with a
 * factory that builds a new form for the given owner widget. Nine commands are registered this
 * way, one window class per command.
 */
#include "distributions/forms/register.h"

#include "distributions/exponential.h"
#include "distributions/forms/binomial_form.h"
#include "distributions/forms/exponential_form.h"
#include "distributions/forms/geometric_form.h"
#include "distributions/forms/hypergeometric_form.h"
#include "distributions/forms/omega2_form.h"
#include "distributions/forms/poisson_dist_form.h"
#include "distributions/forms/power_form.h"
#include "distributions/forms/random_form.h"
#include "distributions/forms/sample_size_form.h"
#include "distributions/probability_tables.h"
#include "distributions/random_sequences.h"
#include "distributions/sample_size.h"
#include "ui/window_registry.h"

namespace sorvel {

void RegisterDistributionForms() {
  RegisterForm(ExponentialCommand, [](QWidget* owner) { return new TExponentialForm(owner); });
  RegisterForm(RandomSequencesCommand, [](QWidget* owner) { return new TRandomForm(owner); });
  RegisterForm(BinomialCommand, [](QWidget* owner) { return new TBinomialDist(owner); });
  RegisterForm(PoissonCommand, [](QWidget* owner) { return new TPoissonDistForm(owner); });
  RegisterForm(HypergeometricCommand,
               [](QWidget* owner) { return new THypergeometricForm(owner); });
  RegisterForm(GeometricCommand, [](QWidget* owner) { return new TGeoDistForm(owner); });
  RegisterForm(PowerCurvesCommand, [](QWidget* owner) { return new TPowerForm(owner); });
  RegisterForm(OmegaSquaredCommand, [](QWidget* owner) { return new TOmega2form(owner); });
  RegisterForm(SampleSizeCommand, [](QWidget* owner) { return new TSampleSizeForm(owner); });
}

}  // namespace sorvel
