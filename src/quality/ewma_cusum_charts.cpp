/*
 * Turns the command's options into checked inputs, computes one EWMA or CUSUM chart per chart
 * variable, then writes the report and builds the chart picture. EwmaCusumInputsFrom reads the
 * parameters and then the layout; the first refusal is stored in the inputs, and ComputeEwmaCusum
 * returns it before touching the data. For each column, ComputeWith loads the points, either
 * straight from the column (individuals) or through the variables chart's point table. It splits
 * them into segments, each with its own target and sigma, runs EwmaSeries or CusumSeries on each
 * segment and joins the results into whole-series arrays. WriteEwmaCusumReport and EwmaCusumChart
 * only read the resulting TEwmaCusumResult, whose Inputs hold the resolved sigma method and any
 * solved L or h.
 */
#include "quality/ewma_cusum_charts.h"
#include "data/process_if_foot.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "data/cell_text.h"
#include "data/data_rules.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "numerics/plain_number.h"
#include "numerics/text.h"
#include "output/control_chart.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/control_tests.h"
#include "quality/variables_chart.h"
#include "quality/variables_control_charts.h"
#include "quality/variables_points.h"
#include "quality/variables_setup.h"

namespace sorvel {

namespace {

// Point sizes passed to TitleStyle and BodyStyle for the report's headings and body text.
constexpr int TitleSize = 10;
constexpr int BodySize = 10;
// Run lengths beyond this print as a bound: they are beyond any run of a real process.
constexpr double ArlShown = 1e12;

// Layout codes 1 and 5 count as individuals here: they take the moving-range sigma methods and an
// X chart, give one case per point, and may be loaded without the point table.
bool Individuals(int layout) { return layout == 1 || layout == 5; }

// The CUSUM's lower sum: dark orange beside the upper sum's blue; grey in black and white.
constexpr TChartColor CusumLowerColor{0xD2691E, 0x808080};

// An optional number: empty text succeeds with MissingValue, so the value is estimated or looked
// up later. Text that does not parse, or parses to a non-finite number, fails and leaves
// MissingValue. For example "" gives (true, missing), "2.5" gives (true, 2.5) and "abc" gives
// false.
bool ReadTyped(const std::string& text, double& value) {
  value = MissingValue;
  if (text.empty()) return true;
  double x = 0;
  if (!ReadPlainNumber(text, x) || !std::isfinite(x)) return false;
  value = x;
  return true;
}

// The sigma source printed beside each segment's sigma. Automatic is replaced in ComputeWith
// before this is asked, so the empty default is reached only by values not listed here.
std::string MethodName(TSigmaMethod m) {
  switch (m) {
    case TSigmaMethod::AverageMR: return "average moving range / d2";
    case TSigmaMethod::MedianMR: return "median moving range / d4";
    case TSigmaMethod::AverageRange: return "average range / d2";
    case TSigmaMethod::AverageSD: return "average s / c4";
    case TSigmaMethod::PooledSD: return "pooled s";
    default: return "";
  }
}

// The variables chart's settings whose process sigma is the chosen estimate.
TVariablesChartSettings SigmaSettings(TSigmaMethod m, bool individuals) {
  // The defaults are range based: X with moving range and average MR for individuals, mean with
  // range and average range for subgroups. Automatic falls through the switch to these defaults.
  TVariablesChartSettings s;
  s.LocationChart = individuals ? ChartX : ChartMean;
  s.DispersionChart = individuals ? ChartMovingRange : ChartRange;
  int method = individuals ? MethodAverageMR : MethodAverageRange;
  // Median MR changes only the method. Both s-based methods switch the dispersion chart to the
  // standard deviation chart, and pooled s maps to the average-variance method. The location and
  // dispersion charts always get the same method code.
  switch (m) {
    case TSigmaMethod::MedianMR: method = MethodMedianMR; break;
    case TSigmaMethod::AverageSD:
      s.DispersionChart = ChartStdDev;
      method = MethodAverageSD;
      break;
    case TSigmaMethod::PooledSD:
      s.DispersionChart = ChartStdDev;
      method = MethodAverageVariance;
      break;
    default: break;
  }
  s.LocationMethod = s.DispersionMethod = method;
  return s;
}

// A missing set code prints as "(empty)" in labels and headings.
std::string SetText(double set) { return IsPresent(set) ? FormatGeneral(set) : "(empty)"; }

// First and Last are inclusive indices from 0, so First 3 and Last 7 give 5 points.
std::size_t SegmentSize(const TEwmaCusumSegment& s) {
  return static_cast<std::size_t>(s.Last - s.First) + 1;
}

// A segment's values after the earlier segments' (the first taken over, not copied).
template <class T>
void Append(std::vector<T>& to, std::vector<T>& from) {
  // The source is consumed either way: callers drop it right after the append.
  if (to.empty())
    to = std::move(from);
  else
    to.insert(to.end(), from.begin(), from.end());
}

// Step series append run by run, so joined segments stay held as runs.
void Append(TStepSeries& to, const TStepSeries& from) { to.Append(from); }

// The later segments' values go on the end of the first segment's array, reached through its
// writable vector.
void Append(TChartValues& to, TChartValues& from) {
  if (to.empty()) {
    to = std::move(from);
  } else {
    std::vector<double>& values = to.Mutable();
    values.insert(values.end(), from.begin(), from.end());
  }
}

}  // namespace

// The one-character code of test 1 for a point beyond a limit or a CUSUM signal. An uncoded point,
// or an index past Coded, gives the empty string; the report's Codes column and the chart's top
// codes both use it.
std::string TEwmaCusumChartResult::Code(std::size_t point) const {
  return point < Coded.size() && Coded[point] ? std::string(1, TestCode(1)) : std::string();
}

namespace {

// The chart's parameters; the refusal, or empty.
std::string ReadParameters(const TOptionValues& o, TEwmaCusumInputs& in) {
  // The numeric parameters are checked before the optional target and sigma, and the head start's
  // bound waits until a design has possibly replaced L.
  in.Kind = o.Choice<TEwmaCusumKind>("chart-type");
  in.Lambda = o.Number("lambda");
  in.L = o.Number("l");
  in.K = o.Number("k");
  in.H = o.Number("h");
  // Each check is written as a negated comparison, so NaN fails it too. Lambda 1 is accepted and
  // lambda 0 is refused.
  if (!(in.Lambda > 0 && in.Lambda <= 1)) return LambdaNotValidMessage;
  if (!(in.L > 0)) return LNotValidMessage;
  if (!(in.K > 0)) return KNotValidMessage;
  if (!(in.H > 0)) return HNotValidMessage;
  if (!ReadTyped(o.Text("target"), in.Target)) return TargetNotValidMessage;
  // An empty sigma stays missing and is estimated per set later; a typed sigma must be above 0.
  if (!ReadTyped(o.Text("sigma"), in.Sigma) || (IsPresent(in.Sigma) && !(in.Sigma > 0)))
    return SigmaNotValidMessage;
  in.SigmaMethod = o.Choice<TSigmaMethod>("sigma-method");
  in.ResetAfterSignal = o.Flag("reset-after-signal");
  in.FastInitialResponse = o.Flag("fast-initial-response");
  in.SteadyState = o.Flag("steady-state-limits");
  in.HeadStart = o.Number("head-start");
  // Only finiteness is checked here: the bound |hs| < L is checked at the end, once L is final.
  if (!std::isfinite(in.HeadStart)) return HeadStartNotValidMessage;
  in.PerSet = o.Flag("per-set");
  in.ShowData = o.Flag("show-data");
  in.PointTable = !o.Flag("no-point-table");
  // Trimmed, so that the limits set matches a set label or parses as a number without surrounding
  // blanks.
  in.LimitsSet = std::string(TrimBlanks(o.Text("limits-set")));
  in.Shifts.clear();
  const std::string shifts = o.Text("arl-shifts");
  // The shifts are split at commas, and each piece is trimmed and must be a finite number with |x|
  // <= 1e6. When no comma is left, the comma position is clamped to the end, so the last piece
  // runs to the end and from then passes the size, ending the loop. For "0.5,1", the pieces are
  // "0.5" (from becomes 4) and then "1" (from becomes 6 > 5). An all-blank text gives no shifts.
  std::size_t from = 0;
  while (from <= shifts.size() && !TrimBlanks(shifts).empty()) {
    const std::size_t comma = std::min(shifts.find(',', from), shifts.size());
    double x = 0;
    if (!ReadPlainNumber(std::string(TrimBlanks(shifts.substr(from, comma - from))), x) ||
        !std::isfinite(x) || std::abs(x) > 1e6)
      return ShiftsNotValidMessage;
    in.Shifts.push_back(x);
    // Checked after the push, so a 51st shift refuses the whole list.
    if (in.Shifts.size() > 50) return ShiftsNotValidMessage;
    from = comma + 1;
  }
  // A design ARL0 must be above 1 and at most 1e9. The solved value then overwrites the typed L or
  // h, which still had to pass its own check above.
  if (!o.Text("design-arl0").empty()) {
    double arl0 = 0;
    if (!ReadPlainNumber(o.Text("design-arl0"), arl0) || !(arl0 > 1) || arl0 > 1e9)
      return DesignArlNotValidMessage;
    // L is sought up to 6 (ARL0 1e9 without smoothing), h within reach.
    if (in.Kind == TEwmaCusumKind::Ewma)
      if (std::string why = EwmaArlRefusal(in.Lambda, 6, !in.SteadyState); !why.empty()) return why;
    // Exact limits are asked for whenever steady-state limits are not. The CUSUM design follows
    // the fast initial response setting, matching the ARL table.
    const double solved = in.Kind == TEwmaCusumKind::Ewma
                              ? EwmaCriticalL(in.Lambda, arl0, in.HeadStart, !in.SteadyState)
                              : CusumCriticalH(in.K, arl0, in.FastInitialResponse);
    // An infinite or NaN solution means the wanted ARL0 is not reachable, and the whole run is
    // refused.
    if (!std::isfinite(solved)) return DesignNotReachedMessage;
    (in.Kind == TEwmaCusumKind::Ewma ? in.L : in.H) = solved;
    in.DesignGiven = true;
    in.DesignArl0 = arl0;
  }
  // This runs after any design, against the final L: for example with L 3, head start 3 is refused
  // and 2.9 is accepted. The CUSUM ignores the head start.
  if (in.Kind == TEwmaCusumKind::Ewma && !(std::abs(in.HeadStart) < in.L))
    return HeadStartNotValidMessage;
  return {};
}

// The variables chart's layouts: its setup decides the layout code and the columns.
std::string ReadLayout(const TOptionValues& o, TEwmaCusumInputs& in) {
  // The setup choices are refreshed as the variables chart's setup refreshes them, and that
  // setup's layout code decides the layout. Only codes 1 to 7 chart anything.
  TVarSetupChoices choices;
  choices.ChartVariables = static_cast<int>(o.Columns("chart-variables").size());
  choices.SampleVariable = o.Column("sample-variable") > 0;
  if (const std::string& size = o.Text("constant-sample-size"); !size.empty()) {
    double n = 0;
    // The sample size must be a whole number from 2 to 999, so 2.5, 1 and 1000 are all refused.
    if (!ReadPlainNumber(size, n) || n != std::floor(n) || n < 2 || n > 999)
      return "Sample Size must be a whole number from 2 to 999!";
    choices.ConstantSampleSize = true;
    choices.SampleSize = static_cast<int>(n);
  }
  choices.SubgroupsInRows = o.Choice<int>("layout") == 1;
  if (choices.ChartVariables < 1) return ChooseChartVariableMessage;
  in.Layout = VarSetupLayoutCode(RefreshVarSetup(choices));
  if (in.Layout < 1 || in.Layout > 7) return NothingChartedMessage;
  const TSigmaMethod m = in.SigmaMethod;
  const bool mrMethod = m == TSigmaMethod::AverageMR || m == TSigmaMethod::MedianMR;
  // An explicit moving-range method needs an individuals layout, and any other explicit method
  // needs a subgroup layout: average range with layout 1 is refused. Automatic passes either way.
  if (m != TSigmaMethod::Automatic && mrMethod != Individuals(in.Layout))
    return SigmaMethodLayoutMessage;
  in.ChartVariables = o.Columns("chart-variables");
  // The sample variable and the constant size are kept only when the setup chose them; 0 means not
  // used.
  in.SampleVariable = choices.SampleVariable ? o.Column("sample-variable") : 0;
  in.SampleSize = choices.ConstantSampleSize ? choices.SampleSize : 0;
  in.SetVariable = o.Column("sets");
  return {};
}

}  // namespace

// The layout is read only when the parameters pass, so the first refusal is the one stored. A
// refused input may be partly filled and is never computed.
TEwmaCusumInputs EwmaCusumInputsFrom(const TOptionValues& o) {
  TEwmaCusumInputs in;
  in.Refusal = ReadParameters(o, in);
  if (in.Refusal.empty()) in.Refusal = ReadLayout(o, in);
  return in;
}

// Shift 0 always comes first and gives the in-control ARL. Typed zeros are dropped so that 0 is
// not listed twice, while other repeats stay: "0.5,0,1" gives 0, 0.5, 1. With fast initial
// response the CUSUM head start is H/2 in standardized units, since in.H is in sigmas of the
// means.
std::string EwmaCusumArlTable(const TEwmaCusumInputs& in, std::vector<double>& shifts,
                              std::vector<double>& arl) {
  const bool ewma = in.Kind == TEwmaCusumKind::Ewma;
  shifts.clear();
  arl.clear();
  std::string why = ewma ? EwmaArlRefusal(in.Lambda, in.L, !in.SteadyState) : CusumArlRefusal(in.H);
  // On a refusal, both lists stay empty and the reason goes to the caller.
  if (!why.empty()) return why;
  shifts.assign(1, 0.0);
  for (double d : in.Shifts)
    if (d != 0) shifts.push_back(d);
  for (double d : shifts)
    arl.push_back(ewma ? EwmaArl(in.Lambda, in.L, d, in.HeadStart, !in.SteadyState)
                       : CusumTwoSidedArl(in.K, in.H, in.FastInitialResponse ? in.H / 2 : 0, d));
  return {};
}

namespace {

// Every layout through the variables chart's point table (pointTable), or individuals
// straight from their column: a million individuals need neither the table's rows nor its
// copies, and both roads give the same numbers.
std::string ComputeWith(const TEwmaCusumInputs& given, TDataList& data, const TDataRules& rules,
                        TEwmaCusumResult& out, bool pointTable) {
  // The result is cleared first, so a refusal returns an empty result. The inputs are copied into
  // it, so resolving Automatic below changes the result's copy, not the caller's.
  out = TEwmaCusumResult{};
  if (!given.Refusal.empty()) return given.Refusal;
  TEwmaCusumInputs& in = out.Inputs;
  in = given;
  // The request mirrors the variables chart's request, so that its builder names the charts and,
  // on the table road, loads the points.
  TVarChartRequest rq;
  rq.Layout = in.Layout;
  const bool individuals = Individuals(rq.Layout);
  const TSigmaMethod m = in.SigmaMethod;
  rq.ChartVariables = in.ChartVariables;
  // A text column's level codes follow the order its texts first appear in: nothing to chart.
  for (const int column : rq.ChartVariables)
    if (column >= 1 && column <= MaxColumns && data.StringVar[static_cast<std::size_t>(column)])
      return "Column " + data.ColumnName(column) + " holds text, not numbers!";
  rq.SampleVariable = in.SampleVariable;
  rq.SampleSize = in.SampleSize;
  // The set column is used only when the data has more than one column.
  rq.SetVariable = data.MaxCol() > 1 ? in.SetVariable : 0;
  // The settings are built from the sigma method before Automatic is replaced: SigmaSettings maps
  // Automatic to the layout's default, and the replacement below serves only MethodName.
  rq.Settings = SigmaSettings(m, individuals);
  if (in.SigmaMethod == TSigmaMethod::Automatic)
    in.SigmaMethod = individuals ? TSigmaMethod::AverageMR : TSigmaMethod::AverageRange;
  if (rq.SetVariable > 0) out.SetTitle = data.ColumnTitleOrName(rq.SetVariable);
  // Per-point cases hold for individuals and layout 2; other layouts report a subgroup's first
  // case.
  out.CasePerPoint = individuals || rq.Layout == 2;
  // A text set column is named by its levels, as the variables chart names it.
  const bool textSets = rq.SetVariable > 0 && rq.SetVariable <= MaxColumns &&
                        data.StringVar[static_cast<std::size_t>(rq.SetVariable)];

  TVarChartBuilder builder(data, rules, rq);
  // Only individuals can skip the point table, and only when the caller does not ask for it.
  const bool ownRoad = individuals && !pointTable;
  // The individuals' rules: after a transformation error the later columns load
  // untransformed, as the builder's do.
  TDataRules own = rules;
  const TControlTestSettings noTests{};
  // One chart per chart variable (the first stands for all with subgroups in rows): named
  // without a trial load, which would read every column twice.
  std::vector<int> columns = rq.ChartVariables;
  // With subgroups in rows, all chart variables form one chart, named by the first.
  if (rq.Layout == 2) columns.resize(1);
  for (const int column : columns) {
    TEwmaCusumChartResult c;
    c.Name = builder.ChartName(column, 0);
    std::vector<TVarSetEstimate> estimates;
    if (ownRoad) {
      // Only the first transformation error is kept; the transformation is then switched off in
      // the copied rules, so every later column loads untransformed.
      TColumnCases cases = LoadColumnCases(data, own, column, true);
      if (!cases.TransformError.empty()) {
        if (out.TransformError.empty()) out.TransformError = cases.TransformError;
        own.Transform.no = TransformNone;
      }
      // One column with fewer than two points refuses the whole run, even when other columns would
      // chart.
      if (cases.Values.size() < 2) return TooFewPointsMessage;
      c.X = std::move(cases.Values);
      if (rq.SetVariable > 0) {
        // Set codes are looked up by each point's data row, so cells left out do not shift them.
        c.SetCode.resize(c.X.size());
        for (std::size_t i = 0; i < c.X.size(); ++i)
          c.SetCode[i] = PointSetCode(data, rq.SetVariable, cases.Rows[i]);
      }
      c.Row = std::move(cases.Rows);
      estimates = IndividualsSetEstimates(c.X, c.SetCode, rq.Settings);
    } else {
      // The lean build asks only for the per-set estimates besides the point table, without the
      // tests.
      TVarPointTable t;
      TVarBuildOptions lean;
      lean.SetEstimatesOnly = true;
      builder.Build(column, 0, lean, noTests, t);
      out.TransformError = builder.TransformError();
      // As on the individuals' road, fewer than two points refuse the whole run.
      if (t.Count < 2) return TooFewPointsMessage;
      const auto n = static_cast<std::size_t>(t.Count);
      // The table's rows count points from 1: taken over, not copied.
      auto take = [n](auto& from, auto& to) {
        to = std::move(from);
        to.erase(to.begin());
        to.resize(n);
      };
      take(t.Table.Rows[RowMean], c.X);
      take(t.Table.Rows[RowSize], c.Size);
      take(t.Table.Rows[RowSet], c.SetCode);
      take(t.FirstRow, c.Row);
      // Kept as the individuals' road keeps them: sizes when a point holds more than one
      // value, set codes with a set column.
      if (std::all_of(c.Size.begin(), c.Size.end(), [](double size) { return size == 1; }))
        c.Size.clear();
      if (rq.SetVariable <= 0) c.SetCode.clear();
      estimates = std::move(t.SetEstimates);
    }
    const std::size_t n = c.X.size();
    // There is one label per point: a text set column's label comes from the cell in that point's
    // row, a numeric one from its set code.
    if (rq.SetVariable > 0) {
      c.SetLabel.reserve(n);
      for (std::size_t i = 0; i < n; ++i)
        c.SetLabel.push_back(textSets ? SetValueText(data.DataGrid.Cell(rq.SetVariable, c.Row[i]))
                                      : SetText(c.SetCode[i]));
    }
    // Rows 1, 2, 3, ... (nothing dropped) need no array: CaseAt counts them.
    bool counted = true;
    for (std::size_t i = 0; i < c.Row.size() && counted; ++i)
      counted = c.Row[i] == static_cast<int>(i) + 1;
    if (counted) std::vector<int>().swap(c.Row);
    // Gives the label of the first point with that set code, or the formatted code when there are
    // no labels or no point has it. It is a linear search, run once per segment.
    auto setLabel = [&](double set) {
      for (std::size_t i = 0; i < c.SetLabel.size(); ++i)
        if (c.SetCode[i] == set) return c.SetLabel[i];
      return SetText(set);
    };

    // Target and sigma of a set, found as the setup says.
    const double columnTarget = data.ColumnTarget(column);
    // Finds the set's first point (from 1), its point count and its total size, then fills the
    // segment's target, sigma and their sources. A typed value is used first, then the column's
    // target (for the target only), then the set's estimate. A set that occurs in several runs is
    // pooled over all its points, so each of its segments gets the same values.
    auto describe = [&](TEwmaCusumSegment& s, double set) -> std::string {
      int first = 0, count = 0;
      double sizes = 0;
      // Without set codes only set 0 matches here, and it holds every point, each of size 1.
      if (c.SetCode.empty() && c.Size.empty()) {
        // One set of single values: no walk over a million points.
        if (set == 0) {
          first = 1;
          count = static_cast<int>(n);
          sizes = static_cast<double>(n);
        }
      } else {
        for (std::size_t i = 0; i < n; ++i)
          if (c.SetAt(i) == set) {
            if (count++ == 0) first = static_cast<int>(i) + 1;
            sizes += c.SizeAt(i);
          }
      }
      // The set has no points, for example a limits set number that no point carries.
      if (count == 0) return LimitsSetMissingMessage;
      s.Set = set;
      s.SetLabel = setLabel(set);
      const std::string ofSet = rq.SetVariable > 0 ? " of set " + s.SetLabel : "";
      s.MeanSize = sizes / count;
      // The estimate is matched by the set's first point; when none matches, a default estimate is
      // used and the presence checks below refuse it.
      const auto estimate =
          std::find_if(estimates.begin(), estimates.end(),
                       [&](const TVarSetEstimate& e) { return e.FirstPoint == first; });
      const TVarSetEstimate none;
      const TVarSetEstimate& est = estimate == estimates.end() ? none : *estimate;
      if (IsPresent(in.Target)) {
        s.Target = in.Target;
        s.TargetSource = "typed";
      } else if (IsPresent(columnTarget)) {
        s.Target = columnTarget;
        s.TargetSource = "the column's target";
      } else {
        s.Target = est.GrandMean;
        s.TargetSource = "the mean" + ofSet;
      }
      if (IsPresent(in.Sigma)) {
        s.Sigma = in.Sigma;
        s.SigmaSource = "typed";
      } else {
        s.Sigma = est.ProcessSigma;
        s.SigmaSource = MethodName(in.SigmaMethod) + ofSet;
      }
      if (!IsPresent(s.Target)) return TooFewPointsMessage;
      if (!std::isfinite(s.Target))
        return "The target (" + s.TargetSource + ")" + NotFiniteMessageEnd;
      if (!IsPresent(s.Sigma) || !(s.Sigma > 0)) return SigmaMissingMessage;
      if (!std::isfinite(s.Sigma)) return "Sigma (" + s.SigmaSource + ")" + NotFiniteMessageEnd;
      // Limits beyond the doubles would print as a number: refused instead. The EWMA's
      // widest limits are the steady-state ones at the mean subgroup size.
      const double unit = s.Sigma / std::sqrt(s.MeanSize);
      if (in.Kind == TEwmaCusumKind::Ewma) {
        const double half = unit * std::sqrt(in.Lambda / (2 - in.Lambda)) * in.L;
        if (!std::isfinite(s.Target + half) || !std::isfinite(s.Target - half))
          return EwmaLimitsNotFiniteMessage;
      } else {
        // The CUSUM's widest reach is the larger of k and h in units: with k 0.5, h 5 and unit 1
        // that is 5 on each side of the target.
        const double reach = std::max(in.K, in.H) * unit;
        if (!std::isfinite(reach) || !std::isfinite(s.Target + reach) ||
            !std::isfinite(s.Target - reach))
          return CusumLimitsNotFiniteMessage;
      }
      return {};
    };

    // Per set, segments are maximal runs of equal consecutive set codes. Codes 1,1,2,2,1 give
    // segments [0,1], [2,3] and [4,4], and the last reuses set 1's pooled target and sigma.
    if (in.PerSet) {
      for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && c.SetAt(j) == c.SetAt(i)) ++j;
        TEwmaCusumSegment s;
        if (std::string e = describe(s, c.SetAt(i)); !e.empty()) return e;
        s.First = static_cast<int>(i);
        s.Last = static_cast<int>(j) - 1;
        c.Segments.push_back(s);
        i = j;
      }
    } else {
      // Without per-set limits there is one segment over all points, using the first point's set.
      // A limits set is looked up first as a label, then parsed as a number.
      double set = c.SetAt(0);
      if (!in.LimitsSet.empty()) {
        // A set by its name (a text column's level) or its number.
        double wanted = MissingValue;
        for (std::size_t i = 0; i < c.SetLabel.size() && !IsPresent(wanted); ++i)
          if (c.SetLabel[i] == in.LimitsSet) wanted = c.SetCode[i];
        // A number that parses but matches no set is refused later, by describe.
        if (!IsPresent(wanted) && !ReadPlainNumber(in.LimitsSet, wanted))
          return LimitsSetMissingMessage;
        set = wanted;
      }
      TEwmaCusumSegment s;
      if (std::string e = describe(s, set); !e.empty()) return e;
      s.First = 0;
      s.Last = static_cast<int>(n) - 1;
      c.Segments.push_back(s);
    }

