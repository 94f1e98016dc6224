/*
 * Turns Explore's groups into side-by-side plots: box plots with or without outlier fences, mean
 * confidence intervals or bars, standard deviation intervals, natural tolerances, and Tukey or
 * t-test critical mean differences. PlotsInputsFrom checks the confidence, builds the run and
 * loads the sets. ComputePlots then makes one TPlotGroup per set, first pooling the variances of
 * all sets when the kind needs it. PlotsChart and WritePlotsReport both read that same result,
 * together with the options and the labels from PlotLabelsFor. PlotsAnalysis joins these stages
 * through Road, and the entry order ties TPlotKind, Entries and the option values together.
 */
#include "explore/plots.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/process_if_foot.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "numerics/studentized_range.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

constexpr TRgb Lime = 0x00FF00, Yellow = 0xFFFF00, Aqua = 0x00FFFF, Grey = 0x808080;
constexpr TRgb LightRed = 0xFF8080, LightBlue = 0x8080FF;

// Indexed by TPlotKind's value, so the order must match the enum and the `values` array in
// PlotsAnalysis; PlotKindCount bounds both.
const char* const Entries[PlotKindCount] = {"B & W (outliers)", "Box & Whisker", "Mean (CI)",
                                            "Mean (Bar)",       "Std Dev Plot",  "Natural Tol.",
                                            "Tukey CMD",        "t CMD (LSD)"};

bool IsBoxPlot(TPlotKind k) { return k == TPlotKind::BWOutliers || k == TPlotKind::BoxWhisker; }

// Writes a fraction as a percent with two decimals, so 0.95 gives 95 to two places.
std::string Percent(double conf) { return FormatReal(100 * conf, 2); }

// Fills the quartiles and extremes; with outliers it also sets the fences from the IQR and
// collects the values beyond them. Example: Q1 10 and Q3 20 give IQR 10, inner fences -5 and 35
// and outer fences -20 and 50, so 40 is a near outlier and 60 a far one.
void BoxPlotGroup(std::span<double> x, bool outliers, TPlotGroup& g) {
  TStatsEngine e(x);
  e.SortAndQuartiles();
  const TStatsRecord& s = e.Stats;
  g.Low = s.Low;
  g.Q1 = s.Q1;
  g.Median = s.Median;
  g.Q3 = s.Q3;
  g.High = s.High;
  g.WhiskerLow = s.Low;
  g.WhiskerHigh = s.High;
  g.HasCentre = true;
  g.Centre = s.Median;
  if (!outliers) return;
  const double iqr = s.Q3 - s.Q1;
  g.InnerLow = s.Q1 - 1.5 * iqr;
  g.InnerHigh = s.Q3 + 1.5 * iqr;
  g.OuterLow = s.Q1 - 3 * iqr;
  g.OuterHigh = s.Q3 + 3 * iqr;
  // A value on a fence is no outlier.
  for (std::size_t i = 0; i < x.size() && x[i] < g.InnerLow; ++i)
    (x[i] < g.OuterLow ? g.FarOutliers : g.NearOutliers).push_back(x[i]);
  // Each walk stops at the first value inside its inner fence, so both walks count on x being in
  // ascending order after SortAndQuartiles.
  for (std::size_t i = x.size(); i-- > 0 && x[i] > g.InnerHigh;)
    (x[i] > g.OuterHigh ? g.FarOutliers : g.NearOutliers).push_back(x[i]);
  // Whiskers end at whichever of the extreme and the inner fence lies nearer the box. With the
  // fences above, a low of -2 keeps -2, while a low of -30 stops at -5.
  g.WhiskerLow = std::max(s.Low, g.InnerLow);
  g.WhiskerHigh = std::min(s.High, g.InnerHigh);
}

}  // namespace

bool PlotShowsSpecifications(TPlotKind kind) {
  return IsBoxPlot(kind) || kind == TPlotKind::NaturalTol;
}

