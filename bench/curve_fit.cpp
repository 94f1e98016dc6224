// Curve fits on 1,000,000 pairs (a fixed seed), as the scatter plot fits them.
// bench/curve_fit_anchors.sh times the same fits in R; run both side by side (the
// machine's load moves both).
//
//   BM_LinearR2        AddPair for every pair, Solve, R2 (the working coordinates' r²)
//   BM_FifthOrderR2    AddPair, Solve (pivoted, refined normal equations), R2Columns
//   BM_ScatterLinear   the window's road on a 1,000,000-case data set: both columns loaded
//                      (the data rules applied), the fit, r², the curve's points
//   BM_ScatterFifth    the same with the 5th Order fit
//   BM_ScatterChart    the Linear road and its chart model (points sorted by X)
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_files.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/rules.h"
#include "explore/scatter_plot.h"
#include "stats/curve_fit.h"

namespace {

using namespace sorvel;

struct TPairs {
  std::vector<double> X, Y;
};

// x uniform on [10, 100], y = 3 + 2x - 0.01x² + N(0, 5).
const TPairs& Pairs() {
  static const TPairs p = [] {
    TPairs q;
    std::mt19937_64 g(20261213);
    std::uniform_real_distribution<double> u(10, 100);
    std::normal_distribution<double> n(0, 5);
    for (int i = 0; i < 1000000; ++i) {
      const double x = u(g);
      q.X.push_back(x);
      q.Y.push_back(3 + 2 * x - 0.01 * x * x + n(g));
    }
    return q;
  }();
  return p;
}

void BM_LinearR2(benchmark::State& state) {
  const TPairs& p = Pairs();
  for (auto _ : state) {
    TCurveFit f;
    f.Init(FitLinear);
    f.Reserve(p.X.size());
    for (std::size_t i = 0; i < p.X.size(); ++i) f.AddPair(p.X[i], p.Y[i]);
    f.Solve();
    benchmark::DoNotOptimize(f.R2());
  }
}

void BM_FifthOrderR2(benchmark::State& state) {
  const TPairs& p = Pairs();
  for (auto _ : state) {
    TCurveFit f;
    f.Init(Fit5thOrder);
    f.Reserve(p.X.size());
    for (std::size_t i = 0; i < p.X.size(); ++i) f.AddPair(p.X[i], p.Y[i]);
    f.Solve();
    benchmark::DoNotOptimize(f.R2Columns(p.X, p.Y));
  }
}

// The 1,000,000 x 2 bench file (uniform values) as the data set.
void LoadBigFile() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  if (!FileToDataGrid(bench::BigDataFile(2)).Ok) std::abort();
}

TScatterOptions Scatter(int fit) {
  TScatterOptions o;
  o.XColumn = 1;
  o.YColumn = 2;
  o.Fit = fit;
  return o;
}

void BM_ScatterLinear(benchmark::State& state) {
  LoadBigFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ComputeScatterPlot(DataList(), CurrentDataRules(), Scatter(FitLinear)));
}

void BM_ScatterFifth(benchmark::State& state) {
  LoadBigFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ComputeScatterPlot(DataList(), CurrentDataRules(), Scatter(Fit5thOrder)));
}

void BM_ScatterChart(benchmark::State& state) {
  LoadBigFile();
  const TScatterOptions o = Scatter(FitLinear);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ScatterPlotChart(ComputeScatterPlot(DataList(), CurrentDataRules(), o), o));
}

}  // namespace

BENCHMARK(BM_LinearR2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifthOrderR2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterFifth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterChart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
