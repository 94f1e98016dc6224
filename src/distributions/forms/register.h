#pragma once

namespace sorvel {

// The distribution and sample-size windows, one per command.
void RegisterDistributionForms();

}  // namespace sorvel
