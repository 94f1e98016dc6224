/*
 * Lays out the points of a control chart and adds its series, axes, tags and labels to a TChart.
 * LayoutPoints gives each point an x position, leaves an empty slot after a subgroup with no
 * values, and reports where the statistic's line restarts. The builder keeps those positions and a
 * second list of line positions with a midpoint before each restart; Line and AlongLines put
 * missing values at those midpoints so the line breaks there. Stepped limits, bands, codes and
 * labels use the plain positions. Each call appends to the chart at once, so PadToSeries and
 * Separators see only the series and panels declared before them.
 */
#include "output/control_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace sorvel {

namespace {

// lo and hi widened to y's present values. Four lanes of selects rather than a branch per
// value: a chart's series hold a million values each.
void WidenToValues(const std::vector<double>& y, double& lo, double& hi) {
  // Each lane starts from the caller's lo and hi, so an empty y, or one whose values are all
  // missing, leaves them unchanged. Lane k takes the values at k, k + 4, k + 8, ...
  double l[4] = {lo, lo, lo, lo}, h[4] = {hi, hi, hi, hi};
  const std::size_t n = y.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (std::size_t k = 0; k < 4; ++k) {
      const double v = y[i + k];
      const bool missing = ChartValueMissing(v);
      // A missing value keeps the lane's bound. The conditional selects let the four lanes run
      // without a branch.
      l[k] = missing || l[k] <= v ? l[k] : v;
      h[k] = missing || h[k] >= v ? h[k] : v;
    }
  // The last n % 4 values (at most three) go into lane 0 alone.
  for (; i < n; ++i)
    if (!ChartValueMissing(y[i])) {
      l[0] = std::min(l[0], y[i]);
      h[0] = std::max(h[0], y[i]);
    }
  // The lanes merge only here. For y = {5, 2, 9, 7, 1}, lane 0 sees 5 and 1 and lanes 1 to 3 see
  // 2, 9 and 7, so lo becomes min(lo, 1) and hi becomes max(hi, 9).
  lo = std::min({l[0], l[1], l[2], l[3]});
  hi = std::max({h[0], h[1], h[2], h[3]});
}

// The same for a series' values: stored ones as above, runs by their values, counted ones
// by their ends.
void WidenToValues(const TChartValues& y, double& lo, double& hi) {
  // Stored values with a non-positive sign stand for their negatives. Their span is taken on its
  // own, starting from infinite bounds, and then mirrored, so stored {1, 3} widens to -3 .. -1.
  if (const std::vector<double>* stored = y.Stored()) {
    if (y.StoredSign() > 0) return WidenToValues(*stored, lo, hi);
    double l = std::numeric_limits<double>::infinity(), h = -l;
    WidenToValues(*stored, l, h);
    // l > h means no stored value was present, so lo and hi stay as they were.
    if (l <= h) {
      lo = std::min(lo, -h);
      hi = std::max(hi, -l);
    }
    return;
  }
  if (const TStepSeries* runs = y.Runs()) return WidenToValues(runs->RunValues(), lo, hi);
  // Values that are neither stored nor runs have only their first and last values read, so lo and
  // hi widen over just those two.
  if (!y.empty()) WidenToValues(std::vector<double>{y.front(), y.back()}, lo, hi);
}

}  // namespace

// X counts up from 1, and an empty position after point p adds one more step. With n = 3 and
// emptyAfter(0) true, X = {1, 3, 4} and Starts = {1}. emptyAfter is never asked about the last
// point.
TPointLayout LayoutPoints(std::size_t n, const std::function<double(std::size_t)>& set,
                          const std::function<bool(std::size_t)>& emptyAfter) {
  TPointLayout out;
  out.X.resize(n);
  double at = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (p > 0) {
      // A new set at p records a set start and also restarts the line. An empty position before p
      // only restarts the line.
      const bool newSet = set(p) != set(p - 1);
      if (newSet) out.SetStarts.push_back(p);
      if (newSet || emptyAfter(p - 1)) out.Starts.push_back(p);
    }
    out.X[p] = ++at;
    if (p + 1 < n && emptyAfter(p)) ++at;
  }
  return out;
}

