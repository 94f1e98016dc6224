// The chart model: what an analysis hands to the chart component. Titles and foot lines,
// one or two panels stacked by a split percentage, a shared bottom axis, and series in
// data coordinates with per-point colours. Qt-free; laid out by output/chart_layout.h and
// painted by ui/chart_painter.h on screen, into files, on the printer and the clipboard.
//
// Every value that is not finite (or is MissingValue) is missing: a gap in a line, no
// point, no bar, and it never widens an axis.
#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sorvel {

using TRgb = std::uint32_t;  // 0xRRGGBB

inline constexpr TRgb ChartBlack = 0x000000;
inline constexpr TRgb ChartWhite = 0xFFFFFF;
inline constexpr TRgb ChartRed = 0xFF0000;
inline constexpr TRgb ChartGreen = 0x008000;
inline constexpr TRgb ChartBlue = 0x0000FF;
inline constexpr TRgb ChartSilver = 0xC0C0C0;

// A colour for each mode; the analysis picks both.
struct TChartColor {
  TRgb Color = ChartBlack;
  TRgb Mono = ChartBlack;  // black-and-white mode
  TRgb Get(bool blackWhite) const { return blackWhite ? Mono : Color; }
  bool operator==(const TChartColor&) const = default;
};

inline constexpr double ChartMissing = std::numeric_limits<double>::quiet_NaN();
// Not finite, or the data set's missing value (-2147483647, numerics/common.h).
inline bool ChartValueMissing(double v) { return !std::isfinite(v) || v == -2147483647.0; }

enum class TChartPen { Solid, Dash, Dot, DashDot, None };
enum class TPointShape { Circle, Square, Diamond, Triangle, Cross };

enum class TSeriesKind {
  Line,      // X, Y joined; a missing Y leaves a gap; each piece in the later point's colour
  Points,    // markers at X, Y in the point's colour, Size pixels across, Labels beside them
             // (Pen None: the labels alone, which neither the readout nor PointCount sees)
  Bars,      // from Base up (or down) to Y, Width slots wide
  Candles,   // a stick from Y (low) to Y2 (high) with caps; a box from Y3 to Y4 when present
  Segments,  // a horizontal piece at Y across the slot of X (stepped limits)
  Bands,     // a filled slot at X from Y (lower) to Y2 (upper) (zones)
  TopText,   // Labels at X along the top of the panel
  Lines,     // X, Y to X2, Y2; with FullHeight the vertical line at X across the panel
  Polygons,  // Polygons, vertices in data coordinates plus pixel offsets
  Range,     // invisible: its Y values only widen the axis
};

// What a series stands for in a control chart, so that a window or a test finds the
// statistic or a limit by what it is rather than by its readout title.
enum class TSeriesRole : std::uint8_t {
  None,           // not a control chart's element
  Statistic,      // a plotted statistic: its points and the line joining them
  Centre,         // the centre line or target
  UpperLimit,     // upper control limit (H of a CUSUM)
  LowerLimit,     // lower control limit (-H)
  ZoneLine,       // a line one zone sigma from the centre (the zone 1 lines)
  WarningLimit,   // a warning limit, two sigmas from the centre
  ProcessSigma,   // ±3 process sigma lines around the grand mean
  Zone,           // zone bands
  Specification,  // USL, target and LSL of the column
  Flagged,        // the run-test codes of flagged points
  Values,         // the individual values beside their statistic
  Separator,      // lines between sets
  AxisRange,      // invisible: widens the axis
};

struct TChartVertex {
  double X = 0, Y = 0;    // data coordinates
  double Dx = 0, Dy = 0;  // then moved by pixels (at screen scale; Dy down)
};

struct TChartPolygon {
  std::vector<TChartVertex> Vertices;
  int ColorIndex = 0;
};

