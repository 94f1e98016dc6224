/*
 * Keeps a current report and a current font for each thread and appends text to that report as
 * runs styled with the font. WriteLine and WriteText share Append, so WriteText pieces join one
 * line until a WriteLine closes it. Style calls only change the font used for later text, while
 * WriteRedLine and ScaleReportFonts restyle runs already written. The text writers, ClearReport
 * and ScaleReportFonts do nothing until SetReport or a TReportScope gives a current report.
 */
#include "output/report_writer.h"

#include <cmath>

namespace sorvel {

namespace {

// Per thread: a run on another thread writes its own report.
thread_local TReportWriterState writerState;
thread_local bool plainTextReports = false;

// Writing with no current report is a programming error in a form; it is ignored
// rather than crashing the program.
TReport* Target() { return writerState.Report; }

// A new line starts only when the previous call ended one. Each run takes the font as it is now,
// so a style change between WriteText calls leaves runs of different styles on one line.
void Append(TReport& report, std::string text, bool endLine) {
  if (!report.LastLineOpen) report.Lines.emplace_back();
  report.Lines.back().Runs.push_back({std::move(text), writerState.Font});
  report.LastLineOpen = !endLine;
}

}  // namespace

TReportWriterState& ReportWriter() { return writerState; }

void ResetReportWriter() { writerState = TReportWriterState{}; }

void SetReport(TReport& report) {
  writerState.Report = &report;
  writerState.Font = report.BaseFont;
}

TReport* CurrentReport() { return writerState.Report; }

// LastLineOpen is reset as well: if it stayed true, the next Append would call back() on the
// emptied line list instead of starting a line.
void ClearReport() {
  if (TReport* r = Target()) {
    r->Lines.clear();
    r->LastLineOpen = false;
  }
}

void WriteLine(const std::string& text) {
  if (TReport* r = Target()) Append(*r, text, true);
}

void WriteLine(std::string&& text) {
  if (TReport* r = Target()) Append(*r, std::move(text), true);
}

void WriteText(const std::string& text) {
  if (TReport* r = Target()) Append(*r, text, false);
}

void WriteBlankLine() { WriteLine(""); }

void TitleStyle(int size) {
  writerState.Font.Font = "Arial";
  writerState.Font.Bold = true;
  writerState.Font.Underline = true;
  writerState.Font.Size = size;
}

void HeadingStyle(int size) {
  writerState.Font.Font = "Arial";
  writerState.Font.Bold = true;
  writerState.Font.Underline = false;
  writerState.Font.Size = size;
}

void BodyStyle(int size) {
  writerState.Font.Font = "Courier New";
  writerState.Font.Bold = false;
  writerState.Font.Underline = false;
  writerState.Font.Size = size;
}

void UnderlineStyle() { writerState.Font.Underline = true; }

void RegularStyle() {
  writerState.Font.Bold = false;
  writerState.Font.Underline = false;
}

void FontSize(int size) { writerState.Font.Size = size; }

void WritePageMark() {
  TReport* r = Target();
  if (!r) return;
  // A page mark is a line of its own, even after an unfinished WriteText.
  r->LastLineOpen = false;
  TTextStyle mark;
  mark.Font = "Arial";
  mark.Size = 8;
  mark.Color = RedColor;
  r->Lines.emplace_back();
  r->Lines.back().Runs.push_back({PageMarkText, mark});
}

void WriteRedLine(const std::string& text) {
  TReport* r = Target();
  if (!r) return;
  WriteLine(text);
  // The loop covers every run of the last line, so text left open there by an earlier WriteText
  // turns red along with this text.
  for (auto& run : r->Lines.back().Runs) {
    run.Style.Color = RedColor;
    run.Style.Bold = false;
    run.Style.Underline = false;
  }
}

void SetPlainTextReports(bool on) { plainTextReports = on; }

bool PlainTextReports() { return plainTextReports; }

void ScaleReportFonts(double factor, int delta) {
  TReport* r = Target();
  if (!r) return;
  for (auto& line : r->Lines)
    for (auto& run : line.Runs) {
      // For example, size 10 with factor 1.5 and delta 0 becomes 15, and size 1 with factor 1 and
      // delta -1 becomes 0, which is then raised to 1.
      long size = std::lround(factor * run.Style.Size) + delta;
      run.Style.Size = size < 1 ? 1 : static_cast<int>(size);
    }
}

}  // namespace sorvel
