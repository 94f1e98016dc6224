/*
 * Prints a text grid, with row labels in column 0 and column headings in row 0, split into blocks
 * that fit the printable width and a page's lines. Every block repeats the label column and the
 * heading row. GridColumnWidths measures the cells, Blocks cuts the range using GridBlockEnd, and
 * PrintBlockTable writes one block through a TMPrinter. PrintGridPages puts each block on its own
 * page under a title and page number, and PrintGridInJob continues an open job. GridInJobLines and
 * GridPageLines render onto a TTextPageDevice and return the text lines with blank lines trimmed
 * from both ends.
 */
#include "output/grid_print.h"

#include <algorithm>

#include "numerics/format.h"
#include "numerics/text.h"

namespace sorvel {

namespace {

// Width in display columns, not the cell's byte length.
int Len(const TTextGrid& grid, int c, int r) { return DisplayWidth(grid.View(c, r)); }

// How a block's lines look: PrintGrid separates the row labels with " | ", a job with " |".
struct TGridStyle {
  // Extra must equal both the extra given to GridColumnWidths and the separator's length, so that
  // label plus separator fill widths[0] exactly: 3 with " | ", 2 with " |".
  int Extra = 3;
  std::string Separator = " | ";
};

std::string LabelPart(const TTextGrid& grid, int r, const std::vector<int>& widths,
                      const TGridStyle& style) {
  // The label is right-aligned to its width less the separator, so the separator starts in the
  // same column on every row.
  return PadLeft(grid.Cell(0, r), widths[0] - style.Extra) + style.Separator;
}

std::string RowText(const TTextGrid& grid, int r, int firstCol, int lastCol,
                    const std::vector<int>& widths, const TGridStyle& style) {
  std::string line = LabelPart(grid, r, widths, style);
  // Each cell is right-aligned within its column width, and the width's extra spaces divide it
  // from the cell before.
  for (int c = firstCol; c <= lastCol; ++c) line += PadLeft(grid.Cell(c, r), widths[c]);
  return line;
}

struct TBlock {
  int FirstRow, LastRow, FirstCol, LastCol;
};

// The blocks in printing order: across the columns for a page of rows, then the next rows.
std::vector<TBlock> Blocks(const std::vector<int>& widths, const TGridRange& range,
                           int linesPerBlock, int capacity) {
  std::vector<TBlock> blocks;
  // An empty range yields no blocks, so nothing is printed.
  if (range.Right < range.Left || range.Bottom < range.Top) return blocks;
  // Even a page with fewer than one line takes one row per block.
  const int rows = std::max(1, linesPerBlock);
  for (int r = range.Top; r <= range.Bottom; r += rows) {
    const int lastRow = std::min(range.Bottom, r + rows - 1);
    for (int c = range.Left; c <= range.Right;) {
      // Columns c .. end fit beside the label column. The next block starts after end, so each
      // column prints once per band of rows.
      const int end = GridBlockEnd(widths, c, range.Right, capacity);
      blocks.push_back({r, lastRow, c, end});
      c = end + 1;
    }
  }
  return blocks;
}

void PrintBlockTable(TMPrinter& mp, const TTextGrid& grid, const TBlock& b,
                     const std::vector<int>& widths, const TGridStyle& style,
                     const TPrintFont& font = GridPrintFont()) {
  // Heading row 0 comes first in every block, underlined; the plain font is then restored for the
  // body rows.
  TPrintFont underlined = font;
  underlined.Underline = true;
  mp.SetFont(underlined);
  mp.PrintLine(RowText(grid, 0, b.FirstCol, b.LastCol, widths, style));
  mp.SetFont(font);
  for (int r = b.FirstRow; r <= b.LastRow; ++r) {
    mp.PrintString(RowText(grid, r, b.FirstCol, b.LastCol, widths, style));
    // Rows are separated by "\r" with none after the last one, which leaves the line ending to the
    // caller.
    if (r < b.LastRow) mp.PrintString("\r");
  }
}

void PrintHeading(TMPrinter& mp, const std::string& heading) {
  mp.SetFont(GridHeadingFont());
  mp.PrintLine(heading);
  mp.PrintLine("");
}

}  // namespace

TPrintFont GridPrintFont() { return TPrintFont{"Courier New", 9, false, false, 0x000000}; }
TPrintFont GridHeadingFont() { return TPrintFont{"Arial", 9, true, false, 0x000000}; }

TGridRange WholeGridBody(const TTextGrid& grid) {
  // Row 0 and column 0 hold headings and labels, so the body starts at 1, 1. A grid with only
  // headings gives an empty range.
  return {1, 1, grid.ColCount() - 1, grid.RowCount() - 1};
}

std::vector<int> GridColumnWidths(const TTextGrid& grid, const TGridRange& range, int extra) {
  // There is a slot for every column, but only column 0 and the range's columns are measured; the
  // others stay 0.
  std::vector<int> widths(std::max(1, grid.ColCount()), 0);
  // The range is clamped to the body, so an oversized range measures only cells that exist.
  const int left = std::max(1, range.Left), right = std::min(grid.ColCount() - 1, range.Right);
  const int top = std::max(1, range.Top), bottom = std::min(grid.RowCount() - 1, range.Bottom);
  auto raise = [&](int c, int r) { widths[c] = std::max(widths[c], Len(grid, c, r) + extra); };
  // The heading row and label column count towards the widths, although they lie outside the body
  // range.
  raise(0, 0);
  for (int c = left; c <= right; ++c) raise(c, 0);
  for (int r = top; r <= bottom; ++r) {
    raise(0, r);
    for (int c = left; c <= right; ++c) raise(c, r);
  }
  return widths;
}

int GridBlockEnd(const std::vector<int>& widths, int first, int last, int capacity) {
  // The label column is on every line, so its width is counted first.
  long long running = widths.empty() ? 0 : widths[0];
  int end = first;
  // Each block gets at least its first column, even one too wide for the capacity. With widths {8,
  // 10, 12, 9} and capacity 25, first = 1 ends at 1 (18, then 30) and first = 2 ends at 2 (20,
  // then 29).
  for (int c = first; c <= last && running < capacity; ++c) {
    running += widths[c];
    if (running <= capacity) end = c;
  }
  return end;
}

void PrintGridPages(TMPrinter& mp, TPageDevice& device, const TTextGrid& grid,
                    const TGridRange& range, const std::string& title, const std::string& heading,
                    bool landscape) {
  mp.InitMPrinter(device);
  const std::vector<int> widths = GridColumnWidths(grid, range, 3);
  mp.SetFont(GridPrintFont());
  if (landscape)
    mp.SetMargins(750, 750, 1000, 500);
  else
    mp.SetMargins(750, 500, 600, 500);
  mp.SetHeaderFooter(title, "", "&D", landscape ? 650 : 250, true, 1, GridPrintFont());
  mp.SetHeaderFooter("", "", "Page (&P)", 250, false, 2, GridPrintFont());
  // Three lines per page go to the heading, the blank line after it and the column-heading row.
  const int lines = mp.LinesPerPage() - 3;
  const int capacity = mp.CharactersPerLine() - 1;
  const TGridStyle style;
  bool first = true;
  for (const TBlock& b : Blocks(widths, range, lines, capacity)) {
    // Every block after the first starts a new page with a form feed, and each page repeats the
    // heading.
    if (!first) mp.PrintString("\f");
    first = false;
    PrintHeading(mp, heading);
    PrintBlockTable(mp, grid, b, widths, style);
  }
}

void PrintGridInJob(TMPrinter& mp, const TTextGrid& grid, const std::string& heading,
                    const TPrintFont& font) {
  const TGridRange range = WholeGridBody(grid);
  const std::vector<int> widths = GridColumnWidths(grid, range, 2);
  mp.SetFont(font);
  const int lines = mp.LinesPerPage() - 3;
  const int capacity = mp.CharactersPerLine() - 1;
  const TGridStyle style{2, " |"};
  bool first = true;
  for (const TBlock& b : Blocks(widths, range, lines, capacity)) {
    mp.SetFont(font);
    // When fewer lines are left than the whole grid's rows plus five, the block starts a new page.
    // Otherwise blank lines set it apart: three before the first block and two between blocks.
    if (mp.LinesLeftOnPage() < grid.RowCount() + 5)
      mp.PrintString("\f\r");
    else if (first)
      mp.PrintString("\r\r\r");
    else
      mp.PrintString("\r\r");
    // The heading appears once, above the first block.
    if (first) PrintHeading(mp, heading);
    first = false;
    PrintBlockTable(mp, grid, b, widths, style, font);
  }
  // The caller's next line must not run on after the last row.
  if (!first) mp.PrintString("\r");
}

void TTextPageDevice::DrawText(int x, int y, const std::string& text) {
  // y is relative to the current page; pageBase_ places it among all the lines printed so far.
  const std::size_t line = static_cast<std::size_t>(pageBase_ + y);
  if (lines_.size() <= line) lines_.resize(line + 1);
  std::string& s = lines_[line];
  const std::size_t at = static_cast<std::size_t>(std::max(0, x));
  // Text past a line's end pads the gap with spaces; text over existing characters replaces them.
  if (s.size() < at + text.size()) s.resize(at + text.size(), ' ');
  s.replace(at, text.size(), text);
}

std::vector<std::string> TTextPageDevice::Lines() const {
  std::vector<std::string> out = lines_;
  // For an all-space line, find_last_not_of gives npos and npos + 1 wraps to 0, which empties the
  // line.
  for (std::string& s : out) s.erase(s.find_last_not_of(' ') + 1);
  return out;
}

std::vector<std::string> GridInJobLines(const TTextGrid& grid, const std::string& heading) {
  TTextPageDevice device;
  TMPrinter mp;
  mp.InitMPrinter(device);
  PrintGridInJob(mp, grid, heading);
  std::vector<std::string> lines = device.Lines();
  // Leading and trailing empty lines are trimmed, leaving only the printed text.
  const auto start =
      std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return !s.empty(); });
  lines.erase(lines.begin(), start);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> GridPageLines(const TTextGrid& grid, const std::string& heading) {
  TTextPageDevice device;
  TMPrinter mp;
  mp.InitMPrinter(device);
  const TGridRange range = WholeGridBody(grid);
  const std::vector<int> widths = GridColumnWidths(grid, range, 3);
  // With unlimited lines and width, Blocks returns one block holding the whole body, printed
  // without page breaks.
  constexpr int Unlimited = 1 << 30;
  for (const TBlock& b : Blocks(widths, range, Unlimited, Unlimited)) {
    PrintHeading(mp, heading);
    PrintBlockTable(mp, grid, b, widths, TGridStyle());
  }
  std::vector<std::string> lines = device.Lines();
  const auto start =
      std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return !s.empty(); });
  lines.erase(lines.begin(), start);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace sorvel
