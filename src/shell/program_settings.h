// The snapshot of the program's settings a run takes (TAnalysisSettings): what the
// windows set (Explore's confidence and report title, the charts' black and white, the
// Control Tests dialog) or, in a program without windows, the start values and the run
// rules stored in the settings store.
#pragma once

#include "analysis/analysis_settings.h"

namespace sorvel {

TAnalysisSettings ProgramAnalysisSettings();

}  // namespace sorvel
