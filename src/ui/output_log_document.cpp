/*
 * Lays out the output log through Qt's text document and either paints it onto a paged device or
 * writes it as OpenDocument text. PaintOutputLog works in two passes. First it lays out each entry
 * in its own QTextDocument, counting text pages and deciding where each chart goes, so the total
 * needed for "Page x of N" is known in advance. Then it paints headers, text slices and charts in
 * order. The PDF saver paints into a QPdfWriter aimed at a ".part" file; both savers pass their
 * outcome to Publish with the real path, and SaveOutputLogDocument chooses a saver by extension.
 */
#include "ui/output_log_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <sstream>

#include "numerics/picture.h"
#include "output/chart.h"
#include "ui/report_document.h"

namespace sorvel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A chart wins over a picture when an entry has both. A non-zero ChartWidth fixes the size;
// otherwise an empty QSize leaves the size to ChartGraphic or PictureGraphic. With neither, the
// graphic is default-constructed.
TDocumentGraphic EntryGraphic(const TLogEntry& e) {
  const QSize size = e.ChartWidth > 0 ? QSize(e.ChartWidth, e.ChartHeight) : QSize();
  if (e.Chart) return ChartGraphic(*e.Chart, size);
  if (e.Picture) return PictureGraphic(*e.Picture, size);
  return {};
}

// One entry laid out on pages of `body`'s size, and where its chart goes.
struct TEntryPages {
  // The entry's laid-out text, kept only until the entry is painted.
  std::unique_ptr<QTextDocument> Document;
  int TextPages = 0;
  TDocumentGraphic Graphic;
  QSizeF ChartSize;
  double ChartTop = 0;  // on the entry's last text page, or on a page of its own
  bool ChartOwnPage = false;
  // Pages counts toward the "of N" in every header.
  int Pages() const { return TextPages + (ChartOwnPage ? 1 : 0); }
};

}  // namespace

bool PaintOutputLog(QPagedPaintDevice& device, const TOutputLog& log,
                    const TDocumentHeading& heading) {
  if (log.Empty()) return false;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double width = device.width(), height = device.height();
  const QFont headerFont(QStringLiteral("Arial"), 8);
  painter.setFont(headerFont);
  // The header band is two header-font lines tall: the title line fills its top 60% and the rule
  // is drawn at 70%.
  const double headerHeight = painter.fontMetrics().height() * 2.0;
  const QSizeF body(width, height - headerHeight);
  const double gap = painter.fontMetrics().height();

  // Each entry is laid out alone (its tables kept on a page as the single report's are)
  // and starts a new page; its chart follows its text at the page's width, on the same
  // page when it fits.
  std::vector<TEntryPages> entries(log.Size());
  int pages = 0;
  for (std::size_t i = 0; i < log.Size(); ++i) {
    TEntryPages& e = entries[i];
    e.Document = std::make_unique<QTextDocument>();
    QTextDocument& document = *e.Document;
    // Laying out against the device measures text at the device's resolution, so the page counts
    // match what is painted.
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setPageSize(body);
    // Only the first entry carries the document heading.
    document.setHtml(Q(OutputLogEntryHtml(log, i, i == 0 ? &heading : nullptr)));
    FitWideTables(document);
    KeepTablesTogether(document);
    e.TextPages = document.pageCount();
    if (log[i].HasGraphic()) {
      e.Graphic = EntryGraphic(log[i]);
      const QSize size = e.Graphic.Size;
      // The chart is scaled to fit both the body's width and its height, and may be enlarged. For
      // example, 800x600 on a 2400x3300 body gives min(3, 5.5) = 3, so the chart is 2400x1800. The
      // max with 1 avoids dividing by zero for an empty size.
      const double scale = std::min(body.width() / std::max(1, size.width()),
                                    body.height() / std::max(1, size.height()));
      e.ChartSize = QSizeF(size.width() * scale, size.height() * scale);
      const QRectF end = document.documentLayout()->blockBoundingRect(document.lastBlock());
      // This is how far down its last page the text ends. For example, with a body height of 3000,
      // two text pages and a last block bottom of 4200, used is 1200; a gap of 50 plus an
      // 1800-high chart reaches 3050 > 3000, so the chart gets its own page.
      const double used = end.bottom() - (e.TextPages - 1) * body.height();
      e.ChartOwnPage = used + gap + e.ChartSize.height() > body.height();
      e.ChartTop = e.ChartOwnPage ? 0 : used + gap;
    }
    pages += e.Pages();
  }

  int page = 0;
  bool ok = true;
  auto startPage = [&] {
    // Every page after the first needs newPage. Once that fails, ok stays false and the loops
    // below stop.
    if (page > 0) ok = ok && device.newPage();
    painter.save();
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    const QRectF line(0, 0, width, headerHeight * 0.6);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, Q(heading.Title));
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    painter.drawLine(QPointF(0, headerHeight * 0.7), QPointF(width, headerHeight * 0.7));
    painter.restore();
    ++page;
  };
  for (TEntryPages& e : entries) {
    for (int p = 0; p < e.TextPages && ok; ++p) {
      startPage();
      painter.save();
      // Shifting up by p page heights brings page p's slice of the document under the header; the
      // clip rectangle passed to drawContents selects just that slice.
      painter.translate(0, headerHeight - p * body.height());
      e.Document->drawContents(&painter, QRectF(0, p * body.height(), body.width(), body.height()));
      painter.restore();
    }
    if (e.Graphic.Paint && ok) {
      // Otherwise the chart goes on the entry's last text page, which is still current.
      if (e.ChartOwnPage) startPage();
      painter.save();
      painter.translate(0, headerHeight + e.ChartTop);
      e.Graphic.Paint(painter, QRectF(QPointF(0, 0), e.ChartSize), false);
      painter.restore();
    }
    e.Document.reset();  // a long log keeps one entry's layout at a time
  }
  // The painter is ended even after a failed page, so the device is finished either way.
  return painter.end() && ok;
}

