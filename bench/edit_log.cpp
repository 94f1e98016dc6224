// What undo costs on a 1,000,000-case file of 10 numeric columns: a one-cell edit with and
// without its undo step, its undo, a 1,000 x 10 paste and its undo, and the undo memory of
// one-cell edits (counters: the log's own count and the heap's growth, per step).
// Goals: a one-cell edit and its undo within 1 ms each beyond the plain edit; the paste and
// its undo within 10 ms; at most 100 bytes of undo data per one-cell edit. The Data menu's
// commands: no goal of their own; their steps must not copy the data set.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "bench_files.h"

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/grid_edit.h"
#include "data/io/data_file.h"

namespace {

using namespace sorvel;

constexpr int Rows = bench::BigRows;

TDataList& Big() {
  static std::unique_ptr<TDataList> list = [] {
    auto l = std::make_unique<TDataList>();
    if (!ReadDataFile(bench::BigDataFile(10), *l).Ok) std::abort();
    l->UpdateData();
    return l;
  }();
  return *list;
}

// Cells spread over the whole set, each typed a new value (the suffix keeps the walks of
// the benchmarks apart: a value a cell holds already is no edit).
struct TCellWalk {
  int i = 0;
  const char* Suffix = ".5";
  int Col() const { return 1 + i % 10; }
  int Row() const { return 1 + static_cast<int>((std::int64_t(i) * 7919) % Rows); }
  std::string Text() const { return std::to_string(i % 1000) + Suffix; }
};

void BM_OneCellEditPlain(benchmark::State& state) {
  TDataList& list = Big();
  TCellWalk w;
  for (auto _ : state) {
    list.SetCellText(w.Col(), w.Row(), w.Text());
    ++w.i;
  }
}
BENCHMARK(BM_OneCellEditPlain)->Unit(benchmark::kMicrosecond);

void BM_OneCellEditLogged(benchmark::State& state) {
  TDataList& list = Big();
  TEditLog log;
  TCellWalk w{0, ".75"};
  for (auto _ : state) {
    EditTypeCell(log, list, TEditPage::Data, w.Col(), w.Row(), w.Text());
    ++w.i;
  }
}
BENCHMARK(BM_OneCellEditLogged)->Unit(benchmark::kMicrosecond);

// Undo and redo of one-cell edits, in turn (the same work as the edit's own undo).
void BM_OneCellUndoRedo(benchmark::State& state) {
  TDataList& list = Big();
  TEditLog log;
  TCellWalk w{0, ".125"};
  // Each run types values no earlier run left in the cells.
  static int run = 0;
  ++run;
  for (int k = 0; k < 1000; ++k, ++w.i)
    EditTypeCell(log, list, TEditPage::Data, w.Col(), w.Row(), w.Text() + std::to_string(run));
  bool undo = true;
  for (auto _ : state) {
    if (!(undo ? log.Undo(list) : log.Redo(list)).Done) state.SkipWithError("nothing to undo");
    undo = !undo;
  }
}
BENCHMARK(BM_OneCellUndoRedo)->Unit(benchmark::kMicrosecond);

std::string Block() {
  std::string t;
  for (int r = 0; r < 1000; ++r) {
    for (int c = 0; c < 10; ++c) t += (c ? "\t" : "") + std::to_string((r * 10 + c) % 997) + ".75";
    t += "\r\n";
  }
  return t;
}

void BM_PasteBlockPlain(benchmark::State& state) {
  TDataList& list = Big();
  const std::string block = Block();
  int at = 1;
  for (auto _ : state) {
    PasteIntoData(list, block, {1, at, 1, at}, {});
    at = (at + 104729) % (Rows - 2000) + 1;
  }
}
BENCHMARK(BM_PasteBlockPlain)->Unit(benchmark::kMillisecond);

void BM_PasteBlockLoggedThenUndo(benchmark::State& state) {
  TDataList& list = Big();
  const std::string block = Block();
  TEditLog log;
  int at = 1;
  for (auto _ : state) {
    EditPaste(log, list, TEditPage::Data, block, {1, at, 1, at}, {});
    if (!log.Undo(list).Done) state.SkipWithError("nothing to undo");
    at = (at + 104729) % (Rows - 2000) + 1;
  }
}
BENCHMARK(BM_PasteBlockLoggedThenUndo)->Unit(benchmark::kMillisecond);

// Undo memory of one-cell edits: 100,000 edits of cells already edited once (so that the
// grid's own cost of a first edit of a row is not counted).
void BM_UndoBytesPerCellEdit(benchmark::State& state) {
  TDataList& list = Big();
  constexpr int Edits = 100000;
  double logBytes = 0, heapBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < Edits; ++k) list.SetCellText(1 + k % 10, 1 + k * 7, "1");
    TEditLog log;
    const auto before = mallinfo2().uordblks;
    state.ResumeTiming();
    for (int k = 0; k < Edits; ++k)
      EditTypeCell(log, list, TEditPage::Data, 1 + k % 10, 1 + k * 7, std::to_string(k % 100000));
    state.PauseTiming();
    heapBytes = static_cast<double>(mallinfo2().uordblks - before) / Edits;
    logBytes = static_cast<double>(log.Bytes()) / Edits;
    state.ResumeTiming();
  }
  state.counters["log_bytes_per_step"] = logBytes;
  state.counters["heap_bytes_per_step"] = heapBytes;
}
BENCHMARK(BM_UndoBytesPerCellEdit)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Data menu's commands on the million cases, recorded and undone: Auto Recode of one
// column (its step holds the added column's texts), Weight Cases doubling every case (its
// step holds the copies' sources, a few bytes each) and New (its step holds the old data
// set whole: no copy). Counter: the step's bytes per case.
void BM_AutoRecodeLoggedThenUndo(benchmark::State& state) {
  TDataList& list = Big();
  TEditLog log;
  double perCase = 0;
  for (auto _ : state) {
    if (!EditAutoRecode(log, list, {3}).Done) state.SkipWithError("not recoded");
    perCase = static_cast<double>(log.Bytes()) / Rows;
    if (!log.Undo(list).Done) state.SkipWithError("nothing to undo");
    log.Clear();
  }
  state.counters["step_bytes_per_case"] = perCase;
}
BENCHMARK(BM_AutoRecodeLoggedThenUndo)->Unit(benchmark::kMillisecond);

