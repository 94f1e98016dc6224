// The output log to PDF: 200 entries, half a Descriptive Statistics table and half a
// variables control chart's report with its chart (examples/process.sorvel), written as
// File > Output Log's Save As and `batch --format pdf` write it (each entry from a new
// page, its chart after its report as vectors). Goal: 3 s or less.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/data_list.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "numerics/picture.h"
#include "output/chart.h"
#include "output/output_log.h"
#include "shell/analysis_registry.h"
#include "ui/output_log_document.h"

namespace {

using namespace sorvel;

TLogEntry Run(const std::string& command, const TOptions& options) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  TLogEntry e;
  if (!analysis) return e;
  const TOutcome outcome =
      RunValidated(*analysis, options, &DataList(), TProgress{}, [](const std::string&) {});
  e.Heading.Title = command;
  e.Heading.Date = "2026-12-14 18:00:00";
  e.Heading.CommandLine = "sorvelstats-cli " + command + " process.sorvel";
  e.Report = outcome.Report;
  if (outcome.Chart) e.Chart = std::make_shared<const TChart>(*outcome.Chart);
  if (outcome.Status != TOutcome::TStatus::Ok) e.Error = outcome.Error;
  return e;
}

const TOutputLog& Log200() {
  static const TOutputLog log = [] {
    TOutputLog l;
    FileToDataGrid(std::string(SORVEL_SOURCE_DIR) + "/examples/process.sorvel");
    const TLogEntry table = Run("descriptive-statistics", {{"columns", "diameter,2"}});
    const TLogEntry chart = Run("variables-control-charts",
                                {{"chart-variables", "Diameter"}, {"sample-variable", "Subgroup"}});
    for (int i = 0; i < 100; ++i) {
      l.Add(table);
      l.Add(chart);
    }
    return l;
  }();
  return log;
}

void BM_OutputLogPdf200(benchmark::State& state) {
  const TOutputLog& log = Log200();
  if (log.Failures() > 0 || !log[1].Chart) {
    state.SkipWithError("the entries did not run");
    return;
  }
  TDocumentHeading heading;
  heading.Title = "Output Log";
  heading.Date = "2026-12-14 18:00";
  heading.Program = "Sorvelstats";
  const QString path = QStringLiteral("/tmp/sorvel_bench_output_log.pdf");
  for (auto _ : state) {
    QString error;
    if (!SaveOutputLogPdf(log, heading, path, error)) state.SkipWithError("the PDF failed");
  }
  state.counters["entries"] = static_cast<double>(log.Size());
  state.counters["pdf_MB"] =
      static_cast<double>(std::filesystem::file_size(path.toStdString())) / 1e6;
}
BENCHMARK(BM_OutputLogPdf200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Painting needs the fonts of a GUI application, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
