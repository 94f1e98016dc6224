// What the two chart setups share in saying their controls as their command's options and
// in taking them back through that command's own checks.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "ui/analysis_window.h"

namespace sorvel {

// A ticked box left empty (a user limit; a sample size with no column and no constant), as
// its option's text. The commands take such an option as given = ticked, so an empty text
// would read as unticked; this one reads as no number, and the command refuses it with the
// window's own message.
inline constexpr const char* EmptyBoxText = "(empty)";
// A ticked box's text, EmptyBoxText when nothing is typed.
inline std::string TickedBoxText(const std::string& typed) {
  return typed.empty() ? EmptyBoxText : typed;
}

// The command-line value of the choice whose code is `code`, from the option declaration the
// command registered; empty when the command or the choice is not there.
std::string RegisteredChoiceValue(const std::string& command, const std::string& option, int code);
// Column numbers as a columns option's text, "2,5" (by number: a name may hold a comma or
// look like another column's number).
std::string ColumnsOptionText(const std::vector<int>& columns);
// Sets `options[name]` to the column's number when one is chosen (> 0).
void SetColumnOption(TOptions& options, const std::string& name, int column);
// Sets the command's "title" to the report title the graph windows share (typed in
// Explore), which the chart window draws, when there is one and the command takes it.
void SetSharedTitleOption(TOptions& options, const std::string& command);
// The window's CurrentOptions checked against its registered command as the command line
// checks them (the data set is the editor's); false with the refusal in `error`.
bool WindowOptionValues(const TAnalysisWindow& window, TOptionValues& values, std::string& error);

}  // namespace sorvel
