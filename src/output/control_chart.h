// The builder every control chart (variables, attributes, EWMA/CUSUM and those to come)
// declares its panels with: the points' positions and where the statistic's line starts
// afresh, limit and centre lines (stepped, held as runs), zone bands, tags at the right
// edge, statistics with their flagged points, run-test codes and set separators. Each
// element is added to the chart where it is declared, so the order of the calls is the
// order of drawing, and each series carries its role (output/chart.h) for the windows and
// tests that look for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/chart.h"

namespace sorvel {

inline constexpr TChartColor ControlLimitColor{ChartRed, ChartBlack};
inline constexpr TChartColor ControlCentreColor{ChartGreen, ChartBlack};
inline constexpr TChartColor ControlPointColor{ChartBlue, ChartBlack};
// Warning limits: dark orange, dashed, apart from the limits' red.
inline constexpr TChartColor ControlWarningColor{0xFF8C00, ChartBlack};
// Flagged points and their codes: red, in black and white a black the eye cannot tell from
// the points' but a test can.
inline constexpr TChartColor ControlFlagColor{ChartRed, 0x010000};

// The zones' shades: within one sigma of the centre, one to two sigmas, two to the limit.
struct TZoneShades {
  TChartColor Inner, Middle, Outer;
};
inline constexpr TZoneShades ControlZoneShades{
    {0xB4F0B4, ChartWhite}, {0xFFFF99, ChartSilver}, {0xFFC8C8, ChartWhite}};

// value(p) for the points p = 0 .. n - 1 held as runs of equal values (a limit that changes
// with the subgroup size, a level per set); missing values become gaps.
template <class F>
TChartValues PointRuns(std::size_t n, F&& value) {
  TStepSeries runs;
  for (std::size_t p = 0; p < n; ++p) {
    const double y = value(p);
    runs.Add(ChartValueMissing(y) ? ChartMissing : y);
  }
  return TChartValues::Steps(std::move(runs));
}

// Where n points stand: X at 1, 2, 3, ... with one empty position after each point (but the
// last) that emptyAfter(p) names (a subgroup without values); Starts, the points where the
// statistic's line starts afresh (a new set, after an empty position); SetStarts, the first
// points of the sets after the first (set(p) differs from set(p - 1)).
struct TPointLayout {
  std::vector<double> X;
  std::vector<std::size_t> Starts, SetStarts;
};
TPointLayout LayoutPoints(std::size_t n, const std::function<double(std::size_t)>& set,
                          const std::function<bool(std::size_t)>& emptyAfter);

// The smallest and largest present values seen.
struct TValueSpan {
  double Lo = 0, Hi = 0;
  bool Any = false;
  void Add(double y) {
    if (ChartValueMissing(y)) return;
    if (!Any || y < Lo) Lo = y;
    if (!Any || y > Hi) Hi = y;
    Any = true;
  }
};

class TControlChartBuilder {
 public:
  // `x`: each point's position; `starts`: the points (from 0, ascending) where the
  // statistic's line starts afresh (a new set, after an empty position), with a gap before
  // each; `lineWidth`: the pen of limits and statistics.
  TControlChartBuilder(TChart& chart, TChartValues x, std::vector<std::size_t> starts,
                       double lineWidth);
  TControlChartBuilder(TChart& chart, const TPointLayout& points, double lineWidth)
      : TControlChartBuilder(chart, TChartValues(points.X), points.Starts, lineWidth) {}
  std::size_t Count() const { return x_.size(); }
  const TChartValues& X() const { return x_; }

  // Panel `panel` (0 the top one; missing ones are added) and its vertical axis.
  TChartAxis& Panel(int panel, const std::string& axisTitle, const std::string& format);

