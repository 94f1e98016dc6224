// The exact searches of the Proportions and Rates sample-size pages. Goals: the binomial
// walk for 0.5 against 0.52 (n 6,572) and the two-rate search for 10 against 11 units
// (220.55 units) in 20 ms or less each, and each page's Action with its defaults in 5 ms or
// less. R 4.2.2 on this machine (bench/sample_size_discrete_anchors.sh, median of 5): the
// walk with pbinom 2 ms, the two-rate search as an outer() double sum 0.89 s.
#include <benchmark/benchmark.h>

#include "distributions/sample_size.h"
#include "distributions/sample_size_discrete.h"
#include "output/report.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

// The goal cases, and for information cases far beyond them: proportions a thousandth
// apart (n about 2.6 million) and rates a thousandth apart (about 2.1 million units).
void BM_ExactProportionWalk(benchmark::State& state, double pi1) {
  const TDiscreteLevels levels{0.025, 0.1, 2};
  for (auto _ : state) benchmark::DoNotOptimize(ExactProportionN(0.5, pi1, levels));
}
BENCHMARK_CAPTURE(BM_ExactProportionWalk, pi_0_52, 0.52)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactProportionWalk, pi_0_501, 0.501)->Unit(benchmark::kMillisecond);

void BM_TwoRateN(benchmark::State& state, double lambda2) {
  const TDiscreteLevels levels{0.025, 0.1, 2};
  for (auto _ : state) benchmark::DoNotOptimize(TwoRateN(10, lambda2, levels));
}
BENCHMARK_CAPTURE(BM_TwoRateN, lambda_11, 11.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TwoRateN, lambda_10_01, 10.01)->Unit(benchmark::kMillisecond);

// One Action of a page with the window's defaults (one sample, two tails), report included;
// the argument picks estimation (0), one sample (1) or two samples (2).
template <std::string (*Write)(const TSampleSizeInputs&)>
void PageAction(benchmark::State& state, TSampleSizePage page) {
  TSampleSizeInputs in;
  in.Page = page;
  in.Sample = static_cast<TSampleKind>(state.range(0));
  for (auto _ : state) {
    TReport report;
    TReportScope scope(report);
    benchmark::DoNotOptimize(Write(in));
    benchmark::DoNotOptimize(report);
  }
}

void BM_ProportionsPage(benchmark::State& state) {
  PageAction<WriteProportionsPage>(state, TSampleSizePage::Proportions);
}
BENCHMARK(BM_ProportionsPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RatesPage(benchmark::State& state) {
  PageAction<WriteRatesPage>(state, TSampleSizePage::Rates);
}
BENCHMARK(BM_RatesPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
