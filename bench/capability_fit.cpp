// Distribution fits for nonnormal capability on 1,000,000 values (fixed seeds): the fit,
// the process limits and the fit measure (R² of F at the sorted values against the
// plotting positions), as the capability window asks for them.
// bench/capability_fit_anchors.sh times the same work in R; run both side by side (the
// machine's load moves both).
//
//   BM_FitNormal    N(10, 2)              mean, sd, x̄ ± 3s, R² of Φ
//   BM_FitWeibull   Weibull(1.8, 3)       rank regression, Weibull limits, R²
//   BM_FitGamma     Gamma(4, rate 2)      moments, gamma quantiles by bisection, R²
//   BM_FitJohnson   the Weibull values    percentile and moment fits, both R²
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "quality/distribution_fit.h"

namespace {

using namespace sorvel;

template <class Dist>
std::vector<double> Draw(Dist d, unsigned seed) {
  std::mt19937_64 g(seed);
  std::vector<double> v(1000000);
  for (auto& e : v) e = d(g);
  return v;
}

const std::vector<double>& NormalValues() {
  static const auto v = Draw(std::normal_distribution<double>(10, 2), 20261213);
  return v;
}
const std::vector<double>& WeibullValues() {
  static const auto v = Draw(std::weibull_distribution<double>(1.8, 3), 20261214);
  return v;
}
const std::vector<double>& GammaValues() {
  static const auto v = Draw(std::gamma_distribution<double>(4, 0.5), 20261215);
  return v;
}

void Run(benchmark::State& state, int code, const std::vector<double>& x) {
  for (auto _ : state) {
    const TDistFit f = FitDistribution(code, x);
    if (f.Failed()) state.SkipWithError(f.Message.c_str());
    benchmark::DoNotOptimize(f.FitR2);
  }
}

void BM_FitNormal(benchmark::State& s) { Run(s, DistNormal, NormalValues()); }
void BM_FitWeibull(benchmark::State& s) { Run(s, DistWeibull, WeibullValues()); }
void BM_FitGamma(benchmark::State& s) { Run(s, DistGamma0, GammaValues()); }
void BM_FitJohnson(benchmark::State& s) { Run(s, DistJohnson, WeibullValues()); }

}  // namespace

BENCHMARK(BM_FitNormal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitWeibull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitGamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitJohnson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
