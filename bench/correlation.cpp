// "Correlation Matrix" on file data of 100,000 cases (a fixed seed), as
// `correlation-matrix FILE --rows V1,...,V50 --cols V1,...,V50` does after reading the
// file: the load of every column, every cell and the grid laid out as printed.
//   - Pearson, 50 x 50 columns with 1 % of the cells empty (each pair then loses cases);
//   - Spearman, 50 x 50 complete columns (each column ranked once), and the same with
//     1 % empty cells (each pair ranked again);
//   - chi-square, 10 x 10 columns of 10 levels (90 cells, 45 tables).
// Reading the file is outside the timing. bench/correlation_anchors.sh times R's work.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "hypothesis/correlation_matrix.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

constexpr int Rows = 100000;

// `cols` columns V1.. of normal values sharing a common factor (4 decimals), or of
// 1..levels; `missing` is the chance of an empty cell.
std::unique_ptr<TDataList> MakeData(int cols, double missing, int levels) {
  std::mt19937_64 g(20261213);
  std::normal_distribution<double> n;
  std::uniform_real_distribution<double> u;
  std::uniform_int_distribution<int> level(1, std::max(1, levels));
  std::string text;
  text.reserve(static_cast<std::size_t>(Rows) * cols * 9);
  for (int c = 1; c <= cols; ++c) text += "V" + std::to_string(c) + (c < cols ? "\t" : "\r\n");
  for (int r = 0; r < Rows; ++r) {
    const double common = n(g);
    for (int c = 0; c < cols; ++c) {
      if (u(g) >= missing)
        text +=
            levels > 0 ? std::to_string(level(g)) : FormatReal(50 + 10 * (0.5 * common + n(g)), 4);
      text += c + 1 < cols ? "\t" : "\r\n";
    }
  }
  auto list = std::make_unique<TDataList>();
  if (!ReadDataBytes(text, *list).Ok || list->Ncount != Rows) std::abort();
  list->UpdateData();
  return list;
}

void RunGrid(benchmark::State& state, TDataList& data, TCorrMatrixType type, int cols,
             TCorrMatrixKind kind) {
  TCorrMatrixInputs in;
  in.Type = type;
  in.Kind = kind;
  for (int c = 1; c <= cols; ++c) {
    in.Rows.push_back(c);
    in.Cols.push_back(c);
    in.RowNames.push_back(data.ColumnTitleOrName(c));
    in.ColNames.push_back(data.ColumnTitleOrName(c));
  }
  const TDataRules rules = CurrentDataRules();
  for (auto _ : state) {
    const TCorrMatrixResult r = ComputeCorrelationMatrix(data, rules, in);
    TReport report;
    {
      TReportScope scope(report);
      WriteCorrelationMatrixReport(in, r, "");
    }
    benchmark::DoNotOptimize(report);
    state.counters["n(1,2)"] = static_cast<double>(r.Cells[0][1].N);
  }
}

void BM_Pearson50x50Missing(benchmark::State& state) {
  static auto data = MakeData(50, 0.01, 0);
  RunGrid(state, *data, TCorrMatrixType::Pearson, 50, TCorrMatrixKind::PValue);
}
BENCHMARK(BM_Pearson50x50Missing)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Spearman50x50(benchmark::State& state) {
  static auto data = MakeData(50, 0, 0);
  RunGrid(state, *data, TCorrMatrixType::Spearman, 50, TCorrMatrixKind::Measure);
}
BENCHMARK(BM_Spearman50x50)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Spearman50x50Missing(benchmark::State& state) {
  static auto data = MakeData(50, 0.01, 0);
  RunGrid(state, *data, TCorrMatrixType::Spearman, 50, TCorrMatrixKind::Measure);
}
BENCHMARK(BM_Spearman50x50Missing)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ChiSquare10x10Levels10(benchmark::State& state) {
  static auto data = MakeData(10, 0, 10);
  RunGrid(state, *data, TCorrMatrixType::ChiSquare, 10, TCorrMatrixKind::PValue);
}
BENCHMARK(BM_ChiSquare10x10Levels10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
