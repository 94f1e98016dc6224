// "Measurement Systems Analysis", interval data: 100,000 items measured by 3 appraisers in
// 3 trials each (a fixed seed). Timed: the analysis matrix, the 9 trial comparisons, the 3
// range and 3 mean comparisons, the EV, AV and %R&R rows and the report (what
// `measurement-systems-analysis FILE --appraisers "A1,A2,A3;B1,B2,B3;C1,C2,C3"` does after
// reading the file); and the same with the load of the nine columns from the data set; and
// the ANOVA method (--method anova) on the same study.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "output/report_writer.h"
#include "quality/msa.h"
#include "quality/msa_anova.h"

namespace {

using namespace sorvel;

constexpr int Items = 100000;

TDataList& Study() {
  static TDataList& list = []() -> TDataList& {
    std::mt19937_64 g(20261213);
    std::normal_distribution<double> part(10, 0.5), error(0, 0.03);
    std::string text = "A1\tA2\tA3\tB1\tB2\tB3\tC1\tC2\tC3\r\n";
    text.reserve(Items * 70);
    const double bias[3] = {0, 0.02, -0.01};
    char cell[32];
    for (int i = 0; i < Items; ++i) {
      const double p = part(g);
      for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) {
          std::snprintf(cell, sizeof cell, "%.4f", p + bias[a] + error(g));
          text += cell;
          text += (a == 2 && k == 2) ? "\r\n" : "\t";
        }
    }
    ReadDataBytes(text, DataList());
    return DataList();
  }();
  return list;
}

TMSAInputs Inputs() {
  TMSAInputs in;
  in.Study = LoadMSAStudy(Study(), TDataRules{}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 0, -1);
  in.Specs.Usl = "11.5";
  in.Specs.Lsl = "8.5";
  return in;
}

void Report(const TMSAInputs& in) {
  TReport report;
  TReportScope scope(report);
  const TMSAMatrix mx = BuildMSAMatrix(in.Study, in.Level, in.Calculation);
  WriteMSAReport(in, mx, ComputeMSA(in, mx));
  benchmark::DoNotOptimize(report.Lines.size());
}

void BM_IntervalReport(benchmark::State& state) {
  const TMSAInputs in = Inputs();
  for (auto _ : state) Report(in);
}
BENCHMARK(BM_IntervalReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadAndIntervalReport(benchmark::State& state) {
  Study();
  for (auto _ : state) Report(Inputs());
}
BENCHMARK(BM_LoadAndIntervalReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The ANOVA method on the same study: the two tables, the variance components and the
// report (what `--method anova` does after the load).
void BM_AnovaReport(benchmark::State& state) {
  const TMSAInputs in = Inputs();
  const TGaugeAnovaInputs g = GaugeAnovaInputs(in);
  for (auto _ : state) {
    TReport report;
    TReportScope scope(report);
    WriteGaugeAnovaReport(g, ComputeGaugeAnova(g), 4);
    benchmark::DoNotOptimize(report.Lines.size());
  }
}
BENCHMARK(BM_AnovaReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
