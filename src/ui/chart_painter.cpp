/*
 * Draws a TChart onto any QPainter from a layout computed by LayoutChart, and writes the result to
 * bitmaps, SVG, PDF or a printer. PaintChart measures text on the painter's device through
 * TQtChartMetrics, scales screen pixels by the device's logical DPI over 96, and hands the layout
 * to TChartPainter. That painter works in a fixed order, from background and grids through series,
 * axes and labels to titles and legend, so later layers cover earlier ones. The raster flag picks
 * pixel-exact drawing for images and tenth-pixel rounding for vector devices. SaveChartFile
 * chooses a writer by extension.
 */
#include "ui/chart_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace sorvel {

namespace {

// Only the red, green and blue bytes of the packed value count; QColor::fromRgb makes the colour
// opaque.
QColor Rgb(TRgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// Foot lines use Courier New with a TypeWriter hint, so a missing face still falls back to a
// fixed-pitch one. Titles and axis titles are bold, and sizes below one point are raised to one.
QFont ChartFont(TChartFont role, double points, const QPaintDevice* device) {
  QFont font(role == TChartFont::Foot ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
  if (role == TChartFont::Foot) font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(std::max(1.0, points));
  font.setBold(role == TChartFont::Title || role == TChartFont::AxisTitle);
  (void)device;
  return font;
}

// Any other pen, Solid included, draws a solid line.
Qt::PenStyle PenStyle(TChartPen p) {
  switch (p) {
    case TChartPen::Dash: return Qt::DashLine;
    case TChartPen::Dot: return Qt::DotLine;
    case TChartPen::DashDot: return Qt::DashDotLine;
    case TChartPen::None: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

template <class V>
bool Missing(const V& v, size_t i) {
  return i >= v.size() || ChartValueMissing(v[i]);
}

class TChartPainter {
 public:
  // pdf_ is decided once from the painter's engine; Points uses it to draw circles as round-capped
  // dots.
  TChartPainter(QPainter& p, const TChart& c, const TChartLayout& l, bool raster)
      : p_(p),
        c_(c),
        l_(l),
        raster_(raster),
        bw_(c.BlackWhite),
        pdf_(p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf) {}

  // The white fill covers the layout's full size from the target's corner. Hidden series and
  // series whose panel index lies outside the layout are skipped. TopText is drawn at once without
  // a clip. Every other series is drawn under its panel's clip inside save/restore, so one series'
  // clip and pen never carry over to the next.
  void Paint(const QRectF& target) {
    p_.save();
    p_.translate(target.topLeft());
    p_.fillRect(QRectF(0, 0, l_.Width, l_.Height), Qt::white);
    for (size_t i = 0; i < l_.Panels.size(); ++i) Grid(static_cast<int>(i));
    for (size_t i = 0; i < c_.Series.size(); ++i) {
      const TChartSeries& s = c_.Series[i];
      if (!s.Visible || s.Panel < 0 || s.Panel >= static_cast<int>(l_.Panels.size())) continue;
      if (s.Kind == TSeriesKind::TopText) {
        TopText(s);
        continue;
      }
      p_.save();
      QRectF clip = Clip(s.Panel);
      // 3-D faces reach into the room kept right of and above the plot.
      if (s.Kind == TSeriesKind::Polygons)
        clip.adjust(0, -Px(std::max(0.0, c_.DepthY)), Px(std::max(0.0, c_.DepthX)), 0);
      p_.setClipRect(clip);
      Series(s);
      p_.restore();
    }
    // Axes, ticks and labels come after all series, so frames and tick texts sit on top of the
    // data.
    for (size_t i = 0; i < l_.Panels.size(); ++i) Axes(static_cast<int>(i));
    BottomAxis();
    Tags();
    LineTags();
    Titles();
    Legend();
    p_.restore();
  }

 private:
  QRectF Clip(int panel) const {
    const TChartRect& r = l_.Panels[static_cast<size_t>(panel)].Plot;
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
  }
  // Turns a length in 96-dpi screen pixels into device pixels; with a Scale of 3, Px(4) is 12.
  double Px(double screenPixels) const { return screenPixels * l_.Scale; }
  // Vector files get positions to a tenth of a device pixel: shorter numbers, same picture.
  // Data to pixels as a + b * v, without the layout's division per value.
  struct TMap {
    double A, B;
    double operator()(double v) const { return A + B * v; }
  };
  TMap XMap() const {
    // Example: a plot from x = 100 to 500 pixels over data 0 to 10 gives b = 40 and A = 100, so a
    // value of 2.5 maps to 200.
    double b = l_.Plot.Width() / (l_.XMax - l_.XMin);
    return {l_.Plot.Left - l_.XMin * b, b};
  }
  TMap YMap(const TChartSeries& s) const {
    const TPanelLayout& p = l_.Panels[static_cast<size_t>(s.Panel)];
    const TVerticalAxisLayout& a = s.ExtraAxis ? p.Extra : p.Left;
    // b is negative because screen y grows downward: a.Min maps to the plot's bottom and a.Max to
    // its top. A series with ExtraAxis uses the panel's second scale.
    double b = -p.Plot.Height() / (a.Max - a.Min);
    return {p.Plot.Bottom - a.Min * b, b};
  }
  QPointF At(double px, double py) const {
    // Example: on a vector device 123.456 becomes 123.5; raster positions stay exact.
    if (raster_) return {px, py};
    return {std::round(px * 10) / 10, std::round(py * 10) / 10};
  }
  QFont Font(TChartFont role, double points) const { return ChartFont(role, points, p_.device()); }
  QColor Color(const TChartColor& c) const { return Rgb(c.Get(bw_)); }

  QPen LinePen(const TChartSeries& s, const QColor& color) const {
    QPen pen(color);
    // Widths scale with the device but never drop below one device pixel. Flat caps end each
    // stroke exactly at its points.
    pen.setWidthF(std::max(1.0, Px(s.Width)));
    pen.setStyle(PenStyle(s.Pen));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }

  // Grid lines are light grey, dotted and one screen pixel wide, drawn before the series so the
  // data covers them. A WallGrid chart draws its walls instead and gets no vertical grid from the
  // bottom ticks.
  void Grid(int panel) {
    const TChartPanel& cp = c_.Panels[static_cast<size_t>(panel)];
    const TPanelLayout& pl = l_.Panels[static_cast<size_t>(panel)];
    QPen grid(QColor(210, 210, 210));
    grid.setWidthF(Px(1));
    grid.setStyle(Qt::DotLine);
    p_.setPen(grid);
    if (c_.WallGrid) {
      WallGrid(pl, cp.Left.Grid);
      return;
    }
    if (cp.Left.Grid)
      for (const auto& t : pl.Left.Ticks)
        p_.drawLine(QLineF(pl.Plot.Left, t.Pos, pl.Plot.Right, t.Pos));
    if (c_.Bottom.Grid)
      for (const auto& t : l_.BottomTicks)
        p_.drawLine(QLineF(t.Pos, pl.Plot.Top, t.Pos, pl.Plot.Bottom));
  }

  // The floor, side wall and back wall of a 3-D chart, each tick's grid line running from
  // the left axis back along the side wall and across the back wall, where a bar's height is
  // read by following its top back along the depth.
  void WallGrid(const TPanelLayout& pl, bool grid) {
    // Negative depths count as zero, so a chart with no depth gets walls of no area.
    const double dx = Px(std::max(0.0, c_.DepthX)), dy = Px(std::max(0.0, c_.DepthY));
    const QPointF frontLeft(pl.Plot.Left, pl.Plot.Bottom),
        frontRight(pl.Plot.Right, pl.Plot.Bottom);
    // The offset from a front corner of the floor to the matching back corner: right by dx and up
    // by dy.
    const QPointF back(dx, -dy);
    const double topY = pl.Plot.Top - dy;
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(246, 246, 246));
    // Back wall first (lightest), then the left side wall, then the floor (darkest).
    p_.drawPolygon(
        QPolygonF({frontLeft + back, frontRight + back, QPointF(pl.Plot.Right + dx, topY),
                   QPointF(pl.Plot.Left + dx, topY)}));
    p_.setBrush(QColor(236, 236, 236));
    p_.drawPolygon(QPolygonF({frontLeft, frontLeft + back, QPointF(pl.Plot.Left + dx, topY),
                              QPointF(pl.Plot.Left, pl.Plot.Top)}));
    p_.setBrush(QColor(226, 226, 226));
    p_.drawPolygon(QPolygonF({frontLeft, frontRight, frontRight + back, frontLeft + back}));
    QPen line(QColor(170, 170, 170));
    line.setWidthF(Px(1));
    p_.setPen(line);
    p_.setBrush(Qt::NoBrush);
    // Each grid line starts on the left axis at its tick, runs back along the side wall, then
    // crosses the back wall at the same raised height.
    if (grid)
      for (const auto& t : pl.Left.Ticks) {
        const QPointF a(pl.Plot.Left, t.Pos);
        p_.drawPolyline(QPolygonF({a, a + back, QPointF(pl.Plot.Right + dx, t.Pos - dy)}));
      }
    QPen edge(QColor(120, 120, 120));
    edge.setWidthF(Px(1));
    p_.setPen(edge);
    // Outlines the floor's right edge, the back wall's right, top and left edges, and the side
    // wall's bottom edge.
    p_.drawPolyline(QPolygonF({frontRight, frontRight + back, QPointF(pl.Plot.Right + dx, topY),
                               QPointF(pl.Plot.Left + dx, topY), frontLeft + back, frontLeft}));
    p_.drawLine(QLineF(frontLeft + back, QPointF(pl.Plot.Left + dx, topY)));
  }

  void Axes(int panel) {
    const TChartPanel& cp = c_.Panels[static_cast<size_t>(panel)];
    const TPanelLayout& pl = l_.Panels[static_cast<size_t>(panel)];
    QPen frame(Qt::black);
    frame.setWidthF(Px(1));
    p_.setPen(frame);
    p_.setBrush(Qt::NoBrush);
    if (c_.WallGrid) {  // the left axis and the floor's front edge; the walls stand behind
      p_.drawLine(QLineF(pl.Plot.Left, pl.Plot.Top, pl.Plot.Left, pl.Plot.Bottom));
      p_.drawLine(QLineF(pl.Plot.Left, pl.Plot.Bottom, pl.Plot.Right, pl.Plot.Bottom));
      DepthTitle(pl);
    } else {
      p_.drawRect(Clip(panel));
    }
    QFont label = Font(TChartFont::Label, c_.Fonts.YLabel);
    p_.setFont(label);
    QFontMetricsF fm(label, p_.device());
    const double tick = Px(4), gap = Px(4);
    // Tick labels are right-aligned 4 screen pixels short of the tick mark and centred on it
    // vertically by half the ascent less half the descent.
    for (const auto& t : pl.Left.Ticks) {
      p_.drawLine(QLineF(pl.Plot.Left - tick, t.Pos, pl.Plot.Left, t.Pos));
      QString text = QString::fromStdString(t.Text);
      double w = fm.horizontalAdvance(text);
      p_.drawText(
          QPointF(pl.Plot.Left - tick - gap - w, t.Pos + fm.ascent() / 2 - fm.descent() / 2), text);
    }
    if (cp.HasExtra)
      for (const auto& t : pl.Extra.Ticks) {
        p_.drawLine(QLineF(pl.Plot.Right, t.Pos, pl.Plot.Right + tick, t.Pos));
        // Extra-axis labels are left-aligned at the layout's ExtraLabelLeft and use the left
        // axis's label font.
        p_.drawText(QPointF(l_.ExtraLabelLeft, t.Pos + fm.ascent() / 2 - fm.descent() / 2),
                    QString::fromStdString(t.Text));
      }
    // Each axis title is drawn turned 90° anticlockwise, centred on x and on the middle of the
    // plot's height; an empty title draws nothing.
    auto rotated = [&](const std::string& title, double x) {
      if (title.empty()) return;
      QFont f = Font(TChartFont::AxisTitle, c_.Fonts.YTitle);
      QFontMetricsF tm(f, p_.device());
      QString text = QString::fromStdString(title);
      p_.save();
      p_.setFont(f);
      p_.translate(x, (pl.Plot.Top + pl.Plot.Bottom) / 2);
      p_.rotate(-90);
      p_.drawText(QPointF(-tm.horizontalAdvance(text) / 2, tm.ascent() / 2 - tm.descent() / 2),
                  text);
      p_.restore();
    };
    rotated(cp.Left.Title, l_.LeftTitleCentre);
    if (cp.HasExtra) rotated(cp.Extra.Title, l_.ExtraTitleCentre);
  }

  // The depth axis's title along the floor's right edge, below it.
  void DepthTitle(const TPanelLayout& pl) {
    if (c_.DepthTitle.empty()) return;
    const double dx = Px(std::max(0.0, c_.DepthX)), dy = Px(std::max(0.0, c_.DepthY));
    QFont f = Font(TChartFont::AxisTitle, c_.Fonts.XTitle);
    QFontMetricsF tm(f, p_.device());
    const QString text = QString::fromStdString(c_.DepthTitle);
    p_.save();
    p_.setFont(f);
    p_.setPen(Qt::black);
    p_.translate(pl.Plot.Right + dx / 2, pl.Plot.Bottom - dy / 2);
    // Turns the text to the slope of the floor's right edge, atan2(-dy, dx) in degrees; for
    // example, dx equal to dy gives −45°.
    p_.rotate(std::atan2(-dy, std::max(dx, 1e-9)) * 180 / 3.14159265358979323846);
    // Centred on the middle of that edge, moved 4 screen pixels along it and set just below it.
    p_.drawText(QPointF(-tm.horizontalAdvance(text) / 2 + Px(4), tm.ascent() + Px(2)), text);
    p_.restore();
  }

  void BottomAxis() {
    QPen frame(Qt::black);
    frame.setWidthF(Px(1));
    p_.setPen(frame);
    QFont label = Font(TChartFont::Label, c_.Fonts.XLabel);
    p_.setFont(label);
    QFontMetricsF fm(label, p_.device());
    const double bottom = l_.Plot.Bottom, tick = Px(4);
    // Only an angle of exactly 315 turns the bottom labels: each is then drawn at 45° starting
    // from its tick. Any other angle centres the text under its tick.
    const bool rotated = c_.Bottom.LabelAngle == 315;
    for (const auto& t : l_.BottomTicks) {
      p_.drawLine(QLineF(t.Pos, bottom, t.Pos, bottom + tick));
      QString text = QString::fromStdString(t.Text);
      if (rotated) {
        p_.save();
        p_.translate(t.Pos, l_.BottomLabelTop);
        p_.rotate(45);
        p_.drawText(QPointF(0, fm.ascent() / 2), text);
        p_.restore();
      } else {
        p_.drawText(
            QPointF(t.Pos - fm.horizontalAdvance(text) / 2, l_.BottomLabelTop + fm.ascent()), text);
      }
    }
    // Top ticks get texts only, with no tick marks, centred on their positions.
    for (const auto& t : l_.TopTicks) {
      QString text = QString::fromStdString(t.Text);
      p_.drawText(QPointF(t.Pos - fm.horizontalAdvance(text) / 2, l_.TopLabelTop + fm.ascent()),
                  text);
    }
    if (!c_.Bottom.Title.empty()) {
      QFont f = Font(TChartFont::AxisTitle, c_.Fonts.XTitle);
      QFontMetricsF tm(f, p_.device());
      QString text = QString::fromStdString(c_.Bottom.Title);
      p_.setFont(f);
      p_.drawText(QPointF((l_.Plot.Left + l_.Plot.Right) / 2 - tm.horizontalAdvance(text) / 2,
                          l_.BottomTitleTop + tm.ascent()),
                  text);
    }
  }

  void Titles() {
    QFont f = Font(TChartFont::Title, c_.Fonts.Title);
    QFontMetricsF fm(f, p_.device());
    p_.setFont(f);
    p_.setPen(Color(c_.TitleColor));
    // TitleLineTop is indexed by title line, so the layout must hold a top for every line of
    // c_.Title.
    for (size_t i = 0; i < c_.Title.size(); ++i) {
      QString text = QString::fromStdString(c_.Title[i]);
      p_.drawText(
          QPointF(l_.Width / 2 - fm.horizontalAdvance(text) / 2, l_.TitleLineTop[i] + fm.ascent()),
          text);
    }
    QFont foot = Font(TChartFont::Foot, c_.Fonts.Foot);
    QFontMetricsF footMetrics(foot, p_.device());
    p_.setFont(foot);
    p_.setPen(Color(c_.FootColor));
    // Foot lines come from the layout's FootLines, not from the chart, and are drawn left-aligned
    // at FootLeft.
    for (size_t i = 0; i < l_.FootLines.size(); ++i)
      p_.drawText(QPointF(l_.FootLeft, l_.FootLineTop[i] + footMetrics.ascent()),
                  QString::fromStdString(l_.FootLines[i]));
  }

  void Legend() {
    // Drawn only when the layout placed legend lines. Entries are read at the same indices as
    // LegendLineTop, so the chart needs at least that many.
    if (l_.LegendLineTop.empty()) return;
    const TChartRect& r = l_.Legend;
    QPen frame(Qt::black);
    frame.setWidthF(Px(1));
    p_.setPen(frame);
    p_.setBrush(Qt::white);
    p_.drawRect(QRectF(r.Left, r.Top, r.Width(), r.Height()));
    QFont f = Font(TChartFont::Legend, c_.Fonts.Legend);
    QFontMetricsF fm(f, p_.device());
    p_.setFont(f);
    const double left = r.Left + l_.LegendPad;
    if (!c_.Legend.Title.empty()) {
      p_.setPen(Qt::black);
      p_.drawText(QPointF(left, l_.LegendTitleTop + fm.ascent()),
                  QString::fromStdString(c_.Legend.Title));
    }
    for (size_t i = 0; i < l_.LegendLineTop.size(); ++i) {
      const TLegendEntry& e = c_.Legend.Entries[i];
      const double top = l_.LegendLineTop[i];
      const double sw = l_.LegendSwatch;
      p_.setPen(frame);
      p_.setBrush(Color(e.Color));
      // An empty LegendLineLeft puts every swatch at the left padding; otherwise each line has its
      // own left edge.
      const double x = l_.LegendLineLeft.empty() ? left : l_.LegendLineLeft[i];
      // The swatch is a square of side LegendSwatch, centred vertically on the line's text height.
      p_.drawRect(QRectF(x, top + (fm.height() - sw) / 2, sw, sw));
      p_.setPen(Qt::black);
      p_.drawText(QPointF(x + sw + l_.LegendPad, top + fm.ascent()),
                  QString::fromStdString(e.Text));
    }
  }

  // Each tag's text beside its line, joined to it by a short leader when moved away.
  void Tags() {
    if (l_.Tags.empty()) return;
    QFont f = Font(TChartFont::Label, c_.Fonts.YLabel);
    QFontMetricsF fm(f, p_.device());
    p_.setFont(f);
    p_.setRenderHint(QPainter::Antialiasing, true);
    for (const TTagPlace& t : l_.Tags) {
      const TChartTag& tag = c_.Tags[t.Tag];
      const QColor color = Color(tag.Color);
      const double centre = t.Top + l_.TagHeight / 2;
      QPen pen(color);
      pen.setWidthF(Px(1));
      p_.setPen(pen);
      // The leader runs from the plot's right edge at the tagged value's height to just left of
      // the tag's text, at its middle.
      p_.drawLine(QLineF(l_.Plot.Right, t.LineY, t.Left - Px(1), centre));
      p_.drawText(QPointF(t.Left + Px(1), centre + fm.ascent() / 2 - fm.descent() / 2),
                  QString::fromStdString(tag.Text));
    }
  }

  // The labels of full-height lines along the top, on white, so that the lines they stand
  // over do not cross their texts.
  void LineTags() {
    if (l_.LineTags.empty()) return;
    QFont f = Font(TChartFont::Label, c_.Fonts.YLabel);
    QFontMetricsF fm(f, p_.device());
    p_.setFont(f);
    for (const TLineTagPlace& t : l_.LineTags) {
      const TChartSeries& s = c_.Series[t.Series];
      // The white box reaches one screen pixel past the text on each side and spans the tag
      // height.
      p_.fillRect(QRectF(t.Left - Px(1), t.Top, t.Width + Px(2), l_.TagHeight), Qt::white);
      p_.setPen(Color(s.PointColor(t.Point)));
      p_.drawText(QPointF(t.Left, t.Top + l_.TagHeight / 2 + fm.ascent() / 2 - fm.descent() / 2),
                  QString::fromStdString(s.Label(t.Point)));
    }
  }

  void TopText(const TChartSeries& s) {
    QFont f = Font(TChartFont::Label, s.TextSize);
    QFontMetricsF fm(f, p_.device());
    p_.setFont(f);
    const TPanelLayout& pl = l_.Panels[static_cast<size_t>(s.Panel)];
    // The first panel uses the layout's top label line when it has one; other panels start 2
    // screen pixels below their plot's top.
    double top = s.Panel == 0 && l_.TopLabelTop > 0 ? l_.TopLabelTop : pl.Plot.Top + Px(2);
    // a text that would overprint the one before is left out
    double lastEnd = -1e300;
    for (size_t i = 0; i < s.X.size(); ++i) {
      if (Missing(s.X, i)) continue;
      if (!s.XPercent && (s.X[i] < l_.XMin || s.X[i] > l_.XMax)) continue;
      // With XPercent the value is a percentage of the plot's width (50 gives the middle).
      // Otherwise it is data, and values outside XMin..XMax were skipped above.
      double centre = s.XPercent ? pl.Plot.Left + s.X[i] / 100 * pl.Plot.Width() : l_.MapX(s.X[i]);
      // Example: a text drawn from 100 to 140 sets lastEnd to 142 (plus 2 screen pixels), so a
      // following text whose centre or left edge falls before 142 is dropped.
      if (centre < lastEnd) continue;
      QString text = QString::fromStdString(s.Label(i));
      // A blank text is skipped without moving lastEnd.
      if (text.trimmed().isEmpty()) continue;
      double w = fm.horizontalAdvance(text);
      // centred on its x, but kept inside the plot so the last set's text is not cut off
      double left = centre - w / 2;
      // Keeps the text inside the plot; a text wider than the plot ends up at the plot's left
      // edge.
      left = std::max(pl.Plot.Left, std::min(left, pl.Plot.Right - w));
      if (left < lastEnd) continue;
      lastEnd = left + w + Px(2);
      p_.setPen(Color(s.PointColor(i)));
      p_.drawText(QPointF(left, top + fm.ascent()), text);
    }
  }

  // Range series draw nothing here, and TopText series have already been drawn by Paint.
  void Series(const TChartSeries& s) {
    switch (s.Kind) {
      case TSeriesKind::Line: Line(s); break;
      case TSeriesKind::Points: Points(s); break;
      case TSeriesKind::Bars: Bars(s); break;
      case TSeriesKind::Candles: Candles(s); break;
      case TSeriesKind::Segments: Segments(s); break;
      case TSeriesKind::Bands: Bands(s); break;
      case TSeriesKind::Lines: Lines(s); break;
      case TSeriesKind::Polygons: Polygons(s); break;
      case TSeriesKind::TopText:
      case TSeriesKind::Range: break;
    }
  }

  // Pieces in the later point's colour; runs of one colour become one polyline. A series
  // with more points than columns keeps per column its first, lowest, highest and last
  // point, which draws the same stroke: the columns are pixels on a raster device and the
  // tenth of a pixel that vector positions are rounded to in files.
  void Line(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    // A line with pen None draws nothing at all.
    if (s.Pen == TChartPen::None) return;
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setBrush(Qt::NoBrush);
    const size_t n = std::min(s.X.size(), s.Y.size());
    const double columnsPerPixel = raster_ ? 1 : 10;
    // Dense means more than two points per column. Example: a 500-pixel plot thins a raster line
    // above 1000 points and a vector one above 10,000.
    const bool dense = static_cast<double>(n) > 2 * l_.Plot.Width() * columnsPerPixel;
    QPolygonF run;
    int runColor = -1;
    // Runs are drawn by colour after the walk, one pen per colour (in SVG one group).
    std::vector<std::vector<QPolygonF>> runs(s.Palette.size());
    auto flush = [&] {
      // A run needs at least two points to draw, so a lone point between gaps is dropped. A run
      // with no colour yet (−1) is filed under colour 0.
      if (run.size() >= 2) runs[static_cast<size_t>(std::max(0, runColor))].push_back(run);
      run.clear();
    };
    // The drawing sits in a destructor so the runs are painted on both return paths, after the
    // walk has filed every run.
    struct TDrawRuns {
      std::function<void()> F;
      ~TDrawRuns() { F(); }
    } drawRuns{[&] {
      for (size_t c = 0; c < runs.size(); ++c) {
        if (runs[c].empty()) continue;
        p_.setPen(LinePen(s, Color(s.Palette[c])));
        for (const QPolygonF& r : runs[c]) p_.drawPolyline(r);
      }
    }};
    auto colorOf = [&](size_t i) {
      // A non-empty ColorIndex is read at every index below n, so it must cover all points; an
      // index beyond the palette falls back to colour 0.
      return s.ColorIndex.empty() || s.ColorIndex[i] >= s.Palette.size() ? 0 : int(s.ColorIndex[i]);
    };
    if (!dense) {
      for (size_t i = 0; i < n; ++i) {
        // A missing value ends the run, leaving a gap in the line.
        if (Missing(s.X, i) || Missing(s.Y, i)) {
          flush();
          runColor = -1;
          continue;
        }
        QPointF pt = At(mx(s.X[i]), my(s.Y[i]));
        int c = colorOf(i);
        // At a colour change, the last point also starts the new run so the pieces join; the piece
        // into each point takes that point's colour.
        if (!run.isEmpty() && c != runColor) {
          QPointF last = run.back();
          flush();
          run << last;
        }
        runColor = c;
        run << pt;
      }
      flush();
      return;
    }
    long column = std::numeric_limits<long>::min();
    double first = 0, lo = 0, hi = 0, last = 0;
    int color = 0;
    bool open = false;
    auto emitColumn = [&] {
      if (!open) return;
      if (!run.isEmpty() && color != runColor) {
        QPointF prev = run.back();
        flush();
        run << prev;
      }
      runColor = color;
      if (raster_) {
        // Each raster column is one pixel wide, and its four points sit at the pixel's centre. The
        // stroke thus covers lo to hi, enters at first and leaves at last.
        double x = static_cast<double>(column) + 0.5;
        run << QPointF(x, first) << QPointF(x, lo) << QPointF(x, hi) << QPointF(x, last);
      } else {
        // a file gets each distinct position once
        const double x = static_cast<double>(column) / columnsPerPixel;
        for (double y : {first, lo, hi, last}) {
          const QPointF pt = At(x, y);
          if (run.isEmpty() || run.back() != pt) run << pt;
        }
      }
      open = false;
    };
    for (size_t i = 0; i < n; ++i) {
      if (Missing(s.X, i) || Missing(s.Y, i)) {
        // Closes the open column and the run before the gap.
        emitColumn();
        flush();
        runColor = -1;
        continue;
      }
      double px = mx(s.X[i]);
      double py = my(s.Y[i]);
      // Raster columns are whole pixels taken by floor; vector columns round to the nearest tenth
      // of a pixel.
      long col = raster_ ? static_cast<long>(std::floor(px)) : std::lround(px * columnsPerPixel);
      int c = colorOf(i);
      // A new column, or a colour change within one, closes the open column and starts another at
      // this point.
      if (!open || col != column || c != color) {
        emitColumn();
        column = col;
        first = lo = hi = py;
        color = c;
        open = true;
      }
      lo = std::min(lo, py);
      hi = std::max(hi, py);
      last = py;
    }
    emitColumn();
    flush();
  }

  // Each shape is centred on the origin and is d wide. Cross is two open strokes, so it is drawn
  // with a pen and no fill.
  QPainterPath Marker(TPointShape shape, double d) const {
    QPainterPath path;
    double r = d / 2;
    switch (shape) {
      case TPointShape::Circle: path.addEllipse(QPointF(0, 0), r, r); break;
      case TPointShape::Square: path.addRect(QRectF(-r, -r, d, d)); break;
      case TPointShape::Diamond:
        path.moveTo(0, -r);
        path.lineTo(r, 0);
        path.lineTo(0, r);
        path.lineTo(-r, 0);
        path.closeSubpath();
        break;
      case TPointShape::Triangle:
        path.moveTo(0, -r);
        path.lineTo(r, r);
        path.lineTo(-r, r);
        path.closeSubpath();
        break;
      case TPointShape::Cross:
        path.moveTo(-r, -r);
        path.lineTo(r, r);
        path.moveTo(-r, r);
        path.lineTo(r, -r);
        break;
    }
    return path;
  }

  void Points(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    const size_t n = std::min(s.X.size(), s.Y.size());
    // Example: Size 3 at Scale 1 gives a marker 7 pixels across; the width is never below one
    // pixel.
    const double d = std::max(1.0, Px(2 * s.Size + 1));  // across
    QPainterPath marker = Marker(s.Shape, d);
    const bool cross = s.Shape == TPointShape::Cross;
    // markers by colour, so that pen and brush are set once per colour
    std::vector<std::vector<QPointF>> byColor(s.Pen == TChartPen::None ? 0 : s.Palette.size());
    for (size_t i = 0; i < n && !byColor.empty(); ++i) {
      if (Missing(s.X, i) || Missing(s.Y, i)) continue;
      size_t c = s.ColorIndex.empty() || s.ColorIndex[i] >= s.Palette.size() ? 0 : s.ColorIndex[i];
      byColor[c].push_back(At(mx(s.X[i]), my(s.Y[i])));
    }
    for (size_t c = 0; c < byColor.size(); ++c) {
      if (byColor[c].empty()) continue;
      QColor color = Color(s.Palette[c]);
      QPen pen(color);
      pen.setWidthF(Px(1));
      if (raster_) {
        // One antialiased sprite stamped at each distinct pixel.
        int size = static_cast<int>(std::ceil(d)) + 3;
        QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        {
          QPainter sp(&sprite);
          sp.setRenderHint(QPainter::Antialiasing, true);
          sp.translate(size / 2.0, size / 2.0);
          sp.setPen(cross ? pen : QPen(color.darker(130), 1));
          sp.setBrush(cross ? QBrush(Qt::NoBrush) : QBrush(color));
          sp.drawPath(marker);
        }
        const TChartRect& plot = l_.Panels[static_cast<size_t>(s.Panel)].Plot;
        // seen holds one flag per pixel of the plot plus a sprite-sized margin on every side.
        // Example: a 400×300 plot with a 10-pixel sprite gives 422×322 flags; points outside that
        // area, or on a pixel already stamped, are skipped.
        const int w = static_cast<int>(plot.Width()) + size * 2 + 2;
        const int h = static_cast<int>(plot.Height()) + size * 2 + 2;
        std::vector<bool> seen(static_cast<size_t>(std::max(1, w)) *
                               static_cast<size_t>(std::max(1, h)));
        for (const QPointF& pt : byColor[c]) {
          int x = static_cast<int>(std::lround(pt.x() - plot.Left)) + size;
          int y = static_cast<int>(std::lround(pt.y() - plot.Top)) + size;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          auto idx = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
          if (seen[idx]) continue;
          seen[idx] = true;
          // The sprite's centre goes on the point rounded to a whole pixel.
          p_.drawImage(QPointF(std::round(pt.x()) - size / 2.0, std::round(pt.y()) - size / 2.0),
                       sprite);
        }
      } else if (s.Shape == TPointShape::Circle && pdf_) {
        // a dot: a round-capped pen as wide as the marker, a few bytes a point
        QPen dot(color, d, Qt::SolidLine, Qt::RoundCap);
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setPen(dot);
        p_.drawPoints(byColor[c].data(), static_cast<int>(byColor[c].size()));
      } else {
        p_.setRenderHint(QPainter::Antialiasing, true);
        // Only the cross has a pen; filled shapes have a brush and no outline.
        p_.setPen(cross ? pen : Qt::NoPen);
        p_.setBrush(cross ? QBrush(Qt::NoBrush) : QBrush(color));
        for (const QPointF& pt : byColor[c]) {
          if (s.Shape == TPointShape::Circle)
            // whole pixels: a marker moved by half a pixel looks the same, and the file
            // of 100,000 markers is a fifth smaller
            p_.drawEllipse(QPointF(std::round(pt.x()), std::round(pt.y())), d / 2, d / 2);
          else
            p_.drawPath(marker.translated(pt));
        }
      }
    }
    // point labels above (or below) and right of their points
    if (!s.Labels.empty()) {
      QFont f = Font(TChartFont::Label, s.TextSize);
      QFontMetricsF fm(f, p_.device());
      p_.setFont(f);
      // Labels start one marker width right of the point and sit one width above it. LabelsBelow
      // moves them down by the width plus the text's ascent instead.
      const double dy = s.LabelsBelow ? d + fm.ascent() : -d;
      // Labels shorter than the points leave the remaining points unlabelled.
      for (size_t i = 0; i < n && i < s.Labels.size(); ++i) {
        if (s.Labels[i].empty() || Missing(s.X, i) || Missing(s.Y, i)) continue;
        p_.setPen(Color(s.PointColor(i)));
        p_.drawText(QPointF(mx(s.X[i]) + d, my(s.Y[i]) + dy), QString::fromStdString(s.Labels[i]));
      }
    }
  }

  void Bars(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, false);
    // Each bar is Width slots wide, centred on x, and spans from the Base value to y in either
    // direction. Example: SlotPixels 20 and Width 0.8 give bars 16 pixels wide.
    const double half = l_.SlotPixels() * s.Width / 2;
    const double base = my(s.Base);
    for (size_t i = 0; i < std::min(s.X.size(), s.Y.size()); ++i) {
      if (Missing(s.X, i) || Missing(s.Y, i)) continue;
      double x = mx(s.X[i]), y = my(s.Y[i]);
      QColor color = Color(s.PointColor(i));
      // Outline in the fill colour darkened by factor 150, one screen pixel wide.
      p_.setPen(QPen(color.darker(150), Px(1)));
      p_.setBrush(color);
      p_.drawRect(
          QRectF(QPointF(x - half, std::min(y, base)), QPointF(x + half, std::max(y, base))));
    }
  }

  void Candles(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, false);
    const double cap = l_.SlotPixels() * s.Width / 2;
    for (size_t i = 0; i < std::min(s.X.size(), s.Y.size()); ++i) {
      // The whisker runs from Y to Y2 with caps of bar width; the box runs from Y3 to Y4, filled
      // with BoxFill. Each part is drawn only when both its values are present, so a candle may
      // show either part alone.
      if (Missing(s.X, i)) continue;
      double x = mx(s.X[i]);
      QPen pen(Color(s.PointColor(i)));
      pen.setWidthF(Px(s.PenWidth));
      p_.setPen(pen);
      if (!Missing(s.Y, i) && !Missing(s.Y2, i)) {
        double lo = my(s.Y[i]), hi = my(s.Y2[i]);
        p_.drawLine(QLineF(x, lo, x, hi));
        p_.drawLine(QLineF(x - cap, lo, x + cap, lo));
        p_.drawLine(QLineF(x - cap, hi, x + cap, hi));
      }
      if (!Missing(s.Y3, i) && !Missing(s.Y4, i)) {
        double a = my(s.Y3[i]), b = my(s.Y4[i]);
        // Without a BoxWidth the box is 1.5 times as wide as the caps.
        const double half = s.BoxWidth > 0 ? l_.SlotPixels() * s.BoxWidth / 2 : cap * 1.5;
        p_.setBrush(Color(s.BoxFill));
        p_.drawRect(QRectF(QPointF(x - half, std::min(a, b)), QPointF(x + half, std::max(a, b))));
      }
    }
  }

  // Neighbouring slots at one height and colour are one line.
  void Segments(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, false);
    // Each value becomes a horizontal piece one slot wide, centred on x.
    const double half = l_.SlotPixels() / 2;
    std::map<size_t, QVector<QLineF>> lines;
    size_t n = std::min(s.X.size(), s.Y.size());
    for (size_t i = 0; i < n; ++i) {
      if (Missing(s.X, i) || Missing(s.Y, i)) continue;
      size_t c = s.ColorIndex.empty() || s.ColorIndex[i] >= s.Palette.size() ? 0 : s.ColorIndex[i];
      double x = mx(s.X[i]), y = my(s.Y[i]);
      auto& v = lines[c];
      // A piece that starts within 0.01 pixel of where its colour's last piece ends, at the same
      // height, only lengthens that piece. At another height, Risers first adds a vertical joining
      // line. Only the last piece per colour is compared, so merging depends on the points coming
      // in x order.
      const bool touching = !v.isEmpty() && std::abs(v.back().x2() - (x - half)) < 0.01;
      if (touching && v.back().y1() == y) {
        v.back().setP2(QPointF(x + half, y));
        continue;
      }
      if (touching && s.Risers) v.push_back(QLineF(x - half, v.back().y1(), x - half, y));
      v.push_back(QLineF(x - half, y, x + half, y));
    }
    // One pen and one drawLines call per colour, in ascending colour index.
    for (auto& [c, v] : lines) {
      p_.setPen(LinePen(s, Color(s.Palette[c])));
      p_.drawLines(v);
    }
  }

  // Fills a rectangle per slot between Y and Y2, with no outline. Neighbours with the same colour,
  // top and bottom merge into one rectangle. The shortest of X, Y and Y2 sets how many slots
  // count.
  void Bands(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(Qt::NoPen);
    const double half = l_.SlotPixels() / 2;
    size_t n = std::min({s.X.size(), s.Y.size(), s.Y2.size()});
    QRectF open;
    size_t openColor = 0;
    auto flush = [&] {
      if (!open.isNull()) {
        p_.setBrush(Color(s.Palette[openColor]));
        p_.drawRect(open);
      }
      open = QRectF();
    };
    for (size_t i = 0; i < n; ++i) {
      // A missing value closes the open rectangle, so bands on either side of a gap never merge.
      if (Missing(s.X, i) || Missing(s.Y, i) || Missing(s.Y2, i)) {
        flush();
        continue;
      }
      size_t c = s.ColorIndex.empty() || s.ColorIndex[i] >= s.Palette.size() ? 0 : s.ColorIndex[i];
      double x = mx(s.X[i]);
      double a = my(s.Y[i]), b = my(s.Y2[i]);
      QRectF r(QPointF(x - half, std::min(a, b)), QPointF(x + half, std::max(a, b)));
      if (!open.isNull() && c == openColor && open.top() == r.top() &&
          open.bottom() == r.bottom() && std::abs(open.right() - r.left()) < 0.01) {
        open.setRight(r.right());
        continue;
      }
      flush();
      open = r;
      openColor = c;
    }
    flush();
  }

  void Lines(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, true);
    const TChartRect& plot = l_.Panels[static_cast<size_t>(s.Panel)].Plot;
    for (size_t i = 0; i < s.X.size(); ++i) {
      if (Missing(s.X, i)) continue;
      p_.setPen(LinePen(s, Color(s.PointColor(i))));
      double x = mx(s.X[i]);
      // FullHeight draws each x as a line across the whole panel and ignores the other values.
      // Otherwise the segment runs from (X, Y) to (X2, Y2) and is skipped when any of those three
      // is missing.
      if (s.FullHeight) {
        p_.drawLine(QLineF(x, plot.Top, x, plot.Bottom));
      } else if (!Missing(s.Y, i) && !Missing(s.X2, i) && !Missing(s.Y2, i)) {
        p_.drawLine(QLineF(x, my(s.Y[i]), mx(s.X2[i]), my(s.Y2[i])));
      }
    }
  }

