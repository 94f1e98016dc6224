#include "ui/report_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>

#include "output/report_table.h"
#include "output/report_writer.h"
#include "ui/pdf_pages.h"

namespace sorvel {
namespace {

// `filler` lines of text, then a table of 20 rows, then a closing line.
TReport FillerThenTable(int filler) {
  TReport report;
  TReportScope scope(report);
  TitleStyle(10);
  WriteLine("Kept Together");
  BodyStyle(8);
  for (int i = 1; i <= filler; ++i) WriteLine("filler line " + std::to_string(i));
  TReportTable table;
  table.AddColumn("Row", TReportTable::TAlign::Left);
  table.AddColumn("Value", TReportTable::TAlign::Right);
  for (int r = 1; r <= 20; ++r)
    table.AddRow({"row" + std::to_string(r) + "x", TReportCell::Real(r * 1.25, 2)});
  table.Write();
  WriteLine("the end");
  return report;
}

int PageOf(const QStringList& pages, const QString& text) {
  for (int p = 0; p < pages.size(); ++p)
    if (pages[p].contains(text)) return p;
  return -1;
}

// Wherever the table falls, its 20 rows stand on one page; every page has the title and
// its number of the pages there are; the chart adds a page of its own.
TEST(ReportDocumentTest, PdfKeepsTablesOnOnePageAndNumbersThePages) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  TDocumentHeading heading;
  heading.Title = "Kept <Together>";
  TDocumentGraphic chart;
  chart.Size = QSize(400, 300);
  chart.Paint = [](QPainter& p, const QRectF& r, bool) {
    p.drawText(r, Qt::AlignCenter, QStringLiteral("chart drawn here"));
  };
  int checked = 0;
  for (int filler = 40; filler <= 100; filler += 4) {
    SCOPED_TRACE(filler);
    QString why;
    ASSERT_TRUE(SaveReportPdf(FillerThenTable(filler), heading, {chart}, pdf, why))
        << why.toStdString();
    const QStringList pages = PdfPages(pdf);
    if (pages.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    ++checked;
    EXPECT_EQ(PageOf(pages, QStringLiteral("row1x")), PageOf(pages, QStringLiteral("row20x")));
    EXPECT_EQ(PageOf(pages, QStringLiteral("chart drawn here")), pages.size() - 1);
    EXPECT_LT(PageOf(pages, QStringLiteral("the end")), pages.size() - 1);
    for (int p = 0; p < pages.size(); ++p) {
      EXPECT_TRUE(pages[p].contains(QStringLiteral("Kept <Together>")));
      EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
}

}  // namespace
}  // namespace sorvel
