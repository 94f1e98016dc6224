/*
 * Registers the forms of the data editor, hypothesis, explore, quality and distributions modules
 * by calling each module's registration function in this fixed order.
 */
#include "shell/forms/register_forms.h"

#include "distributions/forms/register.h"
#include "editor/register.h"
#include "explore/forms/register.h"
#include "hypothesis/forms/register.h"
#include "quality/forms/register.h"

namespace sorvel {

void RegisterAllForms() {
  RegisterDataForms();
  RegisterHypothesisForms();
  RegisterExploreForms();
  RegisterQualityForms();
  RegisterDistributionForms();
}

}  // namespace sorvel
