#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output/report.h"
#include "output/report_blocks.h"

namespace sorvel {

// A chart in an HTML document: SVG text the front end drew (this layer has no painter),
// put in as it is apart from its XML declaration, or, for a reader that takes no SVG,
// an image the reader resolves by name.
struct THtmlChart {
  std::string Svg;
  std::string ImageName;
  int Width = 0, Height = 0;  // the image's size in pixels
};

// The report as one self-contained HTML file: the heading, then the report (tables as
// tables, numbers aligned right; free text as preformatted lines in its fonts; a page
// mark as a page break), then the charts. Every style is inline, so that the file pastes
// into a word processor as it looks. All text is escaped and made valid UTF-8.
void WriteReportHtml(const TReport& report, const TDocumentHeading& heading,
                     const std::vector<THtmlChart>& charts, std::ostream& out);
std::string ReportHtml(const TReport& report, const TDocumentHeading& heading,
                       const std::vector<THtmlChart>& charts = {});

// The parts, for documents of several reports (the output log): the document's start up
// to and with <body>; a heading (h1, h2, ...: title after `number`, then a table of data
// file, rules, date under `dateLabel`, program and command line); the report's blocks
// (a long report goes to `stream` as it is made); a chart.
void AppendHtmlDocumentStart(std::string& out, const TDocumentHeading& heading,
                             const TTextStyle& baseFont);
void AppendHtmlHeading(std::string& out, const TDocumentHeading& heading, int level,
                       std::string_view dateLabel, std::string_view number);
void AppendReportHtmlBody(std::string& out, const TReport& report, std::ostream& stream);
void AppendHtmlChart(std::string& out, const THtmlChart& chart);

// Text for HTML: & < > " escaped, malformed UTF-8 replaced, control characters left out.
void AppendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace sorvel
