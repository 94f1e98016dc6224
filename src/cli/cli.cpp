#include "cli/cli.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>

#include "cli/command_line.h"
#include "cli/data_options.h"
#include "cli/run.h"
#include "cli/validate.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/io/file_version.h"
#include "numerics/common.h"
#include "output/report_html.h"
#include "output/report_markdown.h"
#include "output/report_rtf.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"
#include "shell/program_settings.h"

namespace sorvel {

namespace {

TPictureSaver pictureSaver;
TDocumentSaver documentSaver;
TSvgDrawer svgDrawer;

int FileFailure(const TFileResult& r, std::ostream& err) {
  err << "sorvelstats-cli: " << r.Error;
  if (!r.Detail.empty()) err << " (" << r.Detail << ')';
  err << '\n';
  return CliFileError;
}

void PrintWarnings(const TFileResult& r, std::ostream& err) {
  for (const auto& w : r.Warnings) err << "sorvelstats-cli: " << w << '\n';
}

// The program's own options (--help, --version, --list) and its faults before a command.
// False when args[0] names a command.
bool RunProgramOption(const std::string& first, std::ostream& out, std::ostream& err, int& status) {
  status = CliOk;
  if (first == "--help" || first == "-h")
    PrintProgramUsage(out);
  else if (first == "--version")
    out << "sorvelstats-cli " << SORVEL_VERSION << '\n';
  else if (first == "--list")
    PrintCommandList(out);
  else if (first.rfind("--", 0) == 0) {
    err << "sorvelstats-cli: unknown option '" << first << "'\n";
    PrintProgramUsage(err);
    status = CliUsage;
  } else
    return false;
  return true;
}

int NotACommand(const std::string& name, std::ostream& err) {
  const TCommandEntry* entry = FindCommand(name);
  if (entry && !entry->Menu.empty())
    err << "sorvelstats-cli: the command '" << name << "' (" << entry->Menu << " > "
        << StripAccelerator(entry->Caption) << ") only opens a window; it does not run "
        << "from the command line\n";
  else if (entry)
    err << "sorvelstats-cli: the window '" << entry->WindowCaption
        << "' does not run from the command line\n";
  else
    err << "sorvelstats-cli: unknown command '" << name
        << "' (sorvelstats-cli --list shows the commands)\n";
  return CliUsage;
}

// The data file, read as the data editor reads it: the data set the window would analyse.
int LoadDataFile(const TCommandLine& line, TDataList*& data, std::ostream& err) {
  data = nullptr;
  if (line.Files.empty()) return CliOk;
  TFileResult r = FileToDataGrid(line.Files[0], {}, line.CommonValue("sheet"));
  if (!r.Ok) return FileFailure(r, err);
  PrintWarnings(r, err);
  data = &DataList();
  return CliOk;
}

// `write` puts the text into the stream given: standard output or the file at path.
int WriteText(const std::function<void(std::ostream&)>& write, const std::string& path,
              std::ostream& out, std::ostream& err) {
  if (path.empty()) {
    write(out);
    return CliOk;
  }
  std::ofstream f(path, std::ios::binary);
  write(f);
  f.close();
  if (f) return CliOk;
  err << "sorvelstats-cli: cannot write '" << path << "'\n";
  return CliFileError;
}

// An argument as a POSIX shell reads it back: bare when it is safe, else in single quotes.
std::string ShellQuoted(const std::string& a) {
  const bool bare = !a.empty() && a.find_first_not_of(
                                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"
                                      "OPQRSTUVWXYZ0123456789-_./=:,+@%") == std::string::npos;
  if (bare) return a;
  std::string q = "'";
  for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a document says above the report. The rules' texts are those the data editor's
// status bar shows; they are read while the command line's rules are in force.
TDocumentHeading DocumentHeading(const TAnalysis& command, const TCommandLine& line,
                                 const std::vector<std::string>& args, bool data) {
  TDocumentHeading h;
  const TCommandEntry* entry = FindCommand(command.Name);
  h.Title = entry && !entry->WindowCaption.empty() ? entry->WindowCaption : command.Name;
  if (!line.Files.empty()) h.DataFile = line.Files[0];
  if (data && command.TakesDataRules)
    h.Rules = {ProcessIfStatusText(), MissingStatusText(), TransformStatusText()};
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char date[64];
  if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local) > 0) h.Date = date;
  h.Program = std::string("Sorvelstats ") + SORVEL_VERSION;
  h.CommandLine = "sorvelstats-cli";
  for (const std::string& a : args) h.CommandLine += ' ' + ShellQuoted(a);
  return h;
}

// The outcome to its places: a refusal to standard error; the data set (to its file or
// standard output), the listing, the report and the chart.
// `before`: the files the command line names, as they were when the run began; a data set
// is never written over one of them that another program changed meanwhile.
int WriteOutcome(const TAnalysis& command, const TOutcome& outcome, const TWritePlan& plan,
                 const TDocumentHeading& heading, const std::vector<TFileVersion>& before,
                 std::ostream& out, std::ostream& err) {
  int status = CliOk;
  if (outcome.Status == TOutcome::TStatus::Refused) {
    const bool fault = outcome.UsageFault || outcome.FileFault;
    err << (fault ? "sorvelstats-cli: " : "") << outcome.Error << '\n';
    status = outcome.UsageFault ? CliUsage : outcome.FileFault ? CliFileError : CliRefused;
    if (!outcome.Save && !outcome.ErrorInReport) return status;
  } else if (outcome.Status == TOutcome::TStatus::Stopped) {
    err << "sorvelstats-cli: " << command.Name << " stopped\n";
    return CliRefused;
  }
  if (const auto& save = outcome.Save) {
    TSaveOptions options;
    options.VarNames = save->VarNames;
    options.Descriptions = save->Descriptions;
    if (save->Path.empty()) {
      out << DataFileText(*save->Data, options);
    } else {
      TFileVersion since;
      for (const TFileVersion& v : before)
        if (v.Path == save->Path) since = v;
      TFileResult w = SaveFileUnlessChanged(save->Path, options, since);
      if (!w.Ok) return FileFailure(w, err);
      PrintWarnings(w, err);
    }
  }
  for (const std::string& note : outcome.Notes) err << note << '\n';
  out << outcome.Listing;
  // A report that holds its refusal may still hold a chart (the points of a failed fit).
  const bool drawn = outcome.Status == TOutcome::TStatus::Ok ||
                     (outcome.ErrorInReport && (outcome.Chart || outcome.Picture));
  TGraphicToSave graphic;
  if (drawn) {
    graphic.Chart = outcome.Chart ? &*outcome.Chart : nullptr;
    graphic.Picture = !graphic.Chart && outcome.Picture ? &*outcome.Picture : nullptr;
    graphic.Width = plan.ChartWidth;
    graphic.Height = plan.ChartHeight;
  }
  if (command.WritesReport) {
    const TReportFormat format = plan.Format;
    if (format == TReportFormat::Pdf || format == TReportFormat::Odt) {
      TDocumentToSave document{&outcome.Report, &heading, graphic, format == TReportFormat::Pdf};
      std::string why;
      if (!documentSaver(document, plan.Output, why)) {
        err << "sorvelstats-cli: cannot write '" << plan.Output << "'"
            << (why.empty() ? "" : ": " + why) << '\n';
        return CliFileError;
      }
    } else {
      std::vector<THtmlChart> charts;
      if (format == TReportFormat::Html && (graphic.Chart || graphic.Picture) && svgDrawer) {
        THtmlChart chart;
        if (!svgDrawer(graphic, chart.Svg)) {
          err << "sorvelstats-cli: the chart could not be drawn\n";
          return CliFileError;
        }
        charts.push_back(std::move(chart));
      }
      auto write = [&](std::ostream& to) {
        switch (format) {
          case TReportFormat::Rtf: to << ReportRtf(outcome.Report); break;
          case TReportFormat::Html: WriteReportHtml(outcome.Report, heading, charts, to); break;
          case TReportFormat::Markdown: WriteReportMarkdown(outcome.Report, heading, to); break;
          default: WriteReportPlainText(outcome.Report, to); break;
        }
      };
      if (int s = WriteText(write, plan.Output, out, err); s != CliOk) return s;
    }
  }
  if (!plan.Chart.empty() && drawn) {
    std::string why;
    if ((!graphic.Chart && !graphic.Picture) || !pictureSaver(graphic, plan.Chart, why)) {
      err << "sorvelstats-cli: cannot write '" << plan.Chart << "'"
          << (why.empty() ? "" : ": " + why) << '\n';
      return CliFileError;
    }
  }
  return status;
}

}  // namespace

