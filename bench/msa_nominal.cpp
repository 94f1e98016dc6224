// The nominal measurement systems report: 100,000 items rated by 3 appraisers over 3 trials
// with 3 codes (each rating the item's true class 4 times in 5, else any code; a fixed
// seed), with the true classes as the standard and an acceptable code, so that every section
// and breakdown is written: the appraisers' modes, 9 trial pairs, 3 appraiser pairs and 3
// against the standard with their category tables, the Fleiss rows and the system validity.
// Goal: 0.1 s. bench/msa_nominal_anchors.sh does the same work in R.
#include <benchmark/benchmark.h>

#include <random>

#include "output/report_writer.h"
#include "quality/msa_attribute.h"
#include "quality/msa_nominal.h"

namespace {

using namespace sorvel;

const TMsaNominalInputs& Study(bool standard) {
  static const TMsaNominalInputs withStandard = [] {
    constexpr int items = 100000;
    std::mt19937_64 g(20261213);
    std::uniform_int_distribution<int> code(1, 3);
    std::uniform_real_distribution<double> u(0, 1);
    TMsaNominalInputs in;
    in.Standard.resize(items);
    for (double& s : in.Standard) s = code(g);
    for (const char* label : {"A", "B", "C"}) {
      TMsaNominalAppraiser a{label, std::vector<std::vector<double>>(3)};
      for (auto& t : a.Trials) {
        t.resize(items);
        for (int i = 0; i < items; ++i) t[i] = u(g) < 0.8 ? in.Standard[i] : code(g);
      }
      in.Appraisers.push_back(std::move(a));
    }
    in.OkCode = 1;
    return in;
  }();
  static const TMsaNominalInputs withoutStandard = [] {
    TMsaNominalInputs in = withStandard;
    in.Standard.clear();
    in.OkCode.reset();
    return in;
  }();
  return standard ? withStandard : withoutStandard;
}

void BM_NominalReport(benchmark::State& state) {
  const TMsaNominalInputs& in = Study(state.range(0) != 0);
  for (auto _ : state) {
    TReport report;
    {
      TReportScope scope(report);
      WriteMsaNominalReport(in, ComputeMsaNominal(in));
    }
    benchmark::DoNotOptimize(report);
    state.counters["lines"] = static_cast<double>(report.Lines.size());
  }
}
// 1: standard and acceptable code (every section); 0: neither.
BENCHMARK(BM_NominalReport)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The most codes a study may hold, 1000, each as likely: every breakdown lists them all.
void BM_NominalReportMostCodes(benchmark::State& state) {
  static const TMsaNominalInputs in = [] {
    constexpr int items = 100000;
    std::mt19937_64 g(20261214);
    std::uniform_int_distribution<int> code(1, MsaNominalMaxCodes);
    TMsaNominalInputs s;
    s.Standard.resize(items);
    for (double& v : s.Standard) v = code(g);
    for (const char* label : {"A", "B", "C"}) {
      TMsaNominalAppraiser a{label, std::vector<std::vector<double>>(3)};
      for (auto& t : a.Trials) {
        t.resize(items);
        for (double& v : t) v = code(g);
      }
      s.Appraisers.push_back(std::move(a));
    }
    s.OkCode = 1;
    return s;
  }();
  for (auto _ : state) {
    TReport report;
    {
      TReportScope scope(report);
      WriteMsaNominalReport(in, ComputeMsaNominal(in));
    }
    benchmark::DoNotOptimize(report);
    state.counters["lines"] = static_cast<double>(report.Lines.size());
  }
}
BENCHMARK(BM_NominalReportMostCodes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same study by every trial (--agreement all-trials): the four match tables with their
// exact intervals, Fleiss' kappa of each appraiser's trials and of all nine, and the
// pass/fail decisions. Goal: 100 ms.
void BM_AllTrialsReport(benchmark::State& state) {
  const TMsaNominalInputs& in = Study(true);
  for (auto _ : state) {
    TReport report;
    {
      TReportScope scope(report);
      WriteAttributeAgreementReport(in, ComputeAttributeAgreement(in), {});
    }
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_AllTrialsReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
