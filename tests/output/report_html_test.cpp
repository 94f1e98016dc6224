/*
 * Tests how a report written through the writer calls (styles, free lines, tables, page marks) is
 * cut into blocks and rendered as HTML or Markdown under a document heading. SampleReport resets
 * the writer and sets plain-text mode before it opens a scope on the report, then switches the
 * mode back off, because these calls change state that later writes read. The block tests check
 * that each table row splits into the same cells in either mode. The rendering tests check
 * escaping, alignment, a table split by an edited line, and that charts come after the report
 * body.
 */
#include "output/report_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/report_blocks.h"
#include "output/report_markdown.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

// A title, free text, a table whose heading and cells need escaping, a page mark and a
// long table written row by row (as one block when the report is plain text).
TReport SampleReport(bool plainText) {
  // Both settings come before the scope opens, so every line written inside it is stored under
  // this mode; the mode is switched off again before returning so later reports start from the
  // default.
  ResetReportWriter();
  SetPlainTextReports(plainText);
  TReport report;
  {
    // The free writer calls below append to this report only while the scope lives; the closing
    // brace ends it before the mode is reset.
    TReportScope scope(report);
    TitleStyle(10);
    WriteLine("Means <& \"ratios\">");
    BodyStyle(8);
    WriteLine("  Column   n <b>&");
    TReportTable t(2, 2);
    t.AddColumn("<b>&", TReportTable::TAlign::Left);
    t.AddColumn("Mean", TReportTable::TAlign::Right);
    t.AddColumn("p|q", TReportTable::TAlign::Right);
    // The label holds a two-byte UTF-8 character and a pipe that both renderers must keep or
    // escape; the p-value is shown against 0.05, and the expected text 0.010* shows a starred
    // value below that level.
    t.AddRow({"x\xC2\xB2 a|b", TReportCell::Real(-1.5, 2), TReportCell::PValue(0.01, 0.05)});
    t.AddRow({"y", TReportCell::Real(123.456, 2), TReportCell()});
    t.Write();
    WritePageMark();
    TReportTable points(1);
    points.AddColumn("Point", TReportTable::TAlign::Right);
    points.AddColumn("Value", TReportTable::TAlign::Right);
    // The callback is called once per row with a zero-based r, so the first row gets index 1 and
    // value 0.25, printed to three places as 0.250.
    points.WriteRows(3, [](std::size_t r, std::vector<TReportCell>& cells) {
      cells.push_back(TReportCell::Index(static_cast<long long>(r + 1)));
      cells.push_back(TReportCell::Real(10.0 * static_cast<double>(r) + 0.25, 3));
    });
    // Holds a byte that is not valid UTF-8 and a control character; the HTML test expects the
    // first replaced and the second dropped.
    WriteLine("bad \xFF byte\x01 end");
  }
  SetPlainTextReports(false);
  return report;
}

TDocumentHeading Heading() {
  TDocumentHeading h;
  h.Title = "Descriptive <Statistics>";
  h.DataFile = "data & more.csv";
  h.Rules = {"Process If: A < 3", "Missing Off", "Transform Off"};
  h.Date = "2026-12-14 18:00";
  h.Program = "Sorvelstats 1.0";
  h.CommandLine = "sorvelstats-cli descriptive-statistics 'data & more.csv' --columns '<b>&'";
  return h;
}

// Resuming the search one past each match counts overlapping occurrences too.
std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(ReportBlocksTest, TableLinesAreCutIntoTheirCells) {
  for (bool plain : {false, true}) {
    const TReport report = SampleReport(plain);
    std::vector<std::vector<std::string>> tables;
    int text = 0, breaks = 0;
    // Only table blocks are cut into cells; text and page-break blocks are just counted.
    ForEachReportBlock(report, [&](const TReportBlock& b) {
      if (b.Kind == TReportBlock::TKind::Text) ++text;
      if (b.Kind == TReportBlock::TKind::PageBreak) ++breaks;
      if (b.Kind != TReportBlock::TKind::Table) return;
      std::vector<std::string_view> cells;
      std::vector<std::string> joined;
      for (std::string_view row : b.Rows) {
        // Cells is refilled for each row, and joining with ';' makes an empty cell show as an
        // extra ';'.
        TableCells(row, *b.Layout, cells);
        std::string j;
        for (auto c : cells) j += std::string(c) + ";";
        joined.push_back(j);
      }
      tables.push_back(joined);
    });
    SCOPED_TRACE(plain ? "plain text" : "a line per row");
    EXPECT_EQ(text, 2);  // before the first table and after the last
    EXPECT_EQ(breaks, 1);
    ASSERT_EQ(tables.size(), 2u);
    // The same cells in both modes show that cutting does not depend on whether rows were stored
    // as one block or a line each.
    EXPECT_EQ(tables[0], (std::vector<std::string>{"<b>&;Mean;p|q;", "x\xC2\xB2 a|b;-1.50;0.010*;",
                                                   "y;123.46;;"}));
    EXPECT_EQ(tables[1],
              (std::vector<std::string>{"Point;Value;", "1;0.250;", "2;10.250;", "3;20.250;"}));
  }
}

TEST(ReportBlocksTest, LinesWiderThanTheLayoutKeepTheRestInTheLastCell) {
  TReportTableLayout layout;
  layout.Indent = 1;
  layout.Gap = 2;
  layout.Widths = {3, 4};
  std::vector<std::string_view> cells;
  // Indent 1 skips the leading space and width 3 takes abc. The gap of 2 skips two spaces, and the
  // last cell takes everything left, beyond its width of 4.
  TableCells(" abc  1234 tail", layout, cells);
  EXPECT_EQ(cells, (std::vector<std::string_view>{"abc", "1234 tail"}));
  TableCells(" a", layout, cells);  // a short line: the missing cells are empty
  EXPECT_EQ(cells, (std::vector<std::string_view>{"a", ""}));
}

