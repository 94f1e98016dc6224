// "Expected Mean Squares": the largest design the window takes, nine factors (511 terms,
// each expected mean square looked up against every term), with and without nesting, and
// the report written. Goal: nine factors in 5 ms or less.
#include <benchmark/benchmark.h>

#include "hypothesis/expected_mean_squares.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

TEmsInputs NineFactors(bool nested) {
  TEmsInputs in;
  in.Factors = 9;
  in.N = 99999;
  for (int i = 0; i < 9; ++i) {
    in.Rows[i].Fixed = i % 2 == 0;
    in.Rows[i].Levels = 99;
  }
  // B within A and F within E: fewer terms, longer nesting lists.
  if (nested) in.Rows[1].NestedIn[0] = in.Rows[5].NestedIn[4] = true;
  return in;
}

void BM_Ems(benchmark::State& state, bool nested, bool report) {
  const TEmsInputs in = NineFactors(nested);
  for (auto _ : state) {
    const TEmsResult res = ComputeExpectedMeanSquares(in);
    if (report) {
      TReport out;
      TReportScope scope(out);
      WriteExpectedMeanSquaresReport(in, res);
      benchmark::DoNotOptimize(out.Lines.size());
    }
    benchmark::DoNotOptimize(res.Terms.size());
  }
}

BENCHMARK_CAPTURE(BM_Ems, NineCrossed, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ems, NineCrossedReport, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ems, NineNestedReport, true, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