  void Polygons(const TChartSeries& s) {
    const TMap mx = XMap(), my = YMap(s);
    p_.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& poly : s.Polygons) {
      QPolygonF q;
      bool ok = true;
      for (const auto& v : poly.Vertices) {
        if (ChartValueMissing(v.X) || ChartValueMissing(v.Y)) ok = false;
        // Dx and Dy are screen-pixel offsets added after mapping, so a vertex can be shifted off
        // its data position.
        q << QPointF(mx(v.X) + Px(v.Dx), my(v.Y) + Px(v.Dy));
      }
      // A polygon with any missing vertex or fewer than two vertices is skipped.
      if (!ok || q.size() < 2) continue;
      // A negative ColorIndex wraps to a huge size_t and, like any index beyond the palette, uses
      // colour 0.
      size_t c = static_cast<size_t>(poly.ColorIndex) < s.Palette.size()
                     ? static_cast<size_t>(poly.ColorIndex)
                     : 0;
      QColor color = Color(s.Palette[c]);
      p_.setPen(LinePen(s, color));
      p_.setBrush(color);
      p_.drawPolygon(q);
    }
  }

  QPainter& p_;
  const TChart& c_;
  const TChartLayout& l_;
  bool raster_;
  bool bw_;
  bool pdf_;
};

}  // namespace