    // The statistics, restarted at each segment.
    for (TEwmaCusumSegment& s : c.Segments) {
      // Each segment's statistic starts afresh from its own target. Indices the series return are
      // relative to the segment, so they are shifted by First into whole-series positions.
      const auto first = static_cast<std::size_t>(s.First);
      const std::size_t count = static_cast<std::size_t>(s.Last - s.First) + 1;
      const std::span<const double> x(c.X.data() + first, count);
      if (in.Kind == TEwmaCusumKind::Ewma) {
        const std::span<const double> sizes =
            c.Size.empty() ? std::span<const double>() : std::span(c.Size.data() + first, count);
        // The head start in the data's units: steady-state sd of z for the mean subgroup size.
        const double start =
            in.HeadStart * s.Sigma / std::sqrt(s.MeanSize) * std::sqrt(in.Lambda / (2 - in.Lambda));
        TEwmaSeries e =
            EwmaSeries(x, sizes, s.Target, s.Sigma, in.Lambda, in.L, in.SteadyState, start);
        for (int& p : e.Outside) p += s.First;
        Append(c.Ewma.Z, e.Z);
        Append(c.Ewma.LCL, e.LCL);
        Append(c.Ewma.UCL, e.UCL);
        Append(c.Ewma.Outside, e.Outside);
      } else {
        // K and H in the units of the means: sigma / sqrt(the segment's mean subgroup size).
        const double unit = s.Sigma / std::sqrt(s.MeanSize);
        // With k 0.5, h 5, sigma 3 and mean size 1 this gives K 1.5 and H 15 in the data's units.
        const double K = in.K * unit, H = in.H * unit;
        TCusumSeries cs =
            CusumSeries(x, s.Target, K, H, in.ResetAfterSignal, in.FastInitialResponse);
        for (auto& sig : cs.Signals) sig.Point += s.First;
        Append(c.Cusum.Upper, cs.Upper);
        Append(c.Cusum.Lower, cs.Lower);
        Append(c.Cusum.Signals, cs.Signals);
        // The segment's H in data units is kept for the chart's limit lines and tags.
        s.H = H;
      }
    }
    // The variables chart's code for a point beyond its limits; the run rules are not
    // applied: successive EWMA and CUSUM values are correlated, so runs and trends are
    // what the statistic does in control.
    c.Coded.assign(n, 0);
    for (int p : c.Ewma.Outside) c.Coded[static_cast<std::size_t>(p)] = 1;
    for (const TCusumSignal& sig : c.Cusum.Signals)
      c.Coded[static_cast<std::size_t>(sig.Point)] = 1;
    out.Charts.push_back(std::move(c));
  }
  // Reached only when no column was charted.
  if (out.Charts.empty()) return TooFewPointsMessage;
  // The ARL table comes last, from the resolved inputs with any solved L or h. Its refusal is kept
  // for the report and does not fail the computation.
  out.ArlRefusal = EwmaCusumArlTable(in, out.ArlShifts, out.Arl);
  return {};
}

}  // namespace

