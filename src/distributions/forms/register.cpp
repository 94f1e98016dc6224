#include "distributions/forms/register.h"

#include "ui/window_registry.h"

namespace sorvel {

void RegisterDistributionForms() {}

}  // namespace sorvel
