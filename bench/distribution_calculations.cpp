// "Distribution Calculations": one answer (both boxes: the model's value and the sample's
// count or percentile) on a fitted model of 1,000,000 values. Goal: at most 1 ms per
// answer. Fitting the model happens once, when the capability analysis hands it over, and
// is outside the timing. Values: 10 + a gamma(4) deviate / 4 from a fixed seed, so every
// model's support holds them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "quality/distribution_calculations.h"

namespace {

using namespace sorvel;

const std::vector<double>& Values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(20261213);
    std::gamma_distribution<double> gamma(4.0, 1.0);
    std::vector<double> out(1000000);
    for (double& x : out) x = 10 + gamma(rng) / 4;
    return out;
  }();
  return v;
}

const TDistCalcModel& Model(int code) {
  static std::vector<TDistCalcModel> models(DistCodeCount);
  static std::vector<bool> made(DistCodeCount, false);
  if (!made[code]) {
    models[code] = MakeDistCalcModel(code, Values(), "X");
    made[code] = true;
  }
  return models[code];
}

// state.range(0): the distribution code; state.range(1): the "&Want" item.
void BM_Answer(benchmark::State& state) {
  const TDistCalcModel& model = Model(static_cast<int>(state.range(0)));
  if (!model.Usable) {
    state.SkipWithError("the model did not fit");
    return;
  }
  TDistCalcInputs in;
  in.Want = static_cast<TDistWant>(state.range(1));
  in.Display = TDistDisplay::Ppm;
  // A value inside the sample, or 1350 ppm.
  in.Value =
      in.Want == TDistWant::ProportionBelow || in.Want == TDistWant::ProportionAbove ? 11.2 : 1350;
  for (auto _ : state) {
    const TDistCalcAnswer a = ComputeDistCalc(model, in);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Answer)
    ->ArgsProduct({{DistNormal, DistWeibull, DistJohnson, DistGamma0, DistBeta}, {0, 1, 2, 3}})
    ->ArgNames({"dist", "want"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