bool SaveOutputLogPdf(const TOutputLog& log, const TDocumentHeading& heading, const QString& path,
                      QString& error) {
  const QString temporary = path + QStringLiteral(".part");
  bool ok = false;
  {
    QPdfWriter pdf(temporary);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // Page margins and resolution shrink the paintable area that PaintOutputLog reads as the
    // device's width and height.
    pdf.setResolution(300);
    pdf.setTitle(Q(heading.Title));
    pdf.setCreator(Q(heading.Program));
    ok = PaintOutputLog(pdf, log, heading);
  }
  return Publish(ok, temporary, path, error);
}

bool SaveOutputLogOdt(const TOutputLog& log, const TDocumentHeading& heading, const QString& path,
                      QString& error) {
  QTextDocument document;
  std::vector<THtmlChart> charts(log.Size());
  for (std::size_t i = 0; i < log.Size(); ++i) {
    if (!log[i].HasGraphic()) continue;
    const TDocumentGraphic graphic = EntryGraphic(log[i]);
    THtmlChart& chart = charts[i];
    // The name ties this image resource to charts[i] in the HTML. Entries without a graphic keep a
    // default THtmlChart.
    chart.ImageName = "chart" + std::to_string(i);
    // the image at twice its size, so that it prints sharp
    QImage image(graphic.Size * 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      graphic.Paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), true);
    }
    document.addResource(QTextDocument::ImageResource, QUrl(Q(chart.ImageName)), image);
    // at a page's width at most (about 16 cm at 96 per inch)
    const double scale = std::min(1.0, 600.0 / std::max(1, graphic.Size.width()));
    chart.Width = static_cast<int>(graphic.Size.width() * scale);
    chart.Height = static_cast<int>(graphic.Size.height() * scale);
  }
  std::ostringstream html;
  WriteOutputLogHtml(log, heading, charts, html);
  document.setHtml(Q(html.str()));
  const QString temporary = path + QStringLiteral(".part");
  QTextDocumentWriter writer(temporary, "odf");
  return Publish(writer.write(&document), temporary, path, error);
}

bool SaveOutputLogDocument(const TOutputLog& log, const TDocumentHeading& heading,
                           const QString& path, QString& error) {
  // The suffix is lowercased, so "Report.PDF" is saved as PDF.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return SaveOutputLogPdf(log, heading, path, error);
  if (suffix == QLatin1String("odt")) return SaveOutputLogOdt(log, heading, path, error);
  error = QStringLiteral("a document is written as .pdf or .odt");
  return false;
}

}  // namespace sorvel
