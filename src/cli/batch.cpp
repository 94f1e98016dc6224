/*
 * Runs every command line of a batch file in this one process and gathers the runs into a single
 * output-log document. RunBatch parses the batch's own options and reads the file through
 * ReadBatchLines, which joins continued lines and splits words with SplitShellWords. It then hands
 * each line to RunEntry, which parses, checks and runs it as a single command line would, but
 * collects the report and chart into a TLogEntry instead of writing them. WriteDocument writes the
 * whole log; PDF and ODT go only through the saver installed with SetLogSaver. The data state is
 * reset before each line and after the last.
 */
#include "cli/batch.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/run.h"
#include "data/data_state.h"
#include "numerics/picture.h"
#include "output/chart.h"
#include "output/output_log.h"
#include "shell/analysis_registry.h"
#include "shell/command_line_text.h"
#include "shell/command_table.h"

namespace sorvel {

namespace {

// The PDF/ODT writer installed by SetLogSaver; while it is empty, ParseBatchOptions refuses those
// two formats.
TLogSaver logSaver;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Local time as "YYYY-MM-DD HH:MM:SS", or empty text when strftime reports that nothing was
// written.
std::string Now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0 ? text : "";
}

// Only the end is trimmed; ReadBatchLines strips the leading blanks itself.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || Blank(s.back()))) s.pop_back();
  return s;
}

// Writes the message with the program's prefix and gives the usage status, so a caller can return
// the result directly.
int Usage(std::ostream& err, const std::string& text) {
  err << "sorvelstats-cli: " << text << '\n';
  return CliUsage;
}

void PrintBatchUsage(std::ostream& out) {
  out << "Usage: sorvelstats-cli batch FILE [--format text|html|md|pdf|odt] [--output OUT]\n"
         "Runs the command lines in FILE one after another and writes one document: per\n"
         "line its heading, command line and time, its report and its chart.\n"
         "FILE: one command line a line (\"sorvelstats-cli\" in front may be left out), quoted\n"
         "as for a shell; blank lines and lines starting with # are left out, a line\n"
         "ending in \\ goes on in the next. Data files are read relative to FILE's folder.\n"
         "  --format F    text (default), html, md, pdf or odt (pdf and odt need --output)\n"
         "  --output OUT  write the document to OUT [default: standard output]\n"
         "A line that fails is written into the document as its error and the others still\n"
         "run; the exit status is then that of the first failed line (1, 2 or 3).\n";
}

// The batch's own options.
struct TBatchOptions {
  std::string File, Output, FormatName = "text";
  TReportFormat Format = TReportFormat::Text;
  bool Help = false;
};

// args[0] is "batch" itself, so the scan starts at 1. Both "--name=value" and "--name value" are
// taken. For example, "batch jobs.txt --format pdf" with no --output fails with the "writes a
// file" message.
int ParseBatchOptions(const std::vector<std::string>& args, TBatchOptions& o, std::ostream& err) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.Help = true;
      return CliOk;
    }
    // A word not starting with "--" is the FILE, and a second such word is refused.
    if (a.rfind("--", 0) != 0) {
      if (!o.File.empty())
        return Usage(err, "batch takes one FILE; unexpected argument '" + a + "'");
      o.File = a;
      continue;
    }
    std::string name = a.substr(2), value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (name == "format" || name == "output") {
      if (i + 1 >= args.size()) return Usage(err, "--" + name + " needs a value");
      value = args[++i];
    }
    if (name == "format")
      o.FormatName = value;
    else if (name == "output")
      o.Output = value;
    else
      return Usage(
          err, "batch has no option '--" + name + "' (sorvelstats-cli batch --help lists them)");
  }
  // --help has already returned above, so FILE is required only when help is not asked for.
  if (o.File.empty()) return Usage(err, "batch needs a FILE of command lines");
  const std::string& f = o.FormatName;
  if (f == "text")
    o.Format = TReportFormat::Text;
  else if (f == "html")
    o.Format = TReportFormat::Html;
  else if (f == "md")
    o.Format = TReportFormat::Markdown;
  else if (f == "pdf")
    o.Format = TReportFormat::Pdf;
  else if (f == "odt")
    o.Format = TReportFormat::Odt;
  else
    return Usage(err, "batch --format takes text, html, md, pdf or odt");
  // PDF and ODT are written to a file by the saver, so they need both --output and an installed
  // saver.
  const bool file = o.Format == TReportFormat::Pdf || o.Format == TReportFormat::Odt;
  if (file && o.Output.empty())
    return Usage(err, "--format " + f + " writes a file: give it with --output FILE");
  if (file && !logSaver)
    return Usage(err, "this build has no Qt, so --format " + f + " is not available");
  // Only OUT's folder is checked, so a missing folder fails before any line runs.
  if (!o.Output.empty()) {
    std::error_code ec;
    const auto parent = std::filesystem::path(o.Output).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
      err << "sorvelstats-cli: cannot write '" << o.Output << "': no such folder\n";
      return CliFileError;
    }
  }
  return CliOk;
}

