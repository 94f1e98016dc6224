// The choices a window remembers from one opening to the next within a run of the program
// (the windows are destroyed when closed), kept in one record beside the program's other
// settings rather than in each window's globals. A window reads it when it fills its
// controls and writes it when the user picks.
#pragma once

namespace sorvel {

struct TWindowChoices {
  // Oneway ANOVA's measure and groups combos: item indexes, -1 until the user picks.
  int OnewayMeasure = -1, OnewayGroups = -1;
  // Autocorrelation's measure combo: item index, -1 until the user picks.
  int AutoCorrelationMeasure = -1;
};

TWindowChoices& WindowChoices();
// Back to the start values (tests).
void ResetWindowChoices();

}  // namespace sorvel
