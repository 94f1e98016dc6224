// Any text as Crosstabs' typed table (--table "10,20;30,40"): reading it must not crash, a
// refusal says why, and an accepted table is rectangular, holds counts that are not
// negative, and gives every statistic and the whole report (counts up to 64 bits: sums,
// products and the exact tests must not overflow).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hypothesis/crosstabs.h"
#include "output/report_writer.h"

using namespace sorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::int64_t>> rows;
  std::string error;
  if (!ParseManualTable(text, rows, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (rows.empty()) __builtin_trap();
  for (const auto& row : rows) {
    if (row.size() != rows.front().size() || row.empty()) __builtin_trap();
    for (std::int64_t c : row)
      if (c < 0) __builtin_trap();
  }
  // Large tables cost time, not coverage.
  if (rows.size() * rows.front().size() > 400) return 0;
  TCrossTab tab;
  tab.SetCounts(rows);
  if (tab.I() != static_cast<int>(rows.front().size()) || tab.J() != static_cast<int>(rows.size()))
    __builtin_trap();
  TCTReportInputs in;
  in.Stats = CTChiSquare | CTPhiV | CTLambda | CTFisher | CTSymmetry | CTKappa;
  TReport report;
  {
    TReportScope scope(report);
    WriteCrosstabsReport(in, ComputeCrosstabsStatistics(tab, in));
  }
  CrossTabGrid(tab, "C", "R", TCTDisplay::Percent, true, 2);
  return 0;
}
