// Aligned columns of a report. Cells keep their values and kinds (a count, a real with
// its decimals, a p-value with its alpha, ...) until the table is formatted, so that one
// formatter decides how every number prints (the rules of numerics/format.h) and how wide
// each column is (characters, not UTF-8 bytes); no report pads a string by hand.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvel {

struct TReportTableLayout;

// One cell of a report table, kept as its value until the table is formatted.
class TReportCell {
 public:
  enum class TKind : std::uint8_t {
    Empty,    // missing or undefined: prints nothing
    Text,     // printed as it is
    Count,    // a count or degrees of freedom: whole numbers without decimals
    Real,     // with the user's number format and the given decimals
    PValue,   // 3 decimals and "*" when p <= alpha, a blank otherwise (constant width)
    Percent,  // a real with its decimals and "%"
    Index,    // a point or case number: plain digits, never grouped
  };

  TReportCell() = default;
  // Text cells, so that rows may be written as lists of strings.
  TReportCell(std::string text) : kind_(TKind::Text), text_(std::move(text)) {}
  TReportCell(const char* text) : TReportCell(std::string(text)) {}

  // A missing value (MissingValue) or an undefined one (NaN) is an empty cell; the
  // not-available 999 prints as "999".
  static TReportCell Real(double x, int decimals);
  // Real, or "--" where the statistic is undefined (NaN) rather than missing.
  static TReportCell Figure(double x, int decimals) {
    return x != x ? TReportCell("--") : Real(x, decimals);
  }
  static TReportCell Count(double n);
  static TReportCell PValue(double p, double alpha);
  static TReportCell Percent(double x, int decimals);
  static TReportCell Index(long long i);

  TKind Kind() const { return kind_; }
  double Number() const { return x_; }

  // The printed text, into `out` (replacing what it held; a reused string saves an
  // allocation per cell).
  void Format(std::string& out) const;
  // The printed text appended to `out`.
  void AppendTo(std::string& out) const;
  std::string Text() const;
  // Display width of the printed text.
  int Width() const;

  // For the widths of a long column: of the cells of one kind and decimals the widest
  // text is that of the smallest or the largest value, so only those two need printing.
  // Kind and decimals (or -1 when a cell's width does not follow its value).
  int RangeKey() const;

 private:
  TKind kind_ = TKind::Empty;
  std::int8_t decimals_ = 0;
  double x_ = 0, alpha_ = 0;
  std::string text_;
};

class TReportTable {
 public:
  enum class TAlign { Left, Right };

  // gap: blanks between columns (at least one: columns never run together); indent:
  // blanks before the first.
  explicit TReportTable(int gap = 2, int indent = 0);

  void AddColumn(std::string heading, TAlign align);
  // One cell per column; missing cells are empty.
  void AddRow(std::vector<TReportCell> cells);
  template <class S>
  requires std::same_as<S, std::string>
  void AddRow(const std::vector<S>& texts) {
    AddRow(std::vector<TReportCell>(texts.begin(), texts.end()));
  }

  // The printed texts of TReportCell's kinds, for reports that print a single value.
  static std::string Value(double x, int decimals) { return TReportCell::Real(x, decimals).Text(); }
  static std::string Count(double n) { return TReportCell::Count(n).Text(); }
  static std::string PValue(double p, double alpha) { return TReportCell::PValue(p, alpha).Text(); }

  // The heading line (when any column has a heading) and one line per row, trailing
  // blanks removed.
  std::vector<std::string> Lines() const;
  // The same lines, each handed to `line` as it is formatted (the string is reused).
  void Format(const std::function<void(const std::string&)>& line) const;
  // WriteLine of each line into the current report.
  void Write() const;

  // A table of many rows (a row per point of a chart) made as it is written instead of
  // kept: rowOf(r, cells) appends row r's cells and is called twice per row, once for the
  // widths and once for the line. The columns are the table's; rows added with AddRow are
  // not written. The lines go into the current report (WriteRows), one report line each,
  // or as one block of text when the report is only read as plain text
  // (PlainTextReports), which costs no more than the text.
  using TRowSource = std::function<void(std::size_t, std::vector<TReportCell>&)>;
  void FormatRows(std::size_t count, const TRowSource& rowOf,
                  const std::function<void(const std::string&)>& line) const;
  void WriteRows(std::size_t count, const TRowSource& rowOf) const;

 private:
  struct TColumn {
    std::string Heading;
    TAlign Align = TAlign::Left;
  };
  std::vector<int> HeadingWidths(bool& headings) const;
  std::vector<int> TableWidths(bool& headings) const;
  std::shared_ptr<const TReportTableLayout> Layout(const std::vector<int>& width,
                                                   bool headings) const;
  void Format(const std::vector<int>& width, bool headings,
              const std::function<void(const std::string&)>& line) const;
  std::vector<int> RowWidths(std::size_t count, const TRowSource& rowOf, bool& headings) const;
  void FormatRows(const std::vector<int>& width, bool headings, std::size_t count,
                  const TRowSource& rowOf,
                  const std::function<void(const std::string&)>& line) const;
  void FormatLine(const std::vector<int>& width, const TReportCell* cells, std::size_t count,
                  std::string& out) const;
  void AppendLine(const std::vector<int>& width, const TReportCell* cells, std::size_t count,
                  std::string& out) const;
  int gap_, indent_;
  std::vector<TColumn> columns_;
  std::vector<std::vector<TReportCell>> rows_;
};

}  // namespace sorvel
