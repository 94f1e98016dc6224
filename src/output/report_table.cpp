/*
 * Builds plain-text tables for reports. TReportCell holds one typed value and formats it on
 * demand; TReportTable takes columns and rows, makes each column as wide as its widest heading or
 * cell, and pads every line to those widths. Write and WriteRows send the lines to the report
 * writer and tag each written report line with one shared TReportTableLayout, which the HTML and
 * Markdown writers use to cut the lines back into cells. The row-source variants pull rows through
 * a callback so that a long table is never held whole: RowWidths reads every row once for the
 * widths, and FormatRows or WriteRows reads them again to print, so the callback must give the
 * same cells on both passes.
 */
#include "output/report_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

#include "numerics/common.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// NaN counts as undefined as well as whatever IsPresent rejects.
bool Undefined(double x) { return !IsPresent(x) || std::isnan(x); }

// Decimals are clamped to 0..18, so -2 gives 0 and 25 gives 18.
std::int8_t Decimals(int d) { return static_cast<std::int8_t>(std::clamp(d, 0, 18)); }

}  // namespace

TReportCell TReportCell::Real(double x, int decimals) {
  TReportCell c;
  // An undefined real makes an empty cell.
  if (Undefined(x)) return c;
  c.kind_ = TKind::Real;
  c.x_ = x;
  c.decimals_ = Decimals(decimals);
  return c;
}

TReportCell TReportCell::Count(double n) {
  TReportCell c;
  if (!IsPresent(n)) return c;
  c.kind_ = TKind::Count;
  c.x_ = n;
  return c;
}

TReportCell TReportCell::PValue(double p, double alpha) {
  TReportCell c;
  c.kind_ = TKind::PValue;
  c.x_ = p;
  c.alpha_ = alpha;
  return c;
}

TReportCell TReportCell::Percent(double x, int decimals) {
  TReportCell c = Real(x, decimals);
  // An undefined value stays an empty cell rather than turning into a percent.
  if (c.kind_ == TKind::Real) c.kind_ = TKind::Percent;
  return c;
}

TReportCell TReportCell::Index(long long i) {
  TReportCell c;
  c.kind_ = TKind::Index;
  c.x_ = static_cast<double>(i);
  return c;
}

void TReportCell::Format(std::string& out) const {
  out.clear();
  AppendTo(out);
}

void TReportCell::AppendTo(std::string& out) const {
  switch (kind_) {
    case TKind::Empty: return;
    case TKind::Text: out += text_; return;
    case TKind::Count:
      // A whole number below 1e15 in magnitude prints with no decimals; fractions and larger
      // values go through FormatGeneral.
      if (x_ == std::floor(x_) && std::fabs(x_) < 1e15)
        AppendReal(out, x_, 0);
      else
        out += FormatGeneral(x_);
      return;
    case TKind::Real:
    case TKind::Percent:
      // A real equal to NotAvailable prints as 999 whatever its decimals.
      if (x_ == NotAvailable)
        out += "999";
      else
        AppendReal(out, x_, decimals_);
      if (kind_ == TKind::Percent) out += '%';
      return;
    case TKind::PValue:
      // PValueCell's text: 3 decimals, then the star or a blank
      AppendReal(out, x_, 3);
      // A p at or below alpha gets '*', any other a blank, so the column's cells keep one width: p
      // 0.03 with alpha 0.05 prints its three decimals and then '*'.
      out += x_ <= alpha_ ? '*' : ' ';
      return;
    case TKind::Index: {
      char buf[32];
      // 32 bytes hold any long long, which takes at most 20 characters.
      const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x_));
      out.append(buf, r.ptr);
      return;
    }
  }
}

std::string TReportCell::Text() const {
  std::string s;
  Format(s);
  return s;
}

int TReportCell::Width() const {
  // Text is measured by display width, which can differ from its byte count; numbers are formatted
  // and counted in bytes.
  if (kind_ == TKind::Text) return DisplayWidth(text_);
  std::string s;
  Format(s);
  return static_cast<int>(s.size());  // numbers print in ASCII
}

// Cells of one non-negative key print with the same decimals, so the widest of them is the
// smallest or the largest value, and RowWidths formats only those two; -1 means each such cell is
// measured on its own.
int TReportCell::RangeKey() const {
  switch (kind_) {
    case TKind::Real:
    case TKind::Percent:
      // 999 and general style (from 1e18 on) do not grow with the value.
      if (x_ == NotAvailable || !std::isfinite(x_) || std::fabs(x_) >= 1e18) return -1;
      // The kind times 32 plus the decimals: decimals stay below 32, so every kind and decimal
      // count has a key of its own, and a Real at 2 decimals never shares a range with a Percent
      // at 2.
      return static_cast<int>(kind_) * 32 + decimals_;
    case TKind::Count:
      // The same bounds as the Count case of AppendTo: outside them the text is FormatGeneral's.
      if (x_ != std::floor(x_) || std::fabs(x_) >= 1e15) return -1;
      return static_cast<int>(kind_) * 32;
    case TKind::Index: return static_cast<int>(kind_) * 32;
    default: return -1;
  }
}

