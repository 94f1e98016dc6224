/*
 * Writes a report as HTML with every style inline. WriteReportHtml builds the document in one
 * string: the document's start, the heading table, then AppendReportHtmlBody, then the charts.
 * AppendReportHtmlBody walks ForEachReportBlock and renders free text as paragraphs or
 * preformatted stretches, tables as HTML tables and page marks as dashed page-break rules.
 * Whenever the string passes 1 MiB the body writes it to the stream and clears it, so the caller
 * must write what is left in `out` afterwards, and what it appended before the body may already be
 * on the stream. All text passes through AppendHtmlEscaped, which also cleans it with
 * AppendCleanText.
 */
#include "output/report_html.h"

#include <sstream>
#include <unordered_set>

namespace sorvel {

namespace {

constexpr const char* MonoFamily = "'Courier New',Courier,monospace";
constexpr const char* SansFamily = "Arial,Helvetica,sans-serif";

// Only these two names count as monospace; any other font is rendered sans-serif.
bool Mono(const TTextStyle& s) { return s.Font == "Courier New" || s.Font == "Courier"; }

void AppendHex(std::string& out, std::uint32_t rgb) {
  static const char digits[] = "0123456789abcdef";
  out += '#';
  // Six hex digits from the top nibble down, so 0x00FF80 gives #00ff80; bits above the lower 24
  // are ignored.
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(rgb >> shift) & 0xF];
}

// The CSS of a run's style, against the style of what holds it.
void AppendRunStyle(std::string& out, const TTextStyle& s, const TTextStyle& base) {
  // Only the properties that differ from `base` are written, so a run in its block's own style
  // needs no span.
  if (Mono(s) != Mono(base)) {
    out += "font-family:";
    out += Mono(s) ? MonoFamily : SansFamily;
    out += ';';
  }
  if (s.Size != base.Size) out += "font-size:" + std::to_string(s.Size) + "pt;";
  if (s.Bold != base.Bold) out += s.Bold ? "font-weight:bold;" : "font-weight:normal;";
  if (s.Underline != base.Underline)
    out += s.Underline ? "text-decoration:underline;" : "text-decoration:none;";
  if (s.Color != base.Color) {
    out += "color:";
    AppendHex(out, s.Color);
    out += ';';
  }
}

void AppendRuns(std::string& out, const TReportLine& line, const TTextStyle& base) {
  for (const TRun& run : line.Runs) {
    std::string style;
    AppendRunStyle(style, run.Style, base);
    if (style.empty()) {
      AppendHtmlEscaped(out, run.Text);
      continue;
    }
    out += "<span style=\"" + style + "\">";
    AppendHtmlEscaped(out, run.Text);
    out += "</span>";
  }
}

// A line is a proportional paragraph only if none of its runs is monospace and some run has a
// non-blank character; an empty or all-blank line goes into a preformatted stretch.
bool TextLine(const TReportLine& line) {
  bool any = false;
  for (const TRun& run : line.Runs) {
    if (Mono(run.Style)) return false;
    any = any || run.Text.find_first_not_of(' ') != std::string::npos;
  }
  return any;
}

// Keeps the size of `base` and chooses the family, but clears bold, underline and color to black,
// so runs that differ in these show it through AppendRunStyle.
TTextStyle BlockStyle(const TTextStyle& base, bool mono) {
  TTextStyle s = base;
  s.Font = mono ? "Courier New" : "Arial";
  s.Bold = s.Underline = false;
  s.Color = 0;
  return s;
}

void AppendFontStyle(std::string& out, const TTextStyle& s) {
  out += "font-family:";
  out += Mono(s) ? MonoFamily : SansFamily;
  out += ";font-size:" + std::to_string(s.Size) + "pt;";
}

// Free text: lines in a proportional font (the report's titles and headings) as
// paragraphs, the others kept as they are, aligned, in preformatted blocks.
void AppendText(std::string& out, const TReportBlock& block, const TTextStyle& reportFont) {
  bool inPre = false;
  TTextStyle pre;
  for (const TReportLine* line : block.Lines) {
    if (TextLine(*line)) {
      if (inPre) out += "</pre>\n";
      inPre = false;
      // The paragraph takes its size from the first run; TextLine returning true means there is
      // one.
      const TTextStyle base = BlockStyle(line->Runs.front().Style, false);
      out += "<p style=\"margin:0.5em 0 0.25em 0;";
      AppendFontStyle(out, base);
      out += "\">";
      AppendRuns(out, *line, base);
      out += "</p>\n";
      continue;
    }
    if (!inPre) {
      // A preformatted stretch takes the size of its first line, or the report's font for a line
      // with no runs, and the later lines are styled against it.
      pre = BlockStyle(line->Runs.empty() ? reportFont : line->Runs.front().Style, true);
      out += "<pre style=\"margin:0;white-space:pre-wrap;";
      AppendFontStyle(out, pre);
      // a line break right after <pre> is not content; it keeps a blank first line
      out += "\">\n";
      inPre = true;
    } else {
      // Lines after the first are separated by a line break inside the same pre element.
      out += '\n';
    }
    AppendRuns(out, *line, pre);
    if (line->Runs.empty() || line->Text().empty()) out += ' ';  // a blank line keeps its height
  }
  if (inPre) out += "</pre>\n";
}

// headingRow: the block's first line is its table's heading (not when an edit split the
// table and this is the rest of it).
void AppendTable(std::string& out, const TReportBlock& block, bool headingRow) {
  // The block must be a table block, whose Layout ForEachReportBlock always sets.
  const TReportTableLayout& layout = *block.Layout;
  TTextStyle font = BlockStyle(block.Style, true);
  out +=
      "<table cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse;margin:0.25em "
      "0;";
  AppendFontStyle(out, font);
  out += "\">\n";
  std::vector<std::string_view> cells;
  // A column past the layout's Right flags is aligned left.
  auto right = [&](std::size_t c) { return c < layout.Right.size() && layout.Right[c]; };
  for (std::size_t r = 0; r < block.Rows.size(); ++r) {
    const bool head = r == 0 && headingRow;
    TableCells(block.Rows[r], layout, cells);
    out += "<tr>";
    // With column widths TableCells yields exactly one cell per column; without them it yields one
    // cell for the whole row.
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (head) {
        out += right(c) ? "<th style=\"text-align:right;padding:1px 6px;border-bottom:1px solid "
                          "#000;white-space:pre\">"
                        : "<th style=\"text-align:left;padding:1px 6px;border-bottom:1px solid "
                          "#000;white-space:pre\">";
      } else {
        out += right(c) ? "<td style=\"text-align:right;padding:1px 6px;white-space:pre\">"
                        : "<td style=\"padding:1px 6px;white-space:pre\">";
      }
      AppendHtmlEscaped(out, cells[c]);
      out += head ? "</th>" : "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";
}

// SVG text without what may not stand inside an HTML document (XML declaration, DOCTYPE).
std::string_view SvgElement(std::string_view svg) {
  // Everything before the first "<svg" and after the last "</svg>" is dropped; text lacking either
  // yields nothing, so the chart's div stays empty.
  const auto start = svg.find("<svg");
  if (start == std::string_view::npos) return {};
  svg.remove_prefix(start);
  const auto end = svg.rfind("</svg>");
  return end == std::string_view::npos ? std::string_view{} : svg.substr(0, end + 6);
}

void AppendHeading(std::string& out, const TDocumentHeading& h, int level,
                   std::string_view dateLabel, std::string_view number) {
  // Level 1 is set at 14pt and every other level at 12pt.
  const std::string tag = "h" + std::to_string(level);
  out += "<" + tag + " style=\"font-family:";
  out += SansFamily;
  out += level == 1 ? ";font-size:14pt;margin:0 0 0.4em 0\">"
                    : ";font-size:12pt;margin:0 0 0.4em 0\">";
  AppendHtmlEscaped(out, number);
  AppendHtmlEscaped(out, h.Title);
  out += "</" + tag + ">\n<table cellspacing=\"0\" cellpadding=\"2\" style=\"font-family:";
  out += SansFamily;
  out += ";font-size:9pt;border-collapse:collapse;margin:0 0 1em 0\">\n";
  auto row = [&](std::string_view label, std::string_view value, bool mono) {
    out += "<tr><th style=\"text-align:left;padding:1px 12px 1px 0;vertical-align:top\">";
    out += label;
    out += mono ? "</th><td style=\"font-family:'Courier New',Courier,monospace\">" : "</th><td>";
    AppendHtmlEscaped(out, value);
    out += "</td></tr>\n";
  };
  if (!h.DataFile.empty()) row("Data file", h.DataFile, false);
  // Only the first rule carries the label; the others follow under an empty one.
  for (std::size_t i = 0; i < h.Rules.size(); ++i) row(i == 0 ? "Rules" : "", h.Rules[i], false);
  if (!h.Date.empty()) row(dateLabel, h.Date, false);
  if (!h.Program.empty()) row("Program", h.Program, false);
  if (!h.CommandLine.empty()) row("Command line", h.CommandLine, true);
  out += "</table>\n";
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The four escaped characters are ASCII and cannot occur inside a multi-byte UTF-8 sequence,
    // so cutting the text at them leaves every sequence whole for AppendCleanText.
    const char* entity = c == '&'   ? "&amp;"
                         : c == '<' ? "&lt;"
                         : c == '>' ? "&gt;"
                         : c == '"' ? "&quot;"
                                    : nullptr;
    if (!entity) continue;
    AppendCleanText(out, text.substr(from, i - from));
    out += entity;
    from = i + 1;
  }
  AppendCleanText(out, text.substr(from));
}

void AppendHtmlDocumentStart(std::string& out, const TDocumentHeading& heading,
                             const TTextStyle& baseFont) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlEscaped(out, heading.Title);
  out += "</title>\n";
  if (!heading.Program.empty()) {
    out += "<meta name=\"generator\" content=\"";
    AppendHtmlEscaped(out, heading.Program);
    out += "\">\n";
  }
  out += "</head>\n<body style=\"background:#fff;color:#000;";
  // The body's font is the report's size in the sans-serif family, black and plain.
  AppendFontStyle(out, BlockStyle(baseFont, false));
  out += "\">\n";
}

