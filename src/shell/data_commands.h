// The data commands: what the command line does with a data file besides analysing it
// (data-info, data-copy, describe, and the data editor's Data-menu commands that change the
// data). They are registry entries like the analyses, without windows: the command line
// loads the data file and applies the data options, and their outcome carries a listing or
// the data set to write.
#pragma once

#include "analysis/analysis.h"

namespace sorvel {

void RegisterDataCommands(TAnalysisRegistry& registry);

}  // namespace sorvel
