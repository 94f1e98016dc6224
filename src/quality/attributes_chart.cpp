/*
 * Builds attribute control charts (p, np, c, u and the Laney variants) from the data set and
 * registers them as the attributes-control-charts command. AttrChartRequestFrom turns options into
 * a validated request, and TAttrChartBuilder uses it to list the chart positions and build each
 * one's point table. A position is one measure column, or one level or run of the grouping
 * variables. Each table gets its limits, run-test codes and summary, which then feed both the text
 * report and the chart model. A command run goes through AttrChartRunFrom, then BuildAttrChartRun,
 * then the writer and chart functions, all sharing one builder that holds a reference to the data
 * list.
 */
#include "quality/attributes_chart.h"
#include "data/process_if_foot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "analysis/road.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/control_chart.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/control_test_selection.h"

namespace sorvel {

namespace {

// A value counts only when it is not the missing marker and is finite, so NaN and infinities are
// treated like empty cells.
bool Present(double x) { return IsPresent(x) && std::isfinite(x); }

// Grouping levels and set codes are rounded to the nearest integer, halves away from zero: 1.9 and
// 2.1 both become level 2, and -2.5 becomes -3.
long long LevelOf(double x) { return std::llround(x); }

// A cell's text as the grid shows it.
std::string CellText(const TDataList& data, int c, int r) {
  return Trim(std::string(data.DataGrid.View(c, r)));
}

}  // namespace

// With several grouping variables, Member and Positions read data_.RowRun. This constructor is
// where the run data is handed to the data list, so it must run before either of them.
TAttrChartBuilder::TAttrChartBuilder(TDataList& data, const TDataRules& rules,
                                     const TAttrChartRequest& request)
    : data_(data), rules_(rules), request_(request) {
  // Pending edits are applied first so that counts and run codes come from the current grid.
  if (data_.DataChanged) data_.UpdateData();
  if (request_.Reference && request_.Groups.size() > 1) {
    TRunInfo ri;
    // Slot 0 holds the number of group columns, capped at MaxColumns, and slots 1 onward hold the
    // columns themselves. For example, groups {4, 7} give RefArray {2, 4, 7, ...}.
    ri.RefArray[0] =
        static_cast<std::int32_t>(std::min<std::size_t>(request_.Groups.size(), MaxColumns));
    for (int i = 1; i <= ri.RefArray[0]; ++i)
      ri.RefArray[i] = request_.Groups[static_cast<std::size_t>(i - 1)];
    data_.SetRunData(ri);
  }
}

// Page "Columns" positions take every row. A single grouping variable matches the row's rounded
// level. Several variables match the row's run code, and run code 0 never belongs to any position.
bool TAttrChartBuilder::Member(const TAttrChartPosition& p, int row) const {
  if (!p.Grouped) return true;
  if (request_.Groups.size() == 1) {
    const int g = request_.Groups[0];
    return data_.HasValue(g, row) && LevelOf(data_.Value(g, row)) == p.Group;
  }
  // Rows beyond the run array are treated as outside every run.
  return row < static_cast<int>(data_.RowRun.size()) &&
         data_.RowRun[static_cast<std::size_t>(row)] == p.Group && p.Group != 0;
}

// When the Reference page has no grouping variables, no position is made at all, and the command
// then refuses with "There are no counts to chart!".
std::vector<TAttrChartPosition> TAttrChartBuilder::Positions() {
  std::vector<TAttrChartPosition> all;
  if (!request_.Reference) {
    for (int c : request_.Measures) all.push_back({c, 0, false, data_.ColumnName(c)});
  } else if (!request_.Groups.empty()) {
    // Levels (one grouping variable) or runs (several) in ascending order, named by the
    // texts of their first case.
    std::map<long long, int> first;
    // Rows start at 1. The map keeps its keys in ascending order, and that order becomes the order
    // of the selection list.
    for (int r = 1; r <= data_.Ncount; ++r) {
      long long key = 0;
      if (request_.Groups.size() == 1) {
        if (!data_.HasValue(request_.Groups[0], r)) continue;
        key = LevelOf(data_.Value(request_.Groups[0], r));
      } else {
        // The run array ends the scan, because no later row can have a run code.
        if (r >= static_cast<int>(data_.RowRun.size())) break;
        key = data_.RowRun[static_cast<std::size_t>(r)];
        if (key == 0) continue;
      }
      // emplace leaves an existing key untouched, so each level keeps the first row where it
      // appears. That row's cells supply the position's name.
      first.emplace(key, r);
    }
    for (const auto& [key, row] : first) {
      std::string name;
      for (std::size_t i = 0; i < request_.Groups.size(); ++i)
        name += (i ? ", " : "") + CellText(data_, request_.Groups[i], row);
      all.push_back({request_.Measure, key, true, name});
    }
  }
  // A position shows when a case of it passes Process If with a valid count (as stored:
  // the transformation does not apply to counts).
  std::vector<TAttrChartPosition> kept;
  // Positions whose measure has no loadable case under the current rules are dropped here, so
  // Build never receives one of them.
  for (const auto& p : all)
    if (!LoadCases(data_, rules_, {{p.Column, true, false}}, true, [&](int r) {
           return Member(p, r);
         }).Rows.empty())
      kept.push_back(p);
  return kept;
}

void TAttrChartBuilder::Build(const TAttrChartPosition& position, bool showBreaks,
                              const TControlTestSettings& tests, TAttrChartData& out) {
  const TAttrChartRequest& q = request_;
  const TAttrSettings& s = q.Settings;
  out.Position = position;
  out.Table.Clear();
  // Slot 0 of Rows, Labels, SetTexts and Codes is a placeholder, so point p sits at index p,
  // matching the table's 1-based point columns.
  out.Rows.assign(1, 0);
  out.Labels.assign(1, "");
  out.SetTexts.assign(1, "");
  // Set codes apply only when limits are estimated from the data. With user-defined limits, no
  // limits or a known parameter, every point falls into set 0.
  const int sets = AttrLimitsEstimated(s.Method, s.Centre) ? q.SetVariable : 0;
  const int m = position.Column;
  // The cases of the position that pass Process If, counts and sizes as stored.
  const TCaseLoad cases =
      LoadCases(data_, rules_, {{m, true, false}, {q.SampleSizeColumn, true, false}}, false,
                [&](int r) { return Member(position, r); });
  for (std::size_t i = 0; i < cases.Rows.size(); ++i) {
    const int r = cases.Rows[i];
    // A missing count adds no point. With breaks shown, it marks the previous point so the joining
    // line restarts after it: counts 5, missing, 7 give two points, with the break on point 1. A
    // missing count before any point leaves no mark.
    if (std::isnan(cases.Values[0][i])) {
      if (showBreaks && out.Table.Count > 0) out.Table(AttrRowBreak, out.Table.Count) = 1;
      continue;
    }
    double n = q.ConstantSize;
    // With a sample-size column, a missing size becomes the missing marker, and AddPoint then
    // leaves that point's statistic missing.
    if (q.SampleSizeColumn > 0)
      n = std::isnan(cases.Values[1][i]) ? MissingValue : cases.Values[1][i];
    double set = 0;
    if (sets > 0)
      set = data_.HasValue(sets, r) ? static_cast<double>(LevelOf(data_.Value(sets, r)))
                                    : MissingValue;
    const int point = out.Table.Count + 1;
    // The label row holds the data row when an axis-label column is chosen, and otherwise the
    // point number.
    out.Table.AddPoint(s.Type, data_.Value(m, r), n, q.AxisLabels > 0 ? r : point, set);
    out.Rows.push_back(r);
    out.Labels.push_back(q.AxisLabels > 0 ? CellText(data_, q.AxisLabels, r)
                                          : std::to_string(point));
    out.SetTexts.push_back(sets > 0 ? CellText(data_, sets, r) : "");
  }
  // Limits must be in the table before the run tests read it.
  CalcAttributeLimits(out.Table, s);
  RunAttributeTests(out.Table, tests);
  // Codes follow the same 1-based layout as the other per-point vectors.
  out.Codes.assign(static_cast<std::size_t>(out.Table.Count) + 1, "");
  for (int p = 1; p <= out.Table.Count; ++p)
    out.Codes[static_cast<std::size_t>(p)] = PointCodes(0, p);
  out.Summary = AttrLimitSummary(out.Table, s);
  std::string title = AttrChartTypeName(s) + " Chart: " + data_.ColumnTitleOrName(m);
  if (position.Grouped) title += " (" + position.Name + ")";
  out.Title = {title};
  out.SetTitle = sets > 0 ? data_.ColumnTitleOrName(sets) : "";
}

std::vector<TChartViewItem> AttrChartViewItems() {
  using I = TChartViewItem;
  // Flagged points carry their tests' codes unless asked not to.
  return {I::DisplayViolations,    I::HideCodes,    I::DisplayZones, I::WarningLimits,
          I::ConnectPoints,        I::ShowBreaks,   I::LimitTags,    I::AddLimitInformation,
          I::AddFileModifications, I::AxisDecimals, I::BlackWhite,   I::PointSize,
          I::LineThickness,        I::Title};
}

TChart AttrChartModel(const TAttrChartData& d, const TAttrChartRequest& q,
                      const TChartViewOptions& v, const std::string& axisTitle,
                      const std::string& modifications) {
  const TAttrTable& t = d.Table;
  const TAttrSettings& s = q.Settings;
  TChart c;
  c.BlackWhite = v.BlackWhite;
  if (!v.Title.empty()) c.Title.push_back(v.Title);
  for (const auto& line : d.Title) c.Title.push_back(line);
  auto& left = c.Panels[0].Left;
  left.Title = AttrAxisTitle(s.Type);
  left.Format = AxisValueFormat(v.AxisDecimals);
  // Only np and c plot raw counts. p and u plot proportions and rates, which need fractional axis
  // values.
  left.WholeNumbers = s.Type == AttrNP || s.Type == AttrC;  // counts

  // Points, with an empty position after a break; the line joining the points starts
  // afresh after a break and at a new set.
  const auto n = static_cast<std::size_t>(t.Count);
  // Any value that is not present is drawn as a gap rather than plotted.
  auto at = [&](int row, std::size_t p) {
    const double y = t(row, static_cast<int>(p) + 1);
    return Present(y) ? y : ChartMissing;
  };
  // The layout takes each point's set code and its break flag (break row equal to 1). Its
  // SetStarts later places the set separators.
  const TPointLayout layout = LayoutPoints(
      n, [&](std::size_t p) { return t(AttrRowSet, static_cast<int>(p) + 1); },
      [&](std::size_t p) { return t(AttrRowBreak, static_cast<int>(p) + 1) == 1; });
  TControlChartBuilder b(c, layout, v.LineThickness);
  b.TagValue = [](double y) { return FormatSignificant(y, 4); };
  b.PointAxis(axisTitle, !axisTitle.empty());
  b.PointLabels([&](std::size_t p) { return d.Labels[p + 1]; });

  // Vertical range: every statistic, limit and warning limit, widened by a twentieth, not
  // below 0.
  const bool limitsDrawn = s.Method != AttrNoLimits && s.Method != AttrCentreOnly;
  const bool warnings = v.WarningLimits && limitsDrawn;
  TValueSpan span;
  for (int row : {AttrRowStat, AttrRowLCL, AttrRowCL, AttrRowUCL})
    for (std::size_t p = 0; p < n; ++p) span.Add(at(row, p));
  // Warning limits sit at CL ± 2 sigma, so they widen the range too. For example, CL 0.10 with
  // sigma 0.02 adds 0.14 and 0.06.
  for (std::size_t p = 0; warnings && p < n; ++p)
    for (double k : {2.0, -2.0}) span.Add(at(AttrRowCL, p) + k * at(AttrRowSigma, p));
  b.FixAxis(0, span, 1.0 / 20, 0.05, true);

  const bool zones = v.DisplayZones && limitsDrawn;
  auto row = [&](int r) { return PointRuns(n, [&, r](std::size_t p) { return at(r, p); }); };
  if (zones) b.Zones(0, row(AttrRowCL), row(AttrRowSigma), row(AttrRowLCL), row(AttrRowUCL));
  // The zone lines stay (without values) when zones are not shown.
  auto zoneLine = [&](double sign) {
    return PointRuns(n, [&, sign](std::size_t p) {
      const double cl = at(AttrRowCL, p), sg = at(AttrRowSigma, p);
      return zones ? cl + sign * sg : ChartMissing;
    });
  };
  b.Steps(TSeriesRole::ZoneLine, "Zone 1a", 0, zoneLine(1), ControlCentreColor, TChartPen::Dot)
      .Width = 1;
  b.Steps(TSeriesRole::ZoneLine, "Zone 1b", 0, zoneLine(-1), ControlCentreColor, TChartPen::Dot)
      .Width = 1;
  if (warnings) b.WarningLimits(0, row(AttrRowCL), row(AttrRowSigma), true, v.LimitTags);
  b.Steps(TSeriesRole::UpperLimit, "UCL", 0, row(AttrRowUCL), ControlLimitColor);
  b.Steps(TSeriesRole::Centre, "Centerline", 0, row(AttrRowCL), ControlCentreColor);
  b.Steps(TSeriesRole::LowerLimit, "LCL", 0, row(AttrRowLCL), ControlLimitColor);

  std::vector<double> stat(n);
  std::vector<std::uint8_t> flagged(n);
  for (std::size_t p = 0; p < n; ++p) {
    stat[p] = at(AttrRowStat, p);
    // A point is drawn as flagged only when violations are displayed and its run tests left a
    // code.
    flagged[p] = v.DisplayViolations && !d.Codes[p + 1].empty() ? 1 : 0;
  }
  b.Statistic("Statistic", 0, TChartValues(stat), flagged, v.PointSize, v.ConnectPoints);

  // Run-test codes beside their points.
  std::function<std::string(std::size_t)> code;
  // When codes are hidden, the code function stays empty and no code text is given to PointCodes.
  if (v.DisplayCodes && v.DisplayViolations && limitsDrawn)
    code = [&](std::size_t p) { return d.Codes[p + 1]; };
  b.PointCodes(0, TChartValues(stat), code, v.PointSize);

  // Tags at the right edge: each limit's name and its last point's value.
  if (v.LimitTags && n > 0)
    b.LimitTags(0, at(AttrRowUCL, n - 1), at(AttrRowCL, n - 1), at(AttrRowLCL, n - 1));
  // Sets: a black line between points of different sets and the set's name at the top.
  if (q.SetVariable > 0 && AttrLimitsEstimated(s.Method, s.Centre) && n >= 2)
    b.Separators(layout.SetStarts, [&](std::size_t p) {
      return " " + d.SetTitle + "=" + SetValueText(d.SetTexts[p + 1]) + " ";
    });

  if (!modifications.empty()) {
    std::string note = modifications;
    // Control characters such as newlines and tabs become spaces, so the note stays on a single
    // foot line.
    for (char& ch : note)
      if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    c.Foot.push_back(note);
  }
  if (v.AddLimitInformation)
    for (auto it = d.Summary.rbegin(); it != d.Summary.rend(); ++it) c.Foot.push_back(*it);
  return c;
}

// A missing limit prints as "none", while a missing size or statistic prints as an empty cell. A
// point of count 3 with no size shows its count, two blanks, then "none" three times.
void WriteAttrChartReport(const TAttrChartData& d, int decimals) {
  TitleStyle(10);
  for (const auto& line : d.Title) WriteLine(line);
  BodyStyle(8);
  for (const auto& line : d.Summary) WriteLine(line);
  WriteBlankLine();
  using A = TReportTable::TAlign;
  TReportTable table;
  table.AddColumn("Point", A::Left);
  table.AddColumn("Count", A::Right);
  table.AddColumn("n", A::Right);
  table.AddColumn("Statistic", A::Right);
  table.AddColumn("LCL", A::Right);
  table.AddColumn("CL", A::Right);
  table.AddColumn("UCL", A::Right);
  table.AddColumn("Codes", A::Left);
  const TAttrTable& t = d.Table;
  auto cell = [&](double x) {
    return Present(x) ? TReportTable::Value(x, decimals) : std::string("none");
  };
  for (int p = 1; p <= t.Count; ++p) {
    const double n = t(AttrRowSize, p);
    const double stat = t(AttrRowStat, p);
    table.AddRow({d.Labels[static_cast<std::size_t>(p)], TReportTable::Count(t(AttrRowCount, p)),
                  Present(n) ? TReportTable::Count(n) : std::string(),
                  Present(stat) ? TReportTable::Value(stat, decimals) : std::string(),
                  cell(t(AttrRowLCL, p)), cell(t(AttrRowCL, p)), cell(t(AttrRowUCL, p)),
                  d.Codes[static_cast<std::size_t>(p)]});
  }
  table.Write();
}

}  // namespace sorvel