const char* PlotListEntry(TPlotKind kind) {
  // An out-of-range kind is clamped to the first or last entry rather than reading past the table.
  return Entries[std::clamp(static_cast<int>(kind), 0, PlotKindCount - 1)];
}

// Sets with fewer than two values add nothing, neither degrees of freedom nor a group. Each
// variance is weighted by n - 1: sets of 5 values with variance 4 and of 3 values with variance 1
// give (16 + 2) / 6 = 3 on 6 df.
TPooledStats PooledStatistics(const std::vector<TExploreSet>& sets, double conf) {
  TPooledStats p;
  double ss = 0;
  for (const auto& set : sets) {
    if (set.Values.size() < 2) continue;
    // A copy, since the engine takes a mutable span and the sets are const.
    std::vector<double> x = set.Values;
    TStatsEngine e(x);
    e.MeanAndVariance();
    p.dfTotal += static_cast<int>(x.size()) - 1;
    p.Groups += 1;
    ss += (static_cast<double>(x.size()) - 1) * e.Stats.Variance;
  }
  // With no degrees of freedom, every pooled figure keeps its default.
  if (p.dfTotal <= 0) return p;
  const double alpha = 1 - conf;
  p.pooledVar = ss / p.dfTotal;
  p.pooledStd = std::sqrt(p.pooledVar);
  // A two-sided t at alpha. mdiff is t times the pooled standard deviation, and ComputePlots
  // divides it by the root of each group's n.
  p.t = TQuantile(alpha, p.dfTotal, 2);
  p.mdiff = p.t * p.pooledStd;
  // The studentized range's point by quadrature (AS 190 is up to 0.4 % off at small df);
  // one group has no range and keeps the earlier rule.
  p.q = p.Groups >= 2 && alpha > 0 && alpha < 1
            ? StudentizedRangeQuantile(alpha, p.Groups, p.dfTotal)
            : RangeQuantile(alpha, p.dfTotal, p.Groups);
  // These are the per-unit half-widths: Tukey's q·sp/2 and the LSD's t·sp/√2. ComputePlots divides
  // both by √n per group.
  p.CMD_Tukey = p.q * std::sqrt(p.pooledVar) / 2;
  p.CMD_LSD = p.mdiff / std::sqrt(2.0);
  return p;
}

