/*
 * Turns a report and its graphics into a PDF or OpenDocument file through QTextDocument, and
 * SaveReportDocument chooses between the two by the file's suffix. The ODT path loads the report's
 * HTML with each chart painted into a bitmap resource. The PDF path lays the same HTML out without
 * images on A4 pages, shrinks wide tables and moves tables that would split, then paints a header
 * on every page and adds one page for each graphic. Both paths write to the path with ".part"
 * appended and then hand that file to Publish.
 */
#include "ui/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

#include "numerics/picture.h"
#include "output/chart.h"
#include "output/report_html.h"
#include "ui/chart_painter.h"
#include "ui/picture_painter.h"

namespace sorvel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The document as QTextDocument reads HTML; charts named "chart0", "chart1", ... when
// `images`, else left out.
void LoadDocument(QTextDocument& document, const TReport& report, const TDocumentHeading& heading,
                  const std::vector<TDocumentGraphic>& graphics, bool images) {
  std::vector<THtmlChart> charts;
  if (images)
    for (std::size_t i = 0; i < graphics.size(); ++i) {
      THtmlChart chart;
      chart.ImageName = "chart" + std::to_string(i);
      chart.Width = graphics[i].Size.width();
      chart.Height = graphics[i].Size.height();
      // the image at twice its size, so that it prints sharp
      QImage image(graphics[i].Size * 2, QImage::Format_ARGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        // Passing true asks for a raster drawing, since the result becomes a bitmap.
        graphics[i].Paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), true);
      }
      // Registered under chart.ImageName, the same name that ReportHtml receives for this chart.
      document.addResource(QTextDocument::ImageResource, QUrl(Q(chart.ImageName)), image);
      // in the document at a page's width at most (about 16 cm at 96 per inch)
      const double scale = std::min(1.0, 600.0 / std::max(1, chart.Width));
      // For example, a chart 800 wide and 500 high gets a scale of 0.75 and is shown at 600 by
      // 375, while one 400 wide keeps a scale of 1; std::max guards against a zero width.
      chart.Width = static_cast<int>(chart.Width * scale);
      chart.Height = static_cast<int>(chart.Height * scale);
      charts.push_back(std::move(chart));
    }
  document.setHtml(Q(ReportHtml(report, heading, charts)));
}

}  // namespace

// A table wider than the page (cells do not wrap: their columns must stay aligned) is
// printed smaller until it fits.
void FitWideTables(QTextDocument& document) {
  const double pageWidth = document.pageSize().width();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const auto frames = document.rootFrame()->childFrames();
  for (QTextFrame* frame : frames) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    // Asking for the page count forces a full layout, so the width read next is current.
    document.pageCount();
    const double width = layout->frameBoundingRect(table).width();
    if (width <= pageWidth) continue;
    QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);  // the format of the first character
    double size = cursor.charFormat().fontPointSize();
    // A table whose first character carries no point size is taken as 8 points.
    if (size <= 0) size = 8;
    cursor.setPosition(table->firstPosition());
    cursor.setPosition(table->lastPosition(), QTextCursor::KeepAnchor);
    QTextCharFormat smaller;
    // For example, a table 900 wide on a page 600 wide, at 8 points, becomes 8 × 600/900 × 0.97 ≈
    // 5.17 points; the 0.97 leaves some room, and 3 points is the smallest size used.
    smaller.setFontPointSize(std::max(3.0, size * pageWidth / width * 0.97));
    cursor.mergeCharFormat(smaller);
  }
}

// Tables that fit on a page start on a new page rather than break across two: each in
// turn, as the ones before it have moved.
void KeepTablesTogether(QTextDocument& document) {
  const double pageHeight = document.pageSize().height();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const auto frames = document.rootFrame()->childFrames();
  for (QTextFrame* frame : frames) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    document.pageCount();  // lays the document out again after the change before
    const QRectF box = layout->frameBoundingRect(table);
    // A table at least 95% of a page tall would not fit on a fresh page either, so it is left to
    // break.
    if (box.height() >= pageHeight * 0.95) continue;
    // With pages 1000 high, a table from 950 to 1100 gets first 0 and last 1 and is moved to the
    // next page; the bottom - 1 keeps a table that ends exactly on a page edge counted on its own
    // page.
    const int first = static_cast<int>(box.top() / pageHeight);
    const int last = static_cast<int>((box.bottom() - 1) / pageHeight);
    if (first == last) continue;
    QTextTableFormat format = table->format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    table->setFormat(format);
  }
}

TDocumentGraphic ChartGraphic(const TChart& chart, QSize size) {
  TDocumentGraphic g;
  // An invalid or empty size falls back to the default chart size.
  g.Size = size.isValid() && !size.isEmpty() ? size : QSize(DefaultChartWidth, DefaultChartHeight);
  // The chart is captured by reference, so it must outlive the graphic and every call to Paint.
  g.Paint = [&chart](QPainter& painter, const QRectF& target, bool raster) {
    PaintChart(painter, chart, target, raster);
  };
  return g;
}

TDocumentGraphic PictureGraphic(const TPicture& picture, QSize size) {
  TDocumentGraphic g;
  g.Size = size.isValid() && !size.isEmpty() ? size : QSize(picture.Width, picture.Height);
  // The raster flag is ignored: a picture is painted the same way either way, and, as with a
  // chart, it is held by reference.
  g.Paint = [&picture](QPainter& painter, const QRectF& target, bool) {
    PaintPicture(painter, picture, target);
  };
  return g;
}

