/*
 * Shared pieces of the typed-count tests: builders for the hypotheses and confidence options, and
 * the refusal of a level of 100 or more. Also maps from an alternative code to a tail, to its text
 * and to a normal p-value.
 */
#include "hypothesis/typed_tests.h"

#include <cmath>

namespace sorvel {

TOptionSpec HypothesesOption(const std::vector<std::string>& captions) {
  return ChoiceOption(
      "hypotheses", "Hypotheses", "=", "the null hypothesis: = (two-sided), >= or <= (one-sided)",
      {{"=", captions.at(0), 0}, {">=", captions.at(1), 1}, {"<=", captions.at(2), 2}});
}

TOptionSpec ConfOption() {
  return PositiveNumberOption("conf", "Conf", "95",
                              "confidence level in percent (90, 95, 99 or any between 0 and 100)")
      .WithRefusal(ConfRangeMessage);
}

std::string ConfRefusal(const TOptionValues& o) {
  // Only the upper end is tested here: 99.9 passes, while 100 gives ConfRangeMessage.
  return o.Number("conf") < 100 ? std::string() : std::string(ConfRangeMessage);
}

TTails SideOfAlternative(int alt) {
  return alt == 1 ? TTails::Lower : alt == 2 ? TTails::Upper : TTails::Two;
}

std::string TailText(int alt) { return alt == 0 ? "(two-tailed)" : "(one-tailed)"; }

double ZPValueExact(double z, int alt) {
  // A z beyond the doubles (no spread under the hypothesis) leaves every tail 0 or 1.
  if (std::isinf(z)) return alt == 0 ? 0 : (alt == 1) == (z < 0) ? 0 : 1;
  return NormalTailExact(z, SideOfAlternative(alt));
}

}  // namespace sorvel