namespace sorvel {

namespace {

// Choice values are the chart-type and method constants themselves, so the parsed choice can be
// stored without translation.
std::vector<TOptionSpec> AttrChartOptions() {
  const auto& names = AttrChartTypeItems();
  TOptionSpec type =
      ChoiceOption("type", "Chart Type", "p", "p, np, c, u, or Laney p' or u' chart",
                   {ChoiceOf(AttrP, "p", names[AttrP]), ChoiceOf(AttrNP, "np", names[AttrNP]),
                    ChoiceOf(AttrC, "c", names[AttrC]), ChoiceOf(AttrU, "u", names[AttrU]),
                    ChoiceOf(AttrPLaney, "p-laney", names[AttrPLaney]),
                    ChoiceOf(AttrULaney, "u-laney", names[AttrULaney])});
  const char* calcValues[] = {"none",
                              "exact",
                              "normal-approximation",
                              "average-moving-range",
                              "median-moving-range",
                              "standard-deviation",
                              "centerline-only",
                              "user-defined"};
  std::vector<TChoice> methods;
  // calcValues[i] and AttrMethodItems()[i] must stay in the same order, because i becomes the
  // method constant; both have eight entries.
  for (int i = 0; i < 8; ++i)
    methods.push_back({calcValues[i], AttrMethodItems()[static_cast<std::size_t>(i)], i});
  TOptionSpec calc = ChoiceOption("control-limit-calculation", "Control Limit Calculation", "exact",
                                  "how the limits are found", std::move(methods));
  TOptionSpec centre = ChoiceOption(
      "centerline", "Centerline", "mean", "the centre line's base value",
      {ChoiceOf(AttrCentreMean, "mean", "Mean"), ChoiceOf(AttrCentreMedian, "median", "Median"),
       ChoiceOf(AttrCentreKnown, "known-parameter", "Known Parameter")});
  std::vector<TOptionSpec> out = {
      ColumnsOption("analysis-variables", "Analysis Variables",
                    "page \"Columns\": the measures, each charted alone"),
      ColumnOption("measure", "Measure", "page \"Reference\": the measure"),
      ColumnsOption("grouping-variables", "Grouping Variables",
                    "page \"Reference\": one chart per level (one variable) or run (several)"),
      type,
      calc,
      centre,
      TextOption("parameter", "Pi / Lambda", "",
                 "the known parameter (Pi for p and np, Lambda for c and u)"),
      TextOption("std-err", "Std Err", "3", "standard errors of the limits"),
      FlagOption("laney-fallback", "Fall back to p/u when Sigma Z <= 1",
                 "Laney charts: a Sigma Z of 1 or below is taken as 1"),
      ColumnOption("sample-size-column", "Sample Size", "the column of the sample sizes"),
      TextOption("constant-sample-size", "Constant Sample Size", "",
                 "one sample size for every point (c charts: 1 when none is given)"),
      ColumnOption("sets", "Sets", "limits estimated separately for each value of this column"),
      ColumnOption("axis-labels", "Axis Labels", "point labels from this column"),
      TextOption("ucl", "UCL", "", "user-defined UCL"),
      TextOption("cl", "CL", "", "user-defined centre line"),
      TextOption("lcl", "LCL", "", "user-defined LCL"),
  };
  // The run-test options, the view options and --select follow the attribute options.
  for (TOptionSpec& s : ControlTestOptions()) out.push_back(std::move(s));
  for (TOptionSpec& s : ChartViewOptionSpecs(AttrChartViewItems())) out.push_back(std::move(s));
  out.push_back(SelectOption());
  return out;
}

}  // namespace

// The fields of TAttrSetupChoices are filled in the shape ValidateAttrSetup expects, and its
// message is passed on unchanged.
bool AttrChartRequestFrom(const TOptionValues& o, const TDataList& data, TAttrChartRequest& q,
                          std::string& error, bool& beep) {
  beep = false;
  TAttrSetupChoices c;
  c.Type = o.Choice<int>("type");
  c.Method = o.Choice<int>("control-limit-calculation");
  c.Centre = o.Choice<int>("centerline");
  c.Parameter = o.Text("parameter");
  c.StdErr = o.Text("std-err");
  c.LaneyFallback = o.Flag("laney-fallback");
  ReadUserLimit(o, "ucl", c.UseUCL, c.UCL);
  ReadUserLimit(o, "cl", c.UseCL, c.CL);
  ReadUserLimit(o, "lcl", c.UseLCL, c.LCL);
  const std::vector<int>& measures = o.Columns("analysis-variables");
  const std::vector<int>& groups = o.Columns("grouping-variables");
  // The Reference page is used as soon as a measure or any grouping variable is given, even if
  // analysis variables were also listed.
  c.ReferencePage = o.Column("measure") > 0 || !groups.empty();
  c.Measures = static_cast<int>(measures.size());
  c.MeasureColumn = o.Column("measure");
  c.GroupingVariables = static_cast<int>(groups.size());
  c.SampleSizeColumn = o.Column("sample-size-column");
  c.SampleSize = o.Text("constant-sample-size");
  c.ConstantSampleSize = !c.SampleSize.empty();
  // The c chart counts per unit: without another choice its sample size is 1.
  if (c.Type == AttrC && c.SampleSizeColumn == 0 && !c.ConstantSampleSize) {
    c.ConstantSampleSize = true;
    c.SampleSize = "1";
  }
  c.DataColumns = data.MaxCol();
  const TAttrSetupResult setup = ValidateAttrSetup(c);
  if (!setup.Error.empty()) {
    error = setup.Error;
    return false;
  }
  // The request is reset first, so fields from an earlier use of q never survive a new call.
  q = TAttrChartRequest{};
  q.Settings = setup.Settings;
  // A data set with at most one column charts column 1 alone. Validation has already insisted on a
  // constant sample size in that case.
  if (c.DataColumns <= 1) {
    q.Measures = {1};
  } else if (setup.Beep) {
    error = NoMeasureMessage;
    beep = true;
    return false;
  } else {
    q.Reference = c.ReferencePage;
    q.Measures = measures;
    q.Measure = c.MeasureColumn;
    q.Groups = groups;
    q.SampleSizeColumn = c.SampleSizeColumn;
    q.SetVariable = o.Column("sets");
  }
  // The constant size applies only when no size column is used, which is always the case for a
  // single-column data set.
  if (q.SampleSizeColumn == 0) q.ConstantSize = setup.ConstantSize;
  // The axis-label column applies to every chart position built from this request.
  q.AxisLabels = o.Column("axis-labels");
  return true;
}

namespace {

// A run of the command: the request, the run tests and View items of its options, and the
// charts --select picked.
struct TAttrChartRun {
  TAttrChartRequest Request;
  TControlTestSettings Tests;
  TChartViewOptions View;
  std::shared_ptr<TAttrChartBuilder> Builder;
  std::vector<TAttrChartPosition> Picked;
  std::string AxisTitle, Modifications;
  int Decimals = 4;
  std::string Refusal;
};

// The charts picked, built.
struct TAttrChartRunResult {
  std::vector<TAttrChartData> Charts;
};

// Every early return leaves the refusal message in Refusal, with Builder or Picked left empty.
TAttrChartRun AttrChartRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules,
                               const TAnalysisSettings& settings) {
  TAttrChartRun run;
  bool beep = false;
  if (!AttrChartRequestFrom(o, *data, run.Request, run.Refusal, beep)) return run;
  run.Tests = settings.ControlTests;
  if (!ApplyControlTestOptions(o, run.Tests, run.Refusal)) return run;
  run.View = ChartViewOptionsFrom(o);
  // The builder keeps a reference to *data, so the data list must outlive the run and every copy
  // of its shared builder.
  run.Builder = std::make_shared<TAttrChartBuilder>(*data, rules, run.Request);
  const std::vector<TAttrChartPosition> positions = run.Builder->Positions();
  std::vector<std::string> names;
  for (const auto& p : positions) names.push_back(p.Name);
  if (positions.empty()) {
    run.Refusal = "There are no counts to chart!";
    return run;
  }
  std::vector<int> picked;
  // The selection text is matched against the position names, and the indices it returns point
  // into positions.
  if (!ResolveSelection(o.Text("select"), names, picked, run.Refusal)) return run;
  for (int i : picked) run.Picked.push_back(positions[static_cast<std::size_t>(i)]);
  // The foot note is the data editor's modification line when that view item is on, and otherwise
  // the Process If line.
  run.Modifications =
      run.View.AddFileModifications ? ReportSource().ModificationLine : ProcessIfFootLine();
  run.AxisTitle = run.Request.AxisLabels > 0 ? data->ColumnTitleOrName(run.Request.AxisLabels) : "";
  run.Decimals = o.Decimals();
  return run;
}

// Charts is sized first so that Build fills each entry in place, in the order the charts were
// picked.
TAttrChartRunResult BuildAttrChartRun(const TAttrChartRun& run) {
  TAttrChartRunResult res;
  res.Charts.resize(run.Picked.size());
  for (std::size_t i = 0; i < run.Picked.size(); ++i)
    run.Builder->Build(run.Picked[i], run.View.ShowBreaks, run.Tests, res.Charts[i]);
  return res;
}

// Reports of several picked charts are separated by one blank line.
void WriteAttrChartRun(const TAttrChartRun& run, const TAttrChartRunResult& res) {
  for (std::size_t i = 0; i < res.Charts.size(); ++i) {
    if (i > 0) WriteBlankLine();
    WriteAttrChartReport(res.Charts[i], run.Decimals);
  }
}

// The first chart picked is drawn.
std::optional<TChart> AttrChartRunChart(const TAttrChartRun& run, const TAttrChartRunResult& res) {
  // Nothing is drawn when no chart was picked.
  if (res.Charts.empty()) return std::nullopt;
  return AttrChartModel(res.Charts.front(), run.Request, run.View, run.AxisTitle,
                        run.Modifications);
}

}  // namespace

TAnalysis AttributesControlChartsAnalysis() {
  TAnalysis a;
  a.Name = AttributesControlChartsCommand;
  a.Summary =
      "p, np, c, u and Laney p' and u' control charts of counts, with exact or approximate "
      "limits per set, "
      "run tests, zones and a limit summary.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Options = AttrChartOptions();
  // AttrChartRunFrom makes the run, BuildAttrChartRun makes its charts from it, and the writer and
  // chart function each read both the run and its result.
  a.Run = Road(AttrChartRunFrom, BuildAttrChartRun, WriteAttrChartRun, AttrChartRunChart);
  return a;
}

}  // namespace sorvel
