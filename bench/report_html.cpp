// The report documents: HTML (and Markdown) of the largest golden report, Expected Mean
// Squares with nine factors (tests/golden/expected-mean-squares/nine-factors, 72 KB of
// text), and of a typed table of 10,000 rows (a point table: every line cut into cells).
// Goal: the HTML of the largest golden report in 20 ms or less.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hypothesis/expected_mean_squares.h"
#include "output/report_html.h"
#include "output/report_markdown.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace {

using namespace sorvel;

// The golden case's design: A F 2, B R 3, C F 2, D R 2, E F 4, F R 2, G F 3, H R 2, I R 5, n 2.
TReport NineFactorReport() {
  TEmsInputs in;
  in.Factors = 9;
  in.N = 2;
  const int levels[9] = {2, 3, 2, 2, 4, 2, 3, 2, 5};
  const bool fixed[9] = {true, false, true, false, true, false, true, false, false};
  for (int i = 0; i < 9; ++i) {
    in.Rows[i].Fixed = fixed[i];
    in.Rows[i].Levels = levels[i];
  }
  TReport report;
  TReportScope scope(report);
  WriteExpectedMeanSquaresReport(in, ComputeExpectedMeanSquares(in));
  return report;
}

TReport PointTableReport(std::size_t rows) {
  TReport report;
  TReportScope scope(report);
  TReportTable t(2);
  t.AddColumn("Point", TReportTable::TAlign::Right);
  t.AddColumn("Value", TReportTable::TAlign::Right);
  t.AddColumn("EWMA", TReportTable::TAlign::Right);
  t.AddColumn("Note", TReportTable::TAlign::Left);
  t.WriteRows(rows, [](std::size_t r, std::vector<TReportCell>& cells) {
    const double x = std::sin(static_cast<double>(r)) * 100;
    cells.push_back(TReportCell::Index(static_cast<long long>(r + 1)));
    cells.push_back(TReportCell::Real(x, 4));
    cells.push_back(TReportCell::Real(x / 3, 4));
    cells.push_back(r % 7 == 0 ? TReportCell("<out>") : TReportCell());
  });
  return report;
}

TDocumentHeading Heading() {
  TDocumentHeading h;
  h.Title = "Expected Mean Squares";
  h.Date = "2026-12-14 18:00";
  h.Program = "Sorvelstats";
  h.CommandLine = "sorvelstats-cli expected-mean-squares --number-of-factors 9";
  return h;
}

void BM_Html(benchmark::State& state, bool golden) {
  const TReport report = golden ? NineFactorReport() : PointTableReport(10000);
  const TDocumentHeading heading = Heading();
  for (auto _ : state) {
    const std::string html = ReportHtml(report, heading);
    benchmark::DoNotOptimize(html.size());
  }
}

void BM_Markdown(benchmark::State& state) {
  const TReport report = NineFactorReport();
  const TDocumentHeading heading = Heading();
  for (auto _ : state) {
    const std::string md = ReportMarkdown(report, heading);
    benchmark::DoNotOptimize(md.size());
  }
}

BENCHMARK_CAPTURE(BM_Html, LargestGolden, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Html, TenThousandRowTable, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markdown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
