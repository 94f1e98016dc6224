/*
 * Computes the count, missing count, mean, standard deviation, minimum and maximum of the chosen
 * numeric columns, or of every numeric column when none is chosen, and writes them as one report
 * table. ComputeDescriptiveStatistics loads each column under one copy of the rules and Summarise
 * reduces it. DescriptiveStatisticsAnalysis ties option parsing, the computation and
 * WriteDescriptiveReport together through Road.
 */
#include "explore/descriptive_statistics.h"

#include <limits>

#include "analysis/road.h"
#include "data/data_state.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

// Mean and deviation from the descriptive engine (compensated two-pass sums), extremes
// without sorting.
void Summarise(double* x, long long n, TColumnSummary& s) {
  s.N = n;
  // NaN, not MissingValue: -2147483647 is a value a column can hold.
  s.Mean = s.StdDev = s.Minimum = s.Maximum = std::numeric_limits<double>::quiet_NaN();
  // An empty column keeps NaN for all four statistics.
  if (n == 0) return;
  TStatsEngine e(std::span<double>(x, static_cast<std::size_t>(n)));
  e.MeanAndVariance();
  e.LowHighRange();
  s.Mean = e.Stats.Mean;
  s.Minimum = e.Stats.Low;
  s.Maximum = e.Stats.High;
  // A single value has no standard deviation, so it stays NaN.
  if (n > 1) s.StdDev = e.Stats.StdDev;
}

}  // namespace

TDescriptiveResult ComputeDescriptiveStatistics(TDataList& data, const TDataRules& rules,
                                                const std::vector<int>& columns,
                                                const TProgress& progress) {
  TDescriptiveResult res;
  std::vector<int> chosen = columns;
  // With no columns given, every column not holding text is used; having none is an error.
  if (chosen.empty()) {
    if (data.DataChanged) data.UpdateData();
    for (int c = 1; c <= data.MaxCol(); ++c)
      if (!data.StringVar[c]) chosen.push_back(c);
    if (chosen.empty()) {
      res.Error = NoNumericColumnsMessage;
      return res;
    }
  }
  if (data.DataChanged) data.UpdateData();
  TDataRules in = rules;
  long long selectedCases = -1;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    // Progress is the fraction done before column i, so column 2 of 4 reports 0.5. A false reply
    // stops the run, and res keeps the columns summarised so far.
    if (progress && !progress(static_cast<double>(i) / static_cast<double>(chosen.size()))) {
      res.Stopped = true;
      return res;
    }
    const int c = chosen[i];
    // A chosen text column ends the run with no columns.
    if (data.StringVar[c]) {
      res.Error = "Column " + data.ColumnName(c) + " holds text, not numbers!";
      res.Columns.clear();
      return res;
    }
    TLoadRequest request = ColumnRequest(c);
    TLoad load = LoadSets(data, in, request);
    if (!load.TransformError.empty()) {
      // Reported once; the columns after it load untransformed too, all on one scale.
      res.TransformError = load.TransformError;
      in.Transform.no = TransformNone;
    }
    // Counted once, after the first load, and used for every column: 50 passing cases with 47
    // loaded values give 3 missing.
    if (selectedCases < 0) selectedCases = CasesPassing(data, in);
    std::vector<double> values =
        load.Sets.empty() ? std::vector<double>() : std::move(load.Sets[0].Values);
    TColumnSummary s;
    s.Column = c;
    s.Name = data.ColumnName(c);
    Summarise(values.data(), static_cast<long long>(values.size()), s);
    s.Missing = selectedCases - s.N;
    res.Columns.push_back(std::move(s));
  }
  return res;
}

TDescriptiveInputs DescriptiveInputsFrom(const TOptionValues& o, TDataList* data,
                                         const TDataRules& rules) {
  // Columns come from the "columns" option and decimals from the option values.
  return {data, rules, o.Columns("columns"), o.Decimals()};
}

void WriteDescriptiveReport(const TDescriptiveInputs& in, const TDescriptiveResult& result) {
  const int decimals = in.Decimals;
  TitleStyle(10);
  WriteLine("Descriptive Statistics");
  BodyStyle(8);
  WriteBlankLine();
  using A = TReportTable::TAlign;
  TReportTable table;
  table.AddColumn("Variable", A::Left);
  // Every column except Variable is right-aligned.
  for (const char* h : {"N", "Missing", "Mean", "Std Dev", "Minimum", "Maximum"})
    table.AddColumn(h, A::Right);
  for (const auto& s : result.Columns)
    table.AddRow({s.Name, TReportTable::Count(static_cast<double>(s.N)),
                  TReportTable::Count(static_cast<double>(s.Missing)),
                  TReportTable::Value(s.Mean, decimals), TReportTable::Value(s.StdDev, decimals),
                  TReportTable::Value(s.Minimum, decimals),
                  TReportTable::Value(s.Maximum, decimals)});
  table.Write();
}

TAnalysis DescriptiveStatisticsAnalysis() {
  TAnalysis a;
  a.Name = DescriptiveStatisticsCommand;
  a.Summary =
      "Count, missing values, mean, standard deviation, minimum and maximum of columns of "
      "the data set (Process If and the missing-value rule applied).";
  a.NeedsData = true;
  a.NoDataMessage = "There is no data to describe: open or type a data set first.";
  a.Options = {ColumnsOption(
      "columns", "Columns",
      "columns by name or number, separated by commas (default: every numeric column)")};
  // Road connects the input parsing, the computation with its progress callback, and the report
  // writer.
  a.Run = Road(
      DescriptiveInputsFrom,
      [](const TDescriptiveInputs& in, const TProgress& progress) {
        return ComputeDescriptiveStatistics(*in.Data, in.Rules, in.Columns, progress);
      },
      WriteDescriptiveReport);
  return a;
}

}  // namespace sorvel
