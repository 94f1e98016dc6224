#include "quality/variables_chart.h"
#include "quality/process_if_foot.h"

#include <algorithm>
#include <cmath>

#include "data/grid_edit.h"
#include "numerics/format.h"
#include "output/control_chart.h"

namespace sorvel {

namespace {

bool Present(double x) { return !ChartValueMissing(x); }

// The smallest and largest present values seen.
struct TSpan {
  double Lo = 0, Hi = 0;
  bool Any = false;
  void Add(double x) {
    if (!Present(x)) return;
    if (!Any || x < Lo) Lo = x;
    if (!Any || x > Hi) Hi = x;
    Any = true;
  }
};

// The min/max columns CalcVariablesLimits leaves after the last point.
void AddRowSpan(TSpan& span, const TVarPointTable& t, int row) {
  if (t.Count < 1) return;
  span.Add(t.Table(row, t.Count + 1));
  span.Add(t.Table(row, t.Count + 2));
}

std::string PlainName(const std::string& chart) {
  const auto at = chart.find(" (");
  return at == std::string::npos ? chart : chart.substr(0, at);
}

std::string Number5(double x) { return Present(x) ? FormatGeneral(x, 5) : "None"; }

}  // namespace

std::string VarChartTypeName(int chartType) {
  static const char* const names[] = {
      "", "X", "Mean", "Median", "Moving Range", "Range", "Std Dev (s)", "Variance (s\xC2\xB2)"};
  return chartType >= 1 && chartType <= 7 ? names[chartType] : "";
}

std::string DispersionAxisTitle(int chartType) {
  switch (chartType) {
    case ChartMovingRange: return "MR";
    case ChartRange: return "R";
    case ChartStdDev: return "s";
    case ChartVariance: return "s\xC2\xB2";
    default: return "";
  }
}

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

bool TVarPointTexts::Any() const {
  for (const auto& list : Texts)
    for (const auto& s : list)
      if (!s.empty()) return true;
  return false;
}

void TVarPointTexts::Clear() {
  for (auto& list : Texts) list.clear();
}

bool LocationDrawn(const TVariablesChartSettings& s, int split) {
  return s.LocationChart != ChartNone && split > 10;
}
bool DispersionDrawn(const TVariablesChartSettings& s, int split) {
  return s.DispersionChart != ChartNone && split < 90;
}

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
  if (t.Count < 1) return out;
  std::size_t a = 0;
  if (location) a = std::max(a, VarChartTypeName(s.LocationChart).size());
  if (dispersion) a = std::max(a, DispersionAxisTitle(s.DispersionChart).size());
  const int w = static_cast<int>(a);
  const int last = t.Count;
  auto chart = [&](int type, int method, int centre, int lcl, int cl, int ucl, int lead) {
    const std::string name = VarChartTypeName(type) + " Chart ";
    const std::string centreLine =
        "Centerline [" + Number5(t.Table(cl, last)) + "] using " +
        (method == MethodUserDefined ? std::string("User Defined")
                                     : VarCentreName(centre, s.LocationChart, s.DispersionChart));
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

TChart VariablesChartModel(const TVarChartModelInput& in) {
  const TVarPointTable& t = *in.Points;
  const TVarChartRequest& rq = in.Builder->Request();
  const TVariablesChartSettings& s = rq.Settings;
  const TDataList& data = *in.Data;
  const TChartViewOptions& v = in.View;
  const bool loc = LocationDrawn(s, v.Split), disp = DispersionDrawn(s, v.Split);

  TChart c;
  c.BlackWhite = v.BlackWhite;
  if (!v.Title.empty()) c.Title.push_back(v.Title);
  c.Title.push_back(VarChartTitle(in));
  if (v.AddFileModifications)
    // After a transformation error the points stand untransformed, and the foot says so.
    if (const TReportSource src =
            in.Builder->TransformError().empty() ? ReportSource() : ReportSource(TTransformRec{});
        !src.ModificationLine.empty())
      c.Foot.push_back(src.ModificationLine);
  if (!v.AddFileModifications)
    if (std::string filter = ProcessIfFootLine(); !filter.empty()) c.Foot.push_back(filter);
  if (v.AddLimitInformation)
    for (auto& line : VarLimitInformation(t, s, loc, disp)) c.Foot.push_back(std::move(line));
  if ((!loc && !disp) || t.Count < 1) return c;

  // What is shown.
  const bool allPoints = v.ShowAllPoints && !t.AllStart.empty() &&
                         t.AllStart.size() >= static_cast<std::size_t>(t.Count) + 2;
  const bool sigmaLinesAllowed = s.LocationChart == ChartX || allPoints;
  const bool removeLocation = v.RemoveLocation && allPoints;
  const bool show3Sigma = loc && v.Show3Sigma && sigmaLinesAllowed;
  const bool showSpecs = loc && v.ShowSpecifications && sigmaLinesAllowed;
  const bool zones = v.DisplayZones;
  const bool locLimitsShown = loc && !removeLocation;
  const int n = t.Count;
  const auto points = static_cast<std::size_t>(n);
  auto at = [&](int row, std::size_t p) { return t.Table(row, static_cast<int>(p) + 1); };

  // Points, with an empty position after a break; lines start afresh at a new set and after
  // a break.
  std::vector<std::size_t> starts, setStarts;
  for (std::size_t p = 1; p < points; ++p) {
    const bool newSet = at(RowSet, p) != at(RowSet, p - 1);
    if (newSet) setStarts.push_back(p);
    if (newSet || at(RowBreak, p - 1) == 1) starts.push_back(p);
  }
  const std::vector<double> positions =
      PointPositions(points, [&](std::size_t p) { return at(RowBreak, p) == 1; });
  c.Panels.assign(loc && disp ? 2 : 1, TChartPanel{});
  c.Split = v.Split;
  TControlChartBuilder b(c, TChartValues(positions), starts, v.LineThickness);
  b.TagValue = Number5;
  const int locPanel = 0, dispPanel = loc ? 1 : 0;
  const std::string format = AxisValueFormat(v.AxisDecimals);
  if (loc) b.Panel(locPanel, VarChartTypeName(s.LocationChart), format);
  if (disp) b.Panel(dispPanel, DispersionAxisTitle(s.DispersionChart), format);
  auto X = [&](int p) { return positions[static_cast<std::size_t>(p - 1)]; };

  // Bottom axis.
  c.Bottom.Title = rq.AxisLabels > 0 ? data.ColumnTitleOrName(rq.AxisLabels) : "Point";
  c.Bottom.LabelAngle = rq.AxisLabels > 0 ? 315 : 0;
  c.Bottom.WholeNumbers = true;  // point numbers
  if (rq.AxisLabels > 0 || t.BreakCount > 0) {
    c.Bottom.Labels.reserve(points);
    for (int p = 1; p <= n; ++p)
      c.Bottom.Labels.push_back(
          {X(p), rq.AxisLabels > 0
                     ? data.DataGrid.Cell(rq.AxisLabels, t.FirstRow[static_cast<std::size_t>(p)])
                     : std::to_string(p)});
  }

  // Axis ranges.
  TSpan locSpan, dispSpan;
  SetSpecLimits(data.ColumnLSL(in.Column), data.ColumnTarget(in.Column), data.ColumnUSL(in.Column));
  const TSpecLimits& specs = SpecLimits();
  if (loc) {
    AddRowSpan(locSpan, t, RowLocation);
    if (!removeLocation)
      for (int row : {RowLocLCL, RowLocCL, RowLocUCL}) AddRowSpan(locSpan, t, row);
    if (show3Sigma)
      for (int p = 1; p <= n; ++p) {
        const double m = t.Table(RowGrandMean, p), sg = t.Table(RowProcessSigma, p);
        if (!Present(m) || !Present(sg)) continue;
        locSpan.Add(m + 3 * sg);
        if (!(s.PositiveLimitsOnly && m - 3 * sg < 0)) locSpan.Add(m - 3 * sg);
      }
    if (showSpecs)
      for (double l : {specs.LSL, specs.Target, specs.USL}) locSpan.Add(l);
    // Values drawn beside their statistic must not fall outside the axis.
    if (allPoints)
      for (double value : t.AllValues) locSpan.Add(value);
  }
  if (disp)
    for (int row : {RowDispersion, RowDispLCL, RowDispCL, RowDispUCL}) AddRowSpan(dispSpan, t, row);
  auto fixAxis = [&](int panel, const TSpan& span, double share, bool floorZero) {
    TChartAxis& axis = c.Panels[static_cast<std::size_t>(panel)].Left;
    TChartSeries& height = c.Add(TSeriesKind::Range, "", panel);
    height.Role = TSeriesRole::AxisRange;
    if (!span.Any) return;
    double lo = span.Lo, hi = span.Hi;
    double pad = (hi - lo) * share;
    if (pad == 0) pad = std::max(std::abs(hi) * share, 0.5);
    lo -= pad;
    hi += pad;
    if (floorZero) lo = std::max(lo, 0.0);
    axis.Automatic = false;
    axis.Min = lo;
    axis.Max = hi;
    height.X = {X(1), X(1)};
    height.Y = {lo, hi};
  };

  // The series, in the order of the design; bands and separators first, behind them.
  auto row = [&](int r) { return PointRuns(points, [&, r](std::size_t p) { return at(r, p); }); };
  auto around = [&](int centreRow, int sigmaRow, double k) {
    return PointRuns(points, [=, &at](std::size_t p) {
      const double m = at(centreRow, p), sg = at(sigmaRow, p);
      return Present(m) && Present(sg) ? m + k * sg : ChartMissing;
    });
  };
  if (zones && locLimitsShown)
    b.Zones(locPanel, row(RowLocCL), row(RowLocSigma), row(RowLocLCL), row(RowLocUCL));
  if (zones && disp)
    b.Zones(dispPanel, row(RowDispCL), row(RowDispSigma), row(RowDispLCL), row(RowDispUCL));
  fixAxis(locPanel, loc ? locSpan : TSpan{}, 1.0 / 20, s.PositiveLimitsOnly);
  fixAxis(dispPanel, disp ? dispSpan : TSpan{}, loc ? 1.0 / 10 : 1.0 / 20, true);
  // Set separators and their texts.
  if (rq.SetVariable > 0 && n >= 2) {
    const std::string setTitle = data.ColumnTitleOrName(rq.SetVariable);
    const bool text =
        rq.SetVariable <= MaxColumns && data.StringVar[static_cast<std::size_t>(rq.SetVariable)];
    b.Separators(setStarts, [&](std::size_t p) {
      const double set = at(RowSet, p);
      const std::string value = text ? data.DataGrid.Cell(rq.SetVariable, t.FirstRow[p + 1])
                                : Present(set) ? FormatGeneral(set)
                                               : std::string();
      return " " + setTitle + "=" + SetValueText(value) + " ";
    });
  }

  // Limits, centre and zone lines, each point's value across its slot.
  const TSeriesRole Upper = TSeriesRole::UpperLimit, Lower = TSeriesRole::LowerLimit,
                    Centre = TSeriesRole::Centre, Warning = TSeriesRole::Warning;
  auto limits = [&](int panel, const std::string& name, const char* zone, int lcl, int cl, int ucl,
                    int sigma) {
    if (zones) {
      b.Steps(Warning, std::string("Upper ") + zone, panel, around(cl, sigma, 1),
              ControlCentreColor, TChartPen::Dot);
      b.Steps(Warning, std::string("Lower ") + zone, panel, around(cl, sigma, -1),
              ControlCentreColor, TChartPen::Dot);
    }
    b.Steps(Lower, name + " LCL", panel, row(lcl), ControlLimitColor);
    b.Steps(Centre, name + " Centerline", panel, row(cl), ControlCentreColor);
    b.Steps(Upper, name + " UCL", panel, row(ucl), ControlLimitColor);
  };
  if (locLimitsShown)
    limits(locPanel, "Location", "Zone 1 Line", RowLocLCL, RowLocCL, RowLocUCL, RowLocSigma);
  if (showSpecs) {
    // Specifications are not control limits: dash-dotted and heavier, across the whole run.
    auto spec = [&](const char* title, const char* tag, double value, TChartColor color) {
      if (!Present(value)) return;
      TChartSeries& l = c.Add(TSeriesKind::Line, title, locPanel);
      l.Role = TSeriesRole::Specification;
      l.Palette = {color};
      l.Pen = TChartPen::DashDot;
      l.Width = std::max(2.0, static_cast<double>(v.LineThickness));
      l.X = {X(1) - 0.5, X(n) + 0.5};
      l.Y = {value, value};
      if (v.LimitTags) b.Tag(locPanel, tag, value, color);
    };
    spec("Upper Spec Limit", "USL", specs.USL, ControlLimitColor);
    spec("Target", "Target", specs.Target, ControlCentreColor);
    spec("Lower Spec Limit", "LSL", specs.LSL, ControlLimitColor);
  }
  const bool codesKnown = t.Codes[0].size() > points && t.Codes[1].size() > points;
  auto code = [&](int k, std::size_t p) -> const std::string& { return t.Codes[k][p + 1]; };
  if (v.DisplayCodes) {
    std::vector<std::string> labels(points);
    static const std::string none;
    for (std::size_t p = 0; p < points; ++p) {
      const std::string& d = disp && codesKnown ? code(1, p) : none;
      const std::string& l = loc && codesKnown ? code(0, p) : none;
      labels[p] = d.empty() && l.empty() ? " " : d + (!d.empty() && !l.empty() ? " | " : "") + l;
    }
    b.TopCodes(std::move(labels));
  }
  if (show3Sigma) {
    b.Steps(Warning, "Plus 3 Sigma Line", locPanel, around(RowGrandMean, RowProcessSigma, 3),
            ControlLimitColor, TChartPen::Dash);
    const TChartValues minus = around(RowGrandMean, RowProcessSigma, -3);
    b.Steps(Warning, "Minus 3 Sigma Line", locPanel,
            PointRuns(points,
                      [&](std::size_t p) {
                        return s.PositiveLimitsOnly && minus[p] < 0 ? ChartMissing : minus[p];
                      }),
            ControlLimitColor, TChartPen::Dash);
  }
  if (allPoints && loc) {
    TChartSeries& all = c.Add(TSeriesKind::Points, "Individual Point", locPanel);
    all.Role = TSeriesRole::Values;
    all.Palette = {TChartColor{ChartBlack, ChartBlack}};
    all.Size = v.PointSize / 2 + 1;
    for (int p = 1; p <= n; ++p) {
      const auto from = static_cast<std::size_t>(t.AllStart[static_cast<std::size_t>(p)]);
      const auto to = static_cast<std::size_t>(t.AllStart[static_cast<std::size_t>(p) + 1]);
      if (to - from >= 2)
        for (std::size_t k = from; k < to; ++k) {
          all.X.push_back(X(p));
          all.Y.push_back(Present(t.AllValues[k]) ? t.AllValues[k] : ChartMissing);
        }
    }
  }
  // Statistics: points (in the violation colour where their chart's tests flag them while
  // violations show, with the user's texts) and the line joining the points of one set.
  auto statistic = [&](const char* title, int panel, int k, int statRow) {
    std::vector<double> y(points);
    std::vector<std::uint8_t> flagged(points, 0);
    for (std::size_t p = 0; p < points; ++p) {
      y[p] = Present(at(statRow, p)) ? at(statRow, p) : ChartMissing;
      if (v.DisplayViolations && codesKnown) flagged[p] = code(k, p).empty() ? 0 : 1;
    }
    TChartSeries& dots = b.Statistic(title, panel, TChartValues(std::move(y)), flagged, v.PointSize,
                                     v.ConnectPoints);
    const std::vector<std::string>* texts = in.PointTexts ? &in.PointTexts->Texts[k] : nullptr;
    if (texts)
      for (std::size_t p = 1; p <= points && p < texts->size(); ++p)
        if (!(*texts)[p].empty()) {
          dots.Labels.resize(p);
          dots.Labels[p - 1] = (*texts)[p];
        }
  };
  if (loc && !removeLocation) statistic("Location Statistic", locPanel, 0, RowLocation);
  if (disp) {
    limits(dispPanel, "Dispersion", "Zone 2 Line", RowDispLCL, RowDispCL, RowDispUCL, RowDispSigma);
    statistic("Dispersion Statistic", dispPanel, 1, RowDispersion);
  }
  // Tags at the right edge: each limit and centre line's name and its last point's value.
  auto tags = [&](int panel, int lclRow, int clRow, int uclRow) {
    if (!v.LimitTags) return;
    b.Tag(panel, "UCL", t.Table(uclRow, n), ControlLimitColor);
    b.Tag(panel, "CL", t.Table(clRow, n), ControlCentreColor);
    b.Tag(panel, "LCL", t.Table(lclRow, n), ControlLimitColor);
  };
  if (locLimitsShown) tags(locPanel, RowLocLCL, RowLocCL, RowLocUCL);
  if (disp) tags(dispPanel, RowDispLCL, RowDispCL, RowDispUCL);
  return c;
}

}  // namespace sorvel