// A run's status as the single command line gives it.
int OutcomeStatus(const TOutcome& outcome) {
  // This is the same mapping WriteOutcome in cli.cpp uses. A stopped run counts as refused, and
  // any status other than Stopped or Refused is success.
  if (outcome.Status == TOutcome::TStatus::Stopped) return CliRefused;
  if (outcome.Status != TOutcome::TStatus::Refused) return CliOk;
  return outcome.UsageFault ? CliUsage : outcome.FileFault ? CliFileError : CliRefused;
}

// One line of the batch into `entry`; what the single run would print on standard error
// goes to `messages`. Returns the status the single run would exit with.
int RunEntry(const TBatchLine& batchLine, const std::filesystem::path& folder, TLogEntry& entry,
             std::ostream& messages) {
  // The heading is filled before anything can fail, so a line that fails early still appears in
  // the document with its number, text and time.
  entry.Heading.Title = "Line " + std::to_string(batchLine.Number);
  entry.Heading.CommandLine = batchLine.Text;
  entry.Heading.Date = Now();
  // A line that could not be split, such as one with an unclosed quote, fails as a usage error
  // with that reason.
  if (!batchLine.Error.empty()) return Usage(messages, batchLine.Error);
  const std::vector<std::string>& args = batchLine.Words;
  // args[0] exists here: ReadBatchLines keeps a line without words only when it has an Error,
  // which returned above. Refusing "batch" keeps a batch from running batches.
  if (args[0] == "batch") return Usage(messages, "a batch file cannot run batch");
  const TAnalysis* command = FindCommandLineCommand(args[0]);
  if (!command)
    return Usage(messages,
                 "unknown command '" + args[0] + "' (sorvelstats-cli --list shows the commands)");
  // The title prefers the window caption from the command table and falls back to the command's
  // name.
  if (const TCommandEntry* e = FindCommand(command->Name); e && !e->WindowCaption.empty())
    entry.Heading.Title = e->WindowCaption;
  else
    entry.Heading.Title = command->Name;
  // Only commands that write a report can become an entry of the document.
  if (!command->WritesReport)
    return Usage(messages, "'" + command->Name + "' writes no report; a batch runs analyses");

  TCommandLine line;
  if (int s = ParseCommandLine(*command, args, line, messages); s != CliOk) return s;
  if (line.Help) return Usage(messages, "--help is not taken in a batch file");
  // The document's format, file and chart come from the batch options, so these options are
  // refused on a line.
  for (const char* own : {"format", "output", "chart"})
    if (line.Common.count(own))
      return Usage(messages, std::string("--") + own +
                                 " is not taken in a batch file: the batch writes one document");
  // Relative data files resolve against the batch file's folder, not the working directory. For
  // example, "data/x.csv" in "jobs/run.txt" becomes "jobs/data/x.csv".
  for (std::string& f : line.Files)
    if (std::filesystem::path(f).is_relative()) f = (folder / f).lexically_normal().string();
  TWritePlan plan;
  if (int s = CheckCommandLine(*command, line, plan, messages); s != CliOk) return s;

  ResetDataState();  // each line starts as a run of its own would
  // LoadAndRun calls back with the outcome, and the callback's return value becomes this line's
  // status. The heading is rebuilt there while the line's data rules are in force. It keeps the
  // start time and drops the program name, which the batch heading carries once.
  return LoadAndRun(*command, line, plan, messages, [&](const TOutcome& outcome, bool data) {
    const std::string date = entry.Heading.Date;
    entry.Heading = CommandDocumentHeading(*command, line, args, data);
    entry.Heading.Date = date;
    entry.Heading.Program.clear();
    const int status = OutcomeStatus(outcome);
    // The messages match what the single run prints: a refusal with a usage or file fault gets the
    // program prefix.
    if (status != CliOk && outcome.Status == TOutcome::TStatus::Refused)
      messages << (outcome.UsageFault || outcome.FileFault ? "sorvelstats-cli: " : "")
               << outcome.Error << '\n';
    else if (outcome.Status == TOutcome::TStatus::Stopped)
      messages << "sorvelstats-cli: " << command->Name << " stopped\n";
    for (const std::string& note : outcome.Notes) messages << note << '\n';
    // A refused run contributes its report only when the refusal is written into that report. The
    // outcome lives only as long as the run, so its graphic is copied into shared ownership. A
    // chart wins over a picture.
    const bool shown = outcome.Status == TOutcome::TStatus::Ok || outcome.ErrorInReport;
    if (shown) {
      entry.Report = outcome.Report;
      if (outcome.Chart)
        entry.Chart = std::make_shared<const TChart>(*outcome.Chart);
      else if (outcome.Picture)
        entry.Picture = std::make_shared<const TPicture>(*outcome.Picture);
      entry.ChartWidth = plan.ChartWidth;
      entry.ChartHeight = plan.ChartHeight;
    }
    return status;
  });
}