// The usual entry: individuals are read straight from their column.
std::string ComputeEwmaCusum(const TEwmaCusumInputs& in, TDataList& data, const TDataRules& rules,
                             TEwmaCusumResult& out) {
  return ComputeWith(in, data, rules, out, false);
}

// Every layout goes through the point table; per the comment above ComputeWith, both give the same
// numbers.
std::string ComputeEwmaCusumByPointTable(const TEwmaCusumInputs& in, TDataList& data,
                                         const TDataRules& rules, TEwmaCusumResult& out) {
  return ComputeWith(in, data, rules, out, true);
}

// The report gives the parameters, the ARL table or its refusal, and then for each chart its
// segments' target and sigma, its point table or point count, and its points beyond the limits or
// its signals.
void WriteEwmaCusumReport(const TEwmaCusumResult& r, int decimals) {
  const TEwmaCusumInputs& in = r.Inputs;
  const bool ewma = in.Kind == TEwmaCusumKind::Ewma;
  auto num = [&](double x) { return FormatReal(x, decimals); };
  auto general = [](double x) { return FormatGeneral(x, 8); };
  TitleStyle(TitleSize);
  WriteLine(ewma ? "EWMA Chart" : "CUSUM Chart");
  BodyStyle(BodySize);
  WriteBlankLine();
  if (ewma) {
    WriteLine("Lambda:  " + general(in.Lambda));
    WriteLine("L:       " + general(in.L) +
              (in.DesignGiven ? "  (solved for ARL0 = " + general(in.DesignArl0) + ")" : ""));
    WriteLine(std::string("Limits:  ") +
              (in.SteadyState ? "steady-state" : "exact (time-varying)"));
    if (in.HeadStart != 0)
      WriteLine("Head Start:  " + general(in.HeadStart) + " steady-state sd of z");
  } else {
    WriteLine("k:       " + general(in.K) + " sigma of the means");
    WriteLine("h:       " + general(in.H) + " sigma of the means" +
              (in.DesignGiven ? "  (solved for ARL0 = " + general(in.DesignArl0) + ")" : ""));
    WriteLine(std::string("Reset After Signal:     ") + (in.ResetAfterSignal ? "yes" : "no"));
    WriteLine(std::string("Fast Initial Response:  ") +
              (in.FastInitialResponse ? "yes (sums start at H/2)" : "no"));
  }
  WriteBlankLine();

  // Run lengths of the standardized statistic.
  WriteLine(ewma ? in.SteadyState ? "Average run length (two-sided, steady-state limits; Crowder's "
                                    "integral equation):"
                                  : "Average run length (two-sided, exact limits; Crowder's "
                                    "integral equation stepped through the limits):"
            : in.FastInitialResponse
                ? "Average run length (two-sided from H/2; Page's integral equation, Lucas and "
                  "Crosier's two-sided formula):"
                : "Average run length (two-sided; Page's integral equation, "
                  "1/ARL = 1/ARL+ + 1/ARL-):");
  // Significant digits, not decimals: a run length near 1 needs as many as one near 1000.
  const int arlDigits = std::max(2, decimals + 1);
  TReportTable arl(2, 2);
  arl.AddColumn("Shift (sigma of the means)", TReportTable::TAlign::Right);
  arl.AddColumn("ARL", TReportTable::TAlign::Right);
  for (std::size_t i = 0; i < r.ArlShifts.size(); ++i) {
    const double a = r.Arl[i];
    // An infinite run length, or one of at least ArlShown, prints as the bound.
    arl.AddRow({general(r.ArlShifts[i]),
                std::isfinite(a) && a < ArlShown ? FormatSignificant(a, arlDigits) : "> 1E+12"});
  }
  // A refusal replaces the table, which is then empty anyway because both lists were cleared.
  if (r.ArlRefusal.empty())
    arl.Write();
  else
    WriteLine(r.ArlRefusal);
  WriteBlankLine();

  for (const TEwmaCusumChartResult& c : r.Charts) {
    TitleStyle(TitleSize);
    WriteLine(c.Name);
    BodyStyle(BodySize);
    for (const TEwmaCusumSegment& s : c.Segments) {
      // A set heading is printed only when the chart has more than one segment.
      if (c.Segments.size() > 1) WriteLine("Set " + s.SetLabel + ":");
      WriteLine("Target (mu0):  " + num(s.Target) + "  (" + s.TargetSource + ")");
      WriteLine("Sigma:         " + num(s.Sigma) + "  (" + s.SigmaSource + ")");
      if (s.MeanSize != 1) WriteLine("Mean subgroup size:  " + general(s.MeanSize));
      if (!ewma) {
        const double unit = s.Sigma / std::sqrt(s.MeanSize);
        // K and H in the data's units, per segment, as the chart's footnote prints them.
        WriteLine("K = " + num(in.K * unit) + ",  H = " + num(in.H * unit));
      }
    }
    WriteBlankLine();

    using A = TReportTable::TAlign;
    // The case column's heading follows CasePerPoint: a point that is a subgroup reports its first
    // case.
    const char* caseHeading = r.CasePerPoint ? "Case" : "First Case";
    if (!in.PointTable) {
      WriteLine("Point table left out: " + std::to_string(c.X.size()) + " points.");
      WriteBlankLine();
    } else {
      // A row per point, made as it is written rather than kept.
      TReportTable points(2, 1);
      points.AddColumn("Point", A::Right);
      points.AddColumn(caseHeading, A::Right);
      if (!r.SetTitle.empty()) points.AddColumn(r.SetTitle, A::Right);
      points.AddColumn("n", A::Right);
      points.AddColumn("Mean", A::Right);
      for (const char* h : ewma ? std::vector<const char*>{"z", "LCL", "UCL"}
                                : std::vector<const char*>{"C+", "C-"})
        points.AddColumn(h, A::Right);
      points.AddColumn("Codes", A::Left);
      auto real = [&](double x) { return TReportCell::Real(x, decimals); };
      points.WriteRows(c.X.size(), [&](std::size_t i, std::vector<TReportCell>& cells) {
        cells.push_back(TReportCell::Index(static_cast<long long>(i) + 1));
        cells.push_back(TReportCell::Index(c.CaseAt(i)));
        if (!r.SetTitle.empty()) cells.emplace_back(c.SetLabel[i]);
        cells.push_back(TReportCell::Count(c.SizeAt(i)));
        cells.push_back(real(c.X[i]));
        if (ewma) {
          cells.push_back(real(c.Ewma.Z[i]));
          cells.push_back(real(c.Ewma.LCL[i]));
          cells.push_back(real(c.Ewma.UCL[i]));
        } else {
          cells.push_back(real(c.Cusum.Upper[i]));
          cells.push_back(real(c.Cusum.Lower[i]));
        }
        cells.emplace_back(c.Code(i));
      });
      WriteBlankLine();
    }

    if (ewma) {
      // As the variables chart's analysis counts its test 1.
      WriteLine(c.Ewma.Outside.empty()
                    ? TestDescription(1, DefaultControlTestSettings()) + ": none"
                    : PadLeft(std::to_string(c.Ewma.Outside.size()), 4) +
                          " Found: " + TestDescription(1, DefaultControlTestSettings()) + " (" +
                          TestCode(1) + ")");
      // Without the point table the points beyond the limits are listed, as the CUSUM's
      // signals are.
      if (!in.PointTable && !c.Ewma.Outside.empty()) {
        TReportTable out(2, 2);
        out.AddColumn("Point", A::Right);
        out.AddColumn(caseHeading, A::Right);
        out.AddColumn("z", A::Right);
        out.AddColumn("LCL", A::Right);
        out.AddColumn("UCL", A::Right);
        for (int p : c.Ewma.Outside) {
          const auto i = static_cast<std::size_t>(p);
          out.AddRow({std::to_string(p + 1), std::to_string(c.CaseAt(i)), num(c.Ewma.Z[i]),
                      num(c.Ewma.LCL[i]), num(c.Ewma.UCL[i])});
        }
        out.Write();
      }
    } else {
      WriteLine("Signals: " + (c.Cusum.Signals.empty() ? std::string("none")
                                                       : std::to_string(c.Cusum.Signals.size())));
      if (!c.Cusum.Signals.empty()) {
        // Signals are always listed, with or without the point table; their indices are printed
        // from 1.
        TReportTable sig(2, 2);
        sig.AddColumn("Point", A::Right);
        sig.AddColumn(caseHeading, A::Right);
        sig.AddColumn("Side", A::Left);
        sig.AddColumn("C", A::Right);
        sig.AddColumn("N", A::Right);
        sig.AddColumn("New mean", A::Right);
        for (const TCusumSignal& s : c.Cusum.Signals)
          sig.AddRow({std::to_string(s.Point + 1),
                      std::to_string(c.CaseAt(static_cast<std::size_t>(s.Point))),
                      s.Side > 0 ? "upper" : "lower", num(s.Sum), std::to_string(s.RunLength),
                      num(s.NewMean)});
        sig.Write();
        WriteLine(
            "New mean: mu0 + (K + C/N) above, mu0 - (K + C/N) below; N points since the "
            "sum left zero.");
      }
    }
    WriteBlankLine();
  }
}

