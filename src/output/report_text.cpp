#include "output/report_text.h"

#include <sstream>

namespace sorvel {

namespace {

// A line that holds the page mark anywhere is left out; a line holding many lines (a long
// table's block, see TReportTable::WriteRows) is one of the table's and never a mark.
bool PageMarkLine(const TReportLine& line) {
  if (line.Runs.size() == 1) {
    const std::string& t = line.Runs.front().Text;
    return t.find('\n') == std::string::npos && t.find(PageMarkText) != std::string::npos;
  }
  return line.Text().find(PageMarkText) != std::string::npos;
}

}  // namespace

void WriteReportPlainText(const TReport& report, std::ostream& out) {
  for (const auto& line : report.Lines) {
    if (PageMarkLine(line)) continue;
    for (const TRun& r : line.Runs) out << r.Text;
    out << '\n';
  }
}

std::string ReportPlainText(const TReport& report) {
  std::ostringstream out;
  WriteReportPlainText(report, out);
  return std::move(out).str();
}

}  // namespace sorvel
