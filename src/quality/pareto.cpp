/*
 * Builds a Pareto analysis from a categories column, an optional counts column and an optional
 * split column. ParetoInputsFrom checks the options, loads the cases and turns categories and
 * levels into indices into name lists. ComputePareto sums each category over its levels, sorts the
 * bars, folds small ones into "Other" and sets the percentages. WriteParetoReport and ParetoChart
 * render the same result, and ParetoChartAnalysis chains these steps, passing the options'
 * decimals, about lines and column names through.
 */
#include "quality/pareto.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

TParetoResult ComputePareto(const TParetoInputs& in) {
  TParetoResult r;
  const std::size_t k = in.Categories.size(), levels = in.Levels.size();
  std::vector<TParetoBar> bars(k);
  for (std::size_t c = 0; c < k; ++c) {
    bars[c].Name = in.Categories[c];
    bars[c].ByLevel.assign(levels, 0);
  }
  // One flat table of category by level, counted in one pass; rows without a count
  // column count 1 each, so the test for negative and fractional counts runs only with one.
  const std::size_t width = std::max<std::size_t>(levels, 1);
  // Each cell is indexed category * width + level; with no split every row falls into level 0 of a
  // width of 1.
  std::vector<double> cells(k * width, 0);
  const std::size_t rows = in.Category.size();
  if (in.Counts.empty()) {
    // Counting in whole integers first keeps the tallies exact before they become doubles.
    std::vector<std::size_t> tally(k * width, 0);
    for (std::size_t i = 0; i < rows; ++i)
      ++tally[static_cast<std::size_t>(in.Category[i]) * width +
              (levels > 0 ? static_cast<std::size_t>(in.Level[i]) : 0)];
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = static_cast<double>(tally[c]);
  } else {
    for (std::size_t i = 0; i < rows; ++i) {
      const double count = in.Counts[i];
      // A negative count refuses the whole chart, but a fractional one only switches the report to
      // decimal cells.
      if (count < 0) {
        r.Error = "Counts must not be negative!";
        return r;
      }
      if (count != std::floor(count)) r.WholeCounts = false;
      cells[static_cast<std::size_t>(in.Category[i]) * width +
            (levels > 0 ? static_cast<std::size_t>(in.Level[i]) : 0)] += count;
    }
  }
  for (std::size_t c = 0; c < k; ++c) {
    // Summing over width rather than levels gives the total also when there is no split, since
    // column 0 then holds it.
    for (std::size_t l = 0; l < width; ++l) bars[c].Count += cells[c * width + l];
    for (std::size_t l = 0; l < levels; ++l) bars[c].ByLevel[l] = cells[c * width + l];
    r.Total += bars[c].Count;
  }
  // Written as a negation, so a NaN total from the counts is refused as well as zero.
  if (!(r.Total > 0)) {
    r.Error = "There are no counts to chart!";
    return r;
  }
  // Largest first; equal counts keep the categories' own order (stable).
  std::stable_sort(bars.begin(), bars.end(),
                   [](const TParetoBar& a, const TParetoBar& b) { return a.Count > b.Count; });
  // A category never counted has no bar.
  while (!bars.empty() && bars.back().Count == 0) bars.pop_back();
  if (in.OtherPercent > 0) {
    TParetoBar other;
    other.Name = "Other";
    other.Other = true;
    other.Members = 0;
    other.ByLevel.assign(levels, 0);
    // Bars at or above the threshold stay in sorted order and the rest fold into Other. For
    // example, with a total of 200 and 5 %, a bar of 9 (4.5 %) joins Other.
    const auto small = std::stable_partition(bars.begin(), bars.end(), [&](const TParetoBar& b) {
      return 100 * b.Count / r.Total >= in.OtherPercent;
    });
    for (auto it = small; it != bars.end(); ++it) {
      other.Count += it->Count;
      for (std::size_t l = 0; l < levels; ++l) other.ByLevel[l] += it->ByLevel[l];
      ++other.Members;
    }
    bars.erase(small, bars.end());
    // Other is appended last even when its count exceeds the bars before it, so cumulative
    // percentages follow the displayed order.
    if (other.Members > 0) bars.push_back(std::move(other));
  }
  double cumulative = 0;
  for (TParetoBar& b : bars) {
    cumulative += b.Count;
    b.Percent = 100 * b.Count / r.Total;
    b.CumPercent = 100 * cumulative / r.Total;
  }
  // The last bar closes the total, whatever the sum's rounding.
  if (!bars.empty()) bars.back().CumPercent = 100;
  r.Bars = std::move(bars);
  return r;
}

