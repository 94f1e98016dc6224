/*
 * Turns an output log, an ordered list of entries each holding a heading, an optional note, an
 * optional error and a report, into a whole document as HTML, Markdown or plain text, or into a
 * one-entry HTML page. Each writer follows the same order: the document heading with the
 * OutputLogSummary count, then each entry numbered from 1 with its heading, note box, error box
 * and report body. TOutputLog's Remove, Move and SetNote edit the list by index and return false,
 * leaving it unchanged, for an index outside it.
 */
#include "output/output_log.h"

#include <sstream>

#include "output/report_markdown.h"
#include "output/report_text.h"

namespace sorvel {

// The entries after i each move down one place.
bool TOutputLog::Remove(std::size_t i) {
  if (i >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

// The entry is taken out first, so `to` is a position in the shortened list: with four entries,
// Move(0, 3) puts the first entry last and Move(3, 0) puts the last entry first.
bool TOutputLog::Move(std::size_t from, std::size_t to) {
  if (from >= entries_.size() || to >= entries_.size()) return false;
  if (from == to) return true;
  TLogEntry entry = std::move(entries_[from]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(from));
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
  return true;
}

// An empty note leaves the entry without a note in every writer, because each writer skips an
// empty note.
bool TOutputLog::SetNote(std::size_t i, std::string note) {
  if (i >= entries_.size()) return false;
  entries_[i].Note = std::move(note);
  return true;
}

std::size_t TOutputLog::Failures() const {
  std::size_t n = 0;
  for (const TLogEntry& e : entries_) n += e.Failed() ? 1 : 0;
  return n;
}

std::string OutputLogSummary(const TOutputLog& log) {
  // Gives "1 entry", "3 entries" or "3 entries, 1 failed"; the failure count is left out when it
  // is zero.
  std::string s = std::to_string(log.Size()) + (log.Size() == 1 ? " entry" : " entries");
  if (const std::size_t failed = log.Failures(); failed > 0)
    s += ", " + std::to_string(failed) + " failed";
  return s;
}

namespace {

constexpr const char* SansStyle = "font-family:Arial,Helvetica,sans-serif;font-size:9pt;";

// Numbers from one, so index 0 gives "1. ".
std::string EntryNumber(std::size_t index) { return std::to_string(index + 1) + ". "; }

// The document's heading: title, then a table (date, program, command line, entries).
void AppendLogHeading(std::string& out, const TOutputLog& log, const TDocumentHeading& heading) {
  out += "<header>\n";
  AppendHtmlHeading(out, heading, 1, "Date", "");
  out += "<p style=\"";
  out += SansStyle;
  out += "margin:0 0 1em 0\">";
  AppendHtmlEscaped(out, OutputLogSummary(log));
  out += "</p>\n</header>\n";
}

// A text the user or the run wrote (a note, an error), its line breaks kept.
void AppendTextBox(std::string& out, std::string_view label, std::string_view text,
                   std::string_view colour) {
  out += "<p style=\"";
  out += SansStyle;
  out += "white-space:pre-wrap;margin:0.25em 0 0.75em 0;color:";
  out += colour;
  out += "\"><b>";
  out += label;
  out += "</b> ";
  AppendHtmlEscaped(out, text);
  out += "</p>\n";
}

void AppendEntry(std::string& out, const TOutputLog& log, std::size_t i, const THtmlChart* chart,
                 std::ostream& stream) {
  const TLogEntry& e = log[i];
  // The first entry starts where the heading leaves off; every later entry starts on a new printed
  // page with a rule above it.
  out += i == 0 ? "<section>\n"
                : "<section style=\"page-break-before:always;break-before:page;border-top:1px "
                  "solid #999;padding-top:0.5em;margin-top:1.5em\">\n";
  AppendHtmlHeading(out, e.Heading, 2, "Time", EntryNumber(i));
  if (!e.Note.empty()) AppendTextBox(out, "Note:", e.Note, "#000060");
  if (e.Failed()) AppendTextBox(out, "Error:", e.Error, "#b00000");
  out += "<div class=\"report\">\n";
  AppendReportHtmlBody(out, e.Report, stream);
  out += "</div>\n";
  // Charts pair with entries by index, so an entry past the end of `charts` has no chart. A chart
  // is also skipped when it has neither SVG nor an image name.
  if (chart && (!chart->Svg.empty() || !chart->ImageName.empty())) AppendHtmlChart(out, *chart);
  out += "</section>\n";
}

}  // namespace

void WriteOutputLogHtml(const TOutputLog& log, const TDocumentHeading& heading,
                        const std::vector<THtmlChart>& charts, std::ostream& stream) {
  std::string out;
  out.reserve(8192);
  // The page's base font comes from the first entry's report, and from a default style when the
  // log is empty.
  AppendHtmlDocumentStart(out, heading, log.Empty() ? TTextStyle{} : log[0].Report.BaseFont);
  AppendLogHeading(out, log, heading);
  out += "<main>\n";
  for (std::size_t i = 0; i < log.Size(); ++i) {
    AppendEntry(out, log, i, i < charts.size() ? &charts[i] : nullptr, stream);
    // Once the buffer holds more than 1 MiB it is written out and cleared, so a long log never has
    // to sit in memory whole.
    if (out.size() > (1u << 20)) {
      stream.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  out += "</main>\n</body>\n</html>\n";
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

std::string OutputLogEntryHtml(const TOutputLog& log, std::size_t index,
                               const TDocumentHeading* documentHeading) {
  std::ostringstream stream;
  std::string out;
  // The caller keeps index below log.Size(); it is used here as given.
  const TLogEntry& e = log[index];
  // With a document heading, the page takes that title and adds the log summary above the entry.
  // Without one, the entry's own heading titles the page.
  AppendHtmlDocumentStart(out, documentHeading ? *documentHeading : e.Heading, e.Report.BaseFont);
  if (documentHeading) AppendLogHeading(out, log, *documentHeading);
  AppendHtmlHeading(out, e.Heading, 2, "Time", EntryNumber(index));
  if (!e.Note.empty()) AppendTextBox(out, "Note:", e.Note, "#000060");
  if (e.Failed()) AppendTextBox(out, "Error:", e.Error, "#b00000");
  AppendReportHtmlBody(out, e.Report, stream);
  out += "</body>\n</html>\n";
  stream << out;
  return std::move(stream).str();
}

void WriteOutputLogMarkdown(const TOutputLog& log, const TDocumentHeading& heading,
                            std::ostream& stream) {
  std::string out = "# ";
  AppendMarkdownInline(out, heading.Title);
  out += "\n\n";
  auto item = [&](std::string_view label, std::string_view value) {
    out += "- ";
    out += label;
    out += ": ";
    AppendMarkdownInline(out, value);
    out += '\n';
  };
  if (!heading.Date.empty()) item("Date", heading.Date);
  if (!heading.Program.empty()) item("Program", heading.Program);
  item("Entries", OutputLogSummary(log));
  out += '\n';
  if (!heading.CommandLine.empty()) AppendMarkdownCommandLine(out, heading.CommandLine);
  // a note or an error as it is written, in a fence (its line breaks and characters kept)
  auto fenced = [&](std::string_view label, const std::string& text) {
    std::string clean;
    AppendCleanText(clean, text);
    // The same fence opens the block, tagged "text", and closes it. It is built from the cleaned
    // text it wraps.
    const std::string fence = MarkdownFence({clean});
    out += label;
    out += "\n\n" + fence + "text\n" + clean + '\n' + fence + "\n\n";
  };
  for (std::size_t i = 0; i < log.Size(); ++i) {
    const TLogEntry& e = log[i];
    out += "## " + EntryNumber(i);
    AppendMarkdownInline(out, e.Heading.Title);
    out += "\n\n";
    if (!e.Heading.Date.empty()) item("Time", e.Heading.Date);
    if (!e.Heading.DataFile.empty()) item("Data file", e.Heading.DataFile);
    for (const std::string& rule : e.Heading.Rules) item("Rule", rule);
    out += '\n';
    if (!e.Heading.CommandLine.empty()) AppendMarkdownCommandLine(out, e.Heading.CommandLine);
    if (!e.Note.empty()) fenced("Note:", e.Note);
    if (e.Failed()) fenced("**Error:**", e.Error);
    AppendReportMarkdownBody(out, e.Report, stream);
  }
  // The whole Markdown document is built in memory and written once at the end, unlike the HTML
  // writer, which flushes in pieces.
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void WriteOutputLogText(const TOutputLog& log, const TDocumentHeading& heading, std::ostream& out) {
  // A line of 72 '=' separates entries, and a line of 72 '-' separates each entry's heading lines
  // from its report.
  const std::string rule(72, '=');
  out << heading.Title << '\n';
  if (!heading.Date.empty()) out << "Date: " << heading.Date << '\n';
  if (!heading.Program.empty()) out << "Program: " << heading.Program << '\n';
  if (!heading.CommandLine.empty()) out << "Command line: " << heading.CommandLine << '\n';
  out << OutputLogSummary(log) << '\n';
  for (std::size_t i = 0; i < log.Size(); ++i) {
    const TLogEntry& e = log[i];
    out << '\n' << rule << '\n' << EntryNumber(i) << e.Heading.Title << '\n';
    if (!e.Heading.Date.empty()) out << "Time: " << e.Heading.Date << '\n';
    if (!e.Heading.DataFile.empty()) out << "Data file: " << e.Heading.DataFile << '\n';
    for (const std::string& r : e.Heading.Rules) out << "Rule: " << r << '\n';
    if (!e.Heading.CommandLine.empty()) out << "Command line: " << e.Heading.CommandLine << '\n';
    // Notes and errors go out as written, with their line breaks, and with no escaping or fence.
    if (!e.Note.empty()) out << "Note: " << e.Note << '\n';
    if (e.Failed()) out << "Error: " << e.Error << '\n';
    out << std::string(72, '-') << '\n';
    WriteReportPlainText(e.Report, out);
  }
}

}  // namespace sorvel