TControlChartBuilder::TControlChartBuilder(TChart& chart, TChartValues x,
                                           std::vector<std::size_t> starts, double lineWidth)
    : chart_(chart), x_(std::move(x)), starts_(std::move(starts)), width_(lineWidth) {
  // A start at 0 has nothing before it to break from, and one past the last point has no point to
  // restart, so both are dropped. The rest must be ascending and distinct, because the merges here
  // and in AlongLines walk them in one pass.
  starts_.erase(std::remove_if(starts_.begin(), starts_.end(),
                               [&](std::size_t p) { return p == 0 || p >= x_.size(); }),
                starts_.end());
  lineX_ = x_;
  if (starts_.empty()) return;
  // A gap's position lies between its neighbours: its missing value breaks the line and
  // never widens the axis.
  std::vector<double> lx;
  lx.reserve(x_.size() + starts_.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < x_.size(); ++p) {
    if (next < starts_.size() && starts_[next] == p) {
      // Each gap takes the midpoint of its neighbours. x = {1, 3, 4} with start 1 gives lineX_ =
      // {1, 2, 3, 4}, and AlongLines puts a missing value at the 2.
      lx.push_back((x_[p - 1] + x_[p]) / 2);
      ++next;
    }
    lx.push_back(x_[p]);
  }
  lineX_ = TChartValues(std::move(lx));
}

TChartAxis& TControlChartBuilder::Panel(int panel, const std::string& axisTitle,
                                        const std::string& format) {
  // Panels up to `panel` are created on demand; existing panels keep what they hold.
  if (chart_.Panels.size() <= static_cast<std::size_t>(panel))
    chart_.Panels.resize(static_cast<std::size_t>(panel) + 1);
  TChartAxis& axis = chart_.Panels[static_cast<std::size_t>(panel)].Left;
  axis.Title = axisTitle;
  axis.Format = format;
  return axis;
}

void TControlChartBuilder::FixAxis(int panel, const TValueSpan& span, double share, double flatPad,
                                   bool floorZero) {
  // Without a present value, or without points, the axis stays automatic.
  if (!span.Any || x_.empty()) return;
  // A span of 10 .. 20 with share 0.05 pads 0.5 each way, giving 9.5 .. 20.5. A flat span 5 .. 5
  // with share 0.1 and flatPad 1 pads max(0.5, 1) = 1, giving 4 .. 6.
  const double pad = span.Hi > span.Lo ? (span.Hi - span.Lo) * share
                                       : std::max(std::abs(span.Hi) * share, flatPad);
  const double lo = floorZero ? std::max(span.Lo - pad, 0.0) : span.Lo - pad, hi = span.Hi + pad;
  // The panel is indexed without being added, so Panel must have declared it first.
  TChartAxis& axis = chart_.Panels[static_cast<std::size_t>(panel)].Left;
  axis.Automatic = false;
  axis.Min = lo;
  axis.Max = hi;
}

void TControlChartBuilder::PointAxis(const std::string& title, bool namedPoints) {
  chart_.Bottom.Title = title.empty() ? "Point" : title;
  chart_.Bottom.LabelAngle = namedPoints ? 315 : 0;
  chart_.Bottom.WholeNumbers = true;
}

void TControlChartBuilder::PointLabels(const std::function<std::string(std::size_t)>& label) {
  chart_.Bottom.Labels.reserve(x_.size());
  // Labels are appended, so a second call adds a second set at the same positions.
  for (std::size_t p = 0; p < x_.size(); ++p) chart_.Bottom.Labels.push_back({x_[p], label(p)});
}

TChartSeries& TControlChartBuilder::Values(int panel, const std::int32_t* start,
                                           const std::vector<double>& values, double size) {
  TChartSeries& all = chart_.Add(TSeriesKind::Points, "Individual Point", panel);
  all.Role = TSeriesRole::Values;
  all.Palette = {TChartColor{ChartBlack, ChartBlack}};
  all.Size = size;
  // start holds Count() + 1 offsets into values. All of point p's values share x_[p], and a point
  // with fewer than two values adds nothing.
  for (std::size_t p = 0; p < x_.size(); ++p) {
    const auto from = static_cast<std::size_t>(start[p]),
               to = static_cast<std::size_t>(start[p + 1]);
    if (to - from >= 2)
      for (std::size_t k = from; k < to; ++k) {
        all.X.push_back(x_[p]);
        all.Y.push_back(ChartValueMissing(values[k]) ? ChartMissing : values[k]);
      }
  }
  return all;
}

