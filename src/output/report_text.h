#pragma once

#include <ostream>
#include <string>

#include "output/report.h"

namespace sorvel {

// The report as "Save As" .txt writes it: each line's text and a line break,
// page-mark lines left out.
std::string ReportPlainText(const TReport& report);
// The same text into a stream, written as it is read (a long report is not copied first).
void WriteReportPlainText(const TReport& report, std::ostream& out);

}  // namespace sorvel
