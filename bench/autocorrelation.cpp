// "Autocorrelation" of 1,000,000 values (an AR(1) series, phi 0.5, a fixed seed) in the
// data set, lags 1 to 100: the series loaded as the data set delivers it, the hundred
// coefficients and the report (what `autocorrelation FILE --lag-low 1 --lag-high 100`
// does after reading the file); then the coefficients alone. Reading the file is outside
// the timing. Then one lag alone: the work every run does whatever its lags.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_files.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "output/report_writer.h"
#include "quality/autocorrelation.h"

namespace {

using namespace sorvel;

TDataList& Series() {
  static TDataList& list = []() -> TDataList& {
    std::mt19937_64 g(20261213);
    std::normal_distribution<double> e;
    std::string text = "Y\r\n";
    text.reserve(25000000);
    double y = 0;
    for (int i = 0; i < bench::BigRows; ++i) {
      y = 0.5 * y + e(g);
      text += FormatGeneral(100 + y) + "\r\n";
    }
    ReadDataBytes(text, DataList());
    return DataList();
  }();
  return list;
}

void BM_LoadCoefficientsReport(benchmark::State& state) {
  TDataList& data = Series();
  TAutocorrInputs in;
  in.MeasureLabel = "Y";
  in.LagLow = 1;
  in.LagHigh = 100;
  for (auto _ : state) {
    const TAutocorrSeries series = LoadAutocorrelationSeries(data, CurrentDataRules(), 1);
    const TAutocorrResult res = ComputeAutocorrelation(series.Values, in);
    TReport report;
    {
      TReportScope scope(report);
      WriteAutocorrelationReport(in, res);
    }
    benchmark::DoNotOptimize(report);
  }
}

void BM_Coefficients(benchmark::State& state) {
  const std::vector<double> x = LoadAutocorrelationSeries(Series(), CurrentDataRules(), 1).Values;
  for (auto _ : state) benchmark::DoNotOptimize(LagCorrelations(x, 1, 100));
}

// Scaling, centring and the parts' sums.
void BM_OneLag(benchmark::State& state) {
  const std::vector<double> x = LoadAutocorrelationSeries(Series(), CurrentDataRules(), 1).Values;
  for (auto _ : state) benchmark::DoNotOptimize(LagCorrelations(x, 1, 1));
}

BENCHMARK(BM_LoadCoefficientsReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Coefficients)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneLag)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
