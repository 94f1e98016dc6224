// The output log as a document through Qt: PDF and print (each entry from a new page, its
// chart after its report as vectors, the title and page numbers in a header on every
// page) and OpenDocument text (charts as images).
#pragma once

#include <QString>

#include "output/output_log.h"

class QPagedPaintDevice;

namespace sorvel {

// Paints the whole log onto the device's pages; false when the device cannot be painted
// on or the log is empty.
bool PaintOutputLog(QPagedPaintDevice& device, const TOutputLog& log,
                    const TDocumentHeading& heading);

// By the file's extension, .pdf or .odt (any case); written beside the file and renamed
// over it. False with a reason when it cannot.
bool SaveOutputLogDocument(const TOutputLog& log, const TDocumentHeading& heading,
                           const QString& path, QString& error);
bool SaveOutputLogPdf(const TOutputLog& log, const TDocumentHeading& heading, const QString& path,
                      QString& error);
bool SaveOutputLogOdt(const TOutputLog& log, const TDocumentHeading& heading, const QString& path,
                      QString& error);

}  // namespace sorvel
