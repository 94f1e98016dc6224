/*
 * Runs the variables control charts command: validates options into a request, builds the picked
 * charts, and writes their text report. VarChartRunFrom checks the request, run tests and
 * selection in turn and stops at the first refusal. BuildVarCharts fills one point table per
 * picked chart in selection order and draws only the first. WriteVarCharts reports every table
 * from its numbers. VariablesControlChartsAnalysis passes these steps to Road, along with a
 * function that returns the first chart's drawing.
 */
#include "quality/variables_control_charts.h"

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/control_test_selection.h"
#include "quality/variables_setup.h"

namespace sorvel {

namespace {

constexpr int TitleSize = 10;
constexpr int BodySize = 10;

}  // namespace

// Checks run in order: parsing the setup choices, at least one chart variable, a chart type set,
// building the request, then a non-zero layout. Each failure fills error and returns false. An
// empty string from VarChartRequestOf means the build succeeded.
bool VarChartRequestFrom(const TOptionValues& o, const TDataList& data, TVarChartRequest& rq,
                         std::string& error) {
  TVarSetupChoices choices;
  if (!VarSetupChoicesFrom(o, choices, error)) return false;
  const TVarSetupView view = RefreshVarSetup(choices);
  if (choices.ChartVariables < 1) {
    error = NoChartVariableMessage;
    return false;
  }
  if (!view.ActionEnabled) {
    error = NoChartTypeMessage;
    return false;
  }
  TVarSetupColumns columns;
  columns.ChartVariables = o.Columns("chart-variables");
  columns.ChartGroups = o.Columns("chart-groups");
  columns.SampleVariable = o.Column("sample-variable");
  columns.Sets = o.Column("sets");
  columns.AxisLabels = o.Column("axis-labels");
  error = VarChartRequestOf(choices, columns, data, rq);
  if (!error.empty()) return false;
  // Layout 0 means the choices leave nothing to chart.
  if (rq.Layout == 0) {
    error = NothingChartedMessage;
    return false;
  }
  return true;
}

// Names are numbered from 1, right-aligned in five places. An empty list prints a note instead.
void WriteVariablesChartsHeading(const std::vector<std::string>& names) {
  TitleStyle(TitleSize);
  WriteLine("Variables Control Charts");
  BodyStyle(BodySize);
  WriteBlankLine();
  WriteLine("Selection:");
  for (std::size_t i = 0; i < names.size(); ++i)
    WriteLine(PadLeft(std::to_string(i + 1), 5) + "  " + names[i]);
  if (names.empty()) WriteLine("     (no chart has points)");
  WriteBlankLine();
}

void WriteVariablesChartReport(const TVarChartModelInput& in, int decimals) {
  const TVarPointTable& t = *in.Points;
  const TVarChartRequest& rq = in.Builder->Request();
  const TVariablesChartSettings& s = rq.Settings;
  const bool loc = LocationDrawn(s, in.View.Split), disp = DispersionDrawn(s, in.View.Split);
  TitleStyle(TitleSize);
  if (!in.View.Title.empty()) WriteLine(in.View.Title);
  WriteLine(VarChartTitle(in));
  BodyStyle(BodySize);
  for (const auto& line : VarLimitInformation(t, s, loc, disp)) WriteLine(line);
  WriteBlankLine();
  // The titles and limit information are written even when neither chart is drawn; only the table
  // is skipped.
  if (!loc && !disp) return;

  TReportTable table(2, 1);
  using A = TReportTable::TAlign;
  table.AddColumn("Point", A::Right);
  table.AddColumn(rq.AxisLabels > 0 ? in.Data->ColumnName(rq.AxisLabels) : "Label", A::Left);
  table.AddColumn("n", A::Right);
  if (loc) {
    table.AddColumn(VarChartTypeName(s.LocationChart), A::Right);
    table.AddColumn("LCL", A::Right);
    table.AddColumn("CL", A::Right);
    table.AddColumn("UCL", A::Right);
    table.AddColumn("Codes", A::Left);
  }
  if (disp) {
    table.AddColumn(DispersionAxisTitle(s.DispersionChart), A::Right);
    table.AddColumn("LCL", A::Right);
    table.AddColumn("CL", A::Right);
    table.AddColumn("UCL", A::Right);
    table.AddColumn("Codes", A::Left);
  }
  // The Point column shows positions, so numbers jump after a break: a break on point 2 gives 1,
  // 2, 4.
  const std::vector<double> x = VarPointPositions(t);
  auto value = [&](int row, int p) { return TReportTable::Value(t.Table(row, p), decimals); };
  for (int p = 1; p <= t.Count; ++p) {
    std::vector<std::string> cells;
    cells.push_back(TReportTable::Count(x[static_cast<std::size_t>(p)]));
    cells.push_back(rq.AxisLabels > 0 ? in.Data->DataGrid.Cell(
                                            rq.AxisLabels, t.FirstRow[static_cast<std::size_t>(p)])
                                      : std::to_string(p));
    cells.push_back(TReportTable::Count(t.Table(RowSize, p)));
    if (loc) {
      for (int row : {RowLocation, RowLocLCL, RowLocCL, RowLocUCL}) cells.push_back(value(row, p));
      cells.push_back(t.Codes[0][static_cast<std::size_t>(p)]);
    }
    if (disp) {
      for (int row : {RowDispersion, RowDispLCL, RowDispCL, RowDispUCL})
        cells.push_back(value(row, p));
      cells.push_back(t.Codes[1][static_cast<std::size_t>(p)]);
    }
    table.AddRow(std::move(cells));
  }
  table.Write();
  WriteBlankLine();
}

// Each refusal returns at once with Refusal filled. A refusal before the builder is made leaves
// Builder null and Positions empty.
TVarChartRun VarChartRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules,
                             const TAnalysisSettings& settings) {
  TVarChartRun run;
  run.Data = data;
  run.Decimals = o.Decimals();
  TVarChartRequest rq;
  if (!VarChartRequestFrom(o, *data, rq, run.Refusal)) return run;
  run.Tests = settings.ControlTests;
  if (!ApplyControlTestOptions(o, run.Tests, run.Refusal)) return run;
  run.View = ChartViewOptionsFrom(o);
  run.Builder = std::make_unique<TVarChartBuilder>(*data, rules, rq);
  run.Positions = run.Builder->Positions();
  for (const auto& p : run.Positions) run.Names.push_back(p.Name);
  // The builder's transformation error is copied only when the selection is refused.
  if (!ResolveSelection(o.Text("select"), run.Names, run.Picked, run.Refusal))
    run.TransformError = run.Builder->TransformError();
  return run;
}

