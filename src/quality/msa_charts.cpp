/*
 * Builds the gauge R&R charts from the appraisers' trial readings: the components bar chart, the
 * part by appraiser interaction, readings by part or by appraiser, and X-bar and R charts per
 * appraiser. GaugeChart picks one builder by kind; each builder fills the series, axis labels and
 * legend of one TChart. Pad then adds invisible range series so every panel's values clear its
 * frame. The part count comes from the first appraiser's first trial. A missing or non-finite
 * reading is either skipped or plotted as MissingValue.
 */
#include "quality/msa_charts.h"

#include <algorithm>
#include <cmath>

#include "numerics/common.h"
#include "numerics/format.h"
#include "quality/chart_constants.h"

namespace sorvel {

namespace {

// Appraisers' colours (and their black-and-white greys), in grid order.
const TChartColor kColours[] = {{ChartBlue, ChartBlack}, {ChartRed, 0x606060},
                                {ChartGreen, 0x909090},  {0x800080, 0x303030},
                                {0xFF8000, 0x707070},    {0x008080, 0xA0A0A0}};

// Wraps after six appraisers, so the seventh reuses the first colour.
TChartColor Colour(std::size_t k) { return kColours[k % std::size(kColours)]; }

// A reading that is present but infinite or NaN is also treated as missing.
bool Present(double v) { return IsPresent(v) && std::isfinite(v); }

// The mean (and range) of appraiser a's trials on part i; NaN when none is present.
void Cell(const std::vector<std::vector<double>>& trials, std::size_t i, double& mean,
          double& range) {
  // low and high are seeded by the first present value; with none present, mean and range come out
  // NaN. Example: trials 4, missing, 6 give mean 5 and range 2.
  double sum = 0, low = 0, high = 0;
  int n = 0;
  for (const auto& t : trials) {
    const double v = t[i];
    if (!Present(v)) continue;
    low = n ? std::min(low, v) : v;
    high = n ? std::max(high, v) : v;
    sum += v;
    ++n;
  }
  mean = n ? sum / n : std::nan("");
  range = n ? high - low : std::nan("");
}

// Zero when there are no appraisers or the first has no trials; GaugeChart then returns only the
// footer.
std::size_t Parts(const TGaugeChartInputs& in) {
  return in.Trials->empty() || in.Trials->front().empty() ? 0 : in.Trials->front().front().size();
}

void Components(const TGaugeChartInputs& in, TChart& c) {
  c.Title = {"Components of Variation"};
  c.Panels[0].Left.Title = "Percent";
  // % Tolerance bars appear only when some source has a tolerance percent, which makes three bars
  // per source instead of two.
  const bool tolerance = std::any_of(in.Bars.begin(), in.Bars.end(),
                                     [](const TGaugeBar& b) { return !std::isnan(b.Tolerance); });
  const int per = tolerance ? 3 : 2;
  const char* names[] = {"% Contribution", "% Study Var", "% Tolerance"};
  const TChartColor colours[] = {
      {ChartBlue, 0x404040}, {ChartRed, 0x808080}, {ChartGreen, 0xC0C0C0}};
  for (int m = 0; m < per; ++m) {
    TChartSeries& s = c.Add(TSeriesKind::Bars, names[m]);
    for (std::size_t g = 0; g < in.Bars.size(); ++g) {
      const TGaugeBar& b = in.Bars[g];
      const double y = m == 0 ? b.Contribution : m == 1 ? b.StudyVar : b.Tolerance;
      if (std::isnan(y)) continue;
      // Each source takes per + 1 slots, the last left empty as a gap. With three measures, source
      // 0 sits at 1, 2, 3 and source 1 at 5, 6, 7; a NaN value leaves its slot empty.
      s.X.push_back(static_cast<double>(g * (per + 1) + m + 1));
      s.Y.push_back(y);
    }
    s.Palette = {colours[m]};
    c.Legend.Entries.push_back({names[m], colours[m]});
  }
  for (std::size_t g = 0; g < in.Bars.size(); ++g)
    c.Bottom.Labels.push_back(
        {static_cast<double>(g * (per + 1)) + (per + 1) / 2.0, in.Bars[g].Source});
  c.Bottom.Title = "Source";
  c.Legend.Below = true;
  // An unnamed range along y = 0 across all slots keeps the floor and the full x span in view. Pad
  // ignores range series when it gathers values.
  TChartSeries& floor = c.Add(TSeriesKind::Range, "");
  floor.X = {0.5, static_cast<double>(in.Bars.size() * (per + 1))};
  floor.Y = {0, 0};
}

void Interaction(const TGaugeChartInputs& in, TChart& c) {
  c.Title = {"Part * Appraiser Interaction"};
  c.Panels[0].Left.Title = "Average";
  c.Bottom.Title = "Part";
  c.Bottom.WholeNumbers = true;
  const std::size_t parts = Parts(in);
  for (std::size_t a = 0; a < in.Trials->size(); ++a) {
    TChartSeries& line = c.Add(TSeriesKind::Line, in.Appraisers[a]);
    for (std::size_t i = 0; i < parts; ++i) {
      double mean = 0, range = 0;
      Cell((*in.Trials)[a], i, mean, range);
      line.X.push_back(static_cast<double>(i + 1));
      // A part the appraiser never measured becomes MissingValue, so the line keeps one point per
      // part.
      line.Y.push_back(std::isnan(mean) ? MissingValue : mean);
    }
    line.Palette = {Colour(a)};
    line.Width = 2;
    TChartSeries& points = c.Add(TSeriesKind::Points, in.Appraisers[a]);
    points.X = line.X;
    points.Y = line.Y;
    points.Palette = {Colour(a)};
    c.Legend.Entries.push_back({in.Appraisers[a], Colour(a)});
  }
  c.Legend.Title = "Appraiser";
}

// Every reading at its group's x, and the groups' means joined.
void Readings(const TGaugeChartInputs& in, bool byPart, TChart& c) {
  const std::size_t parts = Parts(in), appraisers = in.Trials->size();
  c.Title = {byPart ? "Readings by Part" : "Readings by Appraiser"};
  c.Panels[0].Left.Title = "Reading";
  c.Bottom.Title = byPart ? "Part" : "Appraiser";
  // One group per part or per appraiser; each reading lands at x = group + 1.
  const std::size_t groups = byPart ? parts : appraisers;
  std::vector<double> sum(groups, 0), count(groups, 0);
  TChartSeries& points = c.Add(TSeriesKind::Points, "Reading");
  points.Palette = {{ChartBlue, ChartBlack}};
  for (std::size_t a = 0; a < appraisers; ++a)
    for (const auto& t : (*in.Trials)[a])
      for (std::size_t i = 0; i < parts; ++i) {
        if (!Present(t[i])) continue;
        const std::size_t g = byPart ? i : a;
        points.X.push_back(static_cast<double>(g + 1));
        points.Y.push_back(t[i]);
        sum[g] += t[i];
        count[g] += 1;
      }
  TChartSeries& means = c.Add(TSeriesKind::Line, "Mean");
  TChartSeries& marks = c.Add(TSeriesKind::Points, "Mean");
  for (std::size_t g = 0; g < groups; ++g) {
    means.X.push_back(static_cast<double>(g + 1));
    // A group with no present reading gets MissingValue instead of a division by zero.
    means.Y.push_back(count[g] > 0 ? sum[g] / count[g] : MissingValue);
  }
  marks.X = means.X;
  marks.Y = means.Y;
  means.Palette = marks.Palette = {{ChartRed, ChartBlack}};
  marks.Size = 6;
  marks.Shape = TPointShape::Square;
  if (byPart) {
    c.Bottom.WholeNumbers = true;
  } else {
    for (std::size_t a = 0; a < appraisers; ++a)
      c.Bottom.Labels.push_back({static_cast<double>(a + 1), in.Appraisers[a]});
  }
}

// The cells' means (top) and ranges (bottom), appraiser after appraiser, with the limits of
// an X-bar and R chart of subgroups of the trials.
void XbarR(const TGaugeChartInputs& in, TChart& c) {
  const std::size_t parts = Parts(in), appraisers = in.Trials->size();
  c.Title = {"X-bar and R Charts by Appraiser"};
  c.Panels.resize(2);
  c.Panels[0].Left.Title = "Cell Mean";
  c.Panels[1].Left.Title = "Cell Range";
  c.Bottom.Title = "Appraiser";
  // The subgroup size is the first appraiser's trial count, which selects the d2 and d3 constants.
  const int r = static_cast<int>(in.Trials->front().size());
  double meanSum = 0, rangeSum = 0;
  int cells = 0;
  for (std::size_t a = 0; a < appraisers; ++a) {
    TChartSeries& m = c.Add(TSeriesKind::Line, in.Appraisers[a]);
    TChartSeries& mp = c.Add(TSeriesKind::Points, in.Appraisers[a]);
    TChartSeries& g = c.Add(TSeriesKind::Line, in.Appraisers[a]);
    TChartSeries& gp = c.Add(TSeriesKind::Points, in.Appraisers[a]);
    g.Panel = gp.Panel = 1;
    for (std::size_t i = 0; i < parts; ++i) {
      double mean = 0, range = 0;
      Cell((*in.Trials)[a], i, mean, range);
      // Appraisers' cells run end to end. With 10 parts, appraiser 0 fills x 1 to 10 and appraiser
      // 1 fills x 11 to 20, labelled at 5.5 and 15.5.
      const double x = static_cast<double>(a * parts + i + 1);
      for (TChartSeries* s : {&m, &mp}) {
        s->X.push_back(x);
        s->Y.push_back(std::isnan(mean) ? MissingValue : mean);
      }
      for (TChartSeries* s : {&g, &gp}) {
        s->X.push_back(x);
        s->Y.push_back(std::isnan(range) ? MissingValue : range);
      }
      // Only cells with a reading enter the centre lines; a cell's range is present whenever its
      // mean is.
      if (!std::isnan(mean)) {
        meanSum += mean;
        rangeSum += range;
        ++cells;
      }
    }
    for (TChartSeries* s : {&m, &mp, &g, &gp}) s->Palette = {Colour(a)};
    c.Bottom.Labels.push_back(
        {static_cast<double>(a * parts) + (parts + 1) / 2.0, in.Appraisers[a]});
  }
  // Limits need at least one cell and subgroups of two or more, since a range needs two readings.
  if (cells == 0 || r < 2) return;
  const double grand = meanSum / cells, rbar = rangeSum / cells;
  const double d2 = ConstD2(r), d3 = ConstD3(r);
  // A2 = 3/(d2√r), D4 = 1 + 3d3/d2 and D3 = 1 − 3d3/d2. D3 is held at 0 when negative, so the
  // lower range limit is never below zero.
  const double a2 = 3 / (d2 * std::sqrt(static_cast<double>(r)));
  const double d4 = 1 + 3 * d3 / d2, d3f = std::max(0.0, 1 - 3 * d3 / d2);
  const double right = static_cast<double>(appraisers * parts) + 0.5;
  // Each limit is a horizontal segment from 0.5 to half past the last cell. It is tagged with one
  // more decimal than the readings.
  auto line = [&](int panel, double y, TRgb colour, const std::string& tag) {
    TChartSeries& l = c.Add(TSeriesKind::Lines, tag);
    l.Panel = panel;
    l.X = {0.5};
    l.Y = {y};
    l.X2 = {right};
    l.Y2 = {y};
    l.Palette = {{colour, ChartBlack}};
    c.Tags.push_back(
        {panel, y, tag + " = " + FormatReal(y, in.Decimals + 1), {colour, ChartBlack}});
  };
  line(0, grand + a2 * rbar, ChartRed, "UCL");
  line(0, grand, ChartGreen, "X-bar");
  line(0, grand - a2 * rbar, ChartRed, "LCL");
  line(1, d4 * rbar, ChartRed, "UCL");
  line(1, rbar, ChartGreen, "R-bar");
  line(1, d3f * rbar, ChartRed, "LCL");
  c.Foot.push_back(
      "Points outside the X-bar limits: the parts differ more than the gauge's repeatability");
}

// Room of a twentieth of each panel's span beyond its values, so that no point or bar sits
// on the frame; bars keep their floor at 0.
void Pad(TChart& c, bool bars) {
  for (int panel = 0; panel < static_cast<int>(c.Panels.size()); ++panel) {
    double low = 0, high = 0;
    bool any = false;
    // Range series are skipped, so the components floor and rooms already added for earlier panels
    // do not count as values.
    for (const TChartSeries& s : c.Series)
      if (s.Panel == panel && s.Kind != TSeriesKind::Range)
        for (std::size_t i = 0; i < s.Count(); ++i)
          if (const double y = s.Y[i]; Present(y)) {
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
          }
    if (!any) continue;
    // The margin is a twentieth of the span, or for a flat panel a twentieth of its value with a
    // floor of 0.001. Values 10 to 30 give a margin of 1, so the room reaches 9 to 31.
    const double margin = high > low ? (high - low) / 20 : std::max(std::fabs(high) / 20, 1e-3);
    TChartSeries& room = c.Add(TSeriesKind::Range, "");
    room.Panel = panel;
    // Both ends sit at an x already plotted (or 1), so the room widens only the y range.
    room.X = {c.Series.front().X.empty() ? 1.0 : static_cast<double>(c.Series.front().X[0])};
    room.X.push_back(room.X[0]);
    // For bars the room starts at 0, so the bars rise from the axis.
    room.Y = {bars ? 0 : low - margin, high + margin};
  }
}

}  // namespace

TChart GaugeChart(TGaugeChart kind, const TGaugeChartInputs& in) {
  TChart c;
  // The footer names the method even on an empty chart; XbarR appends its own note after it.
  c.Foot = {"Gauge R&R (" + in.Method + ")"};
  if (!in.Trials || Parts(in) == 0) return c;
  switch (kind) {
    case TGaugeChart::Components: Components(in, c); break;
    case TGaugeChart::Interaction: Interaction(in, c); break;
    case TGaugeChart::ByPart: Readings(in, true, c); break;
    case TGaugeChart::ByAppraiser: Readings(in, false, c); break;
    case TGaugeChart::XbarR: XbarR(in, c); break;
  }
  // Padding runs for every kind; only Components keeps its floor at 0.
  Pad(c, kind == TGaugeChart::Components);
  return c;
}

}  // namespace sorvel