// Per-point values held as runs of equal values: a limit that settles within a few hundred
// points, a level per set. A million copies of it would cost as much as the statistic.
class TStepSeries {
 public:
  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  bool empty() const { return ends_.empty(); }
  double operator[](std::size_t point) const;  // point < size()
  double back() const { return values_.back(); }
  // `count` more points of value v; a run whose value has the same bits grows.
  void Add(double v, std::size_t count = 1);
  // The points of `more` after these.
  void Append(const TStepSeries& more);
  // The `count` points of `more` from point `first` after these.
  void AppendPiece(const TStepSeries& more, std::size_t first, std::size_t count);
  // The runs: their values and, for each, the index after its last point (ascending).
  const std::vector<double>& RunValues() const { return values_; }
  const std::vector<std::size_t>& RunEnds() const { return ends_; }
  // One value per point, for readers that walk every point.
  std::vector<double> Expanded() const;

 private:
  std::vector<double> values_;
  std::vector<std::size_t> ends_;
};

// A series' X or Y values. Stored values are shared by the series that show them (a line
// and its points, the positions of every line) until one of them changes them; positions
// 1, 2, 3, ... and a level along every point are implied, not stored. A chart of a million
// points would otherwise fill and copy an array of that size for each. Reads as a const
// sequence; writes go through Mutable(), which first copies values another holder shares
// and stores implied ones.
class TChartValues {
 public:
  using value_type = double;
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;
    const_iterator() = default;
    const_iterator(const TChartValues* v, std::size_t i) : v_(v), i_(i) {}
    double operator*() const { return (*v_)[i_]; }
    double operator[](difference_type k) const { return (*v_)[i_ + static_cast<std::size_t>(k)]; }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { return {v_, i_++}; }
    const_iterator& operator--() { return --i_, *this; }
    const_iterator operator--(int) { return {v_, i_--}; }
    const_iterator& operator+=(difference_type k) {
      i_ += static_cast<std::size_t>(k);
      return *this;
    }
    const_iterator& operator-=(difference_type k) {
      i_ -= static_cast<std::size_t>(k);
      return *this;
    }
    friend const_iterator operator+(const_iterator a, difference_type k) { return a += k; }
    friend const_iterator operator+(difference_type k, const_iterator a) { return a += k; }
    friend const_iterator operator-(const_iterator a, difference_type k) { return a -= k; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.i_ == b.i_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.i_ <=> b.i_;
    }

   private:
    const TChartValues* v_ = nullptr;
    std::size_t i_ = 0;
  };
  using iterator = const_iterator;

  TChartValues() = default;
  TChartValues(std::vector<double> values)  // NOLINT: a vector is a series' values
      : p_(std::make_shared<std::vector<double>>(std::move(values))) {}
  TChartValues(std::initializer_list<double> values)
      : p_(std::make_shared<std::vector<double>>(values)) {}
  // first, first + 1, ..., n of them: point positions.
  static TChartValues Counting(std::size_t n, double first = 1) {
    TChartValues v;
    v.n_ = n;
    v.first_ = first;
    return v;
  }
  // value n times: a level drawn along the points.
  static TChartValues Constant(std::size_t n, double value) {
    TStepSeries runs;
    runs.Add(value, n);
    return Steps(std::move(runs));
  }
  // The values of `of` with their signs turned, sharing its array: a lower sum drawn
  // downward.
  static TChartValues Negated(const TChartValues& of) {
    TChartValues v = of;
    v.sign_ = -of.sign_;
    if (!v.p_) v.Mutable();  // held values are turned when stored
    return v;
  }
  // Runs of equal values: a settling limit, a level per set.
  static TChartValues Steps(TStepSeries runs) {
    TChartValues v;
    v.steps_ = std::make_shared<const TStepSeries>(std::move(runs));
    return v;
  }

  std::size_t size() const { return p_ ? p_->size() : steps_ ? steps_->size() : n_; }
  bool empty() const { return size() == 0; }
  double operator[](std::size_t i) const {
    if (p_) {
      const double v = (*p_)[i];
      return sign_ > 0 || ChartValueMissing(v) ? v : -v;  // a missing value stays missing
    }
    if (steps_) return (*steps_)[i];
    return first_ + static_cast<double>(i);
  }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // True when both hold the very same stored array with the same signs (a range found
  // once serves both).
  bool SharesWith(const TChartValues& other) const {
    return p_ && p_ == other.p_ && sign_ == other.sign_;
  }
  // How the values are held, so that a range needs only the runs or the ends: stored
  // (Stored() not null, each value times StoredSign()), in runs (Runs() not null), else
  // counting from front().
  const std::vector<double>* Stored() const { return p_.get(); }
  double StoredSign() const { return sign_; }
  const TStepSeries* Runs() const { return steps_.get(); }
  bool Counted() const { return !p_ && !steps_ && n_ > 0; }

  std::vector<double>& Mutable() {
    if (!p_) {
      auto values = std::make_shared<std::vector<double>>(begin(), end());
      p_ = std::move(values);
      steps_.reset();
      n_ = 0;
    } else if (p_.use_count() > 1 || sign_ < 0) {
      auto values = std::make_shared<std::vector<double>>(begin(), end());
      p_ = std::move(values);
      sign_ = 1;
    }
    return *p_;
  }
  void push_back(double x) { Mutable().push_back(x); }
  void reserve(std::size_t n) { Mutable().reserve(n); }
  void resize(std::size_t n, double x = 0) { Mutable().resize(n, x); }
  template <class... A>
  void assign(A&&... a) {
    Mutable().assign(std::forward<A>(a)...);
  }
  void clear() { *this = TChartValues(); }

  friend bool operator==(const TChartValues& a, const TChartValues& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const TChartValues& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  std::shared_ptr<std::vector<double>> p_;
  std::shared_ptr<const TStepSeries> steps_;
  double sign_ = 1;  // -1: stored values read with their signs turned
  // Neither stored nor in runs: n_ values counting from first_.
  std::size_t n_ = 0;
  double first_ = 1;
};