// The gap is at least 1, so columns never run together; a negative indent counts as 0 where it is
// used.
TReportTable::TReportTable(int gap, int indent) : gap_(std::max(gap, 1)), indent_(indent) {}

void TReportTable::AddColumn(std::string heading, TAlign align) {
  columns_.push_back({std::move(heading), align});
}

void TReportTable::AddRow(std::vector<TReportCell> cells) {
  // A short row is padded with empty cells to the column count; a longer row keeps its extra
  // cells.
  cells.resize(std::max(cells.size(), columns_.size()));
  rows_.push_back(std::move(cells));
}

std::vector<int> TReportTable::HeadingWidths(bool& headings) const {
  std::vector<int> width;
  headings = false;
  for (const TColumn& c : columns_) {
    width.push_back(DisplayWidth(c.Heading));
    // A heading row is printed only if at least one heading is not empty.
    headings = headings || !c.Heading.empty();
  }
  return width;
}

// One line appended to `out`: each cell padded to its column's width on the side its
// alignment says, the columns `gap_` apart, trailing blanks removed. The cell is printed in
// place and padded after, so that a long block is written without a string per cell.
void TReportTable::AppendLine(const std::vector<int>& width, const TReportCell* cells,
                              std::size_t count, std::string& out) const {
  const std::size_t start = out.size();
  out.append(static_cast<std::size_t>(std::max(indent_, 0)), ' ');
  for (std::size_t c = 0; c < width.size(); ++c) {
    if (c > 0) out.append(static_cast<std::size_t>(gap_), ' ');
    const std::size_t at = out.size();
    const TReportCell* x = c < count ? &cells[c] : nullptr;
    // The cell is formatted straight into `out`; its length is then measured in place.
    if (x) x->AppendTo(out);
    const std::size_t len = out.size() - at;
    // Text cells count by display width, numbers by bytes, as in TReportCell::Width.
    const int w = x && x->Kind() == TReportCell::TKind::Text
                      ? DisplayWidth(std::string_view(out).substr(at, len))
                      : static_cast<int>(len);
    const auto pad = static_cast<std::size_t>(std::max(0, width[c] - w));
    const bool right = c < columns_.size() && columns_[c].Align == TAlign::Right;
    // Right alignment inserts the padding before the text: "12" in a column 5 wide becomes "
    // 12". A cell wider than its column gets no padding and pushes the later columns to the right.
    if (right)
      out.insert(at, pad, ' ');
    else
      out.append(pad, ' ');
  }
  std::size_t end = out.size();
  while (end > start && out[end - 1] == ' ') --end;
  out.resize(end);
}

void TReportTable::FormatLine(const std::vector<int>& width, const TReportCell* cells,
                              std::size_t count, std::string& out) const {
  out.clear();
  AppendLine(width, cells, count, out);
}

std::vector<int> TReportTable::TableWidths(bool& headings) const {
  std::vector<int> width = HeadingWidths(headings);
  // The widths cover all the columns and any extra cells of the first row; extra cells past that
  // count in later rows are not measured.
  width.resize(std::max(width.size(), rows_.empty() ? std::size_t{0} : rows_.front().size()), 0);
  for (const auto& row : rows_)
    for (std::size_t c = 0; c < row.size() && c < width.size(); ++c)
      width[c] = std::max(width[c], row[c].Width());
  return width;
}

std::shared_ptr<const TReportTableLayout> TReportTable::Layout(const std::vector<int>& width,
                                                               bool headings) const {
  auto layout = std::make_shared<TReportTableLayout>();
  layout->Indent = std::max(indent_, 0);
  layout->Gap = gap_;
  layout->Widths = width;
  for (std::size_t c = 0; c < width.size(); ++c)
    layout->Right.push_back(c < columns_.size() && columns_[c].Align == TAlign::Right);
  layout->Headings = headings;
  return layout;
}

void TReportTable::Format(const std::function<void(const std::string&)>& line) const {
  bool headings = false;
  const std::vector<int> width = TableWidths(headings);
  Format(width, headings, line);
}

void TReportTable::Format(const std::vector<int>& width, bool headings,
                          const std::function<void(const std::string&)>& line) const {
  std::string out;
  std::vector<TReportCell> heads;
  // The headings are formatted as cells, so they are padded and aligned like the rows.
  for (const TColumn& c : columns_) heads.emplace_back(c.Heading);
  if (headings) {
    FormatLine(width, heads.data(), heads.size(), out);
    line(out);
  }
  for (const auto& row : rows_) {
    FormatLine(width, row.data(), row.size(), out);
    line(out);
  }
}

std::vector<std::string> TReportTable::Lines() const {
  std::vector<std::string> lines;
  Format([&](const std::string& l) { lines.push_back(l); });
  return lines;
}

