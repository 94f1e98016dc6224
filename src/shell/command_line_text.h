// What a window ran, as a line for a terminal: "sorvelstats-cli COMMAND DATAFILE --option
// value ...", which gives the window's report when run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

// A word for a POSIX shell: as it is when every character is one the shell leaves alone,
// otherwise in single quotes (a quote inside as '\''); an empty word is ''.
std::string ShellQuote(std::string_view word);

// The arguments after "sorvelstats-cli": the command, the data file (when not empty), the
// options whose text differs from their default in the analysis's option order (a set
// flag as "--name" alone, a cleared one whose default is set as "--name=0"), then any
// option the analysis does not declare, then `rules` (the data options, by name); those
// last two as "--name=value".
std::vector<std::string> CommandLineArguments(const TAnalysis& analysis, const TOptions& options,
                                              const std::string& dataFile,
                                              const TOptions& rules = {});

// The data set's rules now in force as the command line's data options (--missing,
// --process-if, --transform, ...): only those that are on, constants that differ from
// their defaults.
TOptions CurrentDataRuleOptions();

// Those arguments after "sorvelstats-cli", each quoted for a POSIX shell, blank-separated.
std::string CommandLineText(const TAnalysis& analysis, const TOptions& options,
                            const std::string& dataFile, const TOptions& rules = {});

}  // namespace sorvel