TQtChartMetrics::TQtChartMetrics(QPainter& painter) : painter_(painter) {}

double TQtChartMetrics::TextWidth(const std::string& text, TChartFont font, double points) {
  // Measures on the painter's device with the same fonts TChartPainter draws with, so the layout's
  // text sizes match the drawing.
  QFontMetricsF fm(ChartFont(font, points, painter_.device()), painter_.device());
  return fm.horizontalAdvance(QString::fromStdString(text));
}

double TQtChartMetrics::LineHeight(TChartFont font, double points) {
  QFontMetricsF fm(ChartFont(font, points, painter_.device()), painter_.device());
  return fm.height();
}

TChartLayout PaintChart(QPainter& painter, const TChart& chart, const QRectF& target, bool raster,
                        const TChartZoom* zoom) {
  TQtChartMetrics metrics(painter);
  // Example: a 96-dpi image gives Scale 1, and the PDF writer's 288 dpi gives 3; a painter without
  // a device uses 1.
  double scale = painter.device() ? painter.device()->logicalDpiY() / 96.0 : 1.0;
  TChartLayout layout = LayoutChart(chart, metrics, target.width(), target.height(), scale, zoom);
  painter.save();
  // save/restore keeps the text antialiasing hint and any state the painting leaves from reaching
  // the caller's painter.
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  TChartPainter(painter, chart, layout, raster).Paint(target);
  painter.restore();
  // in the target's coordinates
  return layout;
}

