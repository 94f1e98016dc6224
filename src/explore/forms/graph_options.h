// Pieces of the graph windows' CurrentOptions: the caller's selection with the settings
// the windows share, a flag's text and a choice's option text.
#pragma once

#include <optional>
#include <string>

#include "analysis/analysis.h"

namespace sorvel {

// The caller's selection (none: the run is no selection) with the report title and the
// chart's colours in force.
TOptions GraphWindowOptions(const std::optional<TOptions>& selection);
// "1" or "0", as the parser reads a flag.
std::string FlagText(bool on);
// The option text of `command`'s choice `option` whose code is `code`; empty when none.
std::string ChoiceText(const std::string& command, const std::string& option, int code);
// The sorvelstats-cli line of `command` with a graph window's `options` (the data file and
// its rules included); empty when the window was started with no selection (`replays`
// false), since then no option gives its run.
std::string GraphWindowCommandLine(const std::string& command, bool replays,
                                   const TOptions& options);

}  // namespace sorvel
