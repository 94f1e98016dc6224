/*
 * Holds the one process-wide window-choices record, built on first use.
 */
#include "ui/window_choices.h"

namespace sorvel {

TWindowChoices& WindowChoices() {
  static TWindowChoices choices;
  return choices;
}

void ResetWindowChoices() { WindowChoices() = TWindowChoices{}; }

}  // namespace sorvel