QImage RenderChartImage(const TChart& chart, QSize size, const TChartZoom* zoom) {
  // Opaque RGB32 filled white, drawn in raster mode so points and dense lines take the per-pixel
  // paths.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintChart(painter, chart, QRectF(QPointF(0, 0), size), true, zoom);
  return image;
}

bool SaveChartImage(const TChart& chart, const QString& path, QSize size, const char* format,
                    int quality) {
  // QSaveFile replaces the target only on commit, so a failed open or encoding leaves any existing
  // file as it was.
  QImage image = RenderChartImage(chart, size);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, format, quality)) return false;
  return file.commit();
}

namespace {

bool WriteChartSvg(const TChart& chart, QSize size, QIODevice* device) {
  QSvgGenerator svg;
  svg.setOutputDevice(device);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  // 96 dpi makes PaintChart's Scale 1, so SVG lengths are screen pixels.
  svg.setResolution(96);
  // Only the first title line names the SVG.
  if (!chart.Title.empty()) svg.setTitle(QString::fromStdString(chart.Title.front()));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  PaintChart(painter, chart, QRectF(QPointF(0, 0), size), false);
  return painter.end();
}

}  // namespace

QByteArray ChartSvg(const TChart& chart, QSize size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // A painter that fails to begin or end gives an empty array.
  if (!WriteChartSvg(chart, size, &buffer)) return {};
  return buffer.data();
}