void BM_WeightCasesLoggedThenUndo(benchmark::State& state) {
  TDataList& list = Big();
  TEditLog log;
  double perCase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Column 1 set to 2 in every case (undone below, so the set stays as read).
    std::string twos;
    for (int r = 0; r < Rows; ++r) twos += "2\r\n";
    EditPaste(log, list, TEditPage::Data, twos, {1, 1, 1, 1}, {});
    list.UpdateData();
    const std::size_t before = log.Bytes();
    state.ResumeTiming();
    if (!EditWeightCases(log, list, 1, nullptr).Done) state.SkipWithError("not weighted");
    perCase = static_cast<double>(log.Bytes() - before) / Rows;
    if (!log.Undo(list).Done) state.SkipWithError("nothing to undo");
    state.PauseTiming();
    log.Undo(list);  // the twos
    log.Clear();
    state.ResumeTiming();
  }
  state.counters["step_bytes_per_case"] = perCase;
}
BENCHMARK(BM_WeightCasesLoggedThenUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NewThenUndo(benchmark::State& state) {
  TDataList& list = Big();
  // The data set held is counted whole, grids and parsed numbers (near the default cap
  // here, past it after the benchmarks above grew its arrays).
  TEditLog log(std::size_t(4) << 30);
  double held = 0;
  for (auto _ : state) {
    if (!EditNew(log, list)) state.SkipWithError("not new");
    held = static_cast<double>(log.Bytes());
    if (!log.Undo(list).Done) state.SkipWithError("nothing to undo");
    log.Clear();
  }
  state.counters["step_bytes_per_case"] = held / Rows;
}
BENCHMARK(BM_NewThenUndo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
