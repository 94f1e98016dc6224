// A report read as a document: its free text, its tables (lines a TReportTable wrote,
// cut back into cells) and its page breaks, in order. The writers with real tables
// (HTML, Markdown and, through HTML, the word-processor files) read the report this way.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/report.h"

namespace sorvel {

// What a document says above the report: the analysis, its data and the rules in force,
// when and by what it was made, and the command line that makes it again.
struct TDocumentHeading {
  std::string Title;               // the analysis, as its window is titled
  std::string DataFile;            // empty: no data file
  std::vector<std::string> Rules;  // "Process If: ...", "Missing Off", "Transform Off"
  std::string Date;                // as the writer of the file has it
  std::string Program;             // name and version
  std::string CommandLine;         // empty: none
};

struct TReportBlock {
  enum class TKind { Text, Table, PageBreak };
  TKind Kind = TKind::Text;
  // Text: the lines, as they are.
  std::vector<const TReportLine*> Lines;
  // Table: its layout, its font (of its first line) and each line's text; a line that held
  // several of the table's lines is cut at its line breaks.
  const TReportTableLayout* Layout = nullptr;
  TTextStyle Style;
  std::vector<std::string_view> Rows;
  std::deque<std::string> Owned;  // texts of table lines made of more than one run
};

// Calls `block` for each block of the report in order (the block is reused between calls).
void ForEachReportBlock(const TReport& report,
                        const std::function<void(const TReportBlock&)>& block);

// A table line's cells (blanks around each removed), by the layout's columns; a line
// wider than the layout leaves the rest in its last cell.
void TableCells(std::string_view line, const TReportTableLayout& layout,
                std::vector<std::string_view>& cells);

// A line that is the page mark (and nothing else): a page break in documents.
bool IsPageMarkLine(const TReportLine& line);

// Text that is valid UTF-8 with no control characters but tab and line break: every
// malformed byte becomes U+FFFD, the other control characters are left out.
void AppendCleanText(std::string& out, std::string_view text);

}  // namespace sorvel