std::string GraphicSvg(const TDocumentGraphic& graphic) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  // The size, the view box and the 96 per inch resolution agree, so one SVG unit is one pixel of
  // graphic.Size.
  svg.setSize(graphic.Size);
  svg.setViewBox(QRect(QPoint(0, 0), graphic.Size));
  svg.setResolution(96);
  QPainter painter;
  // An empty string means failure, whether the painter could not start or could not finish.
  if (!painter.begin(&svg)) return {};
  graphic.Paint(painter, QRectF(QPointF(0, 0), QSizeF(graphic.Size)), false);
  if (!painter.end()) return {};
  return buffer.data().toStdString();
}

// A document written to `temporary` replaces `path`: a failed write leaves the old file.
bool Publish(bool written, const QString& temporary, const QString& path, QString& error) {
  // An empty temporary file counts as a failed write even when the writer reported success.
  if (!written || QFileInfo(temporary).size() <= 0) {
    QFile::remove(temporary);
    error = QStringLiteral("the document could not be written");
    return false;
  }
  // The old file is removed first because QFile::rename does not replace an existing file.
  QFile::remove(path);
  if (!QFile::rename(temporary, path)) {
    error = QStringLiteral("the document could not be written");
    return false;
  }
  return true;
}

bool SaveReportOdt(const TReport& report, const TDocumentHeading& heading,
                   const std::vector<TDocumentGraphic>& graphics, const QString& path,
                   QString& error) {
  QTextDocument document;
  // Images are on: the charts go into the ODT as bitmaps.
  LoadDocument(document, report, heading, graphics, true);
  const QString temporary = path + QStringLiteral(".part");
  // "odf" is QTextDocumentWriter's format name for OpenDocument text.
  QTextDocumentWriter writer(temporary, "odf");
  return Publish(writer.write(&document), temporary, path, error);
}

bool SaveReportPdf(const TReport& report, const TDocumentHeading& heading,
                   const std::vector<TDocumentGraphic>& graphics, const QString& path,
                   QString& error) {
  const QString temporary = path + QStringLiteral(".part");
  bool ok = false;
  {
    QPdfWriter pdf(temporary);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // At 300 per inch, pdf.width() and pdf.height() are in those device pixels, and setPaintDevice
    // below makes the text layout use the same units.
    pdf.setResolution(300);
    pdf.setTitle(Q(heading.Title));
    pdf.setCreator(Q(heading.Program));

    QPainter painter;
    if (painter.begin(&pdf)) {
      const double width = pdf.width(), height = pdf.height();
      QFont headerFont(QStringLiteral("Arial"), 8);
      painter.setFont(headerFont);
      // The header is two font lines tall: the title and page text fill its top 60%, and the rule
      // sits at 70%.
      const double headerHeight = painter.fontMetrics().height() * 2.0;
      const QSizeF body(width, height - headerHeight);

      QTextDocument document;
      document.documentLayout()->setPaintDevice(&pdf);
      document.setDocumentMargin(0);
      document.setPageSize(body);
      // Images are off: the graphics are drawn on pages of their own after the text.
      LoadDocument(document, report, heading, graphics, false);
      FitWideTables(document);
      KeepTablesTogether(document);
      const int textPages = document.pageCount();
      // For example, text filling 5 pages with 2 graphics gives 7 pages, headed "Page 1 of 7"
      // through "Page 7 of 7", and the graphics take pages 6 and 7.
      const int pages = textPages + static_cast<int>(graphics.size());

      auto header = [&](int page) {
        painter.save();
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        const QRectF line(0, 0, width, headerHeight * 0.6);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, Q(heading.Title));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        painter.drawLine(QPointF(0, headerHeight * 0.7), QPointF(width, headerHeight * 0.7));
        painter.restore();
      };
      ok = true;
      // The loop stops at the first newPage that fails, and ok then makes Publish discard the
      // file.
      for (int page = 0; page < pages && ok; ++page) {
        if (page > 0) ok = pdf.newPage();
        header(page);
        painter.save();
        painter.translate(0, headerHeight);
        if (page < textPages) {
          const QRectF clip(0, page * body.height(), body.width(), body.height());
          // Each text page shows its slice of one long layout: moving up by page × body height
          // brings that slice to the top of the body, and the clip keeps the next page's text out.
          painter.translate(0, -page * body.height());
          document.drawContents(&painter, clip);
        } else {
          // a chart on a page of its own, as large as fits with its shape kept
          const TDocumentGraphic& g = graphics[static_cast<std::size_t>(page - textPages)];
          // For example, an 800 × 500 chart in a body 2000 × 3000 gets min(2.5, 6) = 2.5 and is
          // drawn 2000 × 1250 from the top left.
          const double scale = std::min(body.width() / std::max(1, g.Size.width()),
                                        body.height() / std::max(1, g.Size.height()));
          const QSizeF size(g.Size.width() * scale, g.Size.height() * scale);
          g.Paint(painter, QRectF(QPointF(0, 0), size), false);
        }
        painter.restore();
      }
      // end() is called even after a failed page, and a failure there fails the save as well.
      ok = painter.end() && ok;
    }
  }
  return Publish(ok, temporary, path, error);
}

bool SaveReportDocument(const TReport& report, const TDocumentHeading& heading,
                        const std::vector<TDocumentGraphic>& graphics, const QString& path,
                        QString& error) {
  // The suffix is compared in lower case, so ".PDF" and ".Odt" are accepted too.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return SaveReportPdf(report, heading, graphics, path, error);
  if (suffix == QLatin1String("odt")) return SaveReportOdt(report, heading, graphics, path, error);
  error = QStringLiteral("a document is written as .pdf or .odt");
  return false;
}

}  // namespace sorvel
