/*
 * Turns one filled point table into a variables control chart drawing and into the text that names
 * its parts. VariablesChartModel uses the settings and the view's split to choose the panels, then
 * VarChartFrame sets up the titles and foot. A TControlChartBuilder then gets its input in a fixed
 * order: axis spans, zones and separators, limit, warning, specification and sigma lines, the
 * statistics, and last the edge tags. Rows are read at columns 1..Count, and the axis spans use
 * the min and max columns at Count+1 and Count+2. The lambdas number points from 0 and add 1 to
 * reach a table column.
 */
#include "quality/variables_chart.h"
#include "data/process_if_foot.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/grid_edit.h"
#include "numerics/format.h"
#include "output/control_chart.h"

namespace sorvel {

namespace {

// Table values go through the chart's own missing test, so a missing cell is never drawn or
// printed as a number.
bool Present(double x) { return !ChartValueMissing(x); }

// The min/max columns CalcVariablesLimits leaves after the last point.
void AddRowSpan(TValueSpan& span, const TVarPointTable& t, int row) {
  // With no points there are no min/max columns, so the span is left as it was.
  if (t.Count < 1) return;
  // Only the row's two summary columns are added, never every point: with Count = 5 these are
  // columns 6 and 7.
  span.Add(t.Table(row, t.Count + 1));
  span.Add(t.Table(row, t.Count + 2));
}

// "Std Dev (s)" becomes "Std Dev"; a name without " (" comes back whole.
std::string PlainName(const std::string& chart) {
  const auto at = chart.find(" (");
  return at == std::string::npos ? chart : chart.substr(0, at);
}

// A missing value prints as "None", so foot lines and tags always carry text.
std::string Number5(double x) { return Present(x) ? FormatGeneral(x, 5) : "None"; }

}  // namespace

// Index 0 and any code outside 1..7 both give "", so None and unknown codes name no chart.
std::string VarChartTypeName(int chartType) {
  static const char* const names[] = {
      "", "X", "Mean", "Median", "Moving Range", "Range", "Std Dev (s)", "Variance (s\xC2\xB2)"};
  return chartType >= 1 && chartType <= 7 ? names[chartType] : "";
}

// Only the four dispersion types have an axis title; location codes and None give "".
std::string DispersionAxisTitle(int chartType) {
  switch (chartType) {
    case ChartMovingRange: return "MR";
    case ChartRange: return "R";
    case ChartStdDev: return "s";
    case ChartVariance: return "s\xC2\xB2";
    default: return "";
  }
}

// The table is indexed by method code, so its order must follow the codes from 0 to
// MethodSDMedians. The three dispersion-based methods are named after the dispersion chart
// instead: Average MR dispersion on a Range chart gives "Average MR of Range".
std::string VarMethodName(int method, int dispersionChart) {
  // clang-format off
  static const char* const names[] = {
      "None",           "Centerline Only",   "User Defined",       "Known Std Dev",     "Average MR",
      "Median MR",      "Std Dev",           "Average Range",      "Median Range",      "Average Std Dev",
      "Median Std Dev", "Average Variance",  "Average MR of Means", "Average MR of Medians",
      "Median MR of Means", "Median MR of Medians", "Std Dev of Means", "Std Dev of Medians"};
  // clang-format on
  const std::string of = PlainName(VarChartTypeName(dispersionChart));
  switch (method) {
    case MethodAverageMRDispersion: return "Average MR of " + of;
    case MethodMedianMRDispersion: return "Median MR of " + of;
    case MethodSDDispersion: return "Std Dev of " + of;
    default: return method >= 0 && method <= MethodSDMedians ? names[method] : "";
  }
}

// Codes 1 to 3 name location centres and 4 to 6 dispersion centres. Code 2 adds a plain "s", so a
// Mean chart gives "Median of Means" and an X chart "Median of Xs". Dispersion names drop their
// bracket, so Std Dev (s) gives "Average Std Dev".
std::string VarCentreName(int centreCode, int locationChart, int dispersionChart) {
  const std::string loc = VarChartTypeName(locationChart);
  const std::string disp = PlainName(VarChartTypeName(dispersionChart));
  switch (centreCode) {
    case 1: return "Average " + loc;
    case 2: return "Median of " + loc + "s";
    case 3: return "Known Mean";
    case 4: return "Average " + disp;
    case 5: return "Median " + disp;
    case 6: return "Known Std Dev";
    default: return "None";
  }
}

// Gives true at the first non-empty text in either list.
bool TVarPointTexts::Any() const {
  for (const auto& list : Texts)
    for (const auto& s : list)
      if (!s.empty()) return true;
  return false;
}

// Both lists become empty, so later lookups by point number find no text.
void TVarPointTexts::Clear() {
  for (auto& list : Texts) list.clear();
}

// At split 50 both charts show. At 10 or below the location chart is hidden, and at 90 or above
// the dispersion chart is hidden.
bool LocationDrawn(const TVariablesChartSettings& s, int split) {
  return s.LocationChart != ChartNone && split > 10;
}
bool DispersionDrawn(const TVariablesChartSettings& s, int split) {
  return s.DispersionChart != ChartNone && split < 90;
}

// Index 0 is left unused. A break on point p moves every later point one place right, which leaves
// an empty slot. With 4 points and a break on point 2 the positions are 1, 2, 4, 5. A break on the
// last point moves nothing.
std::vector<double> VarPointPositions(const TVarPointTable& t) {
  std::vector<double> x(static_cast<std::size_t>(t.Count) + 1, 0.0);
  int shift = 0;
  for (int p = 1; p <= t.Count; ++p) {
    x[static_cast<std::size_t>(p)] = p + shift;
    if (t.Table(RowBreak, p) == 1 && p < t.Count) ++shift;
  }
  return x;
}

std::vector<std::string> VarLimitInformation(const TVarPointTable& t,
                                             const TVariablesChartSettings& s, bool location,
                                             bool dispersion) {
  std::vector<std::string> out;
  // No points means no foot lines.
  if (t.Count < 1) return out;
  std::size_t a = 0;
  if (location) a = std::max(a, VarChartTypeName(s.LocationChart).size());
  if (dispersion) a = std::max(a, DispersionAxisTitle(s.DispersionChart).size());
  // Both charts pad their names to the longer drawn name. Their centre lines are indented by w +
  // 11, so the lines of the two charts line up.
  const int w = static_cast<int>(a);
  // Limits are read from the last point's column, so with limits per set the foot shows the last
  // set's values.
  const int last = t.Count;
  auto chart = [&](int type, int method, int centre, int lcl, int cl, int ucl, int lead) {
    const std::string name = VarChartTypeName(type) + " Chart ";
    const std::string centreLine =
        "Centerline [" + Number5(t.Table(cl, last)) + "] using " +
        (method == MethodUserDefined ? std::string("User Defined")
                                     : VarCentreName(centre, s.LocationChart, s.DispersionChart));
    // A chart without computed limits gets a single centreline line; every other chart gets a
    // limits line above it.
    if (method == MethodNone || method == MethodCentreOnly) {
      out.push_back(PadLeft(name, w + 11) + centreLine);
      return;
    }
    out.push_back(PadLeft(name, w + lead) + "Control Limits [" + Number5(t.Table(ucl, last)) +
                  ", " + Number5(t.Table(lcl, last)) + "] from " +
                  VarMethodName(method, s.DispersionChart));
    out.push_back(Blanks(w + 11) + centreLine);
  };
  if (location)
    chart(s.LocationChart, s.LocationMethod, s.LocationCentre, RowLocLCL, RowLocCL, RowLocUCL, 6);
  if (dispersion)
    chart(s.DispersionChart, s.DispersionMethod, s.DispersionCentre, RowDispLCL, RowDispCL,
          RowDispUCL, 7);
  return out;
}

// The head names both charts only when both are drawn. Layout 8 and above add the run name, e.g.
// "Mean and Range Chart: Diameter (run)".
std::string VarChartTitle(const TVarChartModelInput& in) {
  const TVariablesChartSettings& s = in.Builder->Request().Settings;
  const bool loc = LocationDrawn(s, in.View.Split), disp = DispersionDrawn(s, in.View.Split);
  const std::string locName = VarChartTypeName(s.LocationChart),
                    dispName = VarChartTypeName(s.DispersionChart);
  std::string head = loc && disp ? locName + " and " + dispName : loc ? locName : dispName;
  std::string subject = in.Data->ColumnTitleOrName(in.Column);
  if (in.Builder->Request().Layout >= 8) subject += " (" + in.Builder->RunName(in.Run) + ")";
  return head + " Chart: " + subject;
}

namespace {

// The title lines and the foot: the data rules, the limit information.
TChart VarChartFrame(const TVarChartModelInput& in, bool loc, bool disp) {
  const TChartViewOptions& v = in.View;
  TChart c;
  c.BlackWhite = v.BlackWhite;
  // The user's own title, when given, comes before the generated title line.
  if (!v.Title.empty()) c.Title.push_back(v.Title);
  c.Title.push_back(VarChartTitle(in));
  if (v.AddFileModifications)
    // After a transformation error the points stand untransformed, and the foot says so.
    if (const TReportSource src =
            in.Builder->TransformError().empty() ? ReportSource() : ReportSource(TTransformRec{});
        !src.ModificationLine.empty())
      c.Foot.push_back(src.ModificationLine);
  // The filter line is used only when modification lines are off, so the foot carries one or the
  // other.
  if (!v.AddFileModifications)
    if (std::string filter = ProcessIfFootLine(); !filter.empty()) c.Foot.push_back(filter);
  // The limit information goes last, after the data rules.
  if (v.AddLimitInformation)
    for (auto& line : VarLimitInformation(*in.Points, in.Builder->Request().Settings, loc, disp))
      c.Foot.push_back(std::move(line));
  return c;
}

// The warning limits' values: two sigmas (row `sigma`) from the centre (row `centre`).
void AddWarningSpan(TValueSpan& span, const TVarPointTable& t, int centre, int sigma) {
  // Only points with both a centre and a sigma count. A centre of 10 with sigma 0.5 adds 11 and 9.
  for (int p = 1; p <= t.Count; ++p)
    if (Present(t.Table(centre, p)) && Present(t.Table(sigma, p)))
      for (double k : {2.0, -2.0}) span.Add(t.Table(centre, p) + k * t.Table(sigma, p));
}

// What the location axis covers: the statistic, the limits shown (and their warning limits),
// the ±3 sigma lines, the specifications and the values drawn beside their statistic.
TValueSpan VarLocationSpan(const TVarPointTable& t, const TVariablesChartSettings& s, bool limits,
                           bool warnings, bool sigmaLines, const TSpecLimits* specs,
                           bool allPoints) {
  TValueSpan span;
  AddRowSpan(span, t, RowLocation);
  if (limits)
    for (int row : {RowLocLCL, RowLocCL, RowLocUCL}) AddRowSpan(span, t, row);
  if (warnings) AddWarningSpan(span, t, RowLocCL, RowLocSigma);
  // Each point's grand mean ± 3 process sigma. With PositiveLimitsOnly a negative lower line is
  // left out, matching the floored minus-3 line drawn later: m = 1 and sg = 0.5 add 2.5 but not
  // -0.5.
  if (sigmaLines)
    for (int p = 1; p <= t.Count; ++p) {
      const double m = t.Table(RowGrandMean, p), sg = t.Table(RowProcessSigma, p);
      if (!Present(m) || !Present(sg)) continue;
      span.Add(m + 3 * sg);
      if (!(s.PositiveLimitsOnly && m - 3 * sg < 0)) span.Add(m - 3 * sg);
    }
  if (specs)
    for (double l : {specs->LSL, specs->Target, specs->USL}) span.Add(l);
  if (allPoints)
    for (double value : t.AllValues) span.Add(value);
  return span;
}

// What the dispersion axis covers: the statistic, the limits and their warning limits.
TValueSpan VarDispersionSpan(const TVarPointTable& t, bool warnings) {
  // The dispersion axis covers no sigma lines, specifications or single values.
  TValueSpan span;
  for (int r : {RowDispersion, RowDispLCL, RowDispCL, RowDispUCL}) AddRowSpan(span, t, r);
  if (warnings) AddWarningSpan(span, t, RowDispCL, RowDispSigma);
  return span;
}

// Each set's text over its first point p (from 0): " Title=value ", the cell as the grid
// shows it for a text column, else the set's number.
std::function<std::string(std::size_t)> VarSetTexts(const TVarChartModelInput& in) {
  const TDataList& data = *in.Data;
  const TVarPointTable& t = *in.Points;
  const int column = in.Builder->Request().SetVariable;
  // A set column counts as text only within MaxColumns and when the data marks it as a string
  // variable.
  const bool text = column <= MaxColumns && data.StringVar[static_cast<std::size_t>(column)];
  // The returned function holds the data and the point table by reference, so it must not outlive
  // them. The title is copied once.
  return [&data, &t, column, text, title = data.ColumnTitleOrName(column)](std::size_t p) {
    const double set = t.Table(RowSet, static_cast<int>(p) + 1);
    // A text column shows the grid cell of the point's first row; otherwise the set number is
    // shown, or "" when it is missing.
    const std::string value = text           ? data.DataGrid.Cell(column, t.FirstRow[p + 1])
                              : Present(set) ? FormatGeneral(set)
                                             : std::string();
    return " " + title + "=" + SetValueText(value) + " ";
  };
}

// The codes along the top: each point's dispersion and location codes, " | " between them.
std::vector<std::string> VarCodeLabels(const TVarPointTable& t, bool loc, bool disp) {
  const auto n = static_cast<std::size_t>(t.Count);
  // Codes are used only when both lists reach index Count; otherwise every label is empty.
  const bool known = t.Codes[0].size() > n && t.Codes[1].size() > n;
  std::vector<std::string> labels(n);
  for (std::size_t p = 1; p <= n; ++p) {
    const std::string d = disp && known ? t.Codes[1][p] : "", l = loc && known ? t.Codes[0][p] : "";
    // Dispersion code "2" and location code "1,5" give "2 | 1,5"; if both are empty the label is a
    // single space.
    labels[p - 1] = d.empty() && l.empty() ? " " : d + (!d.empty() && !l.empty() ? " | " : "") + l;
  }
  return labels;
}

}  // namespace

TChart VariablesChartModel(const TVarChartModelInput& in) {
  const TVarPointTable& t = *in.Points;
  const TVarChartRequest& rq = in.Builder->Request();
  const TVariablesChartSettings& s = rq.Settings;
  const TDataList& data = *in.Data;
  const TChartViewOptions& v = in.View;
  const bool loc = LocationDrawn(s, v.Split), disp = DispersionDrawn(s, v.Split);
  TChart c = VarChartFrame(in, loc, disp);
  // With nothing drawn or no points, only the titles and foot are returned.
  if ((!loc && !disp) || t.Count < 1) return c;

  // What is shown.
  const bool allPoints = v.ShowAllPoints && !t.AllStart.empty() &&
                         t.AllStart.size() >= static_cast<std::size_t>(t.Count) + 2;
  // The ±3 sigma lines and specifications appear only on an X chart or when all values are drawn.
  const bool sigmaLinesAllowed = s.LocationChart == ChartX || allPoints;
  // Removing the location statistic is honoured only while all values are shown, and it also hides
  // the location limits.
  const bool removeLocation = v.RemoveLocation && allPoints;
  const bool show3Sigma = loc && v.Show3Sigma && sigmaLinesAllowed;
  const bool showSpecs = loc && v.ShowSpecifications && sigmaLinesAllowed;
  const bool locLimitsShown = loc && !removeLocation;
  // Warning limits where the chart has control limits.
  auto warn = [&](int method) {
    return v.WarningLimits && method != MethodNone && method != MethodCentreOnly;
  };
  const bool locWarn = locLimitsShown && warn(s.LocationMethod),
             dispWarn = disp && warn(s.DispersionMethod);
  const int n = t.Count;
  const auto points = static_cast<std::size_t>(n);
  // Turns a point numbered from 0 into its table column.
  auto at = [&](int row, std::size_t p) { return t.Table(row, static_cast<int>(p) + 1); };

  // Points, with an empty position after a break.
  const TPointLayout layout = LayoutPoints(
      points, [&](std::size_t p) { return at(RowSet, p); },
      [&](std::size_t p) { return at(RowBreak, p) == 1; });
  // A single panel holds whichever chart is drawn, so the dispersion panel is 1 only below a
  // location panel.
  c.Panels.assign(loc && disp ? 2 : 1, TChartPanel{});
  c.Split = v.Split;
  TControlChartBuilder b(c, layout, v.LineThickness);
  // Tag values print as Number5 does, so a missing one reads "None".
  b.TagValue = Number5;
  const int locPanel = 0, dispPanel = loc ? 1 : 0;
  const std::string format = AxisValueFormat(v.AxisDecimals);
  if (loc) b.Panel(locPanel, VarChartTypeName(s.LocationChart), format);
  if (disp) b.Panel(dispPanel, DispersionAxisTitle(s.DispersionChart), format);
  b.PointAxis(rq.AxisLabels > 0 ? data.ColumnTitleOrName(rq.AxisLabels) : "", rq.AxisLabels > 0);
  // Point labels are drawn when a label column is chosen or breaks exist. Without a label column
  // they are the point numbers, starting at 1.
  if (rq.AxisLabels > 0 || t.BreakCount > 0)
    b.PointLabels([&](std::size_t p) {
      return rq.AxisLabels > 0 ? data.DataGrid.Cell(rq.AxisLabels, t.FirstRow[p + 1])
                               : std::to_string(p + 1);
    });
  // Specifications come from the charted column's own LSL, target and USL.
  const TSpecLimits specs = MakeSpecLimits(data.ColumnLSL(in.Column), data.ColumnTarget(in.Column),
                                           data.ColumnUSL(in.Column));

  // The series, in the order of the design; bands and separators first, behind them.
  auto row = [&](int r) { return PointRuns(points, [&, r](std::size_t p) { return at(r, p); }); };
  // Centre + k·sigma per point, missing when either part is missing. With floorZero a negative
  // result is dropped: 0.4 − 3·0.2 = −0.2 draws nothing.
  auto around = [&](int centreRow, int sigmaRow, double k, bool floorZero = false) {
    return PointRuns(points, [=, &at](std::size_t p) {
      const double m = at(centreRow, p), sg = at(sigmaRow, p);
      const double y = Present(m) && Present(sg) ? m + k * sg : ChartMissing;
      return floorZero && y < 0 ? ChartMissing : y;
    });
  };
  // Zone bands are drawn first, behind every line.
  if (v.DisplayZones && locLimitsShown)
    b.Zones(locPanel, row(RowLocCL), row(RowLocSigma), row(RowLocLCL), row(RowLocUCL));
  if (v.DisplayZones && disp)
    b.Zones(dispPanel, row(RowDispCL), row(RowDispSigma), row(RowDispLCL), row(RowDispUCL));
  // The dispersion axis always passes true where the location axis passes PositiveLimitsOnly. Its
  // first factor also changes when a location panel shares the chart.
  if (loc)
    b.FixAxis(locPanel,
              VarLocationSpan(t, s, !removeLocation, locWarn, show3Sigma,
                              showSpecs ? &specs : nullptr, allPoints),
              1.0 / 20, 0.5, s.PositiveLimitsOnly);
  if (disp)
    b.FixAxis(dispPanel, VarDispersionSpan(t, dispWarn), loc ? 1.0 / 10 : 1.0 / 20, 0.5, true);
  // Set separators need a set variable and at least two points.
  if (rq.SetVariable > 0 && n >= 2) b.Separators(layout.SetStarts, VarSetTexts(in));

  // Limits, centre and zone lines, each point's value across its slot.
  using R = TSeriesRole;
  // The dotted ±1 sigma zone lines come first when zones are shown, then the LCL, centre line and
  // UCL steps.
  auto limits = [&](int panel, const std::string& name, const char* zone, int lcl, int cl, int ucl,
                    int sigma) {
    if (v.DisplayZones) {
      b.Steps(R::ZoneLine, std::string("Upper ") + zone, panel, around(cl, sigma, 1),
              ControlCentreColor, TChartPen::Dot);
      b.Steps(R::ZoneLine, std::string("Lower ") + zone, panel, around(cl, sigma, -1),
              ControlCentreColor, TChartPen::Dot);
    }
    b.Steps(R::LowerLimit, name + " LCL", panel, row(lcl), ControlLimitColor);
    b.Steps(R::Centre, name + " Centerline", panel, row(cl), ControlCentreColor);
    b.Steps(R::UpperLimit, name + " UCL", panel, row(ucl), ControlLimitColor);
  };
  // A lower warning limit below 0 only where negative limits may be.
  if (locWarn)
    b.WarningLimits(locPanel, row(RowLocCL), row(RowLocSigma), s.PositiveLimitsOnly, v.LimitTags);
  // Location warning lines go under its limits, and the limits go under the statistic drawn later.
  if (locLimitsShown)
    limits(locPanel, "Location", "Zone 1 Line", RowLocLCL, RowLocCL, RowLocUCL, RowLocSigma);
  if (showSpecs) {
    // Specifications are not control limits: dash-dotted and heavier, across the whole run.
    auto spec = [&](const char* title, const char* tag, double value, TChartColor color) {
      // A missing specification draws neither a line nor a tag.
      if (!Present(value)) return;
      // The line is at least 2 wide: thickness 1 draws 2, and 3 draws 3.
      b.Level(R::Specification, title, locPanel, value, color, TChartPen::DashDot).Width =
          std::max(2.0, static_cast<double>(v.LineThickness));
      if (v.LimitTags) b.Tag(locPanel, tag, value, color);
    };
    spec("Upper Spec Limit", "USL", specs.USL, ControlLimitColor);
    spec("Target", "Target", specs.Target, ControlCentreColor);
    spec("Lower Spec Limit", "LSL", specs.LSL, ControlLimitColor);
  }
  // This is the same check VarCodeLabels makes, so flags and top codes agree.
  const bool codesKnown = t.Codes[0].size() > points && t.Codes[1].size() > points;
  // When codes are unknown, the top row still gets one blank label per point.
  if (v.DisplayCodes) b.TopCodes(VarCodeLabels(t, loc, disp));
  if (show3Sigma) {
    b.Steps(R::ProcessSigma, "Plus 3 Sigma Line", locPanel,
            around(RowGrandMean, RowProcessSigma, 3), ControlLimitColor, TChartPen::Dash);
    b.Steps(R::ProcessSigma, "Minus 3 Sigma Line", locPanel,
            around(RowGrandMean, RowProcessSigma, -3, s.PositiveLimitsOnly), ControlLimitColor,
            TChartPen::Dash);
  }
  // The start list is read from index 1 to match point 1. The dot size is half the point size plus
  // 1, so 6 gives 4.
  if (allPoints && loc) b.Values(locPanel, t.AllStart.data() + 1, t.AllValues, v.PointSize / 2 + 1);
  // Statistics: points (in the violation colour where their chart's tests flag them while
  // violations show, with the user's texts) and the line joining the points of one set.
  auto statistic = [&](const char* title, int panel, int k, int statRow) {
    std::vector<double> y(points);
    std::vector<std::uint8_t> flagged(points, 0);
    for (std::size_t p = 0; p < points; ++p) {
      y[p] = Present(at(statRow, p)) ? at(statRow, p) : ChartMissing;
      // Chart k's own codes decide the flag: 0 is location and 1 is dispersion. Flags are shown
      // only while violations are displayed.
      flagged[p] = v.DisplayViolations && codesKnown && !t.Codes[k][p + 1].empty() ? 1 : 0;
    }
    TChartSeries& dots = b.Statistic(title, panel, TChartValues(std::move(y)), flagged, v.PointSize,
                                     v.ConnectPoints);
    const std::vector<std::string>* texts = in.PointTexts ? &in.PointTexts->Texts[k] : nullptr;
    // Texts are indexed by point number from 1, and Labels grows only to the last text found.
    // Texts on points 2 and 5 give five labels with entries 1 and 4 set.
    for (std::size_t p = 1; texts && p <= points && p < texts->size(); ++p)
      if (!(*texts)[p].empty()) {
        dots.Labels.resize(p);
        dots.Labels[p - 1] = (*texts)[p];
      }
  };
  // With the location statistic removed, only the all-values dots stay on that panel.
  if (loc && !removeLocation) statistic("Location Statistic", locPanel, 0, RowLocation);
  if (disp) {
    // Dispersion warning lines always keep the lower line at 0 or above, whatever
    // PositiveLimitsOnly says.
    if (dispWarn) b.WarningLimits(dispPanel, row(RowDispCL), row(RowDispSigma), true, v.LimitTags);
    limits(dispPanel, "Dispersion", "Zone 2 Line", RowDispLCL, RowDispCL, RowDispUCL, RowDispSigma);
    statistic("Dispersion Statistic", dispPanel, 1, RowDispersion);
  }
  // Tags at the right edge: each limit and centre line's name and its last point's value.
  if (v.LimitTags && locLimitsShown)
    b.LimitTags(locPanel, t.Table(RowLocUCL, n), t.Table(RowLocCL, n), t.Table(RowLocLCL, n));
  // Tags show the last point's values, matching the limit information.
  if (v.LimitTags && disp)
    b.LimitTags(dispPanel, t.Table(RowDispUCL, n), t.Table(RowDispCL, n), t.Table(RowDispLCL, n));
  return c;
}

}  // namespace sorvel
