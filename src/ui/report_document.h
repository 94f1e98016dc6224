// A report with its charts as a document file through Qt: PDF (paged, a header with the
// title and page numbers, tables kept on one page where they fit, charts as vectors) and
// OpenDocument text (the HTML document read by QTextDocument, charts as images). Also the
// SVG of a chart or picture for the HTML document.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "output/report.h"
#include "output/report_blocks.h"

class QPainter;
class QTextDocument;
class QRectF;

namespace sorvel {

struct TChart;
struct TPicture;

// A chart or picture to put into a document: painted into a rectangle, vector or raster.
struct TDocumentGraphic {
  std::function<void(QPainter& painter, const QRectF& target, bool raster)> Paint;
  QSize Size;  // its size in pixels (96 per inch)
};
TDocumentGraphic ChartGraphic(const TChart& chart, QSize size = {});
TDocumentGraphic PictureGraphic(const TPicture& picture, QSize size = {});

// SVG text of the graphic, at its size.
std::string GraphicSvg(const TDocumentGraphic& graphic);

// A document laid out on pages: a table wider than the page is printed smaller until it
// fits; tables that fit on a page start on a new one rather than break across two.
void FitWideTables(QTextDocument& document);
void KeepTablesTogether(QTextDocument& document);

// A document written to `temporary` replaces `path` when `written`; a failed write
// leaves the old file (and no temporary one).
bool Publish(bool written, const QString& temporary, const QString& path, QString& error);

// By the file's extension: .pdf or .odt (any case); false with a reason when it cannot.
bool SaveReportDocument(const TReport& report, const TDocumentHeading& heading,
                        const std::vector<TDocumentGraphic>& graphics, const QString& path,
                        QString& error);
bool SaveReportPdf(const TReport& report, const TDocumentHeading& heading,
                   const std::vector<TDocumentGraphic>& graphics, const QString& path,
                   QString& error);
bool SaveReportOdt(const TReport& report, const TDocumentHeading& heading,
                   const std::vector<TDocumentGraphic>& graphics, const QString& path,
                   QString& error);

}  // namespace sorvel
