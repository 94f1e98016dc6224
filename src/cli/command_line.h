// The command line's framework: one parse of "COMMAND [FILE ...] [--option value ...]"
// against the command's declared options, the data options and the command line's own
// options, and the checks that need no data. Every command, analysis or data command,
// goes through it; its --help is generated from the same declarations.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

// The command line's own options (--format, --output, --chart, --chart-size, --sheet),
// declared once; a command takes those that apply to it (TakesCommonOption).
const std::vector<TOptionSpec>& CommonOptions();
bool TakesCommonOption(const TAnalysis& command, const std::string& name);

// One command line, read.
struct TCommandLine {
  std::vector<std::string> Files;  // the data file first
  TOptions Given;                  // the command's own options
  TOptions Rules;                  // the data options (--missing, --process-if, ...)
  TOptions Common;                 // CommonOptions()
  bool Help = false;               // --help: nothing else is looked at
  // A common option's value as given, else its default.
  std::string CommonValue(const std::string& name) const;
};

// Where the outcome goes, after CheckCommandLine.
enum class TReportFormat { Text, Rtf, Html, Markdown, Pdf, Odt };

struct TWritePlan {
  TReportFormat Format = TReportFormat::Text;
  std::string Output, Chart;  // empty: standard output, no chart
  int ChartWidth = 0, ChartHeight = 0;
};

// args[0] is the command's name. Returns CliOk, or CliUsage with the message on `err`.
int ParseCommandLine(const TAnalysis& command, const std::vector<std::string>& args,
                     TCommandLine& line, std::ostream& err);

// What needs no data: the files named, the required options, the own options' values and
// the output places (checked before any work, so that a refused write is never reported
// after a report went to standard output). Returns CliOk, CliUsage or CliFileError.
int CheckCommandLine(const TAnalysis& command, const TCommandLine& line, TWritePlan& plan,
                     std::ostream& err);

// "Usage: sorvelstats-cli NAME ..." with the command's files and options, one line.
std::string UsageLine(const TAnalysis& command);
// The whole --help of a command, from its declared options.
void PrintCommandHelp(const TAnalysis& command, std::ostream& out);
// sorvelstats-cli --help.
void PrintProgramUsage(std::ostream& out);
// --list: name, menu path, window caption, available or not-built, where it runs.
void PrintCommandList(std::ostream& out);

}  // namespace sorvel