// The pointers borrow from the entry and stay valid only while the log holds it. A picture is used
// only when there is no chart.
TGraphicToSave EntryGraphic(const TLogEntry& e) {
  TGraphicToSave g;
  g.Chart = e.Chart.get();
  g.Picture = e.Chart ? nullptr : e.Picture.get();
  g.Width = e.ChartWidth;
  g.Height = e.ChartHeight;
  return g;
}

// PDF and ODT are handed whole to the saver. For the other formats, HTML first draws each graphic
// as SVG, and then the text goes to standard output or to OUT.
int WriteDocument(const TOutputLog& log, const TDocumentHeading& heading, const TBatchOptions& o,
                  std::ostream& out, std::ostream& err) {
  auto cannotWrite = [&](const std::string& why) {
    err << "sorvelstats-cli: cannot write '" << o.Output << "'" << (why.empty() ? "" : ": " + why)
        << '\n';
    return CliFileError;
  };
  if (o.Format == TReportFormat::Pdf || o.Format == TReportFormat::Odt) {
    std::string why;
    if (!logSaver(log, heading, o.Output, o.Format == TReportFormat::Pdf, why))
      return cannotWrite(why);
    return CliOk;
  }
  std::vector<THtmlChart> charts;
  if (o.Format == TReportFormat::Html) {
    // charts is indexed like the log, so entry i's SVG is charts[i]. A chart that cannot be drawn
    // is reported but does not fail the document.
    charts.resize(log.Size());
    for (std::size_t i = 0; i < log.Size(); ++i)
      if (log[i].HasGraphic() && !DrawChartSvg(EntryGraphic(log[i]), charts[i].Svg))
        err << "sorvelstats-cli: the chart of line " << i + 1 << " could not be drawn\n";
  }
  auto write = [&](std::ostream& to) {
    if (o.Format == TReportFormat::Html)
      WriteOutputLogHtml(log, heading, charts, to);
    else if (o.Format == TReportFormat::Markdown)
      WriteOutputLogMarkdown(log, heading, to);
    else
      WriteOutputLogText(log, heading, to);
  };
  if (o.Output.empty()) {
    write(out);
    return CliOk;
  }
  // written beside the target and renamed over it, so a failed write leaves the old file
  const std::string part = o.Output + ".part";
  std::ofstream f(part, std::ios::binary);
  write(f);
  f.close();
  std::error_code ec;
  // The close leaves the stream's state covering every write, so the rename happens only when all
  // writes succeeded.
  if (f) std::filesystem::rename(part, o.Output, ec);
  // On a failed write or rename, the .part file is removed and CliFileError is returned.
  if (!f || ec) {
    std::filesystem::remove(part, ec);
    return cannotWrite("");
  }
  return CliOk;
}

}  // namespace

void SetLogSaver(TLogSaver saver) { logSaver = std::move(saver); }