TPlotResult ComputePlots(const std::vector<TExploreSet>& sets, const TPlotOptions& o,
                         const TDataList* data) {
  TPlotResult r;
  r.Kind = o.Kind;
  const std::string pct = Percent(o.Conf);
  switch (o.Kind) {
    case TPlotKind::BWOutliers:
    case TPlotKind::BoxWhisker: r.Title = {"Box & Whisker Plots"}; break;
    case TPlotKind::MeanCI:
      r.Title = {"Mean Plots", pct + (o.PooledVariances ? "% Confidence Intervals (Pooled)"
                                                        : "% Confidence Intervals")};
      break;
    case TPlotKind::MeanBar: r.Title = {"Mean Plots"}; break;
    case TPlotKind::StdDevPlot:
      r.Title = {"Standard Deviation Plots", pct + "% Confidence Intervals"};
      break;
    case TPlotKind::NaturalTol:
      r.Title = {o.PooledVariances ? "Natural Tolerances (Pooled)" : "Natural Tolerances",
                 "(Assuming Normality)"};
      break;
    case TPlotKind::TukeyCMD:
      r.Title = {"Tukey Critical Mean Differences", pct + "% Intervals"};
      break;
    case TPlotKind::TCmdLSD:
      r.Title = {"Least Significant Differences (t-test)", pct + "% Intervals"};
      break;
  }
  // Tukey and LSD always pool, Mean (CI) and Natural Tol. pool only when asked, and the other
  // kinds never pool.
  r.Pooled =
      o.Kind == TPlotKind::TukeyCMD || o.Kind == TPlotKind::TCmdLSD ||
      (o.PooledVariances && (o.Kind == TPlotKind::MeanCI || o.Kind == TPlotKind::NaturalTol));
  if (r.Pooled) r.PooledStats = PooledStatistics(sets, o.Conf);
  const TPooledStats& p = r.PooledStats;
  TConfI ci;
  ci.SetConf(o.Conf);

  for (const auto& set : sets) {
    TPlotGroup g;
    g.Title = set.Title;
    g.n = static_cast<int>(set.Values.size());
    // Limits are read only for a column within 1..MaxCol of a given data list; otherwise the group
    // keeps TPlotGroup's defaults.
    if (data && set.DescCol >= 1 && set.DescCol <= data->MaxCol()) {
      g.LSL = data->ColumnLSL(set.DescCol);
      g.Target = data->ColumnTarget(set.DescCol);
      g.USL = data->ColumnUSL(set.DescCol);
    }
    std::vector<double> x = set.Values;
    // Box plots need only the quartiles, so they skip the mean and variance and take no box or
    // SizeAt from the lambda below.
    if (IsBoxPlot(o.Kind)) {
      BoxPlotGroup(x, o.Kind == TPlotKind::BWOutliers, g);
      r.Groups.push_back(std::move(g));
      continue;
    }
    TStatsEngine e(x);
    e.MeanAndVariance();
    const double mean = e.Stats.Mean, sd = e.Stats.StdDev,
                 rootN = std::sqrt(static_cast<double>(g.n));
    g.Mean = mean;
    // Sets the box and the centre together, and SizeAt follows the centre.
    auto box = [&](double lo, double hi, bool centre, double c) {
      g.HasBox = true;
      g.BoxLow = lo;
      g.BoxHigh = hi;
      g.HasCentre = centre;
      g.Centre = c;
      g.SizeAt = c;
    };
    switch (o.Kind) {
      case TPlotKind::MeanCI:
        // Pooled, the box is mean ± mdiff/√n, so mdiff 4 and n 4 give mean ± 2. Unpooled, it is
        // TConfI's interval, and a single value gets no box.
        if (r.Pooled) {
          box(mean - p.mdiff / rootN, mean + p.mdiff / rootN, true, mean);
        } else {
          ci.Intervals(mean, sd, g.n);
          if (g.n >= 2) box(ci.m1, ci.m2, true, mean);
        }
        break;
      // The bar runs from zero to the mean on whichever side the mean lies (a mean of -3 gives
      // -3..0), with no centre marker.
      case TPlotKind::MeanBar: box(std::min(0.0, mean), std::max(0.0, mean), false, mean); break;
      case TPlotKind::StdDevPlot:
        ci.Intervals(mean, sd, g.n);
        // The interval around the standard deviation, centred on sd; a single value gets no box.
        if (g.n >= 2) box(ci.s1, ci.s2, true, sd);
        break;
      case TPlotKind::NaturalTol: {
        // Unpooled, a single value has no spread, so its limits collapse onto the mean.
        const double s = r.Pooled ? p.pooledStd : (g.n >= 2 ? sd : 0);
        g.LPL = mean - 3 * s;
        g.UPL = mean + 3 * s;
        g.HasCentre = true;
        g.Centre = mean;
        g.SizeAt = mean;
        break;
      }
      case TPlotKind::TukeyCMD:
        box(mean - p.CMD_Tukey / rootN, mean + p.CMD_Tukey / rootN, true, mean);
        break;
      case TPlotKind::TCmdLSD:
        box(mean - p.CMD_LSD / rootN, mean + p.CMD_LSD / rootN, true, mean);
        break;
      default: break;
    }
    // Groups left without a box (fewer than two values) still get SizeAt at the mean; Natural Tol.
    // already set it above.
    if (!g.HasBox && o.Kind != TPlotKind::NaturalTol) g.SizeAt = mean;
    r.Groups.push_back(std::move(g));
  }
  return r;
}

// Example: 3 groups at Plot Width 50 give 0.25 of a slot on each side, half a slot in all. One
// group gives 0.225, matching the 9/10 box width in PlotsChart.
double NaturalTolHalfWidth(int groups, int plotWidth) {
  // Between two group positions x Plot Width / 200; one group: 9/10 of the plot.
  return (groups < 2 ? 0.9 : 1.0) * plotWidth / 200.0;
}

