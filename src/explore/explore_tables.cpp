/*
 * Builds Explore's statistic tables and its printed report. The run's sets are loaded into rows,
 * with a leading "(All)" row when there are several groups. For each page a TStatsEngine works
 * over every row, and the results become TExploreValue cells that carry a print format and a
 * significance mark, later formatted into text grids. The custom page is driven by the ItemDefs
 * table: the Needs bits of the checked items tell PrepareCustomRow which engine passes to run, and
 * then each item's cell function reads the prepared row. The command path runs ExploreRunFrom
 * (options to inputs), then ComputeExploreRun (printing to a text page device), then
 * WriteExploreRun (lines into the report). Globals read here include A_Array, TransformRec,
 * StatError and ReportSource.
 */
#include "explore/explore_tables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/grid_edit.h"
#include "data/group_codes.h"
#include "explore/explore_selection.h"
#include "explore/plots.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "numerics/text.h"
#include "output/grid_print.h"
#include "output/report_writer.h"
#include "output/text_printer.h"

namespace sorvel {

namespace {

// ---------------------------------------------------------------- values

TExploreValue Value(double x, TExploreFormat format) { return {x, format, false, {}}; }
// Dec cells print with the table's decimals, Stat cells with three and counts with none, as
// FormatExploreValue applies them.
TExploreValue Dec(double x) { return Value(x, TExploreFormat::Decimals); }
TExploreValue Stat(double x) { return Value(x, TExploreFormat::Statistic); }
TExploreValue CountOf(double n) { return Value(n, TExploreFormat::Count); }
TExploreValue EmptyValue() { return {}; }
TExploreValue PValue(double p, double alpha) { return {p, TExploreFormat::PValue, p <= alpha, {}}; }
// The kurtosis significance: a band of p from the table of critical values, marked when
// alpha reaches the band's upper end.
TExploreValue KurtosisValue(double g2, int n, double alpha) {
  const TKurtosisSig k = KurtosisSig(g2, n);
  return {k.Bound, TExploreFormat::KurtosisRange, alpha >= k.Bound, k.Text};
}

// A confidence level of 0.95 gives alpha 0.05.
double Alpha(const TExploreOptions& o) { return 1 - o.Conf; }

// ---------------------------------------------------------------- custom items

using TCells = std::vector<TExploreValue>;

// What an item's cell function reads: the prepared row, its label and the options.
struct TCustomCell {
  // These are references held only for the length of one cell-function call.
  TCustomRowStats& Row;
  const std::string& Label;
  const TExploreOptions& Options;
  const TStatsRecord& S() const { return Row.Stats; }
  const TExploreSpecs& Specs() const { return Row.Specs; }
  double Alpha() const { return 1 - Options.Conf; }
  // An engine over the sorted row that starts from the row's record (cells run their own
  // operations on it).
  TStatsEngine Engine() const {
    // The copied record lets on-demand operations reuse the mean, deviation and order statistics
    // that PrepareCustomRow already computed.
    TStatsEngine e(Row.Sorted);
    e.Stats = Row.Stats;
    return e;
  }
};
using TCellFunction = TCells (*)(const TCustomCell&);

TCells One(TExploreValue v) { return {std::move(v)}; }
// None yields a single empty cell.
TCells None() { return {EmptyValue()}; }
// A limit of 999 is not available: its square is not one either.
double Squared(double x) { return x == NotAvailable ? x : x * x; }

TCells Count(const TCustomCell& c) { return One(CountOf(c.Row.n)); }
TCells Sum(const TCustomCell& c) { return One(Dec(c.S().Sum)); }
TCells Mean(const TCustomCell& c) { return One(Dec(c.S().Mean)); }
TCells MeanCI(const TCustomCell& c) { return {Dec(c.Row.MeanL), Dec(c.Row.MeanH)}; }
TCells StdDev(const TCustomCell& c) { return One(Dec(c.S().StdDev)); }
TCells StdDevCI(const TCustomCell& c) { return {Dec(c.Row.SdL), Dec(c.Row.SdH)}; }
TCells Variance(const TCustomCell& c) { return One(Dec(c.S().Variance)); }
// The variance bounds are the squared deviation bounds, so 1.5..2.5 becomes 2.25..6.25, while a
// NotAvailable bound passes through unsquared.
TCells VarianceCI(const TCustomCell& c) {
  return {Dec(Squared(c.Row.SdL)), Dec(Squared(c.Row.SdH))};
}
TCells StdDevMR(const TCustomCell& c) { return One(Dec(c.Row.StdDevMR)); }
TCells StdDevMMR(const TCustomCell& c) { return One(Dec(c.Row.StdDevMMR)); }
TCells IR(const TCustomCell& c) { return One(Dec(c.S().Q3 - c.S().Q1)); }
// The interquartile range of a normal distribution is 1.3489795 standard deviations.
TCells PSD(const TCustomCell& c) { return One(Dec((c.S().Q3 - c.S().Q1) / 1.3489795)); }
// With Q1 10 and Q3 14 this gives 2, half the interquartile range of 4.
TCells SIR(const TCustomCell& c) { return One(Dec((c.S().Q3 - c.S().Q1) / 2)); }
TCells MDMean(const TCustomCell& c) { return One(Dec(c.S().MeanAbsDevMean)); }
TCells MDMedian(const TCustomCell& c) { return One(Dec(c.S().MeanAbsDevMedian)); }
TCells CoeffVar(const TCustomCell& c) {
  // The coefficient is given only for a positive mean: a mean of 20 with deviation 3 gives 15, and
  // a mean of zero or below gives an empty cell.
  return c.S().Mean > 0 ? One(Dec(100 * c.S().StdDev / c.S().Mean)) : None();
}
TCells Low(const TCustomCell& c) { return One(Dec(c.S().Low)); }
TCells Q1(const TCustomCell& c) { return One(Dec(c.S().Q1)); }
TCells Median(const TCustomCell& c) { return One(Dec(c.S().Median)); }
TCells InterpolatedMedian(const TCustomCell& c) {
  // The interpolated median is worked out here on demand, which is why its item carries no Needs
  // bit.
  TStatsEngine e = c.Engine();
  e.InterpolatedMedian();
  return One(Dec(e.Stats.InterpMedian));
}
TCells Q3(const TCustomCell& c) { return One(Dec(c.S().Q3)); }
TCells High(const TCustomCell& c) { return One(Dec(c.S().High)); }
TCells Range(const TCustomCell& c) { return One(Dec(c.S().Range)); }
TCells AndersonDarling(const TCustomCell& c) {
  return {Stat(c.S().ADStat), PValue(c.S().ADp, c.Alpha())};
}
TCells ShapiroWilk(const TCustomCell& c) { return {Stat(c.Row.SWW), PValue(c.Row.SWp, c.Alpha())}; }
TCells LinMudholkar(const TCustomCell& c) {
  // The Lin-Mudholkar test also runs on demand here, over the prepared row's engine.
  TStatsEngine e = c.Engine();
  e.LinMudholkar();
  return {Stat(e.Stats.LMr), PValue(e.Stats.LMp, c.Alpha())};
}
TCells Skewness(const TCustomCell& c) {
  // The p-value comes from the raw skewness Skew1 and n, not from the printed Skewness.
  return {Stat(c.S().Skewness), PValue(SkewnessP(c.S().Skew1, c.Row.n), c.Alpha())};
}
TCells Kurtosis(const TCustomCell& c) {
  return {Stat(c.S().Kurtosis), KurtosisValue(c.S().Kurt1, c.Row.n, c.Alpha())};
}
TCells ExponentialW(const TCustomCell& c) {
  const TStatsRecord& s = c.S();
  // W = n(mean − low)² / ((n − 1)² variance). For n 5, mean 3, low 1 and variance 2 this is 5·4 /
  // (16·2) = 0.625.
  return One(Value(ExponentialStatistics(c.Row.n, s.Mean, s.Low, s.Variance).W,
                   TExploreFormat::Statistic4));
}
TCells ExponentialT(const TCustomCell& c) {
  const TStatsRecord& s = c.S();
  const TExponentialStats x = ExponentialStatistics(c.Row.n, s.Mean, s.Low, s.Variance);
  // Samples that cannot be tested (n below 2 or no positive variance) show T as 0 and a
  // NotAvailable p.
  if (!x.Tested) return {Value(0, TExploreFormat::Statistic4), PValue(NotAvailable, c.Alpha())};
  const TExploreOptions& o = c.Options;
  // The caller's ExponentialP hook, when set, replaces the default p computation; the command path
  // sets it to pass its progress through.
  const double p = o.ExponentialP ? o.ExponentialP(c.Row.n, x.T, c.Label)
                                  : ExponentialTestP(c.Row.n, x.T, c.Label);
  return {Value(x.T, TExploreFormat::Statistic4), PValue(p, c.Alpha())};
}
TCells PoissonTest(const TCustomCell& c) {
  const TStatsEngine e = c.Engine();
  double d = 0, p = 0;
  // The index of dispersion and its p are returned through the two out-parameters.
  e.IndexOfDispersion(d, p);
  return {Stat(d), PValue(p, c.Alpha())};
}
// The mean plus K standard deviations.
template <int K>
TCells SigmaLine(const TCustomCell& c) {
  // For SigmaLine<-3> with mean 10 and deviation 2 this gives 4.
  return One(Dec(c.S().Mean + K * c.S().StdDev));
}
// K standard deviations.
template <int K>
TCells SigmaWidth(const TCustomCell& c) {
  // For SigmaWidth<6> with deviation 2 this gives 12.
  return One(Dec(K * c.S().StdDev));
}
TCells BelowThreeSigma(const TCustomCell& c) {
  int count = 0;
  // This is counted on demand against mean − 3·sd, so neither three-sigma count needs a
  // preparation bit.
  c.Engine().CountBelow(count, c.S().Mean - 3 * c.S().StdDev);
  return One(CountOf(count));
}
TCells AboveThreeSigma(const TCustomCell& c) {
  int count = 0;
  c.Engine().CountAbove(count, c.S().Mean + 3 * c.S().StdDev);
  return One(CountOf(count));
}
// A limit the column lacks prints as an empty cell rather than a number.
TCells LSL(const TCustomCell& c) { return c.Specs().HasLSL ? One(Dec(c.Specs().LSL)) : None(); }
TCells Target(const TCustomCell& c) {
  return c.Specs().HasTarget ? One(Dec(c.Specs().Target)) : None();
}
TCells USL(const TCustomCell& c) { return c.Specs().HasUSL ? One(Dec(c.Specs().USL)) : None(); }
bool AnySpec(const TExploreSpecs& sp) { return sp.HasLSL || sp.HasUSL; }
TCells BelowSpec(const TCustomCell& c) {
  // CountBelow is filled only when this item's Needs bit asked PrepareCustomRow for it, which the
  // table entry guarantees.
  return c.Specs().HasLSL ? One(CountOf(c.Row.CountBelow)) : None();
}
TCells AboveSpec(const TCustomCell& c) {
  return c.Specs().HasUSL ? One(CountOf(c.Row.CountAbove)) : None();
}
TCells OutSpec(const TCustomCell& c) {
  return AnySpec(c.Specs()) ? One(CountOf(c.Row.CountBelow + c.Row.CountAbove)) : None();
}
TCells PercentBelowSpec(const TCustomCell& c) {
  const double n = c.Row.n;
  // With n 40 and 3 values below the limit this gives 7.5; an empty row gives an empty cell
  // instead of dividing by zero.
  return c.Specs().HasLSL && n > 0 ? One(Dec(100 * c.Row.CountBelow / n)) : None();
}
TCells PercentAboveSpec(const TCustomCell& c) {
  const double n = c.Row.n;
  return c.Specs().HasUSL && n > 0 ? One(Dec(100 * c.Row.CountAbove / n)) : None();
}
TCells PercentOutSpec(const TCustomCell& c) {
  const double n = c.Row.n;
  return AnySpec(c.Specs()) && n > 0 ? One(Dec(100 * (c.Row.CountBelow + c.Row.CountAbove) / n))
                                     : None();
}
// The normal areas beyond the limits, from the mean and standard deviation.
double AreaBelow(const TCustomCell& c) {
  // The argument is the distance from the mean to the limit in standard deviations: mean 10, LSL 7
  // and deviation 1.5 give 2.
  return NormalTail((c.S().Mean - c.Specs().LSL) / c.S().StdDev, 1);
}
double AreaAbove(const TCustomCell& c) {
  return NormalTail((c.Specs().USL - c.S().Mean) / c.S().StdDev, 1);
}
TCells EstBelowSpec(const TCustomCell& c) {
  // The positive-deviation guard keeps the z value finite before any tail is computed.
  return c.Specs().HasLSL && c.S().StdDev > 0 ? One(Dec(100 * AreaBelow(c))) : None();
}
TCells EstAboveSpec(const TCustomCell& c) {
  return c.Specs().HasUSL && c.S().StdDev > 0 ? One(Dec(100 * AreaAbove(c))) : None();
}
TCells EstOutSpec(const TCustomCell& c) {
  // Writing the test as !(sd > 0) also refuses a NaN deviation.
  if (!AnySpec(c.Specs()) || !(c.S().StdDev > 0)) return None();
  double area = 0;
  // With both limits present the two tail areas are added.
  if (c.Specs().HasLSL) area += AreaBelow(c);
  if (c.Specs().HasUSL) area += AreaAbove(c);
  return One(Dec(100 * area));
}
// Capability and performance read the same overall values; Cpm needs the target too.
TCells Capability(const TCustomCell& c, double TCapability::*index) {
  // The member pointer chooses the field, and the Pp, Ppk and Ppm rows reuse these same functions.
  if (!AnySpec(c.Specs())) return None();
  // Without a target, Cpm is left empty rather than showing the default-constructed value.
  if (index == &TCapability::Cpm && !c.Specs().HasTarget) return None();
  return One(Stat(ExploreCapability(c.S().Mean, c.S().StdDev, c.Row.n, c.Specs()).*index));
}
TCells Cp(const TCustomCell& c) { return Capability(c, &TCapability::Cp); }
TCells Cpk(const TCustomCell& c) { return Capability(c, &TCapability::Cpk); }
TCells Cpm(const TCustomCell& c) { return Capability(c, &TCapability::Cpm); }
TCells OffTarget(const TCustomCell& c) {
  const TExploreSpecs& sp = c.Specs();
  // Limits that coincide leave no width to measure the offset against.
  if (!(sp.HasLSL && sp.HasUSL && sp.HasTarget) || sp.USL == sp.LSL) return None();
  // With mean 10.5, target 10, LSL 8 and USL 12 this gives 100·0.5/4 = 12.5%.
  return One(
      Value(100 * std::fabs(c.S().Mean - sp.Target) / (sp.USL - sp.LSL), TExploreFormat::Percent));
}
// The percentile of PerMille / 1000 (none where the sample is too small for it).
template <int PerMille>
TCells Percentile(const TCustomCell& c) {
  // PerMille/1000 turns Percentile<25> into 0.025. The engine's global StatError, when nonzero
  // after the call, turns the cell empty.
  const double v = c.Engine().Percentile(PerMille / 1000.0);
  return StatError != 0 ? None() : One(Dec(v));
}

// The shape of an item's columns.
enum class TItemShape { One, Interval, WithP };
// What an item needs of PrepareCustomRow beyond the basic statistics.
enum TItemNeeds : unsigned {
  // These are bit flags so that the needs of several checked items can be combined by OR, and
  // NeedsCountsOutside sets both count bits at once.
  NeedsNothing = 0,
  NeedsMovingRanges = 1,
  NeedsAndersonDarling = 2,
  NeedsIntervals = 4,
  NeedsShapiroWilk = 8,
  NeedsMoments = 16,
  NeedsCountBelowLSL = 32,
  NeedsCountAboveUSL = 64,
  NeedsCountsOutside = NeedsCountBelowLSL | NeedsCountAboveUSL,
};

// One entry per custom item, and the entry's position is the item number used by TCustomChecks and
// by --custom numbers. Text is "short name@group", Shape sets one or two columns, Needs holds
// preparation bits, and Cells computes the values.
struct TItemDef {
  const char* Text;
  TCustomColour Colour;
  TItemShape Shape;
  unsigned Needs;
  TCellFunction Cells;
};

constexpr TCustomColour L = TCustomColour::Lime, F = TCustomColour::Fuchsia,
                        A = TCustomColour::Aqua, S = TCustomColour::Silver;
constexpr TItemShape I1 = TItemShape::One, LH = TItemShape::Interval, WP = TItemShape::WithP;
// These one-letter aliases only keep the ItemDefs rows short.
constexpr unsigned No = NeedsNothing;

// clang-format off
constexpr TItemDef ItemDefs[CustomItemCount] = {
    {"n", L, I1, No, Count},
    {"Sum", L, I1, No, Sum},
    {"Mean", F, I1, No, Mean},
    {"Mean CI@Mean Confidence Interval", F, LH, NeedsIntervals, MeanCI},
    {"Std Dev@Standard Deviation", A, I1, No, StdDev},
    {"Std Dev CI@Std Dev Confidence Interval", A, LH, NeedsIntervals, StdDevCI},
    {"Variance", A, I1, No, Variance},
    {"Variance CI@Variance Confidence Interval", A, LH, NeedsIntervals, VarianceCI},
    {"Std(MR)@Std Dev using Average MR", A, I1, NeedsMovingRanges, StdDevMR},
    {"Std(MMR)@Std Dev using Median MR", A, I1, NeedsMovingRanges, StdDevMMR},
    {"IR@Interquartile Range", A, I1, No, IR},
    {"PSD@Pseudo Std Dev using IR", A, I1, No, PSD},
    {"SIR@Semi-Interquartile Range", A, I1, No, SIR},
    {"MD(Avg)@Mean Abs Dev from Mean", A, I1, No, MDMean},
    {"MD(Med)@Mean Abs Dev from Median", A, I1, No, MDMedian},
    {"Coeff Var@Coefficent of Variation", A, I1, No, CoeffVar},
    {"Low", S, I1, No, Low},
    {"Q1", S, I1, No, Q1},
    {"Median", S, I1, No, Median},
    {"Median(i)@Interpolated Median", S, I1, No, InterpolatedMedian},
    {"Q3", S, I1, No, Q3},
    {"High", S, I1, No, High},
    {"Range", S, I1, No, Range},
    {"A-D@Anderson-Darling", L, WP, NeedsAndersonDarling, AndersonDarling},
    {"S-W@Shapiro-Wilk", L, WP, NeedsShapiroWilk, ShapiroWilk},
    {"L-M@Lin-Mudholkar", L, WP, No, LinMudholkar},
    {"Skewness", L, WP, NeedsMoments, Skewness},
    {"Kurtosis", L, WP, NeedsMoments, Kurtosis},
    {"W(E)@Exponential Test", L, I1, No, ExponentialW},
    {"Sorvel(E)@Sorvel Exponential Test", L, WP, No, ExponentialT},
    {"Poisson Test", L, WP, No, PoissonTest},
    {"-4s", F, I1, No, SigmaLine<-4>},
    {"-3s@Lower Process Limit", F, I1, No, SigmaLine<-3>},
    {"-2s", F, I1, No, SigmaLine<-2>},
    {"-1s", F, I1, No, SigmaLine<-1>},
    {"+1s", F, I1, No, SigmaLine<1>},
    {"+2s", F, I1, No, SigmaLine<2>},
    {"+3s@Upper Process Limit", F, I1, No, SigmaLine<3>},
    {"+4s", F, I1, No, SigmaLine<4>},
    {"4s", A, I1, No, SigmaWidth<4>},
    {"6s@Natural Tolerance", A, I1, No, SigmaWidth<6>},
    {"8s", A, I1, No, SigmaWidth<8>},
    {"n Below -3s", S, I1, No, BelowThreeSigma},
    {"n Above +3s", S, I1, No, AboveThreeSigma},
    {"LSL@Specifications", L, I1, No, LSL},
    {"Target", L, I1, No, Target},
    {"USL", L, I1, No, USL},
    {"n Below Spec@Nonconformance", F, I1, NeedsCountBelowLSL, BelowSpec},
    {"n Above Spec", F, I1, NeedsCountAboveUSL, AboveSpec},
    {"n Out Spec", F, I1, NeedsCountsOutside, OutSpec},
    {"% Below Spec", F, I1, NeedsCountBelowLSL, PercentBelowSpec},
    {"% Above Spec", F, I1, NeedsCountAboveUSL, PercentAboveSpec},
    {"% Out Spec", F, I1, NeedsCountsOutside, PercentOutSpec},
    {"Est %Below Spec", F, I1, No, EstBelowSpec},
    {"Est %Above Spec", F, I1, No, EstAboveSpec},
    {"Est %Out Spec", F, I1, No, EstOutSpec},
    // Capability and performance are computed alike from the overall values.
    {"Cp@Capability Measures", A, I1, No, Cp},
    {"Cpk", A, I1, No, Cpk},
    {"Cpm", A, I1, No, Cpm},
    {"Pp@Performance Measures", S, I1, No, Cp},
    {"Ppk", S, I1, No, Cpk},
    {"Ppm", S, I1, No, Cpm},
    {"%Off-Target", S, I1, No, OffTarget},
    {"P(.005)@Percentiles", L, I1, No, Percentile<5>},
    {"P(.01)", L, I1, No, Percentile<10>},
    {"P(.025)", L, I1, No, Percentile<25>},
    {"P(.05)", L, I1, No, Percentile<50>},
    {"P(.10)", L, I1, No, Percentile<100>},
    {"P(.20)", L, I1, No, Percentile<200>},
    {"P(.25)", L, I1, No, Percentile<250>},
    {"P(.30)", L, I1, No, Percentile<300>},
    {"P(.40)", L, I1, No, Percentile<400>},
    {"P(.50)", L, I1, No, Percentile<500>},
    {"P(.60)", L, I1, No, Percentile<600>},
    {"P(.70)", L, I1, No, Percentile<700>},
    {"P(.75)", L, I1, No, Percentile<750>},
    {"P(.80)", L, I1, No, Percentile<800>},
    {"P(.90)", L, I1, No, Percentile<900>},
    {"P(.95)", L, I1, No, Percentile<950>},
    {"P(.975)", L, I1, No, Percentile<975>},
    {"P(.99)", L, I1, No, Percentile<990>},
    {"P(.995)", L, I1, No, Percentile<995>}};
// clang-format on

// Which preparations the checked items need.
unsigned NeedsOf(const TCustomChecks& checks) {
  unsigned needs = 0;
  for (int i = 0; i < CustomItemCount; ++i)
    if (checks[static_cast<std::size_t>(i)]) needs |= ItemDefs[i].Needs;
  return needs;
}

std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out = Split(s, ',');
  // Each comma-separated piece is trimmed, so " Mean , Cpk" gives "Mean" and "Cpk".
  for (std::string& item : out) item = Trim(item);
  return out;
}

// Builds a table: the header row and one row of values per row of the run.
struct TTableBuilder {
  TExploreTable& t;
  void Header(const std::string& first, const std::vector<std::string>& cells) {
    TExploreValues& v = t.Values;
    v.Header.assign(1, first);
    v.Header.insert(v.Header.end(), cells.begin(), cells.end());
    // PValueColumns runs parallel to the header, and index 0 (the label column) stays false. A
    // column is marked when its title is exactly "p-value".
    t.PValueColumns.assign(cells.size() + 1, false);
    for (std::size_t c = 0; c < cells.size(); ++c) t.PValueColumns[c + 1] = cells[c] == "p-value";
  }
  void Row(const std::string& label, TCells cells) {
    // A row can hold fewer cells than the header has columns; the custom page with nothing checked
    // adds rows with no cells.
    t.Values.Labels.push_back(label);
    t.Values.Rows.push_back(std::move(cells));
  }
};

TExploreSpecs RowSpecs(const TDataList* data, int col) {
  // Without data (the rows-only overload), or with a column outside 1..MaxCol, the default specs
  // are used.
  if (!data || col < 1 || col > data->MaxCol()) return {};
  return ExploreSpecsOf(data->ColumnLSL(col), data->ColumnTarget(col), data->ColumnUSL(col));
}

TExploreTable BuildTable(TExplorePage page, const TExploreRows& rows, const TExploreOptions& o,
                         const TDataList* data) {
  TExploreTable t;
  t.Page = page;
  t.Values.Decimals = std::clamp(o.Decimals, 0, 9);
  const std::string suffix = TransformationSuffix();
  const double alpha = Alpha(o);
  TTableBuilder b{t};
  // The lambda binds this table's alpha, so each p-value cell below is marked against the same
  // level.
  auto p = [alpha](double x) { return PValue(x, alpha); };

  switch (page) {
    case TExplorePage::Descriptives: {
      t.Heading = "Descriptives" + suffix;
      t.PrintHeading = t.ReportHeading = "DESCRIPTIVES";
      b.Header(rows.GroupHeader, {"n", "Mean", "Std Dev", "Low", "High", "Range"});
      for (const TExploreRow& r : rows.Rows) {
        // The engine works on a local copy, so the const rows stay untouched for the next page.
        std::vector<double> x = r.Values;
        TStatsEngine e(x);
        // The columns need no order statistics: no sort.
        e.MeanAndVariance();
        e.LowHighRange();
        const TStatsRecord& s = e.Stats;
        b.Row(r.Label, {CountOf(static_cast<double>(x.size())), Dec(s.Mean), Dec(s.StdDev),
                        Dec(s.Low), Dec(s.High), Dec(s.Range)});
      }
      break;
    }
    case TExplorePage::Quartiles: {
      t.Heading = "Quartiles" + suffix;
      t.PrintHeading = t.ReportHeading = "QUARTILES";
      b.Header(rows.GroupHeader, {"n", "Low", "Q1", "Median", "Q3", "High"});
      for (const TExploreRow& r : rows.Rows) {
        std::vector<double> x = r.Values;
        TStatsEngine e(x);
        e.SortAndQuartiles();
        const TStatsRecord& s = e.Stats;
        b.Row(r.Label, {CountOf(static_cast<double>(x.size())), Dec(s.Low), Dec(s.Q1),
                        Dec(s.Median), Dec(s.Q3), Dec(s.High)});
      }
      break;
    }
    case TExplorePage::NormalityTests: {
      t.Heading = "Normality Tests" + suffix;
      t.PrintHeading = t.ReportHeading = "NORMALITY TESTS";
      b.Header(rows.GroupHeader, {"n", "(A-D)A\xC2\xB2*", "p-value", "(S-W)W", "p-value", "(L-M)r",
                                  "p-value", "Skewness", "p-value", "Kurtosis", "p-value"});
      for (const TExploreRow& r : rows.Rows) {
        std::vector<double> x = r.Values;
        TStatsEngine e(x);
        // This one call fills every normality statistic read from s below.
        e.StatsByCode('T');
        const TStatsRecord& s = e.Stats;
        const int n = static_cast<int>(x.size());
        b.Row(r.Label, {CountOf(n), Stat(s.ADStat), p(s.ADp), Stat(s.SWW), p(s.SWp), Stat(s.LMr),
                        p(s.LMp), Stat(s.Skewness), p(SkewnessP(s.Skew1, n)), Stat(s.Kurtosis),
                        KurtosisValue(s.Kurt1, n, alpha)});
      }
      break;
    }
    case TExplorePage::ConfInt: {
      t.Heading = ConfIntHeading(o) + suffix;
      t.PrintHeading = t.Heading;
      t.ReportHeading = Upper(t.Heading);
      b.Header(rows.GroupHeader,
               {"n", "Mean", "Mean(L)", "Mean(H)", "Std Dev", "Std Dev(L)", "Std Dev(H)"});
      const TExplorePooled pooled =
          o.PooledCI ? ExplorePooledValues(rows.Groups(), o.Conf) : TExplorePooled{};
      for (const TExploreRow& r : rows.Rows) {
        std::vector<double> x = r.Values;
        const double n = static_cast<double>(x.size());
        TStatsEngine e(x);
        if (o.PooledCI) {
          e.MeanOnly();
          // The pooled half width is scaled per row by 1/√n, so HalfWidth 4 and n 16 give mean ±
          // 1. An empty row gets zero width. The deviation columns are the same on every row.
          const double m = e.Stats.Mean, h = n > 0 ? pooled.HalfWidth / std::sqrt(n) : 0;
          b.Row(r.Label, {CountOf(n), Dec(m), Dec(m - h), Dec(m + h), Dec(pooled.StdDev),
                          Dec(pooled.Lower), Dec(pooled.Upper)});
        } else {
          e.MeanAndVariance();
          TConfI ci;
          ci.SetConf(o.Conf);
          ci.Intervals(e.Stats.Mean, e.Stats.StdDev, static_cast<int>(n));
          b.Row(r.Label,
                {CountOf(n), Dec(ci.m), Dec(ci.m1), Dec(ci.m2), Dec(ci.S), Dec(ci.s1), Dec(ci.s2)});
        }
      }
      break;
    }
    case TExplorePage::NatTol: {
      t.Heading = "Natural Tolerance (Assuming Normality)" + suffix;
      t.PrintHeading = "NATURAL TOLERANCE";
      t.ReportHeading = "NATURAL TOLERANCE (Assuming Normality)";
      b.Header(rows.GroupHeader, {"n", "Mean", "Std Dev", "NT Low", "NT High", "NT (6s)"});
      const TExplorePooled pooled =
          o.PooledNT ? ExplorePooledValues(rows.Groups(), o.Conf) : TExplorePooled{};
      for (const TExploreRow& r : rows.Rows) {
        std::vector<double> x = r.Values;
        TStatsEngine e(x);
        e.MeanAndVariance();
        // With pooling, every row uses the pooled deviation: mean 50 and sd 2 give 44, 56 and 12.
        const double m = e.Stats.Mean, sd = o.PooledNT ? pooled.StdDev : e.Stats.StdDev;
        b.Row(r.Label, {CountOf(static_cast<double>(x.size())), Dec(m), Dec(sd), Dec(m - 3 * sd),
                        Dec(m + 3 * sd), Dec(6 * sd)});
      }
      break;
    }
    case TExplorePage::Custom: {
      t.Heading = "Custom Statistics" + suffix;
      t.PrintHeading = "CUSTOM";
      t.ReportHeading = "CUSTOM STATISTICS";
      b.Header(rows.GroupHeader, CustomHeader(o.Custom));
      // With nothing checked, only labelled empty rows are produced.
      if (!AnyCustomChecked(o.Custom)) {
        for (const TExploreRow& r : rows.Rows) b.Row(r.Label, {});
        break;
      }
      for (const TExploreRow& r : rows.Rows) {
        TCustomRowStats row =
            PrepareCustomRow(r.Values, o.Custom, o.Conf, RowSpecs(data, r.DescCol));
        TCells cells;
        // Cells are appended in item order, the same order CustomHeader uses, and each item adds
        // one or two cells.
        for (int i = 0; i < CustomItemCount; ++i) {
          if (!o.Custom[static_cast<std::size_t>(i)]) continue;
          for (TExploreValue& c : CustomItemValues(i, row, r.Label, o))
            cells.push_back(std::move(c));
        }
        b.Row(r.Label, std::move(cells));
      }
      break;
    }
  }
  return t;
}

}  // namespace