TChartSeries& TControlChartBuilder::Level(TSeriesRole role, const std::string& title, int panel,
                                          double y, TChartColor color, TChartPen pen) {
  TChartSeries& s = chart_.Add(TSeriesKind::Line, title, panel);
  s.Role = role;
  // The level reaches half a slot beyond the outer points, so x_ must not be empty.
  s.X = {x_.front() - 0.5, x_.back() + 0.5};
  s.Y = {y, y};
  s.Palette = {color};
  s.Pen = pen;
  s.Width = width_;
  return s;
}

TChartValues TControlChartBuilder::AlongLines(const TChartValues& y) const {
  if (starts_.empty()) return y;
  // Only the first min(y.size(), Count()) values are kept.
  const std::size_t n = std::min(y.size(), x_.size());
  if (const TStepSeries* runs = y.Runs()) {
    TStepSeries out;
    std::size_t from = 0;
    // Runs are copied piece by piece, with a one-point missing run before each start. Four values
    // with starts {2} give [0, 2), missing, [2, 4), which matches lineX_ entry for entry.
    for (std::size_t s = 0; s <= starts_.size(); ++s) {
      const std::size_t to = s < starts_.size() ? std::min(starts_[s], n) : n;
      if (to > from) out.AppendPiece(*runs, from, to - from);
      if (s < starts_.size()) out.Add(ChartMissing);
      from = to;
    }
    return TChartValues::Steps(std::move(out));
  }
  std::vector<double> out;
  out.reserve(n + starts_.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < n; ++p) {
    // Plain values take the same gaps in a single merge with starts_.
    if (next < starts_.size() && starts_[next] == p) {
      out.push_back(ChartMissing);
      ++next;
    }
    out.push_back(y[p]);
  }
  return TChartValues(std::move(out));
}

std::vector<std::uint8_t> TControlChartBuilder::AlongLines(
    const std::vector<std::uint8_t>& colour) const {
  // An empty colour list means no point is flagged, and it comes back empty.
  if (starts_.empty() || colour.empty()) return colour;
  std::vector<std::uint8_t> out;
  out.reserve(colour.size() + starts_.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < colour.size(); ++p) {
    if (next < starts_.size() && starts_[next] == p) {
      // A gap gets colour index 0, the unflagged colour.
      out.push_back(0);
      ++next;
    }
    out.push_back(colour[p]);
  }
  return out;
}

TChartSeries& TControlChartBuilder::Steps(TSeriesRole role, const std::string& title, int panel,
                                          TChartValues y, TChartColor color, TChartPen pen) {
  TChartSeries& s = chart_.Add(TSeriesKind::Segments, title, panel);
  s.Role = role;
  // Steps take the plain positions without lineX_'s gap entries, so y needs no gaps inserted.
  s.X = x_;
  s.Y = std::move(y);
  s.Palette = {color};
  s.Pen = pen;
  s.Width = width_;
  s.Risers = true;  // a subgroup of another size shows its own limits without spikes
  return s;
}

TChartSeries& TControlChartBuilder::Line(TSeriesRole role, const std::string& title, int panel,
                                         const TChartValues& y, TChartColor color, TChartPen pen) {
  TChartSeries& s = chart_.Add(TSeriesKind::Line, title, panel);
  s.Role = role;
  // lineX_ and AlongLines(y) carry the same gap entries, which keeps X and Y the same length.
  s.X = lineX_;
  s.Y = AlongLines(y);
  s.Palette = {color};
  s.Pen = pen;
  s.Width = width_;
  return s;
}

TChartSeries& TControlChartBuilder::Statistic(const std::string& title, int panel,
                                              const TChartValues& y,
                                              const std::vector<std::uint8_t>& flagged,
                                              double pointSize, bool joined, TChartColor color,
                                              TChartPen pen) {
  TChartSeries& line = Line(TSeriesRole::Statistic, title, panel, y, color, pen);
  // The line is added before the points. Palette index 1 paints the piece of line leading to a
  // flagged point in the flag colour.
  line.Palette = {color, ControlFlagColor};
  line.ColorIndex = AlongLines(flagged);
  line.Visible = joined;
  TChartSeries& points = chart_.Add(TSeriesKind::Points, title, panel);
  points.Role = TSeriesRole::Statistic;
  // The points keep the plain positions and the flags without gaps.
  points.X = x_;
  points.Y = y;
  points.Palette = {color, ControlFlagColor};
  points.ColorIndex = flagged;
  points.Size = pointSize;
  return points;
}