// The names in chart order, so that a selection's index picks the matching chart.
std::vector<std::string> EwmaCusumChartNames(const TEwmaCusumResult& r) {
  std::vector<std::string> names;
  for (const TEwmaCusumChartResult& c : r.Charts) names.push_back(c.Name);
  return names;
}

// An index past the charts gives an empty chart carrying only the black-and-white setting.
TChart EwmaCusumChart(const TEwmaCusumResult& r, std::size_t index, const TChartViewOptions& v,
                      int decimals) {
  TChart ch;
  ch.BlackWhite = v.BlackWhite;
  if (index >= r.Charts.size()) return ch;
  const TEwmaCusumChartResult& c = r.Charts[index];
  const TEwmaCusumInputs& in = r.Inputs;
  const bool ewma = in.Kind == TEwmaCusumKind::Ewma;
  const std::size_t n = c.X.size();
  if (!v.Title.empty()) ch.Title.push_back(v.Title);
  ch.Title.push_back(std::string(ewma ? "EWMA Chart of " : "CUSUM Chart of ") + c.Name);
  // The parameters under the chart: a chart printed without its report still says how its
  // limits were drawn. Values the report prints carry its decimals, so that chart and
  // report agree digit for digit.
  auto g = [](double x) { return FormatGeneral(x, 6); };
  auto num = [decimals](double x) { return FormatReal(x, decimals); };
  std::string foot = ewma ? "\xCE\xBB = " + g(in.Lambda) + ",  L = " + g(in.L) +
                                (in.SteadyState ? ",  steady-state limits" : ",  exact limits") +
                                (in.HeadStart != 0 ? ",  head start " + g(in.HeadStart) : "")
                          : "k = " + g(in.K) + ",  h = " + g(in.H) +
                                (in.FastInitialResponse ? ",  fast initial response" : "") +
                                (in.ResetAfterSignal ? ",  reset after signal" : "");
  // Target and sigma fit in the footnote only with one segment; per-set values are left to the
  // report.
  if (c.Segments.size() == 1) {
    const TEwmaCusumSegment& s = c.Segments.front();
    foot += ";  Target = " + num(s.Target) + ",  Sigma = " + num(s.Sigma);
    if (!ewma) {
      const double unit = s.Sigma / std::sqrt(s.MeanSize);
      foot += ";  K = " + num(in.K * unit) + ",  H = " + num(in.H * unit);
    }
  } else {
    foot += ";  target and sigma per set";
  }
  ch.Foot.push_back(foot);
  // An optional second footnote line, added only when it is not empty.
  if (std::string filter = ProcessIfFootLine(); !filter.empty()) ch.Foot.push_back(filter);
  // Lines break where the statistic starts afresh (a set with its own target and sigma), as
  // the variables chart joins only the points of one set: a gap before every segment but the
  // first. A chart holds a million points: positions are counted, levels and settled limits
  // held as runs, and a statistic's values shared by its line and its points, so that the
  // model stores one array of that size per statistic.
  std::vector<std::size_t> starts;
  // Segments that start at point 0 add no gap.
  for (const TEwmaCusumSegment& s : c.Segments)
    if (s.First > 0) starts.push_back(static_cast<std::size_t>(s.First));
  // Positions are counted from 1 to n rather than stored, and the starts break the lines.
  TControlChartBuilder b(ch, TChartValues::Counting(n), starts, v.LineThickness);
  b.TagValue = num;
  // The mouse readout traces a point to its row: cells left out do not shift the count.
  b.Readout(r.CasePerPoint ? "Case" : "First Case",
            c.Row.empty() ? TChartValues::Counting(n)
                          : TChartValues(std::vector<double>(c.Row.begin(), c.Row.end())));
  b.PointAxis("", false);
  const std::string format = AxisValueFormat(v.AxisDecimals);
  b.Panel(0, ewma ? "EWMA" : "Cumulative Sum", format);
  // A level per segment, held as runs.
  auto level = [&](auto&& of) {
    TStepSeries runs;
    for (const TEwmaCusumSegment& s : c.Segments) runs.Add(of(s), SegmentSize(s));
    return TChartValues::Steps(std::move(runs));
  };
  auto target = [](const TEwmaCusumSegment& s) { return s.Target; };
  // A point with a code in the variables chart's violation colour while violations show,
  // and the piece of line leading to it.
  const std::vector<std::uint8_t> none(v.DisplayViolations ? 0 : n, 0);
  const std::vector<std::uint8_t>& flagged = v.DisplayViolations ? c.Coded : none;
  // The centre tag's value is the last segment's target; it is missing when there are no segments.
  const double lastTarget = c.Segments.empty() ? ChartMissing : c.Segments.back().Target;
  using R = TSeriesRole;
  if (ewma) {
    b.Line(R::UpperLimit, "UCL", 0, TChartValues::Steps(c.Ewma.UCL), ControlLimitColor);
    b.Line(R::LowerLimit, "LCL", 0, TChartValues::Steps(c.Ewma.LCL), ControlLimitColor);
    b.Line(R::Centre, "Target", 0, level(target), ControlCentreColor);
    b.Statistic("z", 0, c.Ewma.Z, flagged, v.PointSize, true);
  } else {
    auto h = [&](const TEwmaCusumSegment& s) { return s.H; };
    // The decision interval is drawn as H above and -H below zero, since the lower sum is drawn
    // negated.
    b.Line(R::UpperLimit, "H", 0, level(h), ControlLimitColor);
    b.Line(R::LowerLimit, "-H", 0, level([&](const TEwmaCusumSegment& s) { return -h(s); }),
           ControlLimitColor);
    b.Line(R::Centre, "0", 0, level([](const TEwmaCusumSegment&) { return 0.0; }),
           ControlCentreColor);
    // Each sum in the violation colour only where it is the one beyond H.
    std::vector<std::uint8_t> up(n, 0), down(n, 0);
    if (v.DisplayViolations)
      for (const TCusumSignal& s : c.Cusum.Signals)
        (s.Side > 0 ? up : down)[static_cast<std::size_t>(s.Point)] = 1;
    b.Statistic("C+", 0, c.Cusum.Upper, up, v.PointSize, true);
    // The lower sum in its own colour (grey in black and white, dashed in both), so that
    // the two sums and their swatches differ; a row under the plot keeps its width.
    b.Statistic("-C-", 0, TChartValues::Negated(c.Cusum.Lower), down, v.PointSize, true,
                CusumLowerColor, TChartPen::Dash);
    ch.Legend.Entries = {{"C+  upper sum (solid)", ControlPointColor},
                         {"-C-  lower sum (dashed)", CusumLowerColor}};
    ch.Legend.Below = true;
  }
  if (v.DisplayCodes) {
    std::vector<std::string> codes;
    codes.reserve(n);
    // Uncoded points get a blank code so that the codes stay aligned with the points.
    for (std::size_t i = 0; i < n; ++i) codes.push_back(c.Coded[i] ? c.Code(i) : " ");
    b.TopCodes(std::move(codes));
  }
  if (in.ShowData) {
    // The panel is named X when every size is 1, which includes an empty Size.
    bool individuals = true;
    for (double size : c.Size) individuals = individuals && size == 1;
    const std::string name = individuals ? "X" : "Mean";
    b.Panel(1, name, format);
    b.Line(R::Centre, "Target", 1, level(target), ControlCentreColor);
    b.Statistic(name, 1, TChartValues(c.X), {}, v.PointSize, true);
  }
  // Room above and below the outermost line or point, so that neither sits on the frame.
  for (int panel = 0; panel < static_cast<int>(ch.Panels.size()); ++panel)
    b.PadToSeries(panel, 20, 1.0);
  // The limits and the centre named at the right edge, at the last point's value.
  if (n > 0 && v.LimitTags) {
    if (ewma)
      b.LimitTags(0, c.Ewma.UCL.back(), lastTarget, c.Ewma.LCL.back(), {"UCL", "Target", "LCL"});
    else
      b.LimitTags(0, c.Segments.back().H, 0, -c.Segments.back().H, {"H", "CL", "-H"});
  }
  // Set separators and their labels.
  if (!r.SetTitle.empty()) {
    std::vector<std::size_t> setStarts;
    for (std::size_t i = 1; i < n; ++i)
      if (c.SetCode[i] != c.SetCode[i - 1]) setStarts.push_back(i);
    b.Separators(setStarts,
                 [&](std::size_t i) { return " " + r.SetTitle + "=" + c.SetLabel[i] + " "; });
  }
  return ch;
}