// ---------------------------------------------------------------- values

std::string FormatExploreValue(const TExploreValue& v, int decimals) {
  // An unmarked value gets a space instead of "*", so marked and unmarked p-values have the same
  // width.
  const char* mark = v.Marked ? "*" : " ";
  switch (v.Format) {
    case TExploreFormat::Empty: return {};
    case TExploreFormat::Count: return FormatReal(v.Value, 0);
    case TExploreFormat::Decimals: return FormatReal(v.Value, std::clamp(decimals, 0, 9));
    case TExploreFormat::Statistic: return FormatReal(v.Value, 3);
    case TExploreFormat::Statistic4: return FormatReal(v.Value, 4);
    case TExploreFormat::PValue: return FormatReal(v.Value, 3) + mark;
    // The kurtosis band prints as the table's text, not as a number.
    case TExploreFormat::KurtosisRange: return v.Range + mark;
    case TExploreFormat::Percent: return FormatReal(v.Value, 1) + "%";
  }
  return {};
}

TTextGrid ExploreGrid(const TExploreValues& v) {
  // The grid keeps at least one column even for an empty header, plus one extra row for the
  // header.
  TTextGrid g(std::max<int>(1, static_cast<int>(v.Header.size())),
              static_cast<int>(v.Rows.size()) + 1);
  for (std::size_t c = 0; c < v.Header.size(); ++c) g.SetCell(static_cast<int>(c), 0, v.Header[c]);
  for (std::size_t r = 0; r < v.Rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    // The row label goes in column 0, so the value cells shift to column 1.
    g.SetCell(0, row, v.Labels[r]);
    for (std::size_t c = 0; c < v.Rows[r].size(); ++c)
      g.SetCell(static_cast<int>(c) + 1, row, FormatExploreValue(v.Rows[r][c], v.Decimals));
  }
  return g;
}

