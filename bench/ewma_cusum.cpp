// EWMA and CUSUM charts. Goals: one ARL, and one solve of L or h for a wanted ARL0,
// within 5 ms; 1,000,000 individuals of a loaded data set to the chart model with limits
// and signals (point table, sigma estimate, statistic, ARL table, model) within 30 ms.
// bench/ewma_cusum_anchors.sh times R (stats::filter, a plain loop, spc) on the same work.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"
#include "data/io/data_file.h"
#include "data/rules.h"
#include "quality/ewma_cusum.h"
#include "quality/ewma_cusum_charts.h"

using namespace sorvel;

namespace {

void BM_EwmaArl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EwmaArl(0.1, 2.7, 1));
}
BENCHMARK(BM_EwmaArl)->Unit(benchmark::kMillisecond);

void BM_CusumTwoSidedArlWithHeadStart(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CusumTwoSidedArl(0.5, 5, 2.5, 1));
}
BENCHMARK(BM_CusumTwoSidedArlWithHeadStart)->Unit(benchmark::kMillisecond);

void BM_EwmaCriticalL(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EwmaCriticalL(0.1, 370));
}
BENCHMARK(BM_EwmaCriticalL)->Unit(benchmark::kMillisecond);

// The chart's default limits are exact: their run lengths step through the limits.
void BM_EwmaArlExactLimits(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EwmaArl(0.1, 2.7, 1, 0, true));
}
BENCHMARK(BM_EwmaArlExactLimits)->Unit(benchmark::kMillisecond);

void BM_EwmaCriticalLExactLimits(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EwmaCriticalL(0.1, 370, 0, true));
}
BENCHMARK(BM_EwmaCriticalLExactLimits)->Unit(benchmark::kMillisecond);

void BM_CusumCriticalH(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CusumCriticalH(0.5, 370, false));
}
BENCHMARK(BM_CusumCriticalH)->Unit(benchmark::kMillisecond);

// 1,000,000 N(10, 2) individuals, read once for every run of the benchmark.
TDataList& MillionValues() {
  static TDataList data = [] {
    TDataList d;
    ReadDataBytes(bench::NormalColumnText(1000000, 20261213), d);
    d.UpdateData();
    return d;
  }();
  return data;
}

void ChartFromDataSet(benchmark::State& state, const char* chart) {
  TDataList& data = MillionValues();
  if (data.Ncount != 1000000) state.SkipWithError("data not read");
  const TAnalysis a = EwmaCusumChartsAnalysis();
  TValidation v = ValidateOptions(a, {{"chart-variables", "X"}, {"chart-type", chart}}, &data);
  if (!v.Ok) state.SkipWithError(v.Message.c_str());
  TEwmaCusumResult r;
  for (auto _ : state) {
    const std::string error =
        ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), r);
    if (!error.empty()) state.SkipWithError(error.c_str());
    TChart model = EwmaCusumChart(r, 0);
    benchmark::DoNotOptimize(model.Series.size());
  }
  state.counters["points"] = r.Charts.empty() ? 0 : static_cast<double>(r.Charts[0].X.size());
}

void BM_EwmaChartFromDataSet(benchmark::State& state) { ChartFromDataSet(state, "ewma"); }
BENCHMARK(BM_EwmaChartFromDataSet)->Unit(benchmark::kMillisecond);

void BM_CusumChartFromDataSet(benchmark::State& state) { ChartFromDataSet(state, "cusum"); }
BENCHMARK(BM_CusumChartFromDataSet)->Unit(benchmark::kMillisecond);

// The parts of the road above: the statistic from the data set, and the chart model from
// the statistic.
void StatisticOrModel(benchmark::State& state, const char* chart, bool model) {
  TDataList& data = MillionValues();
  const TAnalysis a = EwmaCusumChartsAnalysis();
  TValidation v = ValidateOptions(a, {{"chart-variables", "X"}, {"chart-type", chart}}, &data);
  if (!v.Ok) state.SkipWithError(v.Message.c_str());
  TEwmaCusumResult r;
  if (const std::string error =
          ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), r);
      !error.empty())
    state.SkipWithError(error.c_str());
  for (auto _ : state) {
    if (model) {
      TChart m = EwmaCusumChart(r, 0);
      benchmark::DoNotOptimize(m.Series.size());
    } else {
      benchmark::DoNotOptimize(
          ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), r));
    }
  }
}

void BM_EwmaStatisticFromDataSet(benchmark::State& state) {
  StatisticOrModel(state, "ewma", false);
}
BENCHMARK(BM_EwmaStatisticFromDataSet)->Unit(benchmark::kMillisecond);

void BM_EwmaChartModel(benchmark::State& state) { StatisticOrModel(state, "ewma", true); }
BENCHMARK(BM_EwmaChartModel)->Unit(benchmark::kMillisecond);

void BM_CusumStatisticFromDataSet(benchmark::State& state) {
  StatisticOrModel(state, "cusum", false);
}
BENCHMARK(BM_CusumStatisticFromDataSet)->Unit(benchmark::kMillisecond);

void BM_CusumChartModel(benchmark::State& state) { StatisticOrModel(state, "cusum", true); }
BENCHMARK(BM_CusumChartModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