namespace {

// A run of the command: the chart's inputs, the data they chart and the view.
struct TEwmaCusumRun {
  TEwmaCusumInputs Inputs;
  // Points at the data list that ComputeEwmaCusumRun charts.
  TDataList* Data = nullptr;
  TDataRules Rules;
  std::string Select;  // --select: the chart drawn
  TChartViewOptions View;
  int Decimals = 4;
  std::string Refusal;
};

struct TEwmaCusumRunResult {
  TEwmaCusumResult Result;
  std::size_t Chart = 0;  // of Result.Charts
  std::string Error, TransformError;
};

// The refusal from the inputs is copied, so the run carries it next to them.
TEwmaCusumRun EwmaCusumRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TEwmaCusumRun run{EwmaCusumInputsFrom(o),  data,         rules, o.Text("select"),
                    ChartViewOptionsFrom(o), o.Decimals(), ""};
  run.Refusal = run.Inputs.Refusal;
  return run;
}

// The selection is resolved only after a successful computation, and it may set the error itself.
// When nothing is picked, chart 0 is drawn.
TEwmaCusumRunResult ComputeEwmaCusumRun(const TEwmaCusumRun& run) {
  TEwmaCusumRunResult res;
  res.Error = ComputeEwmaCusum(run.Inputs, *run.Data, run.Rules, res.Result);
  res.TransformError = res.Result.TransformError;
  std::vector<int> picked;
  if (res.Error.empty())
    ResolveSelection(run.Select, EwmaCusumChartNames(res.Result), picked, res.Error);
  if (!picked.empty()) res.Chart = static_cast<std::size_t>(picked.front());
  return res;
}

}  // namespace

