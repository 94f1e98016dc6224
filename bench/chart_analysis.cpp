// The variables chart analysis of 1,000,000 N(10, 2) values in 200,000 subgroups of 5
// (Mean and Range, sets of 50,000 subgroups, specifications 4 .. 16 with target 10): the
// "Analysis" report with the reload of the subgroups' values for the observed counts
// (goal 0.05 s), and the point information grid's text (goal 0.2 s). The chart itself is
// built once, outside the timing, as the chart window has it when the analysis opens.
// bench/chart_analysis_anchors.sh times base R on the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "output/report_writer.h"
#include "quality/chart_analysis.h"

using namespace sorvel;

namespace {

TDataList& MillionValues() {
  static TDataList data = [] {
    std::mt19937_64 rng(20261210);
    std::normal_distribution<double> normal(10, 2);
    std::string text = "X\tPhase\nUSL:\t16\t\nTarget:\t10\t\nLSL:\t4\t\n";
    char buf[48];
    for (int i = 0; i < 1000000; ++i) {
      const int len = std::snprintf(buf, sizeof buf, "%.6f\t%d\n", normal(rng), 1 + i / 250000);
      text.append(buf, static_cast<std::size_t>(len));
    }
    TDataList d;
    ReadDataBytes(text, d);
    d.UpdateData();
    return d;
  }();
  return data;
}

TVarChartRequest Request() {
  TVarChartRequest rq;
  rq.Layout = 4;
  rq.ChartVariables = {1};
  rq.SampleSize = 5;
  rq.SetVariable = 2;
  return rq;
}

void BM_AnalysisReportWithReload(benchmark::State& state) {
  TDataList& data = MillionValues();
  if (data.Ncount != 1000000) state.SkipWithError("data not read");
  TVarChartBuilder builder(data, CurrentDataRules(), Request());
  const TControlTestSettings tests = DefaultControlTestSettings();
  TVarPointTable chart;
  builder.Build(1, 0, {}, tests, chart);
  TVarPointTable points = chart;
  for (auto _ : state) {
    builder.LoadValues(1, 0, false, points);
    const TChartInfoInputs in = ChartInfoInputsOf(builder, data, points, 1, 0, "", tests, 0.05);
    TReport report;
    {
      TReportScope scope(report);
      WriteChartInfoReport(in, ComputeChartInfo(in), 4);
    }
    benchmark::DoNotOptimize(report.Lines.size());
  }
  state.counters["points"] = points.Count;
}
BENCHMARK(BM_AnalysisReportWithReload)->Unit(benchmark::kMillisecond);

// The report alone (values loaded already), to see the reload's share.
void BM_AnalysisReportOnly(benchmark::State& state) {
  TDataList& data = MillionValues();
  TVarChartBuilder builder(data, CurrentDataRules(), Request());
  const TControlTestSettings tests = DefaultControlTestSettings();
  TVarPointTable points;
  builder.Build(1, 0, {false, true}, tests, points);
  const TChartInfoInputs in = ChartInfoInputsOf(builder, data, points, 1, 0, "", tests, 0.05);
  for (auto _ : state) {
    TReport report;
    {
      TReportScope scope(report);
      WriteChartInfoReport(in, ComputeChartInfo(in), 4);
    }
    benchmark::DoNotOptimize(report.Lines.size());
  }
}
BENCHMARK(BM_AnalysisReportOnly)->Unit(benchmark::kMillisecond);

void BM_PointInformationGrid(benchmark::State& state) {
  TDataList& data = MillionValues();
  TVarChartBuilder builder(data, CurrentDataRules(), Request());
  const TControlTestSettings tests = DefaultControlTestSettings();
  TVarPointTable points;
  builder.Build(1, 0, {}, tests, points);
  TChartInfoInputs in = ChartInfoInputsOf(builder, data, points, 1, 0, "", tests, 0.05);
  in.HasSets = true;
  for (auto _ : state) {
    const TTextGrid grid = PointInfoGrid(in, 4);
    benchmark::DoNotOptimize(grid.RowCount());
  }
}
BENCHMARK(BM_PointInformationGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
