// The output log: analyses run one after another, each with its report, its chart, the
// command line that makes it again and the time it ran, gathered into one document. The
// program keeps one of the runs since it started (File > Output Log); `batch` makes one
// of the command lines in a file. The PDF and ODT writers are Qt's (ui/).
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "output/report.h"
#include "output/report_blocks.h"
#include "output/report_html.h"

namespace sorvel {

struct TChart;
struct TPicture;

struct TLogEntry {
  // Title (the window's caption), data file, rules, the time it ran (Date) and its command
  // line; Program is left to the document.
  TDocumentHeading Heading;
  TReport Report;
  // The chart, else the picture, as the run drew it; at ChartWidth x ChartHeight pixels
  // (0 x 0: the graphic's own size).
  std::shared_ptr<const TChart> Chart;
  std::shared_ptr<const TPicture> Picture;
  int ChartWidth = 0, ChartHeight = 0;
  // A failed run: what it said instead of (or with) its report.
  std::string Error;
  std::string Note;  // the user's
  bool Failed() const { return !Error.empty(); }
  bool HasGraphic() const { return Chart || Picture; }
};

class TOutputLog {
 public:
  const std::vector<TLogEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const TLogEntry& operator[](std::size_t i) const { return entries_[i]; }

  void Add(TLogEntry entry) { entries_.push_back(std::move(entry)); }
  // False (nothing changed) for an index out of range.
  bool Remove(std::size_t i);
  // The entry at `from` goes to position `to` (the others keep their order).
  bool Move(std::size_t from, std::size_t to);
  bool SetNote(std::size_t i, std::string note);
  void Clear() { entries_.clear(); }
  std::size_t Failures() const;

 private:
  std::vector<TLogEntry> entries_;
};

// "3 entries, 1 failed" (the document's summary line).
std::string OutputLogSummary(const TOutputLog& log);

// The log as one document. `heading`: the document's title, date, program and (for a
// batch) its command line. Each entry follows under its number and title with its time,
// data file, rules, command line, note, error, report and chart.
// HTML: `charts` holds one chart per entry (SVG text or an image name; empty: none), or
// is empty for none at all.
void WriteOutputLogHtml(const TOutputLog& log, const TDocumentHeading& heading,
                        const std::vector<THtmlChart>& charts, std::ostream& out);
// One entry as an HTML document of its own (the PDF writer lays each entry out alone);
// with `documentHeading` the document's heading goes first.
std::string OutputLogEntryHtml(const TOutputLog& log, std::size_t index,
                               const TDocumentHeading* documentHeading);
// Markdown and plain text hold no charts.
void WriteOutputLogMarkdown(const TOutputLog& log, const TDocumentHeading& heading,
                            std::ostream& out);
void WriteOutputLogText(const TOutputLog& log, const TDocumentHeading& heading, std::ostream& out);

}  // namespace sorvel