// Declares the command: its options, then the chart view options, then the selection. The run
// follows the road of reading, computing, writing the report and drawing the selected chart.
TAnalysis EwmaCusumChartsAnalysis() {
  TAnalysis a;
  a.Name = EwmaCusumChartsCommand;
  a.Summary =
      "EWMA and tabular CUSUM charts of a data file's columns (individuals or subgroups), "
      "with their average run lengths and the design of L or h for a wanted ARL0.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  const TOptionSpec layout =
      ChoiceOption("layout", "Layout", "subgroups-in-columns",
                   "with two or more chart variables: how cases form subgroups",
                   {{"subgroups-in-columns", "Subgroups in Columns", 0},
                    {"subgroups-in-rows", "Subgroups in Rows", 1}});
  a.Options = {
      ColumnsOption("chart-variables", "Chart Variables", "the columns charted"),
      ColumnOption("sample-variable", "Sample Variable", "subgroups by this column's values"),
      TextOption("constant-sample-size", "Sample Size", "",
                 "subgroups of N consecutive cases (2 to 999; \"Constant Sample Size\" ticked)"),
      layout,
      ColumnOption("sets", "Sets", "phases: a new set at each change of this column"),
      ChoiceOption("chart-type", "Chart", "ewma", "the chart drawn",
                   {{"ewma", "EWMA", 0}, {"cusum", "CUSUM", 1}}),
      NumberOption("lambda", "Lambda", "0.2", "EWMA weight of the newest mean, 0 < lambda <= 1"),
      NumberOption("l", "L", "3", "EWMA limits at L standard deviations of z"),
      NumberOption("k", "k", "0.5", "CUSUM reference value in sigmas of the means"),
      NumberOption("h", "h", "5", "CUSUM decision interval in sigmas of the means"),
      TextOption("target", "Target", "",
                 "mu0; empty: the column's target, else the mean of the limits set"),
      TextOption("sigma", "Sigma", "", "process sigma; empty: estimated"),
      ChoiceOption("sigma-method", "Sigma Estimate", "automatic",
                   "how sigma is estimated: automatic is average MR for individuals, average "
                   "range for subgroups",
                   {{"automatic", "Automatic", 0},
                    {"average-mr", "Average MR", 1},
                    {"median-mr", "Median MR", 2},
                    {"average-range", "Average Range", 3},
                    {"average-s", "Average s", 4},
                    {"pooled-s", "Pooled s", 5}}),
      TextOption("limits-set", "Limits Set", "",
                 "the set (its number, or a text column's level) whose target and sigma serve "
                 "all sets; empty: the first"),
      FlagOption("per-set", "Per Set", "target and sigma of each set, the statistic restarted"),
      FlagOption("reset-after-signal", "Reset After Signal",
                 "CUSUM: sums start afresh after "
                 "a signal"),
      FlagOption("fast-initial-response", "Fast Initial Response", "CUSUM: sums start at H/2"),
      FlagOption("steady-state-limits", "Steady-State Limits", "EWMA: the limits' asymptote"),
      NumberOption("head-start", "Head Start", "0",
                   "EWMA: z starts at the target + this many steady-state sd of z (|hs| < L)"),
      FlagOption("show-data", "Show Data", "a second panel with the means"),
      FlagOption("no-point-table", "No Point Table",
                 "the report without its row per point (the signals and the summary stay)"),
      TextOption("arl-shifts", "ARL Shifts", "0.5,1,1.5,2",
                 "shifts in sigmas of the means for the run-length table"),
      TextOption("design-arl0", "Design ARL0", "",
                 "solve L (EWMA) or h (CUSUM) for this in-control ARL"),
  };
  // Only the violations and codes view items are offered, the two this chart's view reads besides
  // the common ones.
  for (auto& spec :
       ChartViewOptionSpecs({TChartViewItem::DisplayViolations, TChartViewItem::DisplayCodes}))
    a.Options.push_back(std::move(spec));
  a.Options.push_back(TextOption("select", "Selection", "",
                                 "N | NAME: the chart variable whose chart --chart draws "
                                 "(default: the first); the report covers every one"));
  // The report covers every chart, while the picture draws only the chart the selection picked.
  a.Run = Road(
      EwmaCusumRunFrom, ComputeEwmaCusumRun,
      [](const TEwmaCusumRun& run, const TEwmaCusumRunResult& res) {
        WriteEwmaCusumReport(res.Result, run.Decimals);
      },
      [](const TEwmaCusumRun& run, const TEwmaCusumRunResult& res) {
        return EwmaCusumChart(res.Result, res.Chart, run.View, run.Decimals);
      });
  return a;
}

}  // namespace sorvel