void WriteParetoReport(const TParetoInputs& in, const TParetoResult& r, int decimals,
                       const std::vector<std::string>& about) {
  // The about lines come from ParetoInputsFrom: file, modifications, columns and any left-out
  // cases.
  WriteLine("Pareto Chart");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  if (!about.empty()) WriteBlankLine();
  using A = TReportTable::TAlign;
  const std::size_t levels = in.Levels.size();
  TReportTable t(3, 0);
  t.AddColumn("Category", A::Left);
  for (const std::string& level : in.Levels) t.AddColumn(level, A::Right);
  t.AddColumn(levels > 0 ? "Total" : "Count", A::Right);
  t.AddColumn("Percent", A::Right);
  t.AddColumn("Cum %", A::Right);
  // Counts print as whole numbers only when no fractional count was seen.
  auto count = [&](double x) {
    return r.WholeCounts ? TReportCell::Count(x) : TReportCell::Real(x, decimals);
  };
  for (const TParetoBar& b : r.Bars) {
    std::vector<TReportCell> row{b.Name};
    for (double x : b.ByLevel) row.push_back(count(x));
    row.push_back(count(b.Count));
    row.push_back(TReportCell::Percent(b.Percent, 2));
    row.push_back(TReportCell::Percent(b.CumPercent, 2));
    t.AddRow(std::move(row));
  }
  // The per-level totals are summed over the bars, which include Other, so they match the input's
  // totals; the Cum % cell stays blank.
  std::vector<TReportCell> total{"Total"};
  for (std::size_t l = 0; l < levels; ++l) {
    double sum = 0;
    for (const TParetoBar& b : r.Bars) sum += b.ByLevel[l];
    total.push_back(count(sum));
  }
  total.push_back(count(r.Total));
  total.push_back(TReportCell::Percent(100, 2));
  total.push_back("");
  t.AddRow(std::move(total));
  for (const std::string& line : t.Lines()) WriteLine("\t" + line);
  // Other, when present, is always the last bar, so checking only the back is enough.
  if (!r.Bars.empty() && r.Bars.back().Other) {
    const int n = r.Bars.back().Members;
    WriteBlankLine();
    WriteLine("\tOther: " + std::to_string(n) + (n == 1 ? " category" : " categories") +
              " each below " + FormatGeneral(in.OtherPercent) + "% of the total");
  }
}

namespace {

// Distinct colours for the levels of a split, and greys for black and white.
TChartColor LevelColor(std::size_t l) {
  static constexpr TRgb colours[] = {0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000, 0x5B9BD5,
                                     0x70AD47, 0x264478, 0x9E480E, 0x636363, 0x997300};
  static constexpr TRgb greys[] = {0x303030, 0xA0A0A0, 0x606060, 0xD0D0D0, 0x808080};
  // Colours cycle every 10 levels and greys every 5, so level 10 reuses the first colour and level
  // 5 the first grey.
  return {colours[l % std::size(colours)], greys[l % std::size(greys)]};
}

}  // namespace