  // The panel's axis fixed at `span` widened by `share` of its width each way (a flat span
  // by `share` of its value, at least `flatPad`), not below 0 with `floorZero`; left
  // automatic without a span.
  void FixAxis(int panel, const TValueSpan& span, double share, double flatPad, bool floorZero);
  // One level across the whole run, from half a slot before the first point to half a slot
  // after the last (a specification limit).
  TChartSeries& Level(TSeriesRole role, const std::string& title, int panel, double y,
                      TChartColor color, TChartPen pen = TChartPen::Solid);
  // The bottom axis of point numbers: its title ("Point" when empty), the labels turned
  // when a column names the points.
  void PointAxis(const std::string& title, bool namedPoints);
  // The bottom axis labelled at each point: label(p) for p = 0 .. Count() - 1.
  void PointLabels(const std::function<std::string(std::size_t)>& label);
  // Values drawn beside their point in black, half the size: point p's are
  // values[start[p] .. start[p + 1]), shown when there are two or more.
  TChartSeries& Values(int panel, const std::int32_t* start, const std::vector<double>& values,
                       double size);
  // A level per point across the point's slot, neighbouring levels joined (stairs): limits,
  // centre and zone lines.
  TChartSeries& Steps(TSeriesRole role, const std::string& title, int panel, TChartValues y,
                      TChartColor color, TChartPen pen = TChartPen::Solid);
  // A line through a value per point, broken where the statistic starts afresh.
  TChartSeries& Line(TSeriesRole role, const std::string& title, int panel, const TChartValues& y,
                     TChartColor color, TChartPen pen = TChartPen::Solid);
  // A statistic: the line joining its points (shown when `joined`), then the points; a
  // point flagged by the run tests (flagged[p] != 0; empty: none) and the piece of line
  // leading to it in ControlFlagColor. Returns the points.
  TChartSeries& Statistic(const std::string& title, int panel, const TChartValues& y,
                          const std::vector<std::uint8_t>& flagged, double pointSize, bool joined,
                          TChartColor color = ControlPointColor, TChartPen pen = TChartPen::Solid);
  // Five bands per point: within one sigma of the centre, one to two sigmas above and below,
  // two sigmas to the limit above and below; none where sigma is not positive.
  void Zones(int panel, const TChartValues& centre, const TChartValues& sigma,
             const TChartValues& lower, const TChartValues& upper,
             const TZoneShades& shades = ControlZoneShades);
  // Warning limits two sigmas from the centre per point, dashed in ControlWarningColor,
  // stepped as the limits, upper then lower; none where sigma is missing or not positive,
  // nor (with `floorZero`) a lower one below 0. With `tags`, "UWL" and "LWL" at the last
  // point's values.
  void WarningLimits(int panel, const TChartValues& centre, const TChartValues& sigma,
                     bool floorZero, bool tags);
  // The run-test codes along the top of the chart, one per point (" " for none).
  TChartSeries& TopCodes(std::vector<std::string> codes);
  // The run-test codes beside (below and right of) their points instead, in the flag colour
  // and the axis labels' size, so that each reads as its point's: code(p) at y[p] where both
  // are present. Without `code` the series is there, empty.
  TChartSeries& PointCodes(int panel, const TChartValues& y,
                           const std::function<std::string(std::size_t)>& code, double pointSize);
  // What the mouse readout calls a point's position (its case, its row) and the value at
  // each.
  void Readout(const std::string& name, TChartValues values);
  // The panel's axis left automatic over the series declared in it so far (run-test codes
  // along the top aside) and padded by a `parts`-th of their span each way (a flat span by
  // a `parts`-th of its value, at least `flatPad`): an invisible series, so that neither
  // the outermost line nor point sits on the frame.
  void PadToSeries(int panel, double parts, double flatPad);
  // "name = value" at the right edge of `panel` in the line's colour, the value written by
  // TagValue; none for a missing value.
  void Tag(int panel, const std::string& name, double y, TChartColor color);
  // The tags of the upper limit, the centre and the lower limit, in that order.
  void LimitTags(int panel, double upper, double centre, double lower,
                 const char* const (&names)[3] = DefaultLimitNames);
  static constexpr const char* DefaultLimitNames[3] = {"UCL", "CL", "LCL"};
  std::function<std::string(double)> TagValue;
  // A line between sets across every panel declared so far, and each set's text over its
  // first point; `setStarts` are the first points of the sets after the first.
  void Separators(const std::vector<std::size_t>& setStarts,
                  const std::function<std::string(std::size_t)>& text);

  // Values and colours along the lines: a gap before each start. Without starts, the same
  // values (shared, not copied).
  TChartValues AlongLines(const TChartValues& y) const;
  std::vector<std::uint8_t> AlongLines(const std::vector<std::uint8_t>& colour) const;

 private:
  TChart& chart_;
  TChartValues x_, lineX_;
  std::vector<std::size_t> starts_;
  double width_;
};

// The series of `role` in `panel` (any panel: -1) and of `kind`, the `nth` of them (from 0)
// in declaration order: an upper line is declared before its lower one; nullptr when there
// is none.
const TChartSeries* FindRole(const TChart& chart, TSeriesRole role, TSeriesKind kind,
                             int panel = -1, int nth = 0);

}  // namespace sorvel
