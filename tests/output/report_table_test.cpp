#include "output/report_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/common.h"
#include "numerics/format.h"
#include "output/report_text.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

using A = TReportTable::TAlign;
using C = TReportCell;

TEST(ReportCell, EachKindPrintsByTheNumberRules) {
  ResetFormatState();  // grouped thousands
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    TReportCell Cell;
    const char* Text;
  } cases[] = {
      {C(), ""},
      {C("X\xC2\xB2 test"), "X\xC2\xB2 test"},
      {C::Real(1234.5678, 2), "1,234.57"},
      {C::Real(-0.001, 2), "0.00"},  // no minus on a value that prints as zero
      {C::Real(MissingValue, 2), ""},
      {C::Real(nan, 2), ""},
      {C::Real(NotAvailable, 4), "999"},
      {C::Count(12), "12"},
      {C::Count(1e6), "1,000,000"},
      {C::Count(2.5), "2.5"},
      {C::Count(MissingValue), ""},
      {C::PValue(0.0123, 0.05), "0.012*"},
      {C::PValue(0.5, 0.05), "0.500 "},  // a blank for the star: constant width
      {C::Percent(12.345, 1), "12.3%"},
      {C::Percent(MissingValue, 1), ""},
      {C::Index(1234567), "1234567"},  // point numbers are never grouped
  };
  for (const auto& c : cases) EXPECT_EQ(c.Cell.Text(), c.Text);
  EXPECT_EQ(C("X\xC2\xB2").Width(), 2);
}

TEST(ReportTable, ColumnsAlignAndNeverRunTogether) {
  // No gap asked for still leaves one blank: wide values stay apart.
  TReportTable t(0, 1);
  t.AddColumn("Label", A::Left);
  t.AddColumn("Value", A::Right);
  t.AddColumn("p", A::Right);
  t.AddRow({"a", C::Real(123456789.125, 3), C::PValue(0.001, 0.05)});
  t.AddRow({"longer label", C::Real(-1, 3), C::PValue(0.2, 0.05)});
  t.AddRow({"short"});  // cells left out are empty
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{
                           " Label                  Value      p",
                           " a            123,456,789.125 0.001*",
                           " longer label          -1.000 0.200",
                           " short",
                       }));
}

// A long table's widths come from each column's smallest and largest value; the lines are
// those of the same rows kept and laid out cell by cell, whatever the values.
TEST(ReportTable, RowsMadeAsWrittenMatchRowsKept) {
  ResetFormatState();
  const std::vector<std::vector<TReportCell>> rows = {
      {C::Index(1), C::Real(9.996, 2), C::Count(1), C::Real(-0.004, 2), "O"},
      {C::Index(2), C::Real(-123.4, 2), C::Count(2.5), C::Real(1e20, 2), ""},
      {C::Index(10), C::Real(NotAvailable, 2), C::Count(MissingValue), C::Real(5, 3), "OO"},
      {C::Index(11), C::Real(MissingValue, 2), C::Count(1000), C::Real(-0.5, 2), "wide label"},
  };
  auto make = [] {
    TReportTable t(2, 1);
    for (const char* h : {"Point", "Mean", "n", "z"}) t.AddColumn(h, A::Right);
    t.AddColumn("Codes", A::Left);
    return t;
  };
  TReportTable kept = make();
  for (const auto& r : rows) kept.AddRow(r);
  std::vector<std::string> made;
  make().FormatRows(
      rows.size(),
      [&](std::size_t i, std::vector<TReportCell>& cells) {
        cells.insert(cells.end(), rows[i].begin(), rows[i].end());
      },
      [&](const std::string& line) { made.push_back(line); });
  EXPECT_EQ(made, kept.Lines());
  EXPECT_EQ(made.at(2), "     2  -123.40    2.5  1E+20");
}

// Written into a report, the rows are a line each; into a report that is only read as
// text they are one line holding them all, and the text is the same.
TEST(ReportTable, RowsWrittenAsOneBlockReadTheSameAsText) {
  auto write = [](bool plain) {
    ResetReportWriter();
    SetPlainTextReports(plain);
    TReport report;
    SetReport(report);
    WriteLine("Before");
    TReportTable t(2, 1);
    t.AddColumn("Point", A::Right);
    t.AddColumn("Mean", A::Right);
    t.WriteRows(3, [](std::size_t i, std::vector<TReportCell>& cells) {
      cells.push_back(C::Index(static_cast<long long>(i) + 1));
      cells.push_back(C::Real(std::pow(10.0, static_cast<double>(i)), 1));
    });
    WriteLine("After");
    SetPlainTextReports(false);
    ResetReportWriter();
    return report;
  };
  const TReport lines = write(false), block = write(true);
  EXPECT_EQ(lines.Lines.size(), 6u);
  EXPECT_EQ(block.Lines.size(), 3u);
  EXPECT_EQ(ReportPlainText(block), ReportPlainText(lines));
  EXPECT_EQ(ReportPlainText(lines),
            "Before\n Point   Mean\n     1    1.0\n     2   10.0\n     3  100.0\nAfter\n");
}

}  // namespace
}  // namespace sorvel