void SetPictureSaver(TPictureSaver saver) { pictureSaver = std::move(saver); }
void SetDocumentWriters(TDocumentSaver saver, TSvgDrawer svg) {
  documentSaver = std::move(saver);
  svgDrawer = std::move(svg);
}
bool DrawChartSvg(const TGraphicToSave& graphic, std::string& svg) {
  return svgDrawer && svgDrawer(graphic, svg);
}
bool HasDocumentSaver() { return static_cast<bool>(documentSaver); }
bool HasPictureSaver() { return static_cast<bool>(pictureSaver); }

// parse -> validate -> run -> write.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    PrintProgramUsage(err);
    return CliUsage;
  }
  if (int status = CliOk; RunProgramOption(args[0], out, err, status)) return status;
  if (args[0] == "batch") return RunBatch(args, out, err);
  if (args[0] == "validate") return RunValidate(args, out, err);
  const TAnalysis* command = FindCommandLineCommand(args[0]);
  if (!command) return NotACommand(args[0], err);

  TCommandLine line;
  TWritePlan plan;
  if (int s = ParseCommandLine(*command, args, line, err); s != CliOk) return s;
  if (line.Help) {
    PrintCommandHelp(*command, out);
    return CliOk;
  }
  if (int s = CheckCommandLine(*command, line, plan, err); s != CliOk) return s;

  std::vector<TFileVersion> before;
  for (const std::string& f : line.Files) before.push_back(FileVersionOf(f));
  if (const auto save = line.Given.find("save"); save != line.Given.end())
    before.push_back(FileVersionOf(save->second));

  return LoadAndRun(*command, line, plan, err, [&](const TOutcome& outcome, bool data) {
    TDocumentHeading heading;
    if (plan.Format != TReportFormat::Text && plan.Format != TReportFormat::Rtf)
      heading = DocumentHeading(*command, line, args, data);
    return WriteOutcome(*command, outcome, plan, heading, before, out, err);
  });
}