namespace {

// The charts picked, built in selection order.
struct TVarChartsResult {
  std::vector<TVarPointTable> Points;
  // The first chart's drawing, made as soon as it is built: its foot says whether the
  // loads so far stood untransformed, before a later chart's load can fail.
  std::optional<TChart> Chart;
  std::string TransformError;
};

// Maps the k-th pick to its position's column and run. PointTexts stays null, so this command
// draws no user texts.
TVarChartModelInput ModelInputOf(const TVarChartRun& run, std::size_t k,
                                 const TVarPointTable& points) {
  const TVarChartPosition& at = run.Positions[static_cast<std::size_t>(run.Picked[k])];
  TVarChartModelInput in;
  in.Builder = run.Builder.get();
  in.Data = run.Data;
  in.Points = &points;
  in.Column = at.Column;
  in.Run = at.Run;
  in.View = run.View;
  return in;
}

// The first chart is drawn inside the loop, right after its table is built. The transformation
// error is read only after every load.
TVarChartsResult BuildVarCharts(const TVarChartRun& run) {
  TVarChartsResult res;
  res.Points.resize(run.Picked.size());
  for (std::size_t k = 0; k < run.Picked.size(); ++k) {
    const TVarChartPosition& at = run.Positions[static_cast<std::size_t>(run.Picked[k])];
    run.Builder->Build(at.Column, at.Run, {run.View.ShowBreaks, run.View.ShowAllPoints}, run.Tests,
                       res.Points[k]);
    if (k == 0) res.Chart = VariablesChartModel(ModelInputOf(run, k, res.Points[k]));
  }
  res.TransformError = run.Builder->TransformError();
  return res;
}

// The heading lists every position's name, not only the picked ones.
void WriteVarCharts(const TVarChartRun& run, const TVarChartsResult& res) {
  WriteVariablesChartsHeading(run.Names);
  for (std::size_t k = 0; k < res.Points.size(); ++k)
    WriteVariablesChartReport(ModelInputOf(run, k, res.Points[k]), run.Decimals);
}

}  // namespace

// Options are added in order: chart setup, run tests, view items, then --select.
TAnalysis VariablesControlChartsAnalysis() {
  TAnalysis a;
  a.Name = VariablesControlChartsCommand;
  a.Summary =
      "Variables control charts (X and Moving Range, Mean or Median and Range, s or s²) of a "
      "data file's columns, with control limits per set and the run tests.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Options = VariablesChartOptions();
  for (auto& spec : ControlTestOptions()) a.Options.push_back(std::move(spec));
  for (auto& spec : ChartViewOptionSpecs(AllChartViewItems())) a.Options.push_back(std::move(spec));
  a.Options.push_back(SelectOption());
  // The picture is the first chart's drawing, which is empty when nothing was picked.
  a.Run = Road(VarChartRunFrom, BuildVarCharts, WriteVarCharts,
               [](const TVarChartRun&, const TVarChartsResult& res) { return res.Chart; });
  return a;
}

}  // namespace sorvel