bool SaveChartSvg(const TChart& chart, const QString& path, QSize size) {
  // Straight into the file: a copy of a 10 MB picture in memory costs as much as a
  // tenth of its drawing.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!WriteChartSvg(chart, size, &file)) return false;
  return file.commit();
}

bool SaveChartPdf(const TChart& chart, const QString& path, QSize size) {
  // written beside the target first, so that a failure leaves an old file whole
  QString temporary = path + QStringLiteral(".part");
  {
    QPdfWriter pdf(temporary);
    // The page is the pixel size read at 96 per inch; 960×480 gives 10 × 5 inches, and at 288 dpi
    // the drawing area is three times the pixel size.
    pdf.setPageSize(QPageSize(QSizeF(size.width() / 96.0, size.height() / 96.0), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(288);
    if (!chart.Title.empty()) pdf.setTitle(QString::fromStdString(chart.Title.front()));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    PaintChart(painter, chart, QRectF(0, 0, pdf.width(), pdf.height()), false);
    if (!painter.end()) return false;
  }
  // An empty or absent part file counts as failure, and the target is left untouched.
  if (QFileInfo(temporary).size() <= 0) return false;
  QFile::remove(path);
  return QFile::rename(temporary, path);
}

bool PrintChartOn(QPrinter& printer, const TChart& chart, double marginPercent) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QRectF page = painter.viewport();
  // The margin is a percentage of each page side; 5 on a 2400-wide viewport leaves 120 at the left
  // and at the right.
  double mx = page.width() * marginPercent / 100, my = page.height() * marginPercent / 100;
  // stretched over the page, not kept in proportion
  PaintChart(painter, chart, page.adjusted(mx, my, -mx, -my), false);
  return painter.end();
}

bool SaveChartFile(const TChart& chart, const QString& path, QSize size, int jpegQuality) {
  // The suffix is upper-cased, so "chart.Png" matches as PNG.
  const QString ext = QFileInfo(path).suffix().toUpper();
  if (ext == QLatin1String("SVG")) return SaveChartSvg(chart, path, size);
  if (ext == QLatin1String("PDF")) return SaveChartPdf(chart, path, size);
  // PNG at zlib's fastest level (Qt's quality 80): the default level takes most of the time
  if (ext == QLatin1String("PNG")) return SaveChartImage(chart, path, size, "PNG", 80);
  if (ext == QLatin1String("BMP")) return SaveChartImage(chart, path, size, "BMP");
  if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
    return SaveChartImage(chart, path, size, "JPEG", jpegQuality);
  // Any other extension writes nothing and returns false.
  return false;
}

}  // namespace sorvel
