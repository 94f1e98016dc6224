/*
 * Turns a picture record (distribution kind, degrees of freedom, marked values and tail choice)
 * into drawing primitives on a canvas whose plot runs from column 100 to 2900, with rows growing
 * downward to the baseline at 1600. SetPicture fills the record. DrawTestPicture, DrawCurvePicture
 * and DrawLabelledCurvePicture each rebuild the record's own graphic through Begin, which blanks
 * it, derives the x range and adds the title, axis letter and curve. PictureDensity gives
 * densities scaled so that a curve's peak is 1, and Row maps 1 to 1120 units over the baseline;
 * values above 1 are left out of the curve. Shaded tails are added before the axis line, so the
 * axis is drawn over them.
 */
#include "numerics/picture.h"

#include <algorithm>
#include <cmath>

#include "numerics/distributions.h"
#include "numerics/labelled_picture.h"

namespace sorvel {

namespace {

// Canvas coordinates: x spans 100..2900, and rows grow downward, so the baseline at 1600 lies
// under the curve and the labels at 1670 lie under the baseline.
constexpr int PlotLeft = 100;
constexpr int PlotRight = 2900;
constexpr int Baseline = 1600;
// A relative density of 1 stands 1120 units over the baseline, so Row(1) is 470, well below the
// title row at 100.
constexpr double DensityScale = 0.7 * 1600;  // units for a relative density of 1
constexpr int TextRow = 1670;
constexpr int TitleSize = 90;

// Span is XMax - XMin, Step is a thousandth of it (the sampling interval) and HScale is axis units
// per unit of x; MakeLayout replaces the defaults.
struct TLayout {
  double XMin = 0, XMax = 1, Span = 1, Step = 0.001, HScale = 2.8;
};

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Axis column: XMin lands on 100 and XMax on 2900.
int Column(const TLayout& l, double x) { return PlotLeft + Round((x - l.XMin) * l.HScale); }
// The curve keeps 10 units clear of both ends of the axis.
int CurveColumn(const TLayout& l, double x) {
  // XMin maps to 110 and XMax to 2890, since 2780 units cover the span.
  return Round((x - l.XMin) * (PlotRight - PlotLeft - 20) / l.Span) + 110;
}
// f = 0 gives row 1590 and f = 1 gives 470, so even a zero density sits 10 units above the axis.
int Row(double f) { return Baseline - Round(f * DensityScale) - 10; }

TLayout MakeLayout(const TPictureRecord& r) {
  // b is the point with upper-tail area 0.001 (tail code 1), or 4 for the normal; Xvalue widens
  // the range when it lies beyond b.
  double b = 0;
  switch (r.kind) {
    case PictureNormal: b = 4; break;
    case PictureT: b = TQuantile(0.001, r.df1, 1); break;
    case PictureChiSq: b = ChiSqQuantile(0.001, r.df1, 1); break;
    case PictureF: b = FQuantile(0.001, r.df1, r.df2, 1); break;
    default: break;
  }
  TLayout l;
  const double x = r.Xvalue;
  switch (r.kind) {
    case PictureNormal:
    case PictureT:
      // Symmetric curves get -b..b, and a marked value further out replaces the end on its side: b
      // = 4 and x = 5.5 give -4..5.5.
      if (b >= std::fabs(x)) {
        l.XMin = -b;
        l.XMax = b;
      } else if (x > 0) {
        l.XMin = -b;
        l.XMax = x;
      } else {
        l.XMin = x;
        l.XMax = b;
      }
      break;
    case PictureChiSq:
    case PictureF:
      // Chi-square and F start at 0, where their densities begin.
      l.XMin = 0;
      l.XMax = std::max(b, x);
      break;
    default:
      // Any other kind is the shifted exponential of PictureDensity, with start df1 and scale df2
      // - df1; the range covers five scale lengths past df1.
      l.XMin = std::min(r.df1, x);
      l.XMax = std::max(r.df1 + 5 * (r.df2 - r.df1), x);
      break;
  }
  // An empty range (a degenerate record) would divide by zero below.
  if (!(l.XMax > l.XMin)) l.XMax = l.XMin + 1;
  l.Span = l.XMax - l.XMin;
  // 1000 steps give Begin its 1001 samples and cap Tail's walk at one full span.
  l.Step = l.Span / 1000;
  l.HScale = (PlotRight - PlotLeft) / l.Span;
  return l;
}

// Just above 1, so an off-scale density fails Begin's f <= 1 test and is left out of the curve.
constexpr double OffScale = 1.01;

// Turns a log relative density into its value; exponents beyond ±87 are cut off before exp is
// called, and anything over 1 becomes OffScale.
double FromLog(double m) {
  if (m < -87) return 0;
  if (m > 87) return OffScale;
  double f = std::exp(m);
  return f > 1 ? OffScale : f;
}

TPicturePrimitive Text(const std::string& text, int x, int y, double shiftLeft = 0) {
  TPicturePrimitive p;
  p.Kind = TPicturePrimitive::TKind::Text;
  p.Points = {{x, y}};
  p.Text = text;
  p.Font = "Arial";
  p.FontSize = TitleSize;
  p.Bold = true;
  p.TextColor = PictureBlack;
  p.ShiftLeft = shiftLeft;
  return p;
}

TPicturePrimitive Line(TPicturePoint a, TPicturePoint b, TPicturePen pen) {
  TPicturePrimitive p;
  p.Kind = TPicturePrimitive::TKind::Line;
  p.Points = {a, b};
  p.Pen = pen;
  return p;
}

// The filled shape's outline has the same color and is one unit wide.
TPicturePrimitive Polygon(std::vector<TPicturePoint> points, std::uint32_t color) {
  TPicturePrimitive p;
  p.Kind = TPicturePrimitive::TKind::Polygon;
  p.Points = std::move(points);
  p.Pen = {color, 1, TPenStyle::Solid};
  p.Brush = color;
  return p;
}

// Red triangle pointing up at the column: tip 10 units under the axis, base 80 under it, 60 wide.
TPicturePrimitive Arrow(int column) {
  return Polygon(
      {{column, Baseline + 10}, {column - 30, Baseline + 80}, {column + 30, Baseline + 80}},
      PictureRed);
}

// White background, title, axis letter and curve: what both pictures start with.
TLayout Begin(const TPictureRecord& r, TPicture& pic) {
  BlankPicture(pic);
  TLayout l = MakeLayout(r);
  static const char* titles[] = {"z (Normal) Distribution", "t Distribution",
                                 "X\xC2\xB2 Distribution", "F Distribution",
                                 "Exponential Distribution"};
  static const char* letters[] = {"z", "t", "X\xC2\xB2", "F", "X"};
  // The kind is clamped into 1..5 to index the five titles and letters, so an out-of-range kind
  // takes the first or the last one.
  int k = std::clamp(r.kind, 1, 5) - 1;
  pic.Items.push_back(Text(titles[k], 100, 100));
  pic.Items.push_back(Text(letters[k], 2810, TextRow));

  TPicturePrimitive curve;
  curve.Kind = TPicturePrimitive::TKind::Polyline;
  curve.Pen = {PictureGreen, 20, TPenStyle::Solid};
  // Samples j = 0..1000 at XMin + j·Step; points above 1 (OffScale, infinite or NaN values) are
  // skipped, and the points that remain are joined directly.
  for (int j = 0; j <= 1000; ++j) {
    double x = l.XMin + j * l.Step;
    double f = PictureDensity(r, x);
    if (f <= 1) curve.Points.push_back({CurveColumn(l, x), Row(f)});
  }
  // A polyline needs two points; a curve that is entirely off scale adds nothing.
  if (curve.Points.size() >= 2) pic.Items.push_back(std::move(curve));
  return l;
}

void Axis(TPicture& pic) {
  pic.Items.push_back(Line({PlotLeft, Baseline}, {PlotRight, Baseline}, {PictureBlack, 10}));
}

// The area under the curve from `start` to the end of the range in `direction`.
void Tail(const TPictureRecord& r, const TLayout& l, TPicture& pic, double start, int direction) {
  // Walks from start one Step at a time in direction, at most 1000 steps and never past XMin or
  // XMax, keeping samples with a visible height; the polygon drops to the baseline under its first
  // and last kept samples.
  std::vector<TPicturePoint> points;
  int lastColumn = 0;
  double x = start;
  for (int k = 0; k < 1000; ++k) {
    if (x < l.XMin || x > l.XMax) break;
    int row = Row(PictureDensity(r, x));
    // Baseline - row is the rounded height plus 10, so samples with f below about 0.00045 are
    // dropped.
    if (Baseline - row > 10) {
      int column = Column(l, x);
      if (points.empty()) points.push_back({column, Baseline});
      points.push_back({column, row});
      lastColumn = column;
    }
    x += direction * l.Step;
  }
  if (points.empty()) return;
  points.push_back({lastColumn, Baseline});
  if (points.size() >= 3) pic.Items.push_back(Polygon(std::move(points), PictureRed));
}

}  // namespace

void SetPicture(TPictureRecord& record, int kind, double Xvalue, double Xlower, double Xupper,
                double df1, double df2, bool WantPV, int TailType) {
  record.kind = kind;
  record.Xvalue = Xvalue;
  record.Xlower = Xlower;
  record.Xupper = Xupper;
  record.df1 = df1;
  record.df2 = df2;
  record.WantPV = WantPV;
  record.TailType = TailType;
  // Tail type 0 shades both tails, so Tails is 2; types 1 (lower) and 2 (upper) count as one tail.
  record.Tails = TailType == 0 ? 2 : 1;
  record.valid = true;
}

// Relative densities. The normal and t are 1 at x = 0, and chi-square and F are scaled by their
// value at the mode when df1 > 2. For df1 <= 2, chi-square is not rescaled and F is scaled by its
// value at x = 0.5.
double PictureDensity(const TPictureRecord& r, double x) {
  const double df1 = r.df1, df2 = r.df2;
  switch (r.kind) {
    case PictureNormal: return std::exp(-x * x / 2);
    case PictureT: return std::pow(1 + x * x / df1, -(df1 + 1) / 2);
    case PictureChiSq: {
      // With df1 <= 2 the density is highest (or infinite) at 0, so x = 0 is put off the scale
      // instead of taking log(0).
      if (x == 0 && df1 <= 2) return OffScale;
      if (x <= 0) return FromLog(-88);
      // rr is the log density at the mode x = df1 - 2: df1 = 4 gives mode 2 and rr = -1 + log 2,
      // so the value at 2 is exp(0) = 1.
      double rr = df1 > 2 ? -(df1 - 2) / 2 + (df1 / 2 - 1) * std::log(df1 - 2) : 0;
      return FromLog(-x / 2 + (df1 / 2 - 1) * std::log(x) - rr);
    }
    case PictureF: {
      if (x == 0 && df1 <= 2) return OffScale;
      double d = df1 / 2 - 1, e = -(df1 + df2) / 2, rr;
      if (df1 > 2) {
        // The F mode: df1 = 4 and df2 = 10 give 20/48 ≈ 0.417.
        double mode = (df1 - 2) * df2 / (df1 * (df2 + 2));
        rr = d * std::log(mode) + e * std::log(df2 + df1 * mode);
      } else {
        rr = d * std::log(0.5) + e * std::log(df2 + 0.5 * df1);
      }
      if (x <= 0) return FromLog(-88);
      return FromLog(d * std::log(x) + e * std::log(df2 + df1 * x) - rr);
    }
    // Shifted exponential: 1 at x = df1, falling by a factor e for each df2 - df1 beyond it, and 0
    // before df1.
    default: return x >= df1 ? std::exp(-(x - df1) / (df2 - df1)) : 0;
  }
}

const TPicture& DrawTestPicture(TPictureRecord& r) {
  TPicture& pic = r.graphic;
  TLayout l = Begin(r, pic);

  // Type 1 shades below Xvalue, type 2 above it, and type 0 shades below Xlower and above Xupper.
  if (r.TailType == 0 || r.TailType == 1)
    Tail(r, l, pic, r.TailType == 1 ? r.Xvalue : r.Xlower, -1);
  if (r.TailType == 0 || r.TailType == 2)
    Tail(r, l, pic, r.TailType == 2 ? r.Xvalue : r.Xupper, +1);

  Axis(pic);

  const TPicturePen black{PictureBlack, 10};
  // The vertical reference line reaches the height of density 1, at the exponential's start df1
  // when that is positive and otherwise at x = 0.
  if (r.kind == PictureExponential && r.df1 > 0) {
    int c = Column(l, r.df1);
    pic.Items.push_back(Line({c, Baseline}, {c, Row(1)}, black));
    pic.Items.push_back(Text("Min", c, TextRow));
  } else {
    int c = Column(l, 0);
    pic.Items.push_back(Line({c, Baseline}, {c, Row(1)}, black));
    pic.Items.push_back(Text("0", c, TextRow, 0.4));
  }

  // One arrow marks the statistic when a p-value is wanted or the test is one-tailed; otherwise
  // arrows mark both limits.
  if (r.WantPV || r.TailType != 0) {
    pic.Items.push_back(Arrow(Column(l, r.Xvalue)));
  } else {
    pic.Items.push_back(Arrow(Column(l, r.Xlower)));
    pic.Items.push_back(Arrow(Column(l, r.Xupper)));
  }
  return pic;
}

const TPicture& DrawCurvePicture(TPictureRecord& r) {
  TPicture& pic = r.graphic;
  TLayout l = Begin(r, pic);
  Axis(pic);
  const TPicturePen dotted{PictureBlack, 1, TPenStyle::Dot};
  for (int i = -3; i <= 3; ++i) {
    if (i < l.XMin || i > l.XMax) continue;  // only inside the drawn range
    int c = Column(l, i);
    pic.Items.push_back(Line({c, Baseline}, {c, Row(PictureDensity(r, i))}, dotted));
  }
  pic.Items.push_back(Arrow(Column(l, r.Xvalue)));
  return pic;
}

const TPicture& DrawLabelledCurvePicture(TPictureRecord& r, const TCurvePictureLabels& labels) {
  TPicture& pic = r.graphic;
  TLayout l = Begin(r, pic);
  const double x = std::clamp(r.Xvalue, l.XMin, l.XMax);  // a z beyond the range at its end
  // Any positive or negative TailDirection is reduced to its sign.
  const int direction = labels.TailDirection > 0 ? 1 : labels.TailDirection < 0 ? -1 : 0;
  if (direction != 0) Tail(r, l, pic, x, direction);
  Axis(pic);
  auto plain = [](const std::string& text, int column, int row) {
    TPicturePrimitive t = Text(text, column, row, 0.5);
    t.Bold = false;
    return t;
  };
  const TPicturePen dotted{PictureBlack, 1, TPenStyle::Dot};
  constexpr int LabelRow = TextRow + 110;
  // Each integer -3..3 inside the range gets a dotted line to the curve, a tick, its number and,
  // when present, XAtTicks[i + 3] a row lower.
  for (int i = -3; i <= 3; ++i) {
    if (i < l.XMin || i > l.XMax) continue;
    const int c = Column(l, i);
    pic.Items.push_back(Line({c, Baseline}, {c, Row(PictureDensity(r, i))}, dotted));
    pic.Items.push_back(Line({c, Baseline}, {c, Baseline + 25}, {PictureBlack, 10}));
    pic.Items.push_back(plain(std::to_string(i), c, TextRow));
    const auto k = static_cast<std::size_t>(i + 3);
    if (k < labels.XAtTicks.size()) pic.Items.push_back(plain(labels.XAtTicks[k], c, LabelRow));
  }
  // The letter for the measure's row sits under the axis letter.
  if (!labels.XAtTicks.empty()) pic.Items.push_back(Text("X", 2810, LabelRow));
  const int arrow = Column(l, x);
  pic.Items.push_back(Arrow(arrow));
  // The marked value's lines over the curve at the arrow, no lower than the picture's
  // middle (a far tail's own text stands near the axis).
  const int lines = static_cast<int>(labels.MarkerLines.size());
  // The text column is the arrow's, held between 450 and 2550.
  const int textColumn = std::clamp(arrow, 450, 2550);
  // Above the curve's highest point under the text (about 0.9 of a unit either side).
  const double nearest = std::clamp(0.0, x - 0.9 * l.Span / 8, x + 0.9 * l.Span / 8);
  // Larger rows lie lower, so min keeps the first line no lower than row 1150.
  const int firstRow = std::min(Row(PictureDensity(r, nearest)) - 130 - 110 * lines, 1150);
  for (int k = 0; k < lines; ++k)
    pic.Items.push_back(
        Text(labels.MarkerLines[static_cast<std::size_t>(k)], textColumn, firstRow + 110 * k, 0.5));
  if (direction != 0 && !labels.TailText.empty()) {
    // Halfway out along the tail, just above the curve there.
    const double at = (x + (direction > 0 ? l.XMax : l.XMin)) / 2;
    const int column = std::clamp(Column(l, at), 300, 2700);
    TPicturePrimitive t = Text(labels.TailText, column, Row(PictureDensity(r, at)) - 130, 0.5);
    t.TextColor = PictureRed;
    pic.Items.push_back(std::move(t));
  }
  return pic;
}

// Clears every primitive and fills the whole Width × Height with white, so each drawing starts on
// an empty white canvas.
void BlankPicture(TPicture& image) {
  image.Items.clear();
  TPicturePrimitive fill;
  fill.Kind = TPicturePrimitive::TKind::FillRect;
  fill.Points = {{0, 0}, {image.Width, image.Height}};
  fill.Brush = PictureWhite;
  fill.Pen = {PictureWhite, 0};
  image.Items.push_back(std::move(fill));
}

}  // namespace sorvel
