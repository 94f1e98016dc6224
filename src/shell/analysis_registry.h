// The program's registry of analyses, filled once from each subsystem's registration,
// and the one answer to "is this command built?" that the main window's menus and the
// command line's --list share.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

// The registry of the program: every subsystem's analyses.
TAnalysisRegistry& AnalysisRegistry();

// Whether the program has what a command needs: shell and help commands always,
// analyses when registered, other windows (the data editor, dialogs) when listed in
// BuiltWindows(), data commands always. The main window enables its menu items by it
// (and by what it can reach at run time: the editor, a web address) and --list prints it.
bool IsCommandAvailable(const std::string& name);
// Command names of windows that exist although no analysis is registered for them.
const std::vector<std::string>& BuiltWindows();

// The data commands (data-info, data-copy, describe, the Data-menu commands that change
// data): registry entries without windows, run only from the command line.
const TAnalysisRegistry& DataCommands();

// The command the command line runs by that name: an analysis or a data command; nullptr
// when the name only opens a window or names nothing.
const TAnalysis* FindCommandLineCommand(const std::string& name);

// Commands that run from the command line: the registered analyses and the data
// commands. Everything else only opens a window.
bool RunsFromCommandLine(const std::string& name);

}  // namespace sorvel
