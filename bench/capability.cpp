// Capability analysis on 1,000,000 values (a fixed seed), LSL 4, Target 10, USL 16.
// bench/capability_anchors.sh times the same work in R; run both side by side (the
// machine's load moves both).
//
//   BM_CapabilityGrid       statistics, potential sigma, observed and estimated fractions,
//                           Cpm, Cpk, Cp with their confidence intervals (normal model)
//   BM_CapabilityFitRows    the same with the Fit rows (fit measure, Anderson-Darling,
//                           Shapiro-Wilk, Lin-Mudholkar, skewness, kurtosis)
//   BM_CapabilityWeibull    Weibull (2 Param): fit, limits, fit measure and Cpk(E)
//   BM_CapabilityHistogram  the histogram page's chart with the fitted normal density
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "quality/capability_analysis.h"

namespace {

using namespace sorvel;

const TCapabilityData& Data(bool positive) {
  auto make = [](bool pos) {
    std::mt19937_64 g(20261213);
    TCapabilityData d;
    d.Key = 100;
    d.Mode = 1;
    TCapabilitySample s;
    s.Name = s.Title = s.MeasureName = "X";
    s.LSL = pos ? 0.5 : 4;
    s.Target = pos ? 4 : 10;
    s.USL = pos ? 12 : 16;
    s.Values.resize(1000000);
    if (pos) {
      std::weibull_distribution<double> w(1.8, 5);
      for (auto& e : s.Values) e = w(g);
    } else {
      std::normal_distribution<double> n(10, 2);
      for (auto& e : s.Values) e = n(g);
    }
    d.Sets.push_back(std::move(s));
    return d;
  };
  static const TCapabilityData normal = make(false), weibull = make(true);
  return positive ? weibull : normal;
}

TCapabilityRequest Request(int distribution, bool fit) {
  TCapabilityRequest rq;
  rq.Distribution = distribution;
  rq.Fit = fit;
  rq.ConfidenceIntervals = true;
  return rq;
}

void BM_CapabilityGrid(benchmark::State& state) {
  const TCapabilityData& d = Data(false);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCapability(d, Request(DistNormal, false)));
}

void BM_CapabilityFitRows(benchmark::State& state) {
  const TCapabilityData& d = Data(false);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCapability(d, Request(DistNormal, true)));
}

void BM_CapabilityWeibull(benchmark::State& state) {
  const TCapabilityData& d = Data(true);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCapability(d, Request(DistWeibull, true)));
}

void BM_CapabilityHistogram(benchmark::State& state) {
  const TCapabilityResult r = ComputeCapability(Data(false), Request(DistNormal, false));
  TCapabilityChartOptions o;
  o.Histogram.ProcessLimits = true;
  for (auto _ : state) benchmark::DoNotOptimize(CapabilityHistogram(r, o));
}

}  // namespace

BENCHMARK(BM_CapabilityGrid)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CapabilityFitRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CapabilityWeibull)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CapabilityHistogram)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
