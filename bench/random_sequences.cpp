// "Random Sequences": 999 sequences of 999 numbers, shuffled, written as a report and
// turned into the text the command line prints, in each layout; and one exponential run
// (areas, report and picture) for scale.
// Goal: 999 x 999 sequences in 0.05 s or less (R: 0.149 s, bench/random_sequences_anchors.sh).
#include <benchmark/benchmark.h>

#include "distributions/exponential.h"
#include "distributions/random_sequences.h"
#include "output/report_text.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

void BM_Sequences(benchmark::State& state, TSequenceDisplay display) {
  TRandomSequencesInputs in;
  in.From = 1;
  in.To = 999;
  in.Times = 999;
  in.Display = display;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    const TRandomSequencesResult res = ComputeRandomSequences(in, SeededUniform(seed++));
    TReport report;
    {
      TReportScope scope(report);
      WriteRandomSequencesReport(in, res);
    }
    benchmark::DoNotOptimize(ReportPlainText(report));
  }
}

BENCHMARK_CAPTURE(BM_Sequences, HorizontalRows, TSequenceDisplay::HorizontalRows)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sequences, VerticalColumns, TSequenceDisplay::VerticalColumns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sequences, SingleColumn, TSequenceDisplay::SingleColumn)
    ->Unit(benchmark::kMillisecond);

// The shuffles alone.
void BM_Shuffles(benchmark::State& state) {
  TRandomSequencesInputs in;
  in.To = 999;
  in.Times = 999;
  for (auto _ : state)
    benchmark::DoNotOptimize(ComputeRandomSequences(in, SeededUniform(7)).Numbers.data());
}
BENCHMARK(BM_Shuffles)->Unit(benchmark::kMillisecond);

void BM_Exponential(benchmark::State& state) {
  TExponentialInputs in;
  in.Minimum = 5;
  in.Mean = 7;
  in.X = 10;
  in.WantValue = true;
  for (auto _ : state) {
    const TExponentialResult res = ComputeExponential(in);
    TReport report;
    {
      TReportScope scope(report);
      WriteExponentialReport(in, res);
    }
    TPictureRecord picture;
    FillExponentialPicture(in, res, picture);
    benchmark::DoNotOptimize(picture.graphic.Items.data());
  }
}
BENCHMARK(BM_Exponential)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
