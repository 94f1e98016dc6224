// The command line's run between the check and the write, shared by a single command and
// the entries of a batch.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/command_line.h"
#include "output/report_blocks.h"

namespace sorvel {

// Reads the data file (when the line names one), applies the line's data rules and runs
// the command; `then` gets the outcome (data: a data set was read) while the rules are
// still in force, and its status is returned. A file or rule fault returns its status
// without a run.
int LoadAndRun(const TAnalysis& command, const TCommandLine& line, const TWritePlan& plan,
               std::ostream& err, const std::function<int(const TOutcome&, bool data)>& then);

// What a document says above the report of `args` (the command line as typed).
TDocumentHeading CommandDocumentHeading(const TAnalysis& command, const TCommandLine& line,
                                        const std::vector<std::string>& args, bool data);

struct TGraphicToSave;
// The SVG text of a chart through the installed drawer; false when none draws it.
bool DrawChartSvg(const TGraphicToSave& graphic, std::string& svg);

// sorvelstats-cli batch FILE [--format F] [--output OUT]: args[0] is "batch".
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sorvel