// inWord is kept apart from word.empty(), so "a '' b" gives three words, the middle one empty. A #
// inside a word, as in "a#b", stays part of it.
bool SplitShellWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (Blank(c) || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == '\'') {
      // Inside single quotes nothing is escaped; the text up to the next quote is copied as it
      // stands.
      const auto end = line.find('\'', i + 1);
      if (end == std::string_view::npos) {
        error = "a quote (') is not closed";
        return false;
      }
      word += line.substr(i + 1, end - i - 1);
      inWord = true;
      i = end;
    } else if (c == '"') {
      std::size_t j = i + 1;
      for (; j < line.size() && line[j] != '"'; ++j) {
        if (line[j] == '\\' && j + 1 < line.size() &&
            std::string_view("\"\\$`").find(line[j + 1]) != std::string_view::npos)
          ++j;
        word += line[j];
      }
      if (j >= line.size()) {
        error = "a quote (\") is not closed";
        return false;
      }
      inWord = true;
      i = j;
    } else if (c == '\\') {
      // A backslash at the very end adds no character but still starts a word.
      if (i + 1 < line.size()) word += line[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return true;
}

std::vector<TBatchLine> ReadBatchLines(std::istream& in) {
  std::vector<TBatchLine> lines;
  std::string text, pending;
  int number = 0, first = 0;
  while (std::getline(in, text)) {
    ++number;
    // The \r is dropped so that files with CRLF line endings read the same.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (pending.empty()) first = number;
    // an odd number of backslashes at the end: the line goes on
    std::size_t slashes = 0;
    while (slashes < text.size() && text[text.size() - 1 - slashes] == '\\') ++slashes;
    // Two backslashes at the end are an escaped backslash and end the line; one or three continue
    // it.
    if (slashes % 2 == 1) {
      // Only the continuing backslash is dropped, and a blank joins the parts.
      text.pop_back();
      pending += text + ' ';
      continue;
    }
    pending += text;
    TBatchLine line;
    line.Number = first;
    line.Text = Trimmed(pending);
    pending.clear();
    while (!line.Text.empty() && Blank(line.Text.front())) line.Text.erase(0, 1);
    if (!SplitShellWords(line.Text, line.Words, line.Error)) line.Words.clear();
    // Lines with an Error are kept so that RunEntry reports them with their number.
    if (line.Error.empty() && line.Words.empty()) continue;  // blank or a comment
    if (!line.Words.empty()) {
      const std::string& w = line.Words.front();
      // The program word is dropped whether it is bare or a path ending in "/sorvelstats-cli".
      if (w == "sorvelstats-cli" || (w.size() > 16 && w.ends_with("/sorvelstats-cli")))
        line.Words.erase(line.Words.begin());
      if (line.Words.empty()) line.Error = "the line names no command";
    }
    lines.push_back(std::move(line));
  }
  // When the input ends while a continued line is pending, that line is kept only if it splits
  // without error into at least one word.
  if (!pending.empty()) {
    TBatchLine line;
    line.Number = first;
    line.Text = Trimmed(pending);
    if (SplitShellWords(line.Text, line.Words, line.Error) && !line.Words.empty())
      lines.push_back(std::move(line));
  }
  return lines;
}

// Option and file problems return before any line runs. After the lines have run, the result is
// the first failed line's status, unless writing the document fails.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TBatchOptions options;
  if (int s = ParseBatchOptions(args, options, err); s != CliOk || options.Help) {
    if (options.Help) PrintBatchUsage(out);
    return s;
  }
  std::ifstream in(options.File, std::ios::binary);
  if (!in) {
    err << "sorvelstats-cli: cannot read '" << options.File << "'\n";
    return CliFileError;
  }
  const std::vector<TBatchLine> lines = ReadBatchLines(in);
  // bad() is used rather than fail(), because getline sets failbit at the normal end of the file;
  // only a real read error counts.
  if (in.bad()) {
    err << "sorvelstats-cli: cannot read '" << options.File << "'\n";
    return CliFileError;
  }
  // A file holding nothing but blank lines and comments is a usage error.
  if (lines.empty()) return Usage(err, "'" + options.File + "' holds no command lines");

  const std::filesystem::path folder = std::filesystem::path(options.File).parent_path();
  TOutputLog log;
  int status = CliOk;
  for (const TBatchLine& line : lines) {
    TLogEntry entry;
    std::ostringstream messages;
    const int s = RunEntry(line, folder, entry, messages);
    const std::string said = Trimmed(messages.str());
    // A failed line's messages become its entry's Error in the document and also go to standard
    // error. The first failure's status is kept. A successful line's notes go to standard error
    // only.
    if (s != CliOk) {
      entry.Error = said.empty() ? "sorvelstats-cli: the line failed" : said;
      if (status == CliOk) status = s;
      err << "sorvelstats-cli: " << options.File << ", line " << line.Number << " failed (exit "
          << s << "):\n"
          << entry.Error << '\n';
    } else if (!said.empty()) {
      err << said << '\n';
    }
    log.Add(std::move(entry));
  }
  // The state is reset after the last line too, so no line's data outlive the batch.
  ResetDataState();

  TDocumentHeading heading;
  heading.Title = "Batch: " + std::filesystem::path(options.File).filename().string();
  heading.Date = Now();
  heading.Program = std::string("Sorvelstats ") + SORVEL_VERSION;
  heading.CommandLine = "sorvelstats-cli";
  for (const std::string& a : args) heading.CommandLine += ' ' + ShellQuote(a);
  // A failed document write takes precedence over the lines' status.
  if (int s = WriteDocument(log, heading, options, out, err); s != CliOk) return s;
  return status;
}

}  // namespace sorvel