void AppendHtmlHeading(std::string& out, const TDocumentHeading& heading, int level,
                       std::string_view dateLabel, std::string_view number) {
  AppendHeading(out, heading, level, dateLabel, number);
}

void AppendReportHtmlBody(std::string& out, const TReport& report, std::ostream& stream) {
  // Layouts whose heading row has been written; a later block of the same layout, a table that
  // free text or a page mark split, gets no heading row. A layout is recorded only when it has
  // Headings.
  std::unordered_set<const TReportTableLayout*> started;
  ForEachReportBlock(report, [&](const TReportBlock& block) {
    switch (block.Kind) {
      case TReportBlock::TKind::Text: AppendText(out, block, report.BaseFont); break;
      case TReportBlock::TKind::Table:
        AppendTable(out, block, block.Layout->Headings && started.insert(block.Layout).second);
        break;
      case TReportBlock::TKind::PageBreak:
        out +=
            "<hr style=\"page-break-after:always;break-after:page;border:0;border-top:1px "
            "dashed #999\">\n";
        break;
    }
    // a long report goes out as it is made
    if (out.size() > (1u << 20)) {
      stream.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  });
}

void AppendHtmlChart(std::string& out, const THtmlChart& chart) {
  out += "<div style=\"margin:1em 0\">";
  // SVG text wins over an image name; with neither, the div is empty.
  if (!chart.Svg.empty()) {
    out += SvgElement(chart.Svg);
  } else if (!chart.ImageName.empty()) {
    out += "<img src=\"";
    AppendHtmlEscaped(out, chart.ImageName);
    out += "\" width=\"" + std::to_string(chart.Width) + "\" height=\"" +
           std::to_string(chart.Height) + "\" alt=\"chart\">";
  }
  out += "</div>\n";
}

void WriteReportHtml(const TReport& report, const TDocumentHeading& heading,
                     const std::vector<THtmlChart>& charts, std::ostream& stream) {
  std::string out;
  out.reserve(4096);
  AppendHtmlDocumentStart(out, heading, report.BaseFont);
  out += "<header>\n";
  AppendHeading(out, heading, 1, "Date", "");
  out += "</header>\n<main>\n";
  AppendReportHtmlBody(out, report, stream);
  out += "</main>\n";
  // The charts follow the whole report, in the order given, inside the body.
  for (const THtmlChart& chart : charts) AppendHtmlChart(out, chart);
  out += "</body>\n</html>\n";
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

std::string ReportHtml(const TReport& report, const TDocumentHeading& heading,
                       const std::vector<THtmlChart>& charts) {
  std::ostringstream out;
  WriteReportHtml(report, heading, charts, out);
  // The rvalue str() moves the buffer out.
  return std::move(out).str();
}

}  // namespace sorvel