TEST(ReportHtmlTest, EverythingIsEscapedAndValidText) {
  const std::string html = ReportHtml(SampleReport(true), Heading());
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  EXPECT_EQ(html.find("<Statistics>"), std::string::npos);
  EXPECT_NE(html.find(";white-space:pre\">&lt;b&gt;&amp;</th>"), std::string::npos);
  EXPECT_NE(html.find("<title>Descriptive &lt;Statistics&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("Means &lt;&amp; &quot;ratios&quot;&gt;"), std::string::npos);
  EXPECT_NE(html.find("data &amp; more.csv"), std::string::npos);
  EXPECT_NE(html.find("Process If: A &lt; 3"), std::string::npos);
  // a malformed byte becomes U+FFFD, a control character is left out
  EXPECT_NE(html.find("bad \xEF\xBF\xBD byte end"), std::string::npos);
  EXPECT_EQ(html.find('\x01'), std::string::npos);
}

TEST(ReportHtmlTest, TablesAreTablesWithNumbersOnTheRight) {
  const std::string html = ReportHtml(SampleReport(false), Heading());
  EXPECT_EQ(Count(html, "<table"), 3u);  // the heading's and the report's two
  EXPECT_EQ(Count(html, "<table"), Count(html, "</table>"));
  EXPECT_NE(html.find("<td style=\"text-align:right;padding:1px 6px;white-space:pre\">-1.50</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td style=\"padding:1px 6px;white-space:pre\">x\xC2\xB2 a|b</td>"),
            std::string::npos);
  EXPECT_NE(html.find(">20.250</td></tr>"), std::string::npos);
  EXPECT_EQ(Count(html, "page-break-after:always"), 1u);
  // free text keeps its alignment in a preformatted block, the title is a paragraph
  EXPECT_NE(html.find("\">\n  Column   n &lt;b&gt;&amp;</pre>"), std::string::npos);
  EXPECT_NE(html.find("<p style="), std::string::npos);
}

// A table split by a line that is no longer its own (the user edited it in the window):
// the rest is a table again, without a second heading row.
TEST(ReportHtmlTest, ASplitTableKeepsOneHeadingRow) {
  TReport report = SampleReport(false);
  std::size_t row = 0;
  while (row < report.Lines.size() && report.Lines[row].Text().rfind("  x", 0) != 0) ++row;
  ASSERT_LT(row, report.Lines.size());
  report.Lines[row].Table = nullptr;
  const std::string html = ReportHtml(report, Heading());
  // The first table now becomes two tables, one on each side of the freed line, so there are four
  // in all.
  EXPECT_EQ(Count(html, "<table"), 4u);
  EXPECT_EQ(Count(html, ">Mean</th>"), 1u);
  EXPECT_NE(html.find(">123.46</td>"), std::string::npos);
  const std::string md = ReportMarkdown(report, Heading());
  EXPECT_EQ(Count(md, "| Mean |"), 1u);
  // The part after the cut gets an empty heading row, which a pipe table needs, instead of
  // repeating Mean.
  EXPECT_NE(md.find("|  |  |  |\n| :--- | ---: | ---: |\n| y | 123.46 |  |"), std::string::npos);
}

TEST(ReportHtmlTest, ChartsGoInAfterTheReportWithoutTheirXmlDeclaration) {
  THtmlChart svg;
  svg.Svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg width=\"10\"><path d=\"M0 0\"/></svg>\n";
  THtmlChart image;
  image.ImageName = "chart0";
  image.Width = 300;
  image.Height = 200;
  const std::string html = ReportHtml(SampleReport(false), Heading(), {svg, image});
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  EXPECT_EQ(html.find("DOCTYPE svg"), std::string::npos);
  // Both the inline SVG and the image must appear after the end of the main element.
  const auto main = html.find("</main>");
  EXPECT_GT(html.find("<svg width=\"10\"><path d=\"M0 0\"/></svg>"), main);
  EXPECT_GT(html.find("<img src=\"chart0\" width=\"300\" height=\"200\""), main);
}

TEST(ReportMarkdownTest, PipeTablesAndFencedText) {
  const std::string md = ReportMarkdown(SampleReport(true), Heading());
  // Calling rfind at position 0 tests that the text starts with the title line.
  EXPECT_EQ(md.rfind("# Descriptive \\<Statistics\\>\n", 0), 0u);
  EXPECT_NE(md.find("| \\<b\\>& | Mean | p\\|q |\n| :--- | ---: | ---: |\n"), std::string::npos);
  EXPECT_NE(md.find("| x\xC2\xB2 a\\|b | -1.50 | 0.010\\* |\n| y | 123.46 |  |\n"),
            std::string::npos);
  EXPECT_NE(md.find("| Point | Value |\n| ---: | ---: |\n| 1 | 0.250 |"), std::string::npos);
  EXPECT_NE(md.find("```text\n  Column   n <b>&\n```"), std::string::npos);
  EXPECT_NE(md.find("## Means \\<& \"ratios\"\\>\n"), std::string::npos);
  EXPECT_NE(md.find("\n---\n"), std::string::npos);  // the page mark
  // a command line holding a fence is fenced longer
  TDocumentHeading h = Heading();
  // A command line that holds three backticks forces a fence one backtick longer, so the fence
  // cannot close early.
  h.CommandLine = "echo ```";
  EXPECT_NE(ReportMarkdown(TReport{}, h).find("````sh\necho ```\n````\n"), std::string::npos);
}

}  // namespace
}  // namespace sorvel
