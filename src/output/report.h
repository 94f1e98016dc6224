// The Report document: an ordered list of lines, each a list of styled runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvel {

struct TTextStyle {
  std::string Font = "Courier New";
  int Size = 8;  // points
  bool Bold = false;
  bool Underline = false;
  std::uint32_t Color = 0x000000;  // 0xRRGGBB
  bool operator==(const TTextStyle&) const = default;
};

struct TRun {
  std::string Text;
  TTextStyle Style;
  bool operator==(const TRun&) const = default;
};

inline constexpr const char* PageMarkText = "-Page-";

// Where the columns of a report table's lines stand, so that a writer with real tables
// (HTML, Markdown, the word-processor files) can cut each line back into its cells: the
// first column starts after Indent characters, each next one Gap characters after the
// width of the one before. With Headings the table's first line is the heading row.
struct TReportTableLayout {
  int Indent = 0, Gap = 1;
  std::vector<int> Widths;
  std::vector<bool> Right;  // per column: numbers, aligned right
  bool Headings = false;
  bool operator==(const TReportTableLayout&) const = default;
};

struct TReportLine {
  std::vector<TRun> Runs;
  // The table this line belongs to (shared by its lines; consecutive lines with the same
  // layout are one table), or none for free text. A line may hold several of the table's
  // lines with line breaks (a long table's block).
  std::shared_ptr<const TReportTableLayout> Table = nullptr;
  std::string Text() const {
    std::string s;
    for (const auto& r : Runs) s += r.Text;
    return s;
  }
  bool IsPageMark() const { return Text() == PageMarkText; }
  bool operator==(const TReportLine& o) const {
    return Runs == o.Runs && (Table == o.Table || (Table && o.Table && *Table == *o.Table));
  }
};

struct TReport {
  std::vector<TReportLine> Lines;
  // The last line has had text written without its line break yet (WriteText).
  bool LastLineOpen = false;
  // The control's own font, which SetReport makes the writer's current font.
  TTextStyle BaseFont;
  bool Empty() const { return Lines.empty(); }
};

}  // namespace sorvel