struct TChartSeries {
  TSeriesKind Kind = TSeriesKind::Line;
  std::string Title;  // shown by the mouse readout
  TSeriesRole Role = TSeriesRole::None;
  int Panel = 0;           // 0 the top panel, 1 the lower one
  bool ExtraAxis = false;  // measured on the panel's extra (right) axis
  bool Visible = true;

  TChartValues X, Y;
  std::vector<double> X2, Y2, Y3, Y4;  // by kind, see above
  std::vector<std::string> Labels;     // per point; may be shorter than X
  // Colours: Palette[ColorIndex[i]], or Palette[0] when ColorIndex is empty.
  std::vector<TChartColor> Palette{TChartColor{}};
  std::vector<std::uint8_t> ColorIndex;
  std::vector<TChartPolygon> Polygons;

  double Width = 1;  // pen width in pixels (lines), slots (bars), cap length in slots (candles)
  TChartPen Pen = TChartPen::Solid;
  double Size = 3;  // points: pixels from the centre to the edge
  TPointShape Shape = TPointShape::Circle;
  double Base = 0;  // bars
  // Candles: the box's width in slots (0: one and a half times Width), its fill, and the
  // pen of stick, caps and box in pixels.
  double BoxWidth = 0;
  TChartColor BoxFill{ChartWhite, ChartWhite};
  double PenWidth = 1;
  bool FullHeight = false;   // Lines
  bool Risers = false;       // Segments: neighbouring slots at other heights joined (stairs)
  int TextSize = 8;          // labels and top texts, points
  bool LabelsBelow = false;  // point labels below and right of their points, not above
  // TopText: X in percent of the plot's width (a top axis fixed at 0..100), so that the
  // text keeps its place whatever the bottom axis shows.
  bool XPercent = false;

  size_t Count() const { return X.size(); }
  const TChartColor& PointColor(size_t i) const {
    return Palette[ColorIndex.empty() || ColorIndex[i] >= Palette.size() ? 0 : ColorIndex[i]];
  }
  std::string Label(size_t i) const { return i < Labels.size() ? Labels[i] : std::string(); }
};

// A value format as "#,##0.###": "," groups thousands, each "0" after the point is a decimal
// always shown, each "#" one shown when not zero.
struct TValueFormat {
  bool Group = true;
  int MinDecimals = 0;
  int MaxDecimals = 3;
};
TValueFormat ParseValueFormat(const std::string& format);
std::string FormatAxisValue(double v, const std::string& format);

struct TChartAxis {
  std::string Title;
  bool Automatic = true;  // the range of the series measured on it
  double Min = 0, Max = 1;
  std::string Format = "#,##0.###";
  bool Grid = true;
  bool Visible = true;
  bool WholeNumbers = false;  // counts: ticks only at whole numbers
};