// ---------------------------------------------------------------- custom items

const std::vector<TCustomItem>& CustomItems() {
  // Built once on first use; a function-local static is initialised only once, even across
  // threads.
  static const std::vector<TCustomItem> items = [] {
    std::vector<TCustomItem> v;
    for (int i = 0; i < CustomItemCount; ++i) {
      TCustomItem it;
      it.Text = ItemDefs[i].Text;
      const auto at = it.Text.find('@');
      it.ShortName = it.Text.substr(0, at);
      // "Cp@Capability Measures" gives the short name "Cp" and the group "Capability Measures".
      // Text without '@' becomes the whole short name with an empty group.
      if (at != std::string::npos) it.Group = it.Text.substr(at + 1);
      it.TwoSided = ItemDefs[i].Shape == TItemShape::Interval;
      it.PValue = ItemDefs[i].Shape == TItemShape::WithP;
      // Interval and WithP items each take two columns; all others take one.
      it.Columns = it.TwoSided || it.PValue ? 2 : 1;
      it.Colour = ItemDefs[i].Colour;
      v.push_back(std::move(it));
    }
    return v;
  }();
  return items;
}

int FindCustomItem(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return -1;
  if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Digit strings longer than two are refused before stoi, so it cannot overflow; "07" gives
    // item 7.
    if (t.size() > 2) return -1;
    const int k = std::stoi(t);
    return k < CustomItemCount ? k : -1;
  }
  const auto& items = CustomItems();
  for (int i = 0; i < CustomItemCount; ++i)
    if (items[static_cast<std::size_t>(i)].ShortName == t) return i;
  // The case-insensitive fallback accepts only a unique hit, and a second hit returns -1.
  int found = -1;
  for (int i = 0; i < CustomItemCount; ++i)
    if (Lower(items[static_cast<std::size_t>(i)].ShortName) == Lower(t)) {
      if (found >= 0) return -1;
      found = i;
    }
  return found;
}