TDocumentHeading CommandDocumentHeading(const TAnalysis& command, const TCommandLine& line,
                                        const std::vector<std::string>& args, bool data) {
  return DocumentHeading(command, line, args, data);
}

int LoadAndRun(const TAnalysis& command, const TCommandLine& line, const TWritePlan& plan,
               std::ostream& err, const std::function<int(const TOutcome&, bool data)>& then) {
  TDataList* data = nullptr;
  if (int s = LoadDataFile(line, data, err); s != CliOk) return s;
  TDataRuleSession rules(err);  // the data set's messages go to standard error meanwhile
  if (data)
    if (int s = rules.Apply(line.Rules); s != CliOk) return s;

  StatError = 0;
  // A text report is only read as text: its long tables need not keep a report line a row.
  struct TPlainText {
    explicit TPlainText(bool on) { SetPlainTextReports(on); }
    ~TPlainText() { SetPlainTextReports(false); }
  } plainText(plan.Format != TReportFormat::Rtf);
  const TOutcome outcome = RunValidated(
      command, line.Given, data, CurrentDataRules(), ProgramAnalysisSettings(), {},
      [&](const std::string& w) { err << w << '\n'; }, nullptr, {line.Files, &line.Rules});
  if (!outcome.TransformError.empty()) EditorTransformOff();
  // the rules' texts in a heading are read while they are in force
  return then(outcome, data != nullptr);
}

}  // namespace sorvel
