// A watcher of the runs: the program's output log records each analysis run this way.
#pragma once

#include <functional>

#include "analysis/analysis.h"

namespace sorvel {

// Called after each run of RunValidated that reached the analysis, with what it was given
// and what came back; none unless one is installed.
using TRunObserver = std::function<void(const TAnalysis& analysis, const TOptions& given,
                                        const TDataList* data, const TOutcome& outcome)>;
void SetRunObserver(TRunObserver observer);

}  // namespace sorvel
