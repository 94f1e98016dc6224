#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output/report.h"
#include "output/report_blocks.h"

namespace sorvel {

// The report as Markdown, for reports kept in version control: the heading as a title and
// a list, tables as pipe tables (numbers aligned right, "|" escaped), free text as it is
// in fenced blocks (so that its columns stay aligned), the report's titles as headings and
// a page mark as a rule.
void WriteReportMarkdown(const TReport& report, const TDocumentHeading& heading, std::ostream& out);
std::string ReportMarkdown(const TReport& report, const TDocumentHeading& heading);

// The parts, for documents of several reports (the output log):
// the report's blocks after `out` (a long report goes to `stream` as it is made),
void AppendReportMarkdownBody(std::string& out, const TReport& report, std::ostream& stream);
// inline text with Markdown's punctuation escaped,
void AppendMarkdownInline(std::string& out, std::string_view text);
// a fence longer than any run of backticks in the lines,
std::string MarkdownFence(const std::vector<std::string>& lines);
// "Command line:" and the line in a fence.
void AppendMarkdownCommandLine(std::string& out, std::string_view commandLine);

}  // namespace sorvel
