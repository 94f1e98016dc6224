// "Critical Mean Difference": Tukey's CMD from the studentized range's upper point by
// quadrature (the costly method), at a small and a large df, and the t-test's for scale.
// Goal: an accurate Tukey CMD in 10 ms or less.
#include <benchmark/benchmark.h>

#include "hypothesis/critical_mean_difference.h"

namespace {

using namespace sorvel;

void BM_Cmd(benchmark::State& state, TCmdMethod method, int groups, int df) {
  TCmdInputs in;
  in.Method = method;
  in.Alpha = 0.05;
  in.Groups = groups;
  in.Mse = 2.5;
  in.Df = df;
  in.N1 = 5;
  in.N2 = 7;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCriticalMeanDifference(in).Cmd);
}

BENCHMARK_CAPTURE(BM_Cmd, TukeyG4Df20, TCmdMethod::Tukey, 4, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cmd, TukeyG100Df1000, TCmdMethod::Tukey, 100, 1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cmd, TukeyG5Df2, TCmdMethod::Tukey, 5, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cmd, TTestDf20, TCmdMethod::TTest, 0, 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
