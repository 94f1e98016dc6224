/*
 * Writes a report as Markdown. WriteReportMarkdown puts the title as a level-one heading, the
 * other heading fields as a list and the command line in a fence, then calls
 * AppendReportMarkdownBody. The body walks ForEachReportBlock: proportional lines become
 * paragraphs or headings, monospace stretches become fenced text blocks, tables become pipe tables
 * and page marks become rules. As in the HTML writer, the body hands the buffer to the stream once
 * it passes 1 MiB, and the caller writes what is left.
 */
#include "output/report_markdown.h"

#include <algorithm>
#include <sstream>
#include <unordered_set>

namespace sorvel {

namespace {

// Inline text: Markdown's punctuation escaped so that it shows as written.
void AppendInline(std::string& out, std::string_view text) {
  // The text is cleaned first, so escapes are added to valid UTF-8 only. Tabs and line breaks
  // become spaces, since a line break would end the paragraph or the table row.
  std::string clean;
  AppendCleanText(clean, text);
  for (char c : clean) {
    if (c == '\n' || c == '\t') c = ' ';
    // Bytes of multi-byte sequences are all 0x80 or above and never match these ASCII characters.
    if (std::string_view("\\`*_[]<>|#{}!~").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
}

// A fence longer than any run of backticks in the text it fences.
std::string Fence(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& l : lines) {
    std::size_t run = 0;
    for (char c : l) {
      // The longest run of consecutive backticks in any line: with ``` in the text the fence is
      // four backticks long, with none it is three.
      run = c == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// The same rule as the HTML writer's: no monospace run and at least one non-blank character.
bool Proportional(const TReportLine& line) {
  bool any = false;
  for (const TRun& run : line.Runs) {
    if (run.Style.Font == "Courier New" || run.Style.Font == "Courier") return false;
    any = any || run.Text.find_first_not_of(' ') != std::string::npos;
  }
  return any;
}

void AppendText(std::string& out, const TReportBlock& block) {
  std::vector<std::string> code;
  auto flush = [&] {
    // Trailing blank lines are dropped and leading ones are never added, so a fenced block neither
    // starts nor ends blank; a stretch of blank lines alone writes nothing.
    while (!code.empty() && code.back().find_first_not_of(' ') == std::string::npos)
      code.pop_back();
    if (code.empty()) return;
    const std::string fence = Fence(code);
    out += fence + "text\n";
    for (const std::string& l : code) out += l + '\n';
    out += fence + "\n\n";
    code.clear();
  };
  for (const TReportLine* line : block.Lines) {
    if (Proportional(*line)) {
      flush();
      const TTextStyle& s = line->Runs.front().Style;
      // The first run's style decides: bold and underlined gives a level-two heading, bold alone
      // level three, anything else a plain paragraph.
      out += s.Bold && s.Underline ? "## " : s.Bold ? "### " : "";
      AppendInline(out, line->Text());
      out += "\n\n";
      continue;
    }
    std::string text;
    AppendCleanText(text, line->Text());
    // Blank lines before a stretch's first text are skipped; blank lines inside it are kept.
    if (code.empty() && text.find_first_not_of(' ') == std::string::npos) continue;
    code.push_back(std::move(text));
  }
  flush();
}

void AppendTable(std::string& out, const TReportBlock& block, bool headingRow) {
  const TReportTableLayout& layout = *block.Layout;
  // At least one column, so a layout without widths still makes a valid one-cell table, matching
  // the one cell TableCells gives.
  const std::size_t ncol = std::max<std::size_t>(layout.Widths.size(), 1);
  std::vector<std::string_view> cells;
  auto row = [&](const std::vector<std::string_view>& r) {
    out += '|';
    for (std::size_t c = 0; c < ncol; ++c) {
      out += ' ';
      // A row with fewer cells than columns is filled out with blank cells.
      if (c < r.size()) AppendInline(out, r[c]);
      out += " |";
    }
    out += '\n';
  };
  std::size_t first = 0;
  if (headingRow && !block.Rows.empty()) {
    TableCells(block.Rows[0], layout, cells);
    row(cells);
    first = 1;
  } else {
    row({});  // a pipe table needs a heading row
  }
  out += '|';
  for (std::size_t c = 0; c < ncol; ++c)
    out += c < layout.Right.size() && layout.Right[c] ? " ---: |" : " :--- |";
  out += '\n';
  for (std::size_t r = first; r < block.Rows.size(); ++r) {
    TableCells(block.Rows[r], layout, cells);
    row(cells);
  }
  out += '\n';
}

}  // namespace

void AppendMarkdownInline(std::string& out, std::string_view text) { AppendInline(out, text); }

std::string MarkdownFence(const std::vector<std::string>& lines) { return Fence(lines); }

void AppendMarkdownCommandLine(std::string& out, std::string_view commandLine) {
  std::string line;
  AppendCleanText(line, commandLine);
  const std::string fence = Fence({line});
  out += "Command line:\n\n" + fence + "sh\n" + line + '\n' + fence + "\n\n";
}

void AppendReportMarkdownBody(std::string& out, const TReport& report, std::ostream& stream) {
  // a table that an edit split goes on without its heading row
  std::unordered_set<const TReportTableLayout*> started;
  ForEachReportBlock(report, [&](const TReportBlock& block) {
    switch (block.Kind) {
      case TReportBlock::TKind::Text: AppendText(out, block); break;
      case TReportBlock::TKind::Table:
        // A heading row is written only the first time a layout with Headings is seen, as in the
        // HTML writer.
        AppendTable(out, block, block.Layout->Headings && started.insert(block.Layout).second);
        break;
      // Each block written here ends with a blank line, so this "---" reads as a rule and not as
      // the underline of a setext heading.
      case TReportBlock::TKind::PageBreak: out += "---\n\n"; break;
    }
    if (out.size() > (1u << 20)) {
      stream.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  });
}

void WriteReportMarkdown(const TReport& report, const TDocumentHeading& heading,
                         std::ostream& stream) {
  std::string out = "# ";
  AppendInline(out, heading.Title);
  out += "\n\n";
  auto item = [&](std::string_view label, std::string_view value) {
    out += "- ";
    out += label;
    out += ": ";
    AppendInline(out, value);
    out += '\n';
  };
  if (!heading.DataFile.empty()) item("Data file", heading.DataFile);
  // Each rule is a list item of its own, labelled "Rule".
  for (const std::string& rule : heading.Rules) item("Rule", rule);
  if (!heading.Date.empty()) item("Date", heading.Date);
  if (!heading.Program.empty()) item("Program", heading.Program);
  out += '\n';
  if (!heading.CommandLine.empty()) AppendMarkdownCommandLine(out, heading.CommandLine);
  AppendReportMarkdownBody(out, report, stream);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

std::string ReportMarkdown(const TReport& report, const TDocumentHeading& heading) {
  std::ostringstream out;
  WriteReportMarkdown(report, heading, out);
  return std::move(out).str();
}

}  // namespace sorvel
