// Built into sorvelstats-cli only when the program is built with Qt.
#ifdef SORVEL_CLI_HAS_QT

#include "cli/chart_qt.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/cli.h"
#include "numerics/picture.h"
#include "ui/chart_painter.h"
#include "ui/output_log_document.h"
#include "ui/picture_painter.h"
#include "ui/report_document.h"

namespace sorvel {

namespace {

// Qt's notes about the session (no runtime directory, fonts) are no business of a script
// reading standard error; only critical messages pass.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // Warning, info and debug messages are dropped while a session is alive.
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The application lives only while a picture or document is painted, so that it is gone
// before static destruction begins.
class TQtSession {
 public:
  // The message handler is swapped in for every session. The application is created only if none
  // exists yet, with the offscreen platform set first so that no display is needed. argc and argv
  // are static because Qt requires them to stay valid for the application's whole lifetime.
  TQtSession() : previous_(qInstallMessageHandler(QuietMessages)) {
    if (!QGuiApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "sorvelstats-cli";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
  }
  // The application is destroyed before the previous handler returns, so messages from its
  // teardown stay quiet too.
  ~TQtSession() {
    app_.reset();
    qInstallMessageHandler(previous_);
  }
  TQtSession(const TQtSession&) = delete;
  TQtSession& operator=(const TQtSession&) = delete;

 private:
  QtMessageHandler previous_;
  std::unique_ptr<QGuiApplication> app_;
};

// A positive Width selects the size given, Height included; otherwise an empty QSize is passed. A
// chart wins over a picture, and having neither gives an empty list.
std::vector<TDocumentGraphic> Graphics(const TGraphicToSave& graphic) {
  const QSize size = graphic.Width > 0 ? QSize(graphic.Width, graphic.Height) : QSize();
  if (graphic.Chart) return {ChartGraphic(*graphic.Chart, size)};
  if (graphic.Picture) return {PictureGraphic(*graphic.Picture, size)};
  return {};
}

}  // namespace

bool SaveDocumentWithQt(const TDocumentToSave& document, const std::string& path,
                        std::string& error) {
  // Every saver holds a session for the whole save, so all painting happens while the application
  // exists.
  TQtSession session;
  QString why;
  const std::vector<TDocumentGraphic> graphics = Graphics(document.Graphic);
  const QString file = QString::fromStdString(path);
  const bool ok = document.Pdf
                      ? SaveReportPdf(*document.Report, *document.Heading, graphics, file, why)
                      : SaveReportOdt(*document.Report, *document.Heading, graphics, file, why);
  if (!ok) error = why.toStdString();
  return ok;
}

bool SaveOutputLogWithQt(const TOutputLog& log, const TDocumentHeading& heading,
                         const std::string& path, bool pdf, std::string& error) {
  TQtSession session;
  QString why;
  const QString file = QString::fromStdString(path);
  const bool ok =
      pdf ? SaveOutputLogPdf(log, heading, file, why) : SaveOutputLogOdt(log, heading, file, why);
  if (!ok) error = why.toStdString();
  return ok;
}

bool GraphicSvgWithQt(const TGraphicToSave& graphic, std::string& svg) {
  TQtSession session;
  const std::vector<TDocumentGraphic> graphics = Graphics(graphic);
  // The result is false when there is neither a chart nor a picture, or when the SVG comes back
  // empty.
  if (graphics.empty()) return false;
  svg = GraphicSvg(graphics.front());
  return !svg.empty();
}

bool SavePictureWithQt(const TGraphicToSave& graphic, const std::string& path, std::string& error) {
  TQtSession session;
  QString file = QString::fromStdString(path);
  QString lower = file.toLower();
  bool ok = false;
  if (graphic.Chart) {
    // A chart without a given width is drawn at DefaultChartWidth by DefaultChartHeight.
    QSize size = graphic.Width > 0 ? QSize(graphic.Width, graphic.Height)
                                   : QSize(DefaultChartWidth, DefaultChartHeight);
    ok = SaveChartFile(*graphic.Chart, file, size);
  } else if (graphic.Picture) {
    // a picture keeps its own drawing space in vector files; the size is the PNG's
    const TPicture& picture = *graphic.Picture;
    // The format is chosen by the file's extension, compared in lower case. Anything other than
    // .svg or .pdf is written as PNG, at the given size only when Width is positive.
    ok = lower.endsWith(".svg")   ? SavePictureSvg(picture, file)
         : lower.endsWith(".pdf") ? SavePicturePdf(picture, file)
         : graphic.Width > 0 ? SavePicturePng(picture, file, QSize(graphic.Width, graphic.Height))
                             : SavePicturePng(picture, file);
  }
  // The painters give no reason, so the error text is the same in every case.
  if (!ok) error = "the picture could not be saved";
  return ok;
}

}  // namespace sorvel

#endif
