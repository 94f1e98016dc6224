// "Sample Size": each page's "&Action" with the window's start values, the power mode of
// each, the ANOVA search for a tiny effect (delta/sigma 0.005, n 1,133,720) and the
// two-sample variance search for a ratio of 1.0001 (n 1,050,847,384).
// Goals: every page's Action with its defaults 5 ms or less; the ANOVA search for
// delta/sigma 0.005 by doubling and bisection 5 ms or less.
#include <benchmark/benchmark.h>

#include "distributions/sample_size.h"
#include "output/report.h"

namespace {

using namespace sorvel;

void BM_Action(benchmark::State& state, TSampleSizePage page, TSampleKind sample, bool power) {
  TSampleSizeInputs in;
  in.Page = page;
  in.Sample = sample;
  in.Power = power;
  if (power) in.NText = "12", in.N = 12;
  if (page == TSampleSizePage::Anova && power) in.NText = "10", in.N = 10;
  for (auto _ : state) {
    TReport report;
    benchmark::DoNotOptimize(WriteSampleSizeReport(in, report));
  }
}

void BM_AnovaTinyEffect(benchmark::State& state) {
  TSampleSizeInputs in;
  in.Page = TSampleSizePage::Anova;
  in.DeltaText = "0.005", in.Delta = 0.005;
  for (auto _ : state) {
    TReport report;
    benchmark::DoNotOptimize(WriteSampleSizeReport(in, report));
  }
}

void BM_VarianceRatioNearOne(benchmark::State& state) {
  TSampleSizeInputs in;
  in.Page = TSampleSizePage::Variances;
  in.Sample = TSampleKind::TwoSample;
  in.RatioText = "1.0001", in.Ratio = 1.0001;
  for (auto _ : state) {
    TReport report;
    benchmark::DoNotOptimize(WriteSampleSizeReport(in, report));
  }
}

using P = TSampleSizePage;
using S = TSampleKind;
BENCHMARK_CAPTURE(BM_Action, MeansDefaults, P::Means, S::OneSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, MeansTwoSample, P::Means, S::TwoSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, MeansPower, P::Means, S::OneSample, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, VariancesDefaults, P::Variances, S::OneSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, VariancesTwoSample, P::Variances, S::TwoSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, VariancesEstimation, P::Variances, S::Estimation, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, AnovaDefaults, P::Anova, S::OneSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, AnovaPower, P::Anova, S::OneSample, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Action, CorrelationsDefaults, P::Correlations, S::OneSample, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnovaTinyEffect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarianceRatioNearOne)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