TChart ParetoChart(const TParetoInputs& in, const TParetoResult& r, const std::string& column,
                   const std::string& byColumn) {
  TChart c;
  c.Title = {"Pareto Chart of " + column + (byColumn.empty() ? "" : " by " + byColumn)};
  const std::size_t k = r.Bars.size(), levels = in.Levels.size();
  TChartPanel& panel = c.Panels[0];
  panel.Left.Title = "Count";
  panel.Left.Automatic = false;
  panel.Left.Min = 0;
  panel.Left.Max = r.Total;  // the right axis's 100 % stands level with the total
  panel.Left.WholeNumbers = r.WholeCounts;
  panel.HasExtra = true;
  panel.Extra.Title = "Cumulative %";
  panel.Extra.Automatic = false;
  panel.Extra.Min = 0;
  panel.Extra.Max = 100;
  panel.Extra.Format = "0";
  panel.Extra.Grid = false;
  c.Bottom.Title = column;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < k; ++i) {
    c.Bottom.Labels.push_back({static_cast<double>(i + 1), r.Bars[i].Name});
    longest = std::max(longest, r.Bars[i].Name.size());
  }
  // Labels are tilted when the bars times the longest name, counted as at least 3, exceed 60; for
  // example, 8 bars with a 9-character name give 72.
  if (k * std::max<std::size_t>(longest, 3) > 60) c.Bottom.LabelAngle = 315;
  const TChartValues x = TChartValues::Counting(k);
  if (levels == 0) {
    TChartSeries& bars = c.Add(TSeriesKind::Bars, "Count");
    bars.X = x;
    for (const TParetoBar& b : r.Bars) bars.Y.push_back(b.Count);
    bars.Width = 0.8;
    bars.Palette = {{0x4472C4, 0x808080}};
  } else {
    // Each level's band runs from the running base to base plus that level's count; after the last
    // level the top equals the bar's Count.
    std::vector<double> base(k, 0);
    for (std::size_t l = 0; l < levels; ++l) {
      TChartSeries& band = c.Add(TSeriesKind::Bands, in.Levels[l]);
      band.X = x;
      for (std::size_t i = 0; i < k; ++i) {
        band.Y.push_back(base[i]);
        base[i] += r.Bars[i].ByLevel[l];
        band.Y2.push_back(base[i]);
      }
      band.Width = 0.8;
      band.Palette = {LevelColor(l)};
      c.Legend.Entries.push_back({in.Levels[l], LevelColor(l)});
    }
    c.Legend.Title = byColumn;
  }
  TChartSeries& cum = c.Add(TSeriesKind::Line, "Cumulative %");
  cum.ExtraAxis = true;
  cum.X = x;
  for (const TParetoBar& b : r.Bars) cum.Y.push_back(b.CumPercent);
  cum.Palette = {{ChartRed, ChartBlack}};
  // The points repeat the line's values on the same right axis, marking each bar's cumulative
  // percentage.
  TChartSeries& marks = c.Add(TSeriesKind::Points, "Cumulative %");
  marks.ExtraAxis = true;
  marks.X = x;
  marks.Y = cum.Y;
  marks.Palette = cum.Palette;
  return c;
}

