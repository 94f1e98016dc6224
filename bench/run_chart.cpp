// The run chart's runs analysis on 1,000,000 values (median, runs about it and up or down,
// the long-run and crossing limits) and its chart model on 100,000; the Pareto chart's
// counts of 1,000,000 cases in 50 categories split by 4 levels; the g chart and the t chart
// (Weibull fit and power transform) of 1,000,000 intervals; Hotelling's T² of 1,000,000
// observations of 4 variables and its chart model on 100,000. Goals: the analyses within
// 1/5 of base R's time for the same arithmetic (bench/run_chart_anchors.sh), the chart
// model within 50 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "quality/hotelling_t2.h"
#include "quality/pareto.h"
#include "quality/rare_event_charts.h"
#include "quality/run_chart.h"

using namespace sorvel;

namespace {

std::vector<double> Walk(std::size_t n) {
  // A slowly wandering series, so that runs are of every length.
  std::mt19937_64 rng(20261214);
  std::normal_distribution<double> z;
  std::vector<double> x(n);
  double level = 0;
  for (double& v : x) {
    level = 0.99 * level + 0.1 * z(rng);
    v = 10 + level + z(rng);
  }
  return x;
}

void BM_RunsAnalysis(benchmark::State& state) {
  TRunChartInputs in;
  in.Values = Walk(static_cast<std::size_t>(state.range(0)));
  int runs = 0;
  for (auto _ : state) {
    const TRunChartResult r = ComputeRunChart(in);
    runs = r.Runs;
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = runs;
}
BENCHMARK(BM_RunsAnalysis)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RunChartModel(benchmark::State& state) {
  TRunChartInputs in;
  in.Values = Walk(100000);
  const TRunChartResult r = ComputeRunChart(in);
  for (auto _ : state) {
    TChart c = RunChartChart(in, r, 4, "X");
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_RunChartModel)->Unit(benchmark::kMillisecond);

void BM_ParetoCounts(benchmark::State& state) {
  TParetoInputs in;
  for (int k = 0; k < 50; ++k) in.Categories.push_back("C" + std::to_string(k));
  in.Levels = {"A", "B", "C", "D"};
  std::mt19937_64 rng(20261214);
  std::geometric_distribution<int> category(0.1);
  std::uniform_int_distribution<int> level(0, 3);
  for (int i = 0; i < 1000000; ++i) {
    in.Category.push_back(std::min(49, category(rng)));
    in.Level.push_back(level(rng));
  }
  in.OtherPercent = 1;
  std::size_t bars = 0;
  for (auto _ : state) {
    const TParetoResult r = ComputePareto(in);
    bars = r.Bars.size();
    benchmark::DoNotOptimize(bars);
  }
  state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_ParetoCounts)->Unit(benchmark::kMillisecond);

void BM_RareEventCharts(benchmark::State& state) {
  std::mt19937_64 rng(20261214);
  TRareInputs in;
  in.Chart = state.range(0) ? TRareChart::T : TRareChart::G;
  in.Transform = TTTransform::Weibull;
  if (in.Chart == TRareChart::G) {
    std::geometric_distribution<int> gap(0.02);
    for (int i = 0; i < 1000000; ++i) in.Intervals.push_back(gap(rng));
  } else {
    std::weibull_distribution<double> time(1.5, 30);
    for (int i = 0; i < 1000000; ++i) in.Intervals.push_back(time(rng));
  }
  for (auto _ : state) {
    const TRareResult r = ComputeRareEventChart(in);
    benchmark::DoNotOptimize(r.Upper);
  }
}
BENCHMARK(BM_RareEventCharts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

TT2Inputs FourVariables(std::size_t n) {
  std::mt19937_64 rng(20261214);
  std::normal_distribution<double> z;
  TT2Inputs in;
  in.Names = {"A", "B", "C", "D"};
  in.Values.reserve(4 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const double common = z(rng);
    for (double v :
         {10 + common + z(rng), 20 + 0.5 * common + z(rng), 5 + z(rng), common + 0.1 * z(rng)})
      in.Values.push_back(v);
  }
  return in;
}

void BM_HotellingT2(benchmark::State& state) {
  const TT2Inputs in = FourVariables(1000000);
  for (auto _ : state) {
    const TT2Result r = ComputeHotellingT2(in);
    benchmark::DoNotOptimize(r.Beyond);
  }
}
BENCHMARK(BM_HotellingT2)->Unit(benchmark::kMillisecond);

void BM_HotellingT2ChartModel(benchmark::State& state) {
  const TT2Inputs in = FourVariables(100000);
  const TT2Result r = ComputeHotellingT2(in);
  for (auto _ : state) {
    TChart c = HotellingT2Chart(in, r, 4);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_HotellingT2ChartModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