bool AnyCustomChecked(const TCustomChecks& checks) {
  return std::any_of(checks.begin(), checks.end(), [](bool b) { return b; });
}

std::vector<std::string> CustomHeader(const TCustomChecks& checks) {
  std::vector<std::string> h;
  const auto& items = CustomItems();
  for (int i = 0; i < CustomItemCount; ++i) {
    if (!checks[static_cast<std::size_t>(i)]) continue;
    const TCustomItem& it = items[static_cast<std::size_t>(i)];
    if (it.TwoSided) {
      // An interval item gives two headers, such as "Mean CI(L)" and "Mean CI(H)".
      h.push_back(it.ShortName + "(L)");
      h.push_back(it.ShortName + "(H)");
    } else {
      h.push_back(it.ShortName);
      // The exact "p-value" title is what TTableBuilder::Header looks for when marking p-value
      // columns.
      if (it.PValue) h.push_back("p-value");
    }
  }
  return h;
}

// ---------------------------------------------------------------- rows

TExploreRows LoadExploreRows(TDataList& data, TRunInfo& ri) {
  TExploreRows rows;
  rows.GroupHeader = ri.Run ? "Run" : ri.GroupName;
  rows.Combined = ri.NumberOfGroups > 1;
  // With more than one group, an "(All)" row holding every loaded value comes first. It is read
  // from A_Array before LoadExploreSets overwrites the buffer.
  if (rows.Combined) {
    data.LoadAllToA_Array(ri);
    TExploreRow all;
    all.Label = "(All)";
    all.DescCol = data.DescCol;
    all.Values.assign(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
    rows.Rows.push_back(std::move(all));
  }
  for (TExploreSet& s : LoadExploreSets(data, ri)) {
    TExploreRow r;
    r.Label = s.Title;
    r.DescCol = s.DescCol;
    r.Values = std::move(s.Values);
    rows.Rows.push_back(std::move(r));
  }
  return rows;
}

// ---------------------------------------------------------------- tables

std::string TransformationSuffix() {
  // A data set without a transformation gets no suffix, and otherwise the formula is shown in
  // parentheses.
  if (TransformRec.no == TransformNone) return {};
  return " (" + TransformFormulaText(TransformRec) + ")";
}

std::string ConfIntHeading(const TExploreOptions& o) {
  // Typed text is used as it stands; otherwise the fraction is reformatted, so 0.9 gives
  // FormatGeneral(90, 10).
  const std::string pct = o.ConfText.empty() ? FormatGeneral(100 * o.Conf, 10) : o.ConfText;
  return pct + "% Confidence Intervals";
}

TExploreTable ComputeExploreTable(TExplorePage page, const TExploreRows& rows,
                                  const TExploreOptions& options) {
  // Without data no specification limits are known, so the custom limit items come out empty.
  return BuildTable(page, rows, options, nullptr);
}

TExploreTable ComputeExploreTable(TExplorePage page, TDataList& data, TRunInfo& ri,
                                  const TExploreOptions& options) {
  // The run's sets are loaded afresh on each call.
  const TExploreRows rows = LoadExploreRows(data, ri);
  return BuildTable(page, rows, options, &data);
}

// ---------------------------------------------------------------- the pieces

TExplorePooled ExplorePooledValues(std::span<const TExploreRow> groups, double conf) {
  std::vector<TExploreSet> sets;
  sets.reserve(groups.size());
  for (const TExploreRow& g : groups) {
    TExploreSet s;
    // Only the values are copied, because the pooled statistics read no names.
    s.Values = g.Values;
    sets.push_back(std::move(s));
  }
  const TPooledStats p = PooledStatistics(sets, conf);
  TExplorePooled r;
  // Without degrees of freedom, for example when every group holds a single value, the
  // default-constructed result is returned.
  if (p.dfTotal <= 0) return r;
  r.df = p.dfTotal;
  r.StdDev = p.pooledStd;
  r.HalfWidth = p.mdiff;
  // The pooled deviation's interval uses alpha 1 − conf, which matches the per-row intervals.
  SDInterval(p.pooledStd, p.dfTotal, 1 - conf, r.Lower, r.Upper);
  return r;
}

TExploreSpecs ExploreSpecsOf(double lsl, double target, double usl) {
  TExploreSpecs s;
  s.LSL = lsl;
  s.Target = target;
  s.USL = usl;
  s.HasLSL = IsPresent(lsl);
  s.HasTarget = IsPresent(target);
  s.HasUSL = IsPresent(usl);
  return s;
}

TCapability ExploreCapability(double m, double s, int n, const TExploreSpecs& sp) {
  TCapability c;
  // A zero, negative or NaN deviation, or a missing pair of limits, returns the
  // default-constructed capability.
  if (!(s > 0) || !(sp.HasLSL || sp.HasUSL)) return c;
  auto index = [&](double spread) {
    // Two limits give (USL − LSL)/6s, and one limit gives a one-sided index: USL 12, mean 10 and s
    // 0.5 give 2/1.5 ≈ 1.333.
    if (sp.HasLSL && sp.HasUSL) return (sp.USL - sp.LSL) / (6 * spread);
    if (sp.HasUSL) return (sp.USL - m) / (3 * spread);
    return (m - sp.LSL) / (3 * spread);
  };
  c.Cp = index(s);
  // With LSL 8, USL 12, mean 10.5 and s 0.5, Cp is 1.333 and Cpk is min(1.5/1.5, 2.5/1.5) = 1.
  // With a single limit Cpk equals Cp.
  c.Cpk = sp.HasLSL && sp.HasUSL ? std::min((sp.USL - m) / (3 * s), (m - sp.LSL) / (3 * s)) : c.Cp;
  if (sp.HasTarget && n > 1) {
    const double off = m - sp.Target;
    // The spread grows with the offset from target, and n > 1 keeps n − 1 nonzero. With s 0.5,
    // offset 0.5 and n 2 the spread is √0.75 ≈ 0.866, so two limits 4 apart give Cpm ≈ 0.770.
    c.Cpm = index(std::sqrt(s * s + off * off * n / (n - 1.0)));
  }
  return c;
}

TExponentialStats ExponentialStatistics(int n, double mean, double low, double variance) {
  TExponentialStats e;
  // Below two values, or without positive variance, W and T keep their defaults and Tested stays
  // false.
  if (n < 2 || !(variance > 0)) return e;
  const double d2 = (mean - low) * (mean - low);
  e.W = n * d2 / ((n - 1.0) * (n - 1.0) * variance);
  e.T = d2 / variance;
  e.Tested = true;
  return e;
}

TCustomRowStats PrepareCustomRow(std::vector<double> values, const TCustomChecks& c, double conf,
                                 const TExploreSpecs& specs) {
  TCustomRowStats r;
  r.n = static_cast<int>(values.size());
  r.Specs = specs;
  const unsigned needs = NeedsOf(c);
  TStatsEngine e(values);
  if (needs & NeedsMovingRanges) {
    // The moving ranges need the case order and overwrite their sample: a copy.
    std::vector<double> w = values;
    TStatsEngine m(w);
    m.MovingRangeSigma();
    r.StdDevMR = m.Stats.StdDevMR;
    r.StdDevMMR = m.Stats.StdDevMMR;
  }
  // Anderson-Darling needs the mean, the variance and the sort in this order, and BasicStats runs
  // after it.
  if (needs & NeedsAndersonDarling) {
    e.MeanAndVariance();
    e.SortAndQuartiles();
    e.AndersonDarling();
  }
  e.BasicStats();
  if (needs & NeedsIntervals) {
    TConfI ci;
    ci.SetConf(conf);
    ci.Intervals(e.Stats.Mean, e.Stats.StdDev, r.n);
    r.MeanL = ci.m1;
    r.MeanH = ci.m2;
    r.SdL = ci.s1;
    r.SdH = ci.s2;
  }
  if (needs & NeedsShapiroWilk) e.ShapiroWilk(false, r.SWW, r.SWp);
  if (needs & NeedsMoments) e.Moments();
  // Each count runs only when its limit exists and a checked item asked for it.
  if (specs.HasLSL && (needs & NeedsCountBelowLSL)) e.CountBelow(r.CountBelow, specs.LSL);
  if (specs.HasUSL && (needs & NeedsCountAboveUSL)) e.CountAbove(r.CountAbove, specs.USL);
  // Results from the side engine and from out-parameters are copied into the record, so c.S()
  // reads them like every other statistic.
  r.Stats = e.Stats;
  r.Stats.StdDevMR = r.StdDevMR;
  r.Stats.StdDevMMR = r.StdDevMMR;
  r.Stats.SWW = r.SWW;
  r.Stats.SWp = r.SWp;
  // The values are moved in only after the engine's work, so Sorted holds them in the order the
  // engine left them.
  r.Sorted = std::move(values);
  return r;
}

std::vector<TExploreValue> CustomItemValues(int item, TCustomRowStats& row,
                                            const std::string& label, const TExploreOptions& o) {
  // An item number outside the table yields no cells.
  if (item < 0 || item >= CustomItemCount) return {};
  return ItemDefs[item].Cells(TCustomCell{row, label, o});
}

// ---------------------------------------------------------------- the report print

void PrintExploreReport(TMPrinter& mp, TDataList& data, TRunInfo& ri,
                        const TExploreReportInputs& in) {
  if (!in.Title.empty()) {
    mp.SetFont(TPrintFont{"Arial", 12, true, false, 0});
    mp.PrintLine(in.Title);
    mp.SetFont(GridPrintFont());
    mp.PrintLine("");
  }
  mp.SetFont(GridPrintFont());
  if (!in.FileName.empty()) mp.PrintLine("File: " + in.FileName);
  // The reference and measure line is printed for runs only.
  if (ri.Run) mp.PrintLine("Reference = " + ri.GroupName + "    " + "Measure = " + ri.MeasureName);
  if (!in.ModificationLine.empty()) mp.PrintLine(in.ModificationLine);
  for (const std::string& w : in.Warnings) mp.PrintLine(w);
  bool any = false;
  for (int k = 0; k < ExplorePageCount; ++k) any |= in.Sections[static_cast<std::size_t>(k)];
  // When no section is chosen, only the header lines print and nothing is loaded.
  if (!any) return;
  // The rows are loaded once and shared by every table printed below.
  const TExploreRows rows = LoadExploreRows(data, ri);
  for (int k = 0; k < ExplorePageCount; ++k) {
    if (!in.Sections[static_cast<std::size_t>(k)]) continue;
    const auto page = static_cast<TExplorePage>(k);
    // A chosen custom section is skipped when no custom item is checked.
    if (page == TExplorePage::Custom && !AnyCustomChecked(in.Options.Custom)) continue;
    const TExploreTable t = BuildTable(page, rows, in.Options, &data);
    PrintGridInJob(mp, ExploreGrid(t.Values), t.ReportHeading);
  }
}

std::vector<std::string> ExploreReportLines(TDataList& data, TRunInfo& ri,
                                            const TExploreReportInputs& in) {
  // The report is printed to an in-memory text device whose lines are then returned; trailing
  // blank lines are dropped.
  TTextPageDevice device;
  TMPrinter mp;
  mp.InitMPrinter(device);
  PrintExploreReport(mp, data, ri, in);
  std::vector<std::string> lines = device.Lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// ---------------------------------------------------------------- inputs

TExploreInputs ExploreInputsFrom(const TOptionValues& o, TDataList& data, const TDataRules& rules) {
  TExploreInputs in;
  TExploreReportInputs& r = in.Report;
  // A refusal records its text and returns the inputs as filled so far.
  auto refuse = [&in](std::string text) {
    in.Refusal = std::move(text);
    return in;
  };
  // Names must match ExploreTableNames exactly, and the matched position is the section index, so
  // repeating a name is harmless.
  for (const std::string& name : SplitList(o.Text("tables"))) {
    if (name.empty()) continue;
    const auto* it = std::find(std::begin(ExploreTableNames), std::end(ExploreTableNames), name);
    if (it == std::end(ExploreTableNames))
      return refuse("'" + name + "' is not a table of --tables!");
    r.Sections[static_cast<std::size_t>(it - std::begin(ExploreTableNames))] = true;
  }
  if (!o.Text("custom").empty())
    for (const std::string& name : SplitList(o.Text("custom"))) {
      const int item = FindCustomItem(name);
      if (item < 0) return refuse("'" + name + "' is not a custom statistic!");
      r.Options.Custom[static_cast<std::size_t>(item)] = true;
    }
  // Refused when no table is chosen, including a --tables of only commas or blanks.
  if (!std::any_of(r.Sections.begin(), r.Sections.end(), [](bool b) { return b; }))
    return refuse("Choose at least one table with --tables!");
  if (r.Sections[static_cast<std::size_t>(TExplorePage::Custom)] &&
      !AnyCustomChecked(r.Options.Custom))
    return refuse("Choose the custom statistics with --custom!");
  // A level in percent: "95" gives Conf 0.95.
  const double level = o.Number("conf");
  // A level of 0 or 100% and beyond has no interval.
  if (!(level > 0 && level < 100))
    return refuse("The confidence level must lie between 0 and 100!");
  r.Options.Decimals = o.Decimals();
  // The typed text is kept so the interval heading shows the level as written.
  r.Options.ConfText = o.Text("conf");
  r.Options.Conf = level / 100;
  r.Options.PooledCI = o.Flag("use-pooled-variance");
  r.Options.PooledNT = o.Flag("use-pooled-variance-nt");

  in.Selection = ReadExploreSelection(o);
  // Building the run also refreshes the data and counts the groups that ExploreRunFrom checks.
  if (std::string error = BuildExploreRun(data, in.Selection, in.Run); !error.empty())
    return refuse(error);
  r.Title = in.Selection.Title;
  // One independent variable groups by 32-bit levels, several by runs of 64-bit codes;
  // both take each value's nearest whole number.
  const TExploreSelection& sel = in.Selection;
  // Group-code warnings are checked for each independent column of a reference analysis only, with
  // the full int64 range allowed and level grouping flagged when there is just one independent.
  for (int g : sel.Reference() ? sel.Independent : std::vector<int>{})
    for (std::string& w :
         GroupCodeWarnings(CheckGroupCodes(data, rules, g, sel.Dependent,
                                           std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max()),
                           data.ColumnName(g), sel.Independent.size() == 1))
      r.Warnings.push_back(std::move(w));
  // The file name and modification line come from the current report source for the report's
  // header lines.
  const TReportSource src = ReportSource();
  r.FileName = src.FileName;
  r.ModificationLine = src.ModificationLine;
  return in;
}

// ---------------------------------------------------------------- the command

namespace {

// A run of the command: Explore's inputs and the data set they read.
struct TExploreRun {
  TExploreInputs Inputs;
  TDataList* Data = nullptr;
  std::string Refusal;
};

// The report's lines; the group codes' warnings the report holds.
struct TExploreLines {
  std::vector<std::string> Lines;
  std::vector<std::string> Warnings;
};

TExploreRun ExploreRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  // The data pointer is dereferenced at once, so this step requires a data set.
  TExploreRun run{ExploreInputsFrom(o, *data, rules), data, ""};
  run.Refusal = run.Inputs.Refusal;
  // An empty run is refused only when nothing else was refused first.
  if (run.Refusal.empty() && run.Inputs.Run.NumberOfGroups == 0)
    run.Refusal = "There are no values in the chosen sets!";
  return run;
}

TExploreLines ComputeExploreRun(const TExploreRun& run, const TProgress& progress) {
  // Local copies leave the const run untouched while the loads iterate ri.
  TRunInfo ri = run.Inputs.Run;
  TExploreReportInputs report = run.Inputs.Report;
  // The Monte-Carlo test can run long on a large sample: the caller's progress may stop it.
  report.Options.ExponentialP = [&progress](int n, double t, const std::string& label) {
    return ExponentialTestP(n, t, label, progress);
  };
  return {ExploreReportLines(*run.Data, ri, report), report.Warnings};
}

void WriteExploreRun(const TExploreRun& run, const TExploreLines& res) {
  for (std::size_t k = 0; k < res.Lines.size(); ++k) {
    // The first line gets heading style only when a title was given, since the report then begins
    // with that title line.
    if (k == 0 && !run.Inputs.Report.Title.empty())
      HeadingStyle(12);
    else
      BodyStyle(8);
    WriteLine(res.Lines[k]);
  }
}

}  // namespace

TAnalysis ExploreAnalysis() {
  TAnalysis a;
  a.Name = ExploreCommand;
  a.Summary =
      "Descriptives, quartiles, normality tests, confidence intervals, natural tolerance "
      "and chosen statistics of Explore's groups, as its Output page prints them.";
  a.NeedsData = true;
  // The selection options come first, and the table options are appended after them.
  a.Options = ExploreSelectionOptions();
  // Any level the window's "&Conf:" box takes, not only its three items.
  TOptionSpec conf = NumberOption(
      "conf", "Conf", "95",
      "confidence level in percent (90, 95, 99 or any between 0 and 100): a p-value at or "
      "below 1 - conf is marked \"*\"");
  // Explore tables default to two decimals.
  TOptionSpec decimals = DecimalsOption(2);
  for (TOptionSpec s :
       {TextOption("tables", "Output", "descriptives",
                   "tables printed, in this order: descriptives, quartiles, normality-tests, "
                   "confidence-intervals, natural-tolerance, custom"),
        TextOption("custom", "Custom Selection", "",
                   "the custom statistics, by short name (\"Mean CI\", \"Cpk\") or number 0-81, "
                   "separated by commas"),
        FlagOption("use-pooled-variance", "Use Pooled Variance",
                   "confidence intervals from the pooled within-group variance"),
        FlagOption("use-pooled-variance-nt", "Use Pooled Variance",
                   "natural tolerances from the pooled within-group standard deviation"),
        conf, decimals})
    a.Options.push_back(std::move(s));
  // The run is wired as parse (ExploreRunFrom), compute (ComputeExploreRun), then write
  // (WriteExploreRun).
  a.Run = Road(ExploreRunFrom, ComputeExploreRun, WriteExploreRun);
  return a;
}

}  // namespace sorvel
