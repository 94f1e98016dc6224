// What the typed-count tests (Poisson rates, proportions, McNemar) share: the hypotheses
// group whose index is the alternative code, the confidence combo and the tail texts.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "numerics/distributions.h"

namespace sorvel {

inline constexpr const char* ConfRangeMessage = "Conf must be greater than 0 and less than 100!";

// "&Hypotheses": "=", ">=", "<=" are the items 0, 1, 2 with the window's captions.
TOptionSpec HypothesesOption(const std::vector<std::string>& captions);
// "Con&f:": a percentage, 95 at start.
TOptionSpec ConfOption();
// The refusal of a level the combo takes as a number but no interval has; empty when fine.
std::string ConfRefusal(const TOptionValues& o);

// The side of an alternative code: 0 two-sided, 1 lower, 2 upper.
TTails SideOfAlternative(int alt);
// "(two-tailed)" for the two-sided hypothesis, "(one-tailed)" otherwise.
std::string TailText(int alt);
// Normal p-value of z for an alternative code, from the exact tail.
double ZPValueExact(double z, int alt);

}  // namespace sorvel