TChart PlotsChart(const TPlotResult& r, const TPlotOptions& o, const TPlotLabels& labels) {
  TChart c;
  c.BlackWhite = labels.BlackWhite;
  c.Title = labels.Title;
  c.Title.insert(c.Title.end(), r.Title.begin(), r.Title.end());
  if (!labels.Foot.empty()) c.Foot = {labels.Foot};
  TChartAxis& left = c.Panels[0].Left;
  left.Title = labels.MeasureName;
  left.Grid = o.GridLines;
  // -1 is Floating; 0 gives "#,##0" and 3 gives "#,##0.000".
  left.Format = o.AxisDecimals < 0 ? "#,##0.#########"
                : o.AxisDecimals == 0
                    ? "#,##0"
                    : "#,##0." + std::string(static_cast<std::size_t>(o.AxisDecimals), '0');
  const int groups = static_cast<int>(r.Groups.size());
  c.Bottom.Title = labels.GroupName;
  c.Bottom.Automatic = false;
  // Group i sits at x = i, so an axis from -0.5 to groups - 0.5 centres every slot; with no groups
  // it still spans one slot.
  c.Bottom.Min = -0.5;
  c.Bottom.Max = std::max(groups, 1) - 0.5;
  c.Bottom.LabelAngle = 315;
  c.Bottom.Grid = false;
  for (int i = 0; i < groups; ++i)
    c.Bottom.Labels.push_back({double(i), r.Groups[static_cast<std::size_t>(i)].Title});
  if (o.DisplaySampleSize) {
    // The "n:" caption goes at the axis's left end, then each group's count above its slot.
    c.Bottom.TopLabels.push_back({-0.5, "n:"});
    for (int i = 0; i < groups; ++i)
      c.Bottom.TopLabels.push_back(
          {double(i), std::to_string(r.Groups[static_cast<std::size_t>(i)].n)});
  }
  // Box width in slots: Plot Width 50 gives 0.5 with several groups and 0.45 with one group.
  const double boxWidth = (groups < 2 ? 0.9 : 1.0) * o.PlotWidth / 100.0;  // slots
  // The box pen is capped at 3, while the specification lines take LineThickness as it is.
  const double pen = std::min(o.LineThickness, 3);
  // Marker sizes follow the box's width on a plot of about 800 pixels.
  const double boxPixels = boxWidth * 800.0 / std::max(groups, 1);
  const double centreSize = boxPixels / 20 + 3, outlierSize = std::max(centreSize / 2, 2.0);

  const bool boxPlot = IsBoxPlot(r.Kind);
  // LightRed stays for the box plots; Natural Tol. draws with its own palettes below.
  TRgb fill = LightRed;
  switch (r.Kind) {
    case TPlotKind::MeanCI:
    case TPlotKind::MeanBar: fill = Yellow; break;
    case TPlotKind::StdDevPlot: fill = ChartRed; break;
    case TPlotKind::TukeyCMD: fill = Aqua; break;
    case TPlotKind::TCmdLSD: fill = LightBlue; break;
    default: break;
  }
  if (r.Kind != TPlotKind::NaturalTol) {
    auto& boxes = c.Add(TSeriesKind::Candles, "Box");
    boxes.BoxWidth = boxWidth;
    boxes.Width = boxPlot ? boxWidth / 2 : 0;  // whisker caps half the box's width
    boxes.BoxFill = {fill, ChartSilver};
    boxes.PenWidth = pen;
    for (int i = 0; i < groups; ++i) {
      const TPlotGroup& g = r.Groups[static_cast<std::size_t>(i)];
      boxes.X.push_back(i);
      boxes.Labels.push_back(g.Title);
      // For box plots, Y and Y2 are the whisker ends and Y3 and Y4 the box.
      if (boxPlot) {
        boxes.Y.push_back(g.WhiskerLow);
        boxes.Y2.push_back(g.WhiskerHigh);
        boxes.Y3.push_back(g.Q1);
        boxes.Y4.push_back(g.Q3);
      } else {
        // Other kinds draw no whisker: Y and Y2 both sit at the centre, or at the box's top for
        // Mean (Bar), which has no centre. A group without a box gets missing box ends.
        const double at = g.HasCentre ? g.Centre : g.HasBox ? g.BoxHigh : ChartMissing;
        boxes.Y.push_back(at);
        boxes.Y2.push_back(at);
        boxes.Y3.push_back(g.HasBox ? g.BoxLow : ChartMissing);
        boxes.Y4.push_back(g.HasBox ? g.BoxHigh : ChartMissing);
      }
    }
  }
  // Both outlier series are added even when no group has outliers.
  if (r.Kind == TPlotKind::BWOutliers) {
    auto& far = c.Add(TSeriesKind::Points, "Far Outliers");
    far.Palette = {{ChartRed, ChartBlack}};
    far.Size = outlierSize / 2;
    auto& near = c.Add(TSeriesKind::Points, "Near Outliers");
    near.Palette = {{Grey, ChartBlack}};
    near.Size = outlierSize / 2;
    for (int i = 0; i < groups; ++i) {
      const TPlotGroup& g = r.Groups[static_cast<std::size_t>(i)];
      for (double v : g.FarOutliers) {
        far.X.push_back(i);
        far.Y.push_back(v);
      }
      for (double v : g.NearOutliers) {
        near.X.push_back(i);
        near.Y.push_back(v);
      }
    }
  }
  if (r.Kind == TPlotKind::NaturalTol) {
    auto& range = c.Add(TSeriesKind::Range, "Natural Tolerances");
    auto& shapes = c.Add(TSeriesKind::Polygons, "Natural Tolerance");
    shapes.Palette = {{Lime, ChartSilver}};
    auto& strokes = c.Add(TSeriesKind::Polygons, "Natural Tolerance Lines");
    strokes.Palette = {{ChartBlack, ChartBlack}};
    strokes.Width = pen;
    const double w = NaturalTolHalfWidth(groups, o.PlotWidth);
    for (int i = 0; i < groups; ++i) {
      const TPlotGroup& g = r.Groups[static_cast<std::size_t>(i)];
      const double x = i;
      std::vector<double>& rx = range.X.Mutable();
      std::vector<double>& ry = range.Y.Mutable();
      // Three range points per group: LPL, mean and UPL, all at the group's x.
      rx.insert(rx.end(), {x, x, x});
      ry.insert(ry.end(), {g.LPL, g.Mean, g.UPL});
      // A normal density on its side: 601 points from LPL to UPL, widest (2w) at the mean.
      TChartPolygon curve;
      curve.Vertices.push_back({x - w, g.LPL});
      // z runs from -2.99 to 2.99 in steps of 0.01 while y climbs evenly from LPL to UPL. At j =
      // 300, z is 0 and the curve reaches x + w; with the two end vertices at x - w, this makes
      // 601 points.
      for (int j = 1; j <= 599; ++j) {
        const double z = j / 100.0 - 3;
        curve.Vertices.push_back(
            {x - w + 2 * w * std::exp(-z * z / 2), g.LPL + (g.UPL - g.LPL) * j / 600});
      }
      curve.Vertices.push_back({x - w, g.UPL});
      shapes.Polygons.push_back(std::move(curve));
      // The bracket at the left edge and the mean across the slot.
      const double tick = w / 3;
      strokes.Polygons.push_back({{{x - w + tick, g.LPL}, {x - w, g.LPL}}});
      strokes.Polygons.push_back({{{x - w, g.LPL}, {x - w, g.UPL}}});
      strokes.Polygons.push_back({{{x - w, g.UPL}, {x - w + tick, g.UPL}}});
      strokes.Polygons.push_back({{{x + w, g.Mean}, {x - w, g.Mean}}});
    }
  } else if (r.Kind != TPlotKind::MeanBar) {
    // Centre markers are drawn for every kind except Mean (Bar) and Natural Tol., and groups
    // without a centre are skipped.
    auto& centre = c.Add(TSeriesKind::Points, "Center");
    centre.Palette = {{ChartBlack, ChartBlack}};
    centre.Size = centreSize / 2;
    for (int i = 0; i < groups; ++i) {
      const TPlotGroup& g = r.Groups[static_cast<std::size_t>(i)];
      if (!g.HasCentre) continue;
      centre.X.push_back(i);
      centre.Y.push_back(g.Centre);
    }
  }
  // Specification limits belong with the spread of the values (box plots, natural
  // tolerances); on a mean or standard deviation axis they would squash the plot.
  if (o.Specifications && PlotShowsSpecifications(r.Kind)) {
    // One row per limit, each with a pointer to the TPlotGroup member it reads.
    struct {
      const char* Title;
      double TPlotGroup::*Limit;
      TChartColor Color;
    } limits[] = {{"USL", &TPlotGroup::USL, {ChartRed, ChartBlack}},
                  {"Target", &TPlotGroup::Target, {Lime, ChartBlack}},
                  {"LSL", &TPlotGroup::LSL, {ChartRed, ChartBlack}}};
    for (const auto& l : limits) {
      TChartSeries* s = nullptr;
      for (int i = 0; i < groups; ++i) {
        const double v = r.Groups[static_cast<std::size_t>(i)].*l.Limit;
        if (!IsPresent(v)) continue;
        // A limit's series is created at its first present value, so a limit that no group has
        // adds no series.
        if (!s) {
          s = &c.Add(TSeriesKind::Segments, l.Title);
          s->Palette = {l.Color};
          s->Width = o.LineThickness;
        }
        s->X.push_back(i);
        s->Y.push_back(v);
      }
    }
  }
  return c;
}