void TControlChartBuilder::Zones(int panel, const TChartValues& centre, const TChartValues& sigma,
                                 const TChartValues& lower, const TChartValues& upper,
                                 const TZoneShades& shades) {
  // From and to in sigmas; 3 stands for the limit.
  static constexpr int From[] = {-1, 1, -2, 2, -3}, To[] = {1, 2, -1, 3, -2};
  // Band b runs from From[b] to To[b] sigmas: the inner band, the middle bands above and then
  // below, and the outer bands above and then below.
  const TChartColor color[] = {shades.Inner, shades.Middle, shades.Middle, shades.Outer,
                               shades.Outer};
  const std::size_t n = std::min({x_.size(), centre.size(), sigma.size()});
  for (int b = 0; b < 5; ++b) {
    TChartSeries& band = chart_.Add(TSeriesKind::Bands, "Zone", panel);
    band.Role = TSeriesRole::Zone;
    band.Palette = {color[b]};
    for (std::size_t p = 0; p < n; ++p) {
      const double c = centre[p], sg = sigma[p];
      // A point whose centre or sigma is missing, or whose sigma is not positive, adds nothing to
      // any band.
      if (ChartValueMissing(c) || ChartValueMissing(sg) || !(sg > 0)) continue;
      auto at = [&](int k) {
        // ±3 means the given limit, not three sigmas. A point beyond the end of a limit list has
        // no limit there, so its outer band is skipped.
        if (k == 3) return p < upper.size() ? upper[p] : ChartMissing;
        if (k == -3) return p < lower.size() ? lower[p] : ChartMissing;
        // With centre 10 and sigma 2, the bands are 8 .. 12, 12 .. 14 and 6 .. 8, then 14 up to
        // the upper limit; an upper limit of 16.5 gives 14 .. 16.5.
        return c + k * sg;
      };
      const double lo = at(From[b]), hi = at(To[b]);
      // An empty or inverted band is left out for that point, such as when the limit lies inside
      // two sigmas.
      if (ChartValueMissing(lo) || ChartValueMissing(hi) || hi <= lo) continue;
      band.X.push_back(x_[p]);
      band.Y.push_back(lo);
      band.Y2.push_back(hi);
    }
  }
}

void TControlChartBuilder::WarningLimits(int panel, const TChartValues& centre,
                                         const TChartValues& sigma, bool floorZero, bool tags) {
  const std::size_t n = std::min({x_.size(), centre.size(), sigma.size()});
  auto line = [&](double k) {
    // Each point's warning level is c ± 2 sigma, held as runs. With floorZero, a level below 0
    // becomes missing rather than being clamped.
    return PointRuns(n, [&, k](std::size_t p) {
      const double c = centre[p], sg = sigma[p];
      if (ChartValueMissing(c) || ChartValueMissing(sg) || !(sg > 0)) return ChartMissing;
      const double y = c + k * sg;
      return floorZero && y < 0 ? ChartMissing : y;
    });
  };
  TChartValues upper = line(2), lower = line(-2);
  if (tags && n > 0) {
    // The tags read the last point's levels before Steps takes the values over. A missing last
    // level adds no tag.
    Tag(panel, "UWL", upper[n - 1], ControlWarningColor);
    Tag(panel, "LWL", lower[n - 1], ControlWarningColor);
  }
  Steps(TSeriesRole::WarningLimit, "Upper Warning Limit", panel, std::move(upper),
        ControlWarningColor, TChartPen::Dash);
  Steps(TSeriesRole::WarningLimit, "Lower Warning Limit", panel, std::move(lower),
        ControlWarningColor, TChartPen::Dash);
}

TChartSeries& TControlChartBuilder::TopCodes(std::vector<std::string> codes) {
  // The codes always go in panel 0, along the chart's top.
  TChartSeries& s = chart_.Add(TSeriesKind::TopText, "Control Violation Codes", 0);
  s.Role = TSeriesRole::Flagged;
  s.Palette = {ControlFlagColor};
  s.X = x_;
  s.Labels = std::move(codes);
  return s;
}

