// EWMA and CUSUM charts of 100,000 individuals into a PNG file as `--chart FILE` writes it
// (1600 x 1000, the command line's default size). Goal: within 0.3 s.
//
//   BM_EwmaPng / BM_CusumPng            the chart model of a computed chart into the PNG file
//   BM_EwmaToPng / BM_CusumToPng        the whole road: data set, statistic, model, PNG file
// The PNG benchmarks report the file's size in the counter "bytes".
// bench/ewma_cusum_render_anchors.sh draws the same series with R's png().
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <string>

#include "bench_files.h"
#include "data/io/data_file.h"
#include "data/rules.h"
#include "quality/ewma_cusum_charts.h"
#include "ui/chart_painter.h"

using namespace sorvel;

namespace {

constexpr int Points = 100000;

// 100,000 N(10, 2) individuals with a shift of one sigma after point 80,000, so that the
// chart has points outside its limits (EWMA) and signals (CUSUM) to colour.
TDataList& Values() {
  static TDataList data = [] {
    TDataList d;
    ReadDataBytes(bench::NormalColumnText(Points, 20261214, 80001, 2), d);
    d.UpdateData();
    return d;
  }();
  return data;
}

TOptionValues Options(benchmark::State& state, const char* chart) {
  TDataList& data = Values();
  if (data.Ncount != Points) state.SkipWithError("data not read");
  TValidation v = ValidateOptions(EwmaCusumChartsAnalysis(),
                                  {{"chart-variables", "X"}, {"chart-type", chart}}, &data);
  if (!v.Ok) state.SkipWithError(v.Message.c_str());
  return v.Values;
}

QString OutFile(const char* chart) {
  return QDir::temp().filePath(QString("sorvel_bench_%1.png").arg(chart));
}

const QSize Size(DefaultChartWidth, DefaultChartHeight);

void ModelToPng(benchmark::State& state, const char* chart) {
  const TOptionValues o = Options(state, chart);
  TEwmaCusumResult r;
  if (const std::string e =
          ComputeEwmaCusum(EwmaCusumInputsFrom(o), Values(), CurrentDataRules(), r);
      !e.empty())
    state.SkipWithError(e.c_str());
  const TChart model = EwmaCusumChart(r, 0);
  const QString path = OutFile(chart);
  for (auto _ : state)
    if (!SaveChartFile(model, path, Size)) state.SkipWithError("PNG not written");
  state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

void DataSetToPng(benchmark::State& state, const char* chart) {
  const TOptionValues o = Options(state, chart);
  const QString path = OutFile(chart);
  for (auto _ : state) {
    TEwmaCusumResult r;
    if (const std::string e =
            ComputeEwmaCusum(EwmaCusumInputsFrom(o), Values(), CurrentDataRules(), r);
        !e.empty())
      state.SkipWithError(e.c_str());
    if (!SaveChartFile(EwmaCusumChart(r, 0), path, Size)) state.SkipWithError("PNG not written");
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

void BM_EwmaPng(benchmark::State& state) { ModelToPng(state, "ewma"); }
void BM_CusumPng(benchmark::State& state) { ModelToPng(state, "cusum"); }
void BM_EwmaToPng(benchmark::State& state) { DataSetToPng(state, "ewma"); }
void BM_CusumToPng(benchmark::State& state) { DataSetToPng(state, "cusum"); }

BENCHMARK(BM_EwmaPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CusumPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EwmaToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CusumToPng)->Unit(benchmark::kMillisecond);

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
