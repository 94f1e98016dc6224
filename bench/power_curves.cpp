// "Power Curves": the whole run of the command (options, 100 rows, the report's lines)
// for the longest curve, an interval of 0.1 towards a distant critical value, and the
// 15-row default. Goal: the 100-row power curve in 1 ms or less.
#include <benchmark/benchmark.h>

#include "distributions/power_curves.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

void BM_PowerCurve(benchmark::State& state, double interval, double critical) {
  const TPowerCurveInputs in{0, 1, critical, interval, 4};
  for (auto _ : state) {
    const TPowerCurveResult res = ComputePowerCurve(in);
    TReport report;
    {
      TReportScope scope(report);
      WritePowerCurveReport(in, res);
    }
    benchmark::DoNotOptimize(report.Lines.size());
  }
}

BENCHMARK_CAPTURE(BM_PowerCurve, Rows100, 0.1, 20.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PowerCurve, Rows15Default, 0.0, 3.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
