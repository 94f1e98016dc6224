#include "distributions/forms/register.h"

#include "distributions/exponential.h"
#include "distributions/forms/exponential_form.h"
#include "distributions/forms/random_form.h"
#include "distributions/random_sequences.h"
#include "ui/window_registry.h"

namespace sorvel {

void RegisterDistributionForms() {
  RegisterForm(ExponentialCommand, [](QWidget* owner) { return new TExponentialForm(owner); });
  RegisterForm(RandomSequencesCommand, [](QWidget* owner) { return new TRandomForm(owner); });
}

}  // namespace sorvel
