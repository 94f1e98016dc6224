// The ewma-cusum-charts command line on 1,000,000 individuals as a user runs it: the data
// file read (N(10, 2) values with six decimals, about 10 MB, written to /tmp once), the
// EWMA or CUSUM computed and its report written to a file. Each run is a fresh child
// process of this program, timed from outside; the child prints its peak resident memory.
// Goal: the report within 1.0 s and 150 MB for both charts, the full report (a row per
// point, formatted as it is written) as well as the one with --no-point-table (run
// lengths, target and sigma, the points beyond the limits or the signals).
//
//   bench_ewma_cusum_cli                   time the runs, with their peak memory
//   bench_ewma_cusum_cli --child ARGS...   (used by the benchmarks) run the command line
//                                          ARGS, print the peak RSS in KiB
// bench/ewma_cusum_cli_anchors.sh times R on the same work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "cli/cli.h"

namespace {

using namespace sorvel;

const std::string& MillionFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/sorvel_bench_1m_ewma_cusum.dat";
    if (!std::filesystem::exists(p)) {
      std::ofstream f(p, std::ios::binary);
      f << bench::NormalColumnText(bench::BigRows, 20261213);
    }
    return p;
  }();
  return path;
}

std::string Self;

// One run of the command (chart "ewma" or "cusum", with or without the point table) in a
// fresh child; the iteration's time is the child's whole life.
void RunCommand(benchmark::State& state, const char* chart, bool pointTable) {
  const std::string& file = MillionFile();
  const std::string report = std::string("/tmp/sorvel_bench_ewma_cusum_") + chart + ".txt";
  std::vector<std::string> args{"--child", "ewma-cusum-charts", file,  "--chart-variables",
                                "X",       "--chart-type",      chart, "--output",
                                report};
  if (!pointTable) args.push_back("--no-point-table");
  long peakKb = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    peakKb = bench::RunChild(Self, args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (peakKb < 0) state.SkipWithError("the command failed");
    state.SetIterationTime(took.count());
  }
  state.counters["peak_MB"] = peakKb * 1024.0 / 1e6;
  state.counters["input_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["report_MB"] = static_cast<double>(std::filesystem::file_size(report)) / 1e6;
}

void BM_EwmaReportWithoutPointTable(benchmark::State& state) { RunCommand(state, "ewma", false); }
BENCHMARK(BM_EwmaReportWithoutPointTable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_CusumReportWithoutPointTable(benchmark::State& state) { RunCommand(state, "cusum", false); }
BENCHMARK(BM_CusumReportWithoutPointTable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_EwmaFullReport(benchmark::State& state) { RunCommand(state, "ewma", true); }
BENCHMARK(BM_EwmaFullReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_CusumFullReport(benchmark::State& state) { RunCommand(state, "cusum", true); }
BENCHMARK(BM_CusumFullReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
    std::ostringstream out, err;
    if (RunCli(std::vector<std::string>(argv + 2, argv + argc), out, err) != 0) {
      std::fprintf(stderr, "%s", err.str().c_str());
      return 1;
    }
    std::printf("%ld\n", bench::PeakRssKb());
    return 0;
  }
  Self = bench::SelfPath();
  return bench::RunBenchmarks(argc, argv);
}
