#pragma once

#include <ostream>
#include <string>

#include "output/report.h"
#include "output/report_blocks.h"

namespace sorvel {

// The report as Markdown, for reports kept in version control: the heading as a title and
// a list, tables as pipe tables (numbers aligned right, "|" escaped), free text as it is
// in fenced blocks (so that its columns stay aligned), the report's titles as headings and
// a page mark as a rule.
void WriteReportMarkdown(const TReport& report, const TDocumentHeading& heading, std::ostream& out);
std::string ReportMarkdown(const TReport& report, const TDocumentHeading& heading);

}  // namespace sorvel
