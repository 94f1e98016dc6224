/*
 * Reads a report's lines as a sequence of blocks for the writers with real tables.
 * ForEachReportBlock groups consecutive free-text lines, gathers lines that share one table layout
 * into rows, and turns each page-mark line into a block of its own. TableCells cuts a row back
 * into cells by the character positions in the layout, and AppendCleanText makes any text valid
 * UTF-8 for output. A block holds pointers and views into the report's lines or into its own Owned
 * strings, so it is valid only during the callback and while the report lives.
 */
#include "output/report_blocks.h"

#include <algorithm>

namespace sorvel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are removed; a line break at either end stays.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Length in bytes of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three, 11110xxx
  // four; a continuation byte (10xxxxxx) or 0xF8 and above as a lead gives 0.
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
  // A sequence cut off by the end of the text, or with any following byte not of the form
  // 10xxxxxx, is malformed.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80.
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

}  // namespace

bool IsPageMarkLine(const TReportLine& line) {
  // A table's line is never a page break, even when a cell holds the mark's text.
  if (line.Table) return false;
  // The common one-run line is checked without joining its text; a run with a line break holds
  // several lines, so it is not a page mark.
  if (line.Runs.size() == 1) {
    const std::string& t = line.Runs.front().Text;
    return t.find('\n') == std::string::npos && t.find(PageMarkText) != std::string::npos;
  }
  return line.Text().find(PageMarkText) != std::string::npos;
}

void AppendCleanText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // runs of plain ASCII are copied at once
    std::size_t j = i;
    while (j < text.size()) {
      const auto c = static_cast<unsigned char>(text[j]);
      // Stops at a non-ASCII byte, at DEL, or at a control character other than tab and line
      // break.
      if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) break;
      ++j;
    }
    out.append(text.data() + i, j - i);
    i = j;
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    // Control characters and DEL are dropped: nothing is appended for them.
    if (c < 0x80) {  // a control character
      ++i;
      continue;
    }
    // A well-formed sequence is copied whole. A malformed byte becomes U+FFFD and the next byte is
    // tried on its own, so 0xC3 followed by 'A' gives U+FFFD and then 'A'.
    if (std::size_t n = SequenceLength(text, i); n > 0) {
      out.append(text.data() + i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
}

void TableCells(std::string_view line, const TReportTableLayout& layout,
                std::vector<std::string_view>& cells) {
  cells.clear();
  const std::size_t ncol = layout.Widths.size();
  // Without column widths the whole trimmed line is one cell.
  if (ncol == 0) {
    cells.push_back(Trim(line));
    return;
  }
  // Byte offset of each character position a column starts at.
  std::size_t pos = 0, byte = 0;
  // Moves on to character position `to`, counting a lead byte and its continuation bytes as one
  // character. It stops at the end of the line, so cells past the end are empty views. With Indent
  // 2, Widths {5, 3} and Gap 1, the first cell is characters 2 to 6 and the second starts at 8.
  auto advance = [&](std::size_t to) {
    while (pos < to && byte < line.size()) {
      ++byte;
      while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
      ++pos;
    }
  };
  std::size_t start = static_cast<std::size_t>(std::max(layout.Indent, 0));
  advance(start);
  for (std::size_t c = 0; c < ncol; ++c) {
    const std::size_t from = byte;
    // The last column takes everything left, so a line wider than the layout keeps its tail there.
    if (c + 1 == ncol) {
      cells.push_back(Trim(line.substr(from)));
      break;
    }
    start += static_cast<std::size_t>(std::max(layout.Widths[c], 0));
    advance(start);
    cells.push_back(Trim(line.substr(from, byte - from)));
    // A negative width or gap counts as 0.
    start += static_cast<std::size_t>(std::max(layout.Gap, 0));
    advance(start);
  }
}

void ForEachReportBlock(const TReport& report,
                        const std::function<void(const TReportBlock&)>& block) {
  TReportBlock b;
  // Emits the block in progress and resets it. An empty text or table block is skipped, but a page
  // break is emitted although it holds nothing.
  auto flush = [&] {
    if (b.Lines.empty() && b.Rows.empty() && b.Kind != TReportBlock::TKind::PageBreak) return;
    block(b);
    b.Lines.clear();
    b.Rows.clear();
    b.Owned.clear();
    b.Layout = nullptr;
    b.Kind = TReportBlock::TKind::Text;
  };
  for (const TReportLine& line : report.Lines) {
    if (IsPageMarkLine(line)) {
      // The first flush ends the current block; the second emits the break alone and puts Kind
      // back to Text.
      flush();
      b.Kind = TReportBlock::TKind::PageBreak;
      flush();
      continue;
    }
    if (line.Table) {
      // Layouts are compared by pointer, so two tables with equal layouts still make separate
      // blocks.
      if (b.Kind != TReportBlock::TKind::Table || b.Layout != line.Table.get()) {
        flush();
        b.Kind = TReportBlock::TKind::Table;
        b.Layout = line.Table.get();
        b.Style = line.Runs.empty() ? report.BaseFont : line.Runs.front().Style;
      }
      std::string_view text;
      // One run is viewed in place. Several runs are joined into Owned, a deque, so earlier views
      // stay valid as more strings are added.
      if (line.Runs.size() == 1) {
        text = line.Runs.front().Text;
      } else {
        b.Owned.push_back(line.Text());
        text = b.Owned.back();
      }
      // Each line break splits off a row; a trailing line break yields one last empty row.
      for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        b.Rows.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
      }
      continue;
    }
    // Free text after a table ends the table's block.
    if (b.Kind != TReportBlock::TKind::Text) flush();
    b.Lines.push_back(&line);
  }
  flush();
}

}  // namespace sorvel