struct TChartPanel {
  TChartAxis Left;
  bool HasExtra = false;  // a vertical axis on the right
  TChartAxis Extra;
};

struct TAxisLabel {
  double X = 0;
  std::string Text;
};

struct TBottomAxis {
  std::string Title;
  bool Automatic = true;
  double Min = 0, Max = 1;
  std::string Format = "#,##0.###";
  bool Grid = false;
  // Labels at given x positions instead of numbers; those that would overlap are thinned.
  std::vector<TAxisLabel> Labels;
  int LabelAngle = 0;                 // 0 or 315 (reading down to the right)
  std::vector<TAxisLabel> TopLabels;  // optional labels along the top of the chart
  double Pad = 0.5;           // an automatic range reaches this far beyond the outer x values
  bool WholeNumbers = false;  // point numbers: ticks only at whole numbers
  // Ticks every Step (a histogram's interval size) through StepFrom; 0 for round numbers.
  // When they would crowd, every second, fifth, tenth ... of them is kept.
  double Step = 0, StepFrom = 0;
  // The mouse readout names what stands at positions 1, 2, 3, ... as ReadoutName and the
  // position's value in ReadoutValues (a point's case: the data row it came from).
  std::string ReadoutName;
  TChartValues ReadoutValues;
};

struct TChartFonts {  // points
  int Title = 12;
  int Foot = 9;
  int YTitle = 10;
  int YLabel = 8;
  int XTitle = 10;
  int XLabel = 8;
  int Legend = 8;
};

// A box at the right of the plot naming series: a swatch of each entry's colour beside
// its text, under an optional title; with Below, one row of them under the plot (the plot
// keeps its width). Drawn only when it has entries.
struct TLegendEntry {
  std::string Text;
  TChartColor Color;
};
struct TChartLegend {
  std::string Title;
  std::vector<TLegendEntry> Entries;
  bool Below = false;
};

// A tag at the right edge of a panel naming a horizontal line and its value ("UCL = 10.021"),
// in the line's colour; tags that would overprint each other are moved apart.
struct TChartTag {
  int Panel = 0;
  double Y = 0;  // the line's height (missing: no tag)
  std::string Text;
  TChartColor Color;
};

struct TChart {
  std::vector<std::string> Title;  // lines
  std::vector<std::string> Foot;
  TChartColor TitleColor{ChartBlue, ChartBlack};
  TChartColor FootColor{ChartBlue, ChartBlack};
  TChartFonts Fonts;
  std::vector<TChartPanel> Panels{TChartPanel{}};  // one or two
  int Split = 60;  // percent of the height the top panel takes when there are two
  TBottomAxis Bottom;
  // Drawn in order. A deque, so that the reference Add returns stays valid while more
  // series are added.
  std::deque<TChartSeries> Series;
  TChartLegend Legend;
  std::vector<TChartTag> Tags;
  // Room left empty around everything, in percent of the chart's width (left, right) and
  // height (top, bottom); a larger margin draws the chart smaller.
  double MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  // Screen pixels that 3-D faces (polygon offsets) reach right of and above the plot:
  // kept free beside it, and polygons are drawn into them.
  double DepthX = 0, DepthY = 0;
  // 3-D: the left axis's grid on the back wall (DepthX, DepthY behind the plot) and the
  // side wall, the walls outlined instead of the plot's frame, and the depth axis's title
  // along the floor's right edge.
  bool WallGrid = false;
  std::string DepthTitle;
  bool BlackWhite = false;

  TChartSeries& Add(TSeriesKind kind, std::string title, int panel = 0);
  size_t PointCount() const;  // points of all Points series (tests, exports)
  // The vertical axis the titles dialog calls Y2: the lower panel's axis, else the top
  // panel's extra axis; nullptr when there is none.
  TChartAxis* ExtraVerticalAxis();
  const TChartAxis* ExtraVerticalAxis() const;
};

// Shared by every chart window for the whole program.
bool& ChartBlackWhite();           // false at start
std::string& SharedReportTitle();  // empty at start

}  // namespace sorvel
