#pragma once

#include <string>

namespace sorvel {

struct TGraphicToSave;
struct TDocumentToSave;

// Saves a chart or picture through the Qt painters of ui/, starting an offscreen
// QGuiApplication for the while (the command line shows no window).
bool SavePictureWithQt(const TGraphicToSave& graphic, const std::string& path, std::string& error);

}  // namespace sorvel

namespace sorvel {

// The report as a PDF or OpenDocument text file with its chart, and a chart's SVG for the
// HTML report (cli.h's TDocumentSaver and TSvgDrawer).
bool SaveDocumentWithQt(const TDocumentToSave& document, const std::string& path,
                        std::string& error);
bool GraphicSvgWithQt(const TGraphicToSave& graphic, std::string& svg);

class TOutputLog;
struct TDocumentHeading;
// A batch's document as PDF or OpenDocument text (cli.h's TLogSaver).
bool SaveOutputLogWithQt(const TOutputLog& log, const TDocumentHeading& heading,
                         const std::string& path, bool pdf, std::string& error);

}  // namespace sorvel
