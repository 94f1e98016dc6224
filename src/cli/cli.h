#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvel {

// Exit status: 0 report written; 1 the analysis refused its input; 2 usage error;
// 3 a file could not be read or written.
enum TCliStatus { CliOk = 0, CliRefused = 1, CliUsage = 2, CliFileError = 3 };

struct TPicture;
struct TChart;

// What --chart writes: the analysis's chart, else its picture, at the pixel size of
// --chart-size (0 x 0: the graphic's own size).
struct TGraphicToSave {
  const TPicture* Picture = nullptr;
  const TChart* Chart = nullptr;
  int Width = 0, Height = 0;
};

// Writes a picture or chart to a .png, .svg or .pdf file; false with a reason when it
// cannot. Only a build with Qt installs one (main.cpp); without it --chart is refused.
using TPictureSaver =
    std::function<bool(const TGraphicToSave& graphic, const std::string& path, std::string& error)>;
void SetPictureSaver(TPictureSaver saver);
bool HasPictureSaver();

struct TReport;
struct TDocumentHeading;

// The report with its chart as a PDF or OpenDocument text file (pdf: which); only a build
// with Qt installs one (main.cpp), and with it the drawing of a chart as SVG for HTML.
struct TDocumentToSave {
  const TReport* Report = nullptr;
  const TDocumentHeading* Heading = nullptr;
  TGraphicToSave Graphic;  // no chart and no picture: none
  bool Pdf = false;
};
using TDocumentSaver = std::function<bool(const TDocumentToSave& document, const std::string& path,
                                          std::string& error)>;
// SVG text of a chart or picture at the graphic's size; false when it cannot be drawn.
using TSvgDrawer = std::function<bool(const TGraphicToSave& graphic, std::string& svg)>;
void SetDocumentWriters(TDocumentSaver saver, TSvgDrawer svg);
bool HasDocumentSaver();

class TOutputLog;
// A batch's document as a PDF or OpenDocument text file (pdf: which); only a build with Qt
// installs one (main.cpp).
using TLogSaver = std::function<bool(const TOutputLog& log, const TDocumentHeading& heading,
                                     const std::string& path, bool pdf, std::string& error)>;
void SetLogSaver(TLogSaver saver);

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sorvel