void WritePlotsReport(const TPlotResult& r, const TPlotOptions& o, const TPlotLabels& labels,
                      int decimals) {
  TitleStyle(10);
  for (const auto& line : labels.Title) WriteLine(line);
  for (const auto& line : r.Title) WriteLine(line);
  BodyStyle(8);
  if (!labels.Foot.empty()) WriteLine(labels.Foot);
  WriteBlankLine();
  using A = TReportTable::TAlign;
  using T = TReportTable;
  TReportTable t;
  // The group column falls back to "Group" when the run has no group name.
  t.AddColumn(labels.GroupName.empty() ? "Group" : labels.GroupName, A::Left);
  t.AddColumn("n", A::Right);
  auto v = [&](double x) { return T::Value(x, decimals); };
  const bool boxPlot = IsBoxPlot(r.Kind);
  if (boxPlot) {
    for (const char* h : {"Whisker Low", "Q1", "Median", "Q3", "Whisker High"})
      t.AddColumn(h, A::Right);
    if (r.Kind == TPlotKind::BWOutliers)
      for (const char* h : {"Near Outliers", "Far Outliers"}) t.AddColumn(h, A::Left);
  } else if (r.Kind == TPlotKind::NaturalTol) {
    for (const char* h : {"LPL", "Mean", "UPL"}) t.AddColumn(h, A::Right);
  } else {
    const char* centre = r.Kind == TPlotKind::StdDevPlot ? "Std Dev" : "Mean";
    for (const char* h : {"Box Low", centre, "Box High"}) t.AddColumn(h, A::Right);
  }
  // Lists the outliers in ascending order from a copy, separated by commas; an empty list gives an
  // empty cell.
  auto list = [&](std::vector<double> xs) {
    std::sort(xs.begin(), xs.end());
    std::string s;
    for (double x : xs) s += (s.empty() ? "" : ", ") + FormatReal(x, decimals);
    return s;
  };
  for (const TPlotGroup& g : r.Groups) {
    std::vector<std::string> row = {g.Title, T::Count(g.n)};
    if (boxPlot) {
      for (double x : {g.WhiskerLow, g.Q1, g.Median, g.Q3, g.WhiskerHigh}) row.push_back(v(x));
      if (r.Kind == TPlotKind::BWOutliers) {
        row.push_back(list(g.NearOutliers));
        row.push_back(list(g.FarOutliers));
      }
    } else if (r.Kind == TPlotKind::NaturalTol) {
      for (double x : {g.LPL, g.Mean, g.UPL}) row.push_back(v(x));
    } else if (r.Kind == TPlotKind::MeanBar) {
      // Mean (Bar) always has its box, so its three cells are written without checks.
      row.insert(row.end(), {v(g.BoxLow), v(g.Mean), v(g.BoxHigh)});
    } else {
      // Cells stay empty where a group got no box or centre, as for a single value.
      row.push_back(g.HasBox ? v(g.BoxLow) : "");
      row.push_back(g.HasCentre ? v(g.Centre) : "");
      row.push_back(g.HasBox ? v(g.BoxHigh) : "");
    }
    t.AddRow(std::move(row));
  }
  t.Write();
  if (r.Kind == TPlotKind::BWOutliers) {
    WriteBlankLine();
    WriteLine("Whiskers end at the extreme values or at the inner fences (Q1 - 1.5 IQR,");
    WriteLine("Q3 + 1.5 IQR), whichever lies nearer the box; far outliers lie beyond the outer");
    WriteLine("fences (Q1 - 3 IQR, Q3 + 3 IQR).");
  }
  if (r.Pooled) {
    const TPooledStats& p = r.PooledStats;
    WriteBlankLine();
    WriteLine("Pooled Variance = " + FormatReal(p.pooledVar, decimals) + "   Pooled Std Dev = " +
              FormatReal(p.pooledStd, decimals) + "   df = " + std::to_string(p.dfTotal));
    // Tukey reports q with its group count and df; the other pooled kinds report t.
    if (r.Kind == TPlotKind::TukeyCMD)
      WriteLine("q(" + Percent(o.Conf) + "%, " + std::to_string(p.Groups) + ", " +
                std::to_string(p.dfTotal) + ") = " + FormatReal(p.q, decimals));
    else
      WriteLine("t(" + Percent(o.Conf) + "%, " + std::to_string(p.dfTotal) +
                ") = " + FormatReal(p.t, decimals));
  }
}

