// The typed-value tests, each from its inputs to its report as the window and
// `sorvelstats-cli` produce it: a z-score and its areas (with the picture), two Poisson
// rates, two proportions by Fisher's exact test and McNemar's exact test with kappa.
// The goal is a report in 1 ms or less; R's four tests together take 0.22 ms
// (bench/small_tests_anchors.sh).
#include <benchmark/benchmark.h>

#include "hypothesis/mcnemars_test.h"
#include "hypothesis/poisson_rate_tests.h"
#include "hypothesis/proportion_tests.h"
#include "hypothesis/z_score.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

template <class TWrite>
void Report(TWrite write) {
  TReport report;
  {
    TReportScope scope(report);
    write();
  }
  benchmark::DoNotOptimize(report);
}

void BM_ZScoreWithPicture(benchmark::State& state) {
  TZScoreInputs in;
  in.Mean = 100;
  in.Std = 15;
  in.Value = 130;
  for (auto _ : state) {
    const TZScoreResult res = ComputeZScore(in);
    Report([&] { WriteZScoreReport(in, res); });
    TPictureRecord picture;
    FillZScorePicture(in, res, picture);
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_ZScoreWithPicture)->Unit(benchmark::kMicrosecond);

void BM_PoissonTwoRates(benchmark::State& state) {
  TPoissonInputs in;
  in.C1 = 10;
  in.N1 = 100;
  in.C2 = 20;
  in.N2 = 100;
  for (auto _ : state) {
    const TPoissonResult res = ComputePoissonRate(in);
    Report([&] { WritePoissonRateReport(in, res); });
  }
}
BENCHMARK(BM_PoissonTwoRates)->Unit(benchmark::kMicrosecond);

// The largest exact test the window runs: Fisher's test of 10,000,000 units.
void BM_ProportionFisher(benchmark::State& state) {
  TProportionInputs in;
  in.P1 = 0.2;
  in.P2 = 0.4;
  in.N1 = static_cast<double>(state.range(0));
  in.N2 = static_cast<double>(state.range(0));
  for (auto _ : state) {
    const TProportionResult res = ComputeProportion(in);
    Report([&] { WriteProportionReport(in, res); });
  }
}
BENCHMARK(BM_ProportionFisher)->Arg(50)->Arg(5000000)->Unit(benchmark::kMicrosecond);

void BM_McNemarKappa(benchmark::State& state) {
  TMcNemarInputs in;
  in.A = 40;
  in.B = 10;
  in.C = 5;
  in.D = 45;
  in.Kappa = true;
  for (auto _ : state) {
    const TMcNemarResult res = ComputeMcNemar(in);
    Report([&] { WriteMcNemarReport(in, res); });
  }
}
BENCHMARK(BM_McNemarKappa)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