TChartSeries& TControlChartBuilder::PointCodes(int panel, const TChartValues& y,
                                               const std::function<std::string(std::size_t)>& code,
                                               double pointSize) {
  TChartSeries& s = chart_.Add(TSeriesKind::Points, "Codes", panel);
  s.Role = TSeriesRole::Flagged;
  s.Palette = {ControlFlagColor};
  s.Pen = TChartPen::None;
  s.Size = pointSize;
  s.LabelsBelow = true;
  s.TextSize = chart_.Fonts.YLabel;
  // Without a code function, the series is still declared with its role but stays empty.
  if (!code) return s;
  for (std::size_t p = 0; p < x_.size() && p < y.size(); ++p) {
    std::string text = code(p);
    // Only points with a non-empty code and a present value get a label.
    if (text.empty() || ChartValueMissing(y[p])) continue;
    s.X.push_back(x_[p]);
    s.Y.push_back(y[p]);
    s.Labels.push_back(std::move(text));
  }
  return s;
}

void TControlChartBuilder::Readout(const std::string& name, TChartValues values) {
  chart_.Bottom.ReadoutName = name;
  chart_.Bottom.ReadoutValues = std::move(values);
}

void TControlChartBuilder::PadToSeries(int panel, double parts, double flatPad) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  double lo = Inf, hi = -Inf;
  std::vector<const TChartValues*> seen;
  for (const TChartSeries& s : chart_.Series) {
    // Top text is skipped because its codes do not stand at values.
    if (s.Panel != panel || s.Kind == TSeriesKind::TopText) continue;
    // A statistic's line and points share their values: read once.
    if (std::any_of(seen.begin(), seen.end(),
                    [&](const TChartValues* y) { return y->SharesWith(s.Y); }))
      continue;
    seen.push_back(&s.Y);
    WidenToValues(s.Y, lo, hi);
  }
  // With no present value in the panel, no padding series is added.
  if (!(lo <= hi)) return;
  // Values 2 .. 10 with parts 20 pad 0.4 each way, giving 1.6 .. 10.4. A flat 5 .. 5 pads
  // max(0.25, flatPad).
  const double pad = hi > lo ? (hi - lo) / parts : std::max(std::abs(hi) / parts, flatPad);
  TChartSeries& range = chart_.Add(TSeriesKind::Range, "", panel);
  range.Role = TSeriesRole::AxisRange;
  // The invisible series holds the two padded ends at x = 1, so the automatic axis covers them.
  range.X = {1, 1};
  range.Y = {lo - pad, hi + pad};
}

void TControlChartBuilder::Tag(int panel, const std::string& name, double y, TChartColor color) {
  if (ChartValueMissing(y)) return;
  // TagValue, when set, replaces the default format of up to four decimals.
  chart_.Tags.push_back(
      {panel, y, name + " = " + (TagValue ? TagValue(y) : FormatAxisValue(y, "0.####")), color});
}

void TControlChartBuilder::LimitTags(int panel, double upper, double centre, double lower,
                                     const char* const (&names)[3]) {
  Tag(panel, names[0], upper, ControlLimitColor);
  Tag(panel, names[1], centre, ControlCentreColor);
  Tag(panel, names[2], lower, ControlLimitColor);
}

void TControlChartBuilder::Separators(const std::vector<std::size_t>& setStarts,
                                      const std::function<std::string(std::size_t)>& text) {
  // Only panels declared before this call get a separator series. Each gets one, which is empty
  // when there are no set starts.
  for (int panel = 0; panel < static_cast<int>(chart_.Panels.size()); ++panel) {
    TChartSeries& sep = chart_.Add(TSeriesKind::Lines, "Set", panel);
    sep.Role = TSeriesRole::Separator;
    sep.FullHeight = true;
    sep.Width = width_ + 2;
    sep.Palette = {TChartColor{ChartBlack, ChartBlack}};
    for (std::size_t p : setStarts)
      if (p > 0 && p < x_.size()) sep.X.push_back((x_[p - 1] + x_[p]) / 2);
  }
  if (x_.empty()) return;
  // The first set has no entry in setStarts, so its text goes over point 0.
  chart_.Bottom.TopLabels.push_back({x_[0], text(0)});
  for (std::size_t p : setStarts)
    if (p > 0 && p < x_.size()) chart_.Bottom.TopLabels.push_back({x_[p], text(p)});
}

const TChartSeries* FindRole(const TChart& chart, TSeriesRole role, TSeriesKind kind, int panel,
                             int nth) {
  for (const TChartSeries& s : chart.Series)
    if (s.Role == role && s.Kind == kind && (panel < 0 || s.Panel == panel) && nth-- == 0)
      return &s;
  return nullptr;
}

}  // namespace sorvel