TPlotsInputs PlotsInputsFrom(const TOptionValues& o, TDataList* data) {
  TPlotsInputs in;
  in.Data = data;
  const double percent = o.Number("conf");
  // Written as a negated test so that a NaN conf is refused too; the check comes before the run is
  // built.
  if (!(percent > 0 && percent < 100)) {
    in.Refusal = "Conf must be > 0 and < 100!";
    return in;
  }
  TRunInfo ri;
  const TExploreSelection sel = ReadExploreSelection(o);
  in.Refusal = BuildExploreRun(*data, sel, ri);
  if (!in.Refusal.empty()) return in;
  in.Sets = LoadExploreSets(*data, ri);
  if (in.Sets.empty()) {
    in.Refusal = "There are no values in the chosen sets!";
    return in;
  }
  TPlotOptions& po = in.Options;
  po.Kind = o.Choice<TPlotKind>("plot");
  po.PooledVariances = o.Flag("use-pooled-variances");
  po.DisplaySampleSize = o.Flag("display-sample-size");
  po.Specifications = !o.Flag("no-display-specifications");
  po.GridLines = o.Flag("display-grid-lines");
  po.FileModifications = o.Flag("add-file-modifications-to-chart");
  po.PlotWidth = o.Whole("plot-width");
  po.LineThickness = o.Whole("line-thickness");
  po.AxisDecimals = o.Choice<int>("axis-decimal-places");
  // Conf is kept as a fraction, so 95 becomes 0.95.
  po.Conf = percent / 100;
  in.Labels = PlotLabelsFor(ri, sel.Title, po, o.Flag("black-white"));
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis PlotsAnalysis() {
  TAnalysis a;
  a.Name = PlotsCommand;
  a.Summary =
      "Box plots (with outliers), mean, standard deviation, natural tolerance and "
      "Tukey or LSD comparison plots of Explore's groups side by side.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Options = ExploreSelectionOptions();
  // Values in TPlotKind order, paired by index with Entries.
  const char* values[PlotKindCount] = {"b-w-outliers", "box-whisker", "mean-ci",   "mean-bar",
                                       "std-dev-plot", "natural-tol", "tukey-cmd", "t-cmd-lsd"};
  std::vector<TChoice> plots;
  for (int i = 0; i < PlotKindCount; ++i)
    plots.push_back(ChoiceOf(static_cast<TPlotKind>(i), values[i], Entries[i]));
  TOptionSpec plot =
      ChoiceOption("plot", "Plot", "b-w-outliers", "the plot list's entry", std::move(plots));
  TOptionSpec width = WholeOption("plot-width", "Plot Width", "50", 1, 100,
                                  "percent of a group's slot the box takes");
  TOptionSpec thickness = WholeOption("line-thickness", "Line Thickness", "2", 1, 10,
                                      "pen width of boxes, caps and specification lines");
  // -1 stands for Floating, matching PlotsChart's axis format; 0 to 9 give fixed decimals.
  std::vector<TChoice> decimals = {{"floating", "&Floating", -1}};
  for (int k = 0; k <= 9; ++k) decimals.push_back({std::to_string(k), "&" + std::to_string(k), k});
  TOptionSpec axis = ChoiceOption("axis-decimal-places", "Axis Decimal Places", "floating",
                                  "decimals of the left axis", std::move(decimals));
  TOptionSpec conf = NumberOption("conf", "Conf", "95", "confidence level in percent")
                         .WithRefusal("Conf must be > 0 and < 100!");
  for (TOptionSpec s :
       {plot,
        FlagOption("use-pooled-variances", "Use Pooled Variances",
                   "pooled within-group variance for Mean (CI) and Natural Tol."),
        FlagOption("display-sample-size", "Display Sample Size", "each group's n along the top"),
        FlagOption("no-display-specifications", "Display Specifications",
                   "leave out the columns' LSL, Target and USL"),
        FlagOption("display-grid-lines", "Display Grid Lines", "grid lines of the left axis"),
        width, thickness, axis, conf,
        FlagOption("add-file-modifications-to-chart", "Add File Modifications to Chart",
                   "the data rules in force as the chart's foot"),
        FlagOption("black-white", "Black & White", "draw in black and white")})
    a.Options.push_back(std::move(s));
  // Road's stages are: read the inputs, compute, write the report and build the chart; the last
  // two both read the same TPlotResult.
  a.Run = Road(
      PlotsInputsFrom,
      [](const TPlotsInputs& in) { return ComputePlots(in.Sets, in.Options, in.Data); },
      [](const TPlotsInputs& in, const TPlotResult& r) {
        WritePlotsReport(r, in.Options, in.Labels, in.Decimals);
      },
      [](const TPlotsInputs& in, const TPlotResult& r) {
        return PlotsChart(r, in.Options, in.Labels);
      });
  return a;
}

// Only the report title goes into Title here. ComputePlots produces the plot's own title lines,
// which PlotsChart appends after these and WritePlotsReport writes after them.
TPlotLabels PlotLabelsFor(const TRunInfo& ri, const std::string& reportTitle,
                          const TPlotOptions& options, bool blackWhite) {
  TPlotLabels labels;
  if (!reportTitle.empty()) labels.Title.push_back(reportTitle);
  labels.MeasureName = ri.MeasureName;
  labels.GroupName = ri.GroupName;
  labels.BlackWhite = blackWhite;
  // A Process If filter is named even when the other modifications are not asked for.
  labels.Foot = options.FileModifications ? FileModificationsFoot() : ProcessIfFootLine();
  return labels;
}

}  // namespace sorvel
