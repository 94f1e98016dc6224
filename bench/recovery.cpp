// Autosave of the 1,000,000 x 10 data set: the snapshot the window's thread takes (its
// event loop waits for it), the recovery copy written from it on a second thread, and Save
// of the same set for comparison. The goal: the snapshot well under 50 ms, the write no
// slower than Save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_files.h"

#include "data/io/data_file.h"
#include "data/io/recovery.h"

namespace {

using namespace sorvel;

constexpr int Cols = 10;

// The big file read once, then edited as a user would before an autosave: a few cells
// typed (rows that move out of the compact storage) and a pasted block.
const TDataList& EditedBigSet() {
  static const std::unique_ptr<TDataList> list = [] {
    auto l = std::make_unique<TDataList>();
    if (!ReadDataFile(bench::BigDataFile(Cols), *l).Ok) std::abort();
    for (int r = 1; r <= 1000; ++r)
      l->SetCellText(1 + r % Cols, r * 997 % bench::BigRows + 1, "1.5");
    return l;
  }();
  return *list;
}

void BM_AutosaveSnapshot(benchmark::State& state) {
  const TDataList& list = EditedBigSet();
  for (auto _ : state) {
    auto snap = RecoverySnapshot(list);
    benchmark::DoNotOptimize(snap.get());
  }
}
BENCHMARK(BM_AutosaveSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_AutosaveWrite(benchmark::State& state) {
  auto snap = RecoverySnapshot(EditedBigSet());
  const std::string path = "/tmp/sorvel_bench_" + std::to_string(::getpid()) + ".sorvelrec";
  TRecoveryInfo info;
  info.Original = bench::BigDataFile(Cols);
  info.OriginalStamp = FileStampOf(info.Original);
  auto writer = SystemRecoveryWriter();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    TRecoveryWriteResult r = WriteRecoveryFile(path, *snap, info, *writer);
    if (!r.Ok) state.SkipWithError("write failed");
    bytes = r.Bytes;
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SaveForComparison(benchmark::State& state) {
  const TDataList& list = EditedBigSet();
  const std::string path = "/tmp/sorvel_bench_" + std::to_string(::getpid()) + ".dat";
  for (auto _ : state)
    if (!WriteDataFile(path, list, TSaveOptions()).Ok) state.SkipWithError("write failed");
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveForComparison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