namespace {

// WriteLine, the line marked as one of the table's.
void WriteTableLine(const std::string& line,
                    const std::shared_ptr<const TReportTableLayout>& layout) {
  WriteLine(line);
  // The line just written is taken to be the current report's last; with no current report, or an
  // empty one, nothing is tagged.
  if (TReport* r = CurrentReport(); r && !r->Lines.empty()) r->Lines.back().Table = layout;
}

}  // namespace

void TReportTable::Write() const {
  bool headings = false;
  const std::vector<int> width = TableWidths(headings);
  // One layout is shared by all the table's lines, so ForEachReportBlock groups them into one
  // table by pointer.
  const auto layout = Layout(width, headings);
  Format(width, headings, [&](const std::string& l) { WriteTableLine(l, layout); });
}

std::vector<int> TReportTable::RowWidths(std::size_t count, const TRowSource& rowOf,
                                         bool& headings) const {
  std::vector<int> width = HeadingWidths(headings);
  const std::size_t ncol = width.size();

  // Widths in one pass over the typed values: a column's cells of one range key are
  // printed only at their smallest and largest value, the others each.
  struct TRange {
    int Key = -1;
    TReportCell Low, High;
  };
  std::vector<TRange> range(ncol);
  std::vector<TReportCell> cells;
  for (std::size_t r = 0; r < count; ++r) {
    cells.clear();
    rowOf(r, cells);
    for (std::size_t c = 0; c < cells.size() && c < ncol; ++c) {
      const TReportCell& x = cells[c];
      const int key = x.RangeKey();
      TRange& g = range[c];
      // A column's first keyed cell starts its range and later cells of that key widen it; a cell
      // with another key, or key -1, is measured on its own. With 0.5, 12.25 and 3.1 at 2
      // decimals, only 0.50 and 12.25 are formatted, and the width is 5.
      if (key >= 0 && g.Key < 0) {
        g.Key = key;
        g.Low = g.High = x;
      } else if (key >= 0 && key == g.Key) {
        if (x.Number() < g.Low.Number()) g.Low = x;
        if (x.Number() > g.High.Number()) g.High = x;
      } else if (x.Kind() != TReportCell::TKind::Empty) {
        width[c] = std::max(width[c], x.Width());
      }
    }
  }
  for (std::size_t c = 0; c < ncol; ++c)
    if (range[c].Key >= 0)
      width[c] = std::max({width[c], range[c].Low.Width(), range[c].High.Width()});
  return width;
}

void TReportTable::FormatRows(std::size_t count, const TRowSource& rowOf,
                              const std::function<void(const std::string&)>& line) const {
  bool headings = false;
  const std::vector<int> width = RowWidths(count, rowOf, headings);
  FormatRows(width, headings, count, rowOf, line);
}

void TReportTable::FormatRows(const std::vector<int>& width, bool headings, std::size_t count,
                              const TRowSource& rowOf,
                              const std::function<void(const std::string&)>& line) const {
  std::vector<TReportCell> cells;
  std::string out;
  if (headings) {
    std::vector<TReportCell> heads;
    for (const TColumn& c : columns_) heads.emplace_back(c.Heading);
    FormatLine(width, heads.data(), heads.size(), out);
    line(out);
  }
  for (std::size_t r = 0; r < count; ++r) {
    cells.clear();
    rowOf(r, cells);
    FormatLine(width, cells.data(), cells.size(), out);
    line(out);
  }
}

void TReportTable::WriteRows(std::size_t count, const TRowSource& rowOf) const {
  bool headings = false;
  const std::vector<int> width = RowWidths(count, rowOf, headings);
  const auto layout = Layout(width, headings);
  // Unless PlainTextReports() holds, each row becomes its own tagged report line.
  if (!PlainTextReports()) {
    FormatRows(width, headings, count, rowOf,
               [&](const std::string& l) { WriteTableLine(l, layout); });
    return;
  }
  // One block: the lines joined by line breaks, written as one report line. Room for the
  // longest possible line per row is reserved at once (room never written costs no memory).
  std::size_t longest = static_cast<std::size_t>(std::max(indent_, 0)) + 1;
  for (int w : width) longest += static_cast<std::size_t>(w + gap_);
  std::string block;
  block.reserve(longest * (count + 1));
  if (headings) {
    std::vector<TReportCell> heads;
    for (const TColumn& c : columns_) heads.emplace_back(c.Heading);
    AppendLine(width, heads.data(), heads.size(), block);
  }
  std::vector<TReportCell> cells;
  for (std::size_t r = 0; r < count; ++r) {
    // A line break goes before every line but the first, so the block has no trailing line break.
    if (headings || r > 0) block += '\n';
    cells.clear();
    rowOf(r, cells);
    AppendLine(width, cells.data(), cells.size(), block);
  }
  // A table with no heading row and no rows writes nothing at all.
  if (headings || count > 0) {
    WriteLine(std::move(block));
    if (TReport* r = CurrentReport(); r && !r->Lines.empty()) r->Lines.back().Table = layout;
  }
}

}  // namespace sorvel