TParetoOptions ParetoInputsFrom(const TOptionValues& o, const TDataList* data,
                                const TDataRules& rules) {
  TParetoOptions t;
  TParetoInputs& in = t.Inputs;
  t.Decimals = o.Decimals();
  in.OtherPercent = o.Number("other-percent");
  // Written as a negation so that a NaN from the option is refused too.
  if (!(in.OtherPercent >= 0 && in.OtherPercent < 100)) {
    t.Refusal = "The percentage for \"Other\" must lie from 0 to below 100!";
    return t;
  }
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const int column = o.Column("categories");
  if (column <= 0) {
    t.Refusal = "Select the column of categories!";
    return t;
  }
  const int counts = o.Column("counts"), by = o.Column("by");
  if (counts > 0 && data->StringVar[counts]) {
    t.Refusal = "Column " + data->ColumnName(counts) + " holds text, not counts!";
    return t;
  }
  if (by > 0 && by == column) {
    t.Refusal = "Split by a column other than the categories!";
    return t;
  }
  // Categories and levels are labels: neither the missing-value rule's numbers nor the
  // transformation apply to them, nor the transformation to counts.
  std::vector<TCaseColumn> columns{{column, false, false}};
  if (counts > 0) columns.push_back({counts, true, false});
  if (by > 0) columns.push_back({by, false, false});
  const TCaseLoad load = LoadCases(*data, rules, columns, true);
  // The number of cases passing the rules is kept to report, below, how many were left out for
  // lacking a value.
  const std::int32_t passing = CasesPassing(*data, rules);

  // Distinct codes in their tie order: numbers by value, texts as texts.
  auto code = [&](int col, std::size_t k, std::vector<std::string>& names, std::vector<int>& ids) {
    // Index k follows the columns vector: 0 for categories, 1 for counts when present, then the
    // split column.
    const std::vector<double>& values = load.Values[k];
    std::vector<double> distinct(values);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::pair<std::string, double>> named;
    for (double v : distinct)
      named.emplace_back(
          data->StringVar[col] ? data->GetLevelName(col, static_cast<int>(v)) : FormatGeneral(v),
          v);
    // Numbers stay ordered by value from the sort above; text codes are reordered by their level
    // names, and the stable sort keeps equal names in code order.
    if (data->StringVar[col])
      std::stable_sort(named.begin(), named.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    // Indices continue from names' current size, and ids holds one index per loaded row.
    std::map<double, int> index;
    for (const auto& [name, v] : named) {
      index.emplace(v, static_cast<int>(names.size()));
      names.push_back(name);
    }
    ids.reserve(values.size());
    for (double v : values) ids.push_back(index.at(v));
  };
  code(column, 0, in.Categories, in.Category);
  if (counts > 0) in.Counts = load.Values[1];
  if (by > 0) code(by, counts > 0 ? 2 : 1, in.Levels, in.Level);

  t.Column = data->ColumnName(column);
  if (by > 0) t.ByColumn = data->ColumnName(by);
  const TReportSource src = ReportSource();
  if (!src.FileName.empty()) t.About.push_back("File: " + src.FileName);
  for (const std::string& line : src.Modifications) t.About.push_back(line);
  t.About.push_back("Categories: " + t.Column);
  if (counts > 0) t.About.push_back("Counts: " + data->ColumnName(counts));
  if (by > 0) t.About.push_back("By: " + t.ByColumn);
  // For example, 120 passing cases with 115 loaded give "5 cases without a category left out".
  if (const long long left = passing - static_cast<long long>(load.Rows.size()); left > 0)
    t.About.push_back(std::to_string(left) + (left == 1 ? " case" : " cases") + " without a " +
                      (counts > 0 || by > 0 ? "category, count or level" : "category") +
                      " left out");
  return t;
}

TAnalysis ParetoChartAnalysis() {
  TAnalysis a;
  a.Name = ParetoChartCommand;
  a.Summary =
      "Counts by category, largest first, with the cumulative percentage; small categories "
      "as \"Other\"; split by a second column as stacked bars.";
  a.Options = {
      ColumnOption("categories", "Categories", "the category of each case (text or numbers)"),
      ColumnOption("counts", "Counts", "the count of each case (optional; else each counts 1)"),
      ColumnOption("by", "By", "a second column splitting each bar (optional)"),
      NumberOption("other-percent", "Other Below (%)", "0",
                   "categories under this share of the total make one \"Other\" bar (0: none)"),
      DecimalsOption(2),
  };
  // The first option is the categories column, the only required one.
  a.Options.front().Required = true;
  a.NeedsData = true;
  a.DrawsPicture = true;
  // The report and chart steps take the decimals, about lines and column names stored in the
  // options that ParetoInputsFrom returned.
  a.Run = Road(
      ParetoInputsFrom, [](const TParetoOptions& t) { return ComputePareto(t.Inputs); },
      [](const TParetoOptions& t, const TParetoResult& r) {
        WriteParetoReport(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TParetoOptions& t, const TParetoResult& r) {
        return ParetoChart(t.Inputs, r, t.Column, t.ByColumn);
      });
  return a;
}

}  // namespace sorvel
