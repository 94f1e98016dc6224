// The probability tables from inputs to the report's text, as `sorvelstats-cli` writes it:
// binomial n 3,300,000 (10,047 rows), Poisson lambda 1e6 (11,027 rows), hypergeometric of a
// lot of two billion (N 2e9, n 1e9) with pi 0.1 (69,185 rows) and pi 0.5 (113,071 counts
// above 1e-10, refused as longer than 100,000 rows), and the geometric table's 1001 rows.
// Goals: each table in no more time than R takes for the same rows
// (bench/tables_anchors.sh).
#include <benchmark/benchmark.h>

#include "distributions/probability_tables.h"
#include "output/report_text.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

template <class TInputs, class TCompute, class TWrite>
void Table(benchmark::State& state, const TInputs& in, TCompute compute, TWrite write) {
  std::size_t rows = 0;
  for (auto _ : state) {
    const TProbTableResult res = compute(in);
    TReport report;
    {
      TReportScope scope(report);
      write(in, res, DistTableTitleSize, DistTableBodySize);
    }
    const std::string text = ReportPlainText(report);
    benchmark::DoNotOptimize(text.data());
    rows = res.Rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_Binomial3300000(benchmark::State& state) {
  Table(state, TBinomialTableInputs{0.5, 3300000, false, 4}, ComputeBinomialTable,
        WriteBinomialReport);
}
BENCHMARK(BM_Binomial3300000)->Unit(benchmark::kMillisecond);

void BM_PoissonLambda1e6(benchmark::State& state) {
  Table(state, TPoissonTableInputs{1e6, 4}, ComputePoissonTable, WritePoissonReport);
}
BENCHMARK(BM_PoissonLambda1e6)->Unit(benchmark::kMillisecond);

void BM_HypergeometricLot2e9Pi01(benchmark::State& state) {
  Table(state, THypergeometricTableInputs{0.1, false, 1e9, 2e9, 4}, ComputeHypergeometricTable,
        WriteHypergeometricReport);
}
BENCHMARK(BM_HypergeometricLot2e9Pi01)->Unit(benchmark::kMillisecond);

// Refused: the row count is known before any row is written.
void BM_HypergeometricLot2e9Pi05(benchmark::State& state) {
  Table(state, THypergeometricTableInputs{0.5, false, 1e9, 2e9, 4}, ComputeHypergeometricTable,
        WriteHypergeometricReport);
}
BENCHMARK(BM_HypergeometricLot2e9Pi05)->Unit(benchmark::kMillisecond);

void BM_Geometric1001Rows(benchmark::State& state) {
  Table(state, TGeometricTableInputs{0.001, "0.001", 1, 4}, ComputeGeometricTable,
        WriteGeometricReport);
}
BENCHMARK(BM_Geometric1001Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
