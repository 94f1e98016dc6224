#include "output/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace sorvel {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

struct TExtent {
  double Min = Inf, Max = -Inf;
  void Add(double v) {
    if (ChartValueMissing(v)) return;
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
  void AddAll(const std::vector<double>& vs) {
    for (double v : vs) Add(v);
  }
  // Held values need only their runs or their ends.
  void AddAll(const TChartValues& vs) {
    if (const auto* stored = vs.Stored()) {
      if (vs.StoredSign() > 0)
        AddAll(*stored);
      else
        for (double v : *stored) Add(ChartValueMissing(v) ? v : -v);
    } else if (const auto* runs = vs.Runs())
      AddAll(runs->RunValues());
    else if (!vs.empty()) {
      Add(vs.front());
      Add(vs.back());
    }
  }
  bool Empty() const { return Min > Max; }
};

// A range that can be drawn: an empty one becomes 0..1, a single value gets room around it.
void Settle(TExtent& e) {
  if (e.Empty()) {
    e.Min = 0;
    e.Max = 1;
  } else if (e.Max - e.Min <= std::abs(e.Max) * 1e-12) {
    double d = e.Max == 0 ? 1 : std::abs(e.Max) * 0.1;
    e.Min -= d;
    e.Max += d;
  }
}

// The smallest step a format's labels can tell apart: 1 for "#,##0", 0.01 for "0.00"; 0
// where the decimals float.
double LeastStep(const std::string& format) {
  const TValueFormat f = ParseValueFormat(format);
  return f.MaxDecimals > f.MinDecimals ? 0 : std::pow(10.0, -f.MinDecimals);
}

std::vector<TChartTick> VerticalTicks(double min, double max, const TChartAxis& axis, double top,
                                      double bottom, double labelHeight) {
  std::vector<TChartTick> ticks;
  int room = static_cast<int>((bottom - top) / std::max(1.0, 2 * labelHeight));
  const std::vector<double> values = NiceTicks(min, max, std::clamp(room, 2, MaxAxisTicks),
                                               axis.WholeNumbers, LeastStep(axis.Format));
  const std::vector<std::string> texts = AxisTickTexts(values, axis.Format);
  for (size_t i = 0; i < values.size(); ++i) {
    double pos = bottom - (values[i] - min) / (max - min) * (bottom - top);
    ticks.push_back({values[i], pos, texts[i]});
  }
  return ticks;
}

double WidestText(TChartMetrics& m, const std::vector<TChartTick>& ticks, TChartFont font,
                  double points) {
  double w = 0;
  for (const auto& t : ticks) w = std::max(w, m.TextWidth(t.Text, font, points));
  return w;
}

// Labels at their x positions, thinned so that none overlaps the one before: only labels
// that may fit are measured (a 100,000-point axis measures a few dozen).
// keepInside: a label is moved (not centred on its x) so that it stays over the plot, as
// set names along the top must; bottom labels stay under their ticks.
std::vector<TChartTick> ThinLabels(const std::vector<TAxisLabel>& labels, const TChartLayout& l,
                                   TChartMetrics& m, double points, bool rotated, double gap,
                                   bool keepInside = false) {
  std::vector<TChartTick> out;
  double lastEnd = -Inf;
  double nextFrom = -Inf;  // a label that did not fit says how far the next must be
  double rotatedStep = m.LineHeight(TChartFont::Label, points);
  for (const auto& label : labels) {
    if (ChartValueMissing(label.X) || label.X < l.XMin || label.X > l.XMax) continue;
    double pos = l.MapX(label.X);
    if (pos < lastEnd + gap || pos < nextFrom) continue;
    if (rotated) {
      out.push_back({label.X, pos, label.Text});
      lastEnd = pos + rotatedStep - gap;
      continue;
    }
    double w = m.TextWidth(label.Text, TChartFont::Label, points);
    if (keepInside && w < l.Plot.Width())
      pos = std::clamp(pos, l.Plot.Left + w / 2, l.Plot.Right - w / 2);
    if (pos - w / 2 < lastEnd + gap) {
      nextFrom = lastEnd + gap + w / 2;
      continue;
    }
    out.push_back({label.X, pos, label.Text});
    lastEnd = pos + w / 2;
  }
  return out;
}

}  // namespace

double TChartLayout::UnmapX(double px) const {
  return XMin + (px - Plot.Left) / Plot.Width() * (XMax - XMin);
}

double TChartLayout::UnmapY(int panel, double py, bool extra) const {
  const TPanelLayout& p = Panels[static_cast<size_t>(panel)];
  const TVerticalAxisLayout& a = extra ? p.Extra : p.Left;
  return a.Min + (p.Plot.Bottom - py) / p.Plot.Height() * (a.Max - a.Min);
}

int TChartLayout::PanelAt(double px, double py) const {
  for (size_t i = 0; i < Panels.size(); ++i)
    if (Panels[i].Plot.Contains(px, py)) return static_cast<int>(i);
  return -1;
}

std::vector<double> NiceTicks(double min, double max, int maxCount, bool whole, double least) {
  std::vector<double> out;
  if (!(max > min) || !std::isfinite(min) || !std::isfinite(max) || maxCount < 1) return out;
  // Halves first: a range across both signs near the largest double overflows its width.
  double raw = (max / 2 - min / 2) / maxCount * 2;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    step = f * power;
    if (step >= raw) break;
  }
  if (whole) step = std::max(step, 1.0);
  if (least > 0 && step < least) step = least;
  if (!std::isfinite(step) || !(step > 0)) return out;
  double first = std::ceil(min / step - 1e-9) * step;
  // About maxCount ticks; the bound ends a loop whose step no longer changes the value.
  for (int i = 0; i <= 4 * maxCount + 4; ++i) {
    double v = first + i * step;
    if (v > max + step * 1e-9) break;
    if (std::abs(v) < step * 1e-9) v = 0;  // no -0 or 1e-17 for zero
    out.push_back(v);
  }
  return out;
}

std::vector<std::string> AxisTickTexts(const std::vector<double>& ticks,
                                       const std::string& format) {
  const TValueFormat f = ParseValueFormat(format);
  int decimals = f.MinDecimals;
  if (f.MaxDecimals > f.MinDecimals && !ticks.empty()) {
    // A label may miss its tick by a millionth of the step (the step's own rounding).
    double step = Inf;
    for (size_t i = 1; i < ticks.size(); ++i)
      if (ticks[i] != ticks[i - 1]) step = std::min(step, std::abs(ticks[i] - ticks[i - 1]));
    if (!std::isfinite(step)) step = std::max(std::abs(ticks.front()), 1.0);
    auto exact = [&](int d) {
      const double scale = std::pow(10.0, d);
      for (double v : ticks) {
        const double scaled = v * scale;
        if (!std::isfinite(scaled) || std::abs(scaled) >= 1e15) continue;  // whole already
        if (std::abs(std::round(scaled) / scale - v) > step * 1e-6) return false;
      }
      return true;
    };
    while (decimals < 15 && !exact(decimals)) ++decimals;
  }
  std::string fixed = f.Group ? "#,##0" : "0";
  if (decimals > 0) fixed += "." + std::string(static_cast<size_t>(decimals), '0');
  std::vector<std::string> texts;
  texts.reserve(ticks.size());
  for (double v : ticks) texts.push_back(FormatAxisValue(v, fixed));
  return texts;
}

std::vector<double> StepTicks(double min, double max, double from, double step, int maxCount) {
  std::vector<double> out;
  if (!(max > min) || !(step > 0) || !std::isfinite(min) || !std::isfinite(max) ||
      !std::isfinite(from) || maxCount < 1 || (max - min) / step > 1e6)
    return out;
  // 1, 2, 5, 10, 20, 50 ... intervals between ticks, the fewest that fit
  double every = 1;
  for (int i = 0; (max - min) / (step * every) > maxCount && i < 30; ++i)
    every *= i % 3 == 1 ? 2.5 : 2;
  const double stride = step * every;
  // through `from`, at a tick of a whole multiple of `every` intervals
  double k = std::ceil((min - from) / stride - 1e-9);
  for (int i = 0; i < 1000000; ++i, ++k) {
    double v = from + k * stride;
    if (v > max + stride * 1e-9) break;
    if (std::abs(v) < step * 1e-9) v = 0;
    out.push_back(v);
  }
  return out;
}

bool SeriesRange(const TChart& chart, int panel, bool extra, double& min, double& max) {
  TExtent e;
  for (const auto& s : chart.Series) {
    if (s.Panel != panel || s.ExtraAxis != extra) continue;
    switch (s.Kind) {
      case TSeriesKind::TopText: break;
      case TSeriesKind::Lines:
        if (!s.FullHeight) {
          e.AddAll(s.Y);
          e.AddAll(s.Y2);
        }
        break;
      case TSeriesKind::Polygons:
        for (const auto& p : s.Polygons)
          for (const auto& v : p.Vertices) e.Add(v.Y);
        break;
      case TSeriesKind::Bars:
        e.AddAll(s.Y);
        if (!s.Y.empty()) e.Add(s.Base);
        break;
      default:
        e.AddAll(s.Y);
        e.AddAll(s.Y2);
        e.AddAll(s.Y3);
        e.AddAll(s.Y4);
    }
  }
  if (e.Empty()) return false;
  min = e.Min;
  max = e.Max;
  return true;
}

bool SeriesXRange(const TChart& chart, double& min, double& max) {
  TExtent e;
  for (const auto& s : chart.Series) {
    if (s.Kind == TSeriesKind::TopText && s.XPercent) continue;
    if (s.Kind == TSeriesKind::Polygons) {
      for (const auto& p : s.Polygons)
        for (const auto& v : p.Vertices) e.Add(v.X);
      continue;
    }
    e.AddAll(s.X);
    if (s.Kind == TSeriesKind::Lines) e.AddAll(s.X2);
  }
  if (e.Empty()) return false;
  min = e.Min;
  max = e.Max;
  return true;
}

std::vector<std::string> WrapChartLines(const std::vector<std::string>& lines, TChartMetrics& m,
                                        TChartFont font, double points, double room) {
  if (!(room > 0)) return lines;
  const auto fits = [&](std::string_view s) {
    return m.TextWidth(std::string(s), font, points) <= room;
  };
  // Where the character after the one at byte i starts (continuation bytes are 10xxxxxx).
  const auto nextChar = [](std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
  };
  constexpr auto npos = std::string_view::npos;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    bool broken = false;
    while (!rest.empty() && !fits(rest)) {
      const std::size_t indent = std::min(rest.find_first_not_of(' '), rest.size());
      if (indent == rest.size()) {  // blanks alone
        rest = {};
        break;
      }
      // The head before the last run of blanks at which it still fits, preferring a run of
      // two or more: the gap between the items of a foot ("Target = 10,  Sigma = 0.2").
      std::size_t cut = npos, wideCut = npos;
      for (std::size_t i = rest.find(' ', indent); i != npos && fits(rest.substr(0, i));) {
        cut = i;
        const std::size_t word = rest.find_first_not_of(' ', i);
        if (word == npos || word - i > 1) wideCut = i;
        i = word == npos ? npos : rest.find(' ', word);
      }
      if (wideCut != npos) cut = wideCut;
      std::size_t resume;
      if (cut != npos) {
        resume = std::min(rest.find_first_not_of(' ', cut), rest.size());
      } else {
        // One word wider than the room: as many characters as fit, at least one.
        cut = nextChar(rest, indent);
        while (cut < rest.size() && fits(rest.substr(0, nextChar(rest, cut))))
          cut = nextChar(rest, cut);
        resume = cut;
      }
      out.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(resume);
      broken = true;
    }
    if (!rest.empty() || !broken) out.emplace_back(rest);
  }
  return out;
}

TChartLayout LayoutChart(const TChart& chart, TChartMetrics& m, double width, double height,
                         double scale, const TChartZoom* zoom) {
  TChartLayout l;
  l.Width = width;
  l.Height = height;
  l.Scale = scale;
  const TChartFonts& f = chart.Fonts;
  const double margin = 8 * scale, gap = 4 * scale, tick = 4 * scale;
  const double marginLeft = margin + width * std::max(0.0, chart.MarginLeft) / 100;
  const double marginRight = margin + width * std::max(0.0, chart.MarginRight) / 100;
  const double marginTop = margin + height * std::max(0.0, chart.MarginTop) / 100;
  const double marginBottom = margin + height * std::max(0.0, chart.MarginBottom) / 100;

  // Title lines centred at the top, foot lines at the bottom left.
  double y = marginTop;
  double titleWidth = 0;
  for (const auto& line : chart.Title) {
    l.TitleLineTop.push_back(y);
    titleWidth = std::max(titleWidth, m.TextWidth(line, TChartFont::Title, f.Title));
    y += m.LineHeight(TChartFont::Title, f.Title);
  }
  l.TitleRect = {width / 2 - titleWidth / 2, marginTop, width / 2 + titleWidth / 2, y};
  double top = y + (chart.Title.empty() ? 0 : gap);
  double footHeight = m.LineHeight(TChartFont::Foot, f.Foot);
  l.FootLines =
      WrapChartLines(chart.Foot, m, TChartFont::Foot, f.Foot, width - marginLeft - marginRight);
  double bottom = height - marginBottom - footHeight * static_cast<double>(l.FootLines.size());
  for (size_t i = 0; i < l.FootLines.size(); ++i)
    l.FootLineTop.push_back(bottom + footHeight * static_cast<double>(i));
  if (!l.FootLines.empty()) bottom -= gap;
  // A legend below the plot: one row in a box above the foot lines.
  const bool legendBelow = chart.Legend.Below && !chart.Legend.Entries.empty();
  double legendRowTop = 0;
  if (legendBelow) {
    bottom -= m.LineHeight(TChartFont::Legend, f.Legend) + 2 * gap;
    legendRowTop = bottom;
    bottom -= gap;
  }

  // Texts along the top of the plot.
  bool topTexts = !chart.Bottom.TopLabels.empty();
  for (const auto& s : chart.Series)
    if (s.Kind == TSeriesKind::TopText && s.Visible && !s.X.empty()) topTexts = true;
  double labelLine = m.LineHeight(TChartFont::Label, f.XLabel);
  if (topTexts) {
    l.TopLabelTop = top;
    top += labelLine + gap;
  }

  // The x range.
  TExtent ex;
  double xmin = 0, xmax = 1;
  if (!chart.Bottom.Automatic) {
    ex.Add(chart.Bottom.Min);
    ex.Add(chart.Bottom.Max);
  } else if (SeriesXRange(chart, xmin, xmax)) {
    ex.Add(xmin - chart.Bottom.Pad);
    ex.Add(xmax + chart.Bottom.Pad);
  }
  Settle(ex);
  l.XMin = ex.Min;
  l.XMax = ex.Max;
  if (zoom && zoom->Active && zoom->XMax > zoom->XMin) {
    l.XMin = zoom->XMin;
    l.XMax = zoom->XMax;
  }

  // Vertical ranges and ticks, first on a guessed height to measure the labels' widths.
  const size_t panels = std::clamp<size_t>(chart.Panels.size(), 1, 2);
  const TChartPanel defaultPanel;
  auto panelOf = [&](size_t i) -> const TChartPanel& {
    return i < chart.Panels.size() ? chart.Panels[i] : defaultPanel;
  };
  l.Panels.resize(panels);
  double yLabelLine = m.LineHeight(TChartFont::Label, f.YLabel);
  for (size_t i = 0; i < panels; ++i) {
    for (bool extra : {false, true}) {
      const TChartAxis& axis = extra ? panelOf(i).Extra : panelOf(i).Left;
      if (extra && !panelOf(i).HasExtra) continue;
      TExtent e;
      double lo, hi;
      if (!axis.Automatic) {
        e.Add(axis.Min);
        e.Add(axis.Max);
      } else if (SeriesRange(chart, static_cast<int>(i), extra, lo, hi)) {
        e.Add(lo);
        e.Add(hi);
      }
      Settle(e);
      TVerticalAxisLayout& a = extra ? l.Panels[i].Extra : l.Panels[i].Left;
      a.Min = e.Min;
      a.Max = e.Max;
    }
    if (zoom && zoom->Active && i < zoom->YMin.size() && zoom->YMax[i] > zoom->YMin[i]) {
      TVerticalAxisLayout& a = l.Panels[i].Left;
      TVerticalAxisLayout& b = l.Panels[i].Extra;
      double lo = (zoom->YMin[i] - a.Min) / (a.Max - a.Min);
      double hi = (zoom->YMax[i] - a.Min) / (a.Max - a.Min);
      double bspan = b.Max - b.Min;
      b.Min += lo * bspan;
      b.Max = b.Min + (hi - lo) * bspan;
      a.Min = zoom->YMin[i];
      a.Max = zoom->YMax[i];
    }
  }

  // Bottom labels: their height (rotated ones by their widest text) and the title's.
  const bool rotated = chart.Bottom.LabelAngle == 315;
  double bottomLabels = labelLine;
  if (rotated) {
    double widest = 0;
    // Measured on at most a few hundred evenly spread labels: enough to size the margin.
    const auto& labels = chart.Bottom.Labels;
    size_t stride = std::max<size_t>(1, labels.size() / 200);
    for (size_t i = 0; i < labels.size(); i += stride)
      widest = std::max(widest, m.TextWidth(labels[i].Text, TChartFont::Label, f.XLabel));
    bottomLabels = std::min(height * 0.4, (widest + labelLine) * std::sqrt(0.5));
  }
  double bottomTitle =
      chart.Bottom.Title.empty() ? 0 : m.LineHeight(TChartFont::AxisTitle, f.XTitle);
  double plotBottom =
      bottom - bottomTitle - (bottomTitle > 0 ? gap : 0) - bottomLabels - tick - gap;
  l.BottomTitleTop = plotBottom + tick + gap + bottomLabels + gap;
  l.BottomLabelTop = plotBottom + tick + gap / 2;

  double leftTitle = 0, extraTitle = 0;
  bool anyExtra = false;
  for (size_t i = 0; i < panels; ++i) {
    if (!panelOf(i).Left.Title.empty()) leftTitle = m.LineHeight(TChartFont::AxisTitle, f.YTitle);
    if (panelOf(i).HasExtra) {
      anyExtra = true;
      if (!panelOf(i).Extra.Title.empty())
        extraTitle = m.LineHeight(TChartFont::AxisTitle, f.YTitle);
    }
  }

  // The legend at the right, from the top of the plot down as far as its lines fit.
  double legendRoom = 0;
  if (!chart.Legend.Entries.empty() && !legendBelow) {
    const double line = m.LineHeight(TChartFont::Legend, f.Legend);
    l.LegendPad = gap;
    l.LegendSwatch = std::round(line * 0.7);
    double widest = m.TextWidth(chart.Legend.Title, TChartFont::Legend, f.Legend);
    double textLeft = l.LegendSwatch + gap;
    for (const auto& e : chart.Legend.Entries)
      widest = std::max(widest, textLeft + m.TextWidth(e.Text, TChartFont::Legend, f.Legend));
    const double boxWidth = std::min(width * 0.3, widest + 2 * gap);
    double ly = top + gap;
    if (!chart.Legend.Title.empty()) {
      l.LegendTitleTop = ly;
      ly += line;
    }
    for (size_t i = 0; i < chart.Legend.Entries.size() && ly + line <= bottom - gap; ++i) {
      l.LegendLineTop.push_back(ly);
      ly += line;
    }
    l.Legend = {width - marginRight - boxWidth, top, width - marginRight, ly + gap};
    legendRoom = boxWidth + gap;
  }

  // Tags at the right edge of the plot, as wide as the widest.
  double tagRoom = 0;
  const double tagLine = m.LineHeight(TChartFont::Label, f.YLabel);
  for (const auto& t : chart.Tags)
    if (!ChartValueMissing(t.Y) && !t.Text.empty())
      tagRoom = std::max(tagRoom, m.TextWidth(t.Text, TChartFont::Label, f.YLabel) + 2 * gap);

  // A number under the right end of the plot reaches half its width past it.
  const bool numericBottom = chart.Bottom.Labels.empty();
  double lastNumberHalf = 0;
  if (numericBottom)
    lastNumberHalf =
        m.TextWidth(FormatAxisValue(l.XMax, chart.Bottom.Format), TChartFont::Label, f.XLabel) / 2;

  // Two passes: ticks on the guessed height give the label widths, which fix the width.
  const double depthX = std::max(0.0, chart.DepthX) * scale,
               depthY = std::max(0.0, chart.DepthY) * scale;
  double plotTop = top + yLabelLine / 2 + depthY;
  double leftLabels = 0, extraLabels = 0;
  double splitGap = panels > 1 ? yLabelLine + gap : 0;
  for (int pass = 0; pass < 2; ++pass) {
    double plotLeft = marginLeft + leftTitle + (leftTitle > 0 ? gap : 0) + leftLabels + tick + gap;
    double plotRight =
        width - marginRight - legendRoom - depthX - tagRoom -
        (anyExtra ? extraTitle + (extraTitle > 0 ? gap : 0) + extraLabels + tick + gap : 0);
    if (!anyExtra && numericBottom)
      plotRight -= std::max(0.0, lastNumberHalf - tagRoom - depthX - legendRoom - marginRight);
    // room for the last bottom label, which reaches past the plot (a slanted one by its
    // whole run to the right)
    if (!anyExtra && !chart.Bottom.Labels.empty()) {
      double last = m.TextWidth(chart.Bottom.Labels.back().Text, TChartFont::Label, f.XLabel);
      plotRight -= std::min(width * 0.3, rotated ? (last + labelLine) * std::sqrt(0.5) : last / 2);
    }
    plotRight = std::max(plotRight, plotLeft + 10);
    double plotBottomSafe = std::max(plotBottom, plotTop + 10);
    l.Plot = {plotLeft, plotTop, plotRight, plotBottomSafe};
    double usable = l.Plot.Height() - splitGap;
    double split = panels > 1 ? std::clamp(chart.Split, 10, 90) / 100.0 : 1.0;
    leftLabels = extraLabels = 0;
    for (size_t i = 0; i < panels; ++i) {
      TPanelLayout& p = l.Panels[i];
      p.Plot.Left = l.Plot.Left;
      p.Plot.Right = l.Plot.Right;
      if (i == 0) {
        p.Plot.Top = l.Plot.Top;
        p.Plot.Bottom = l.Plot.Top + usable * split;
      } else {
        p.Plot.Top = l.Panels[0].Plot.Bottom + splitGap;
        p.Plot.Bottom = l.Plot.Bottom;
      }
      const TChartPanel& cp = panelOf(i);
      p.Left.Ticks = cp.Left.Visible ? VerticalTicks(p.Left.Min, p.Left.Max, cp.Left, p.Plot.Top,
                                                     p.Plot.Bottom, yLabelLine)
                                     : std::vector<TChartTick>{};
      leftLabels = std::max(leftLabels, WidestText(m, p.Left.Ticks, TChartFont::Label, f.YLabel));
      if (cp.HasExtra && cp.Extra.Visible) {
        p.Extra.Ticks = VerticalTicks(p.Extra.Min, p.Extra.Max, cp.Extra, p.Plot.Top, p.Plot.Bottom,
                                      yLabelLine);
        extraLabels =
            std::max(extraLabels, WidestText(m, p.Extra.Ticks, TChartFont::Label, f.YLabel));
      }
    }
  }
  l.LeftTitleCentre = marginLeft + leftTitle / 2;
  if (legendBelow) {
    // The title, then the entries, centred under the plot as far as the width allows.
    const double line = m.LineHeight(TChartFont::Legend, f.Legend);
    l.LegendPad = gap;
    l.LegendSwatch = std::round(line * 0.7);
    const double apart = 3 * gap, room = width - marginLeft - marginRight;
    double used = gap;
    if (!chart.Legend.Title.empty()) {
      l.LegendTitleTop = legendRowTop + gap;
      used += m.TextWidth(chart.Legend.Title, TChartFont::Legend, f.Legend) + apart;
    }
    std::vector<double> at;
    for (const auto& e : chart.Legend.Entries) {
      const double w = l.LegendSwatch + gap + m.TextWidth(e.Text, TChartFont::Legend, f.Legend);
      if (used + w + gap > room) break;
      at.push_back(used);
      used += w + apart;
    }
    used += gap - apart;
    const double left = std::max(
        marginLeft, std::min((l.Plot.Left + l.Plot.Right - used) / 2, width - marginRight - used));
    for (double x : at) {
      l.LegendLineLeft.push_back(left + x);
      l.LegendLineTop.push_back(legendRowTop + gap);
    }
    l.Legend = {left, legendRowTop, left + used, legendRowTop + line + 2 * gap};
  }
  l.ExtraLabelLeft = l.Plot.Right + tagRoom + tick + gap;
  l.ExtraTitleCentre = width - marginRight - legendRoom - extraTitle / 2;

  // Bottom ticks: the given labels thinned, else round numbers.
  if (!chart.Bottom.Labels.empty()) {
    l.BottomTicks = ThinLabels(chart.Bottom.Labels, l, m, f.XLabel, rotated, 2 * gap);
  } else {
    const TBottomAxis& b = chart.Bottom;
    // As many ticks as their labels leave room for, measured on the labels themselves.
    double sample =
        std::max(m.TextWidth(FormatAxisValue(l.XMin, b.Format), TChartFont::Label, f.XLabel),
                 m.TextWidth(FormatAxisValue(l.XMax, b.Format), TChartFont::Label, f.XLabel));
    int room = std::clamp(static_cast<int>(l.Plot.Width() / std::max(1.0, sample + 4 * gap)), 2,
                          MaxAxisTicks);
    std::vector<double> values;
    std::vector<std::string> texts;
    for (; room >= 2; --room) {
      values.clear();
      if (b.Step > 0) values = StepTicks(l.XMin, l.XMax, b.StepFrom, b.Step, room);
      // round numbers where the step cannot tick the range (a zoom far into one interval)
      if (values.empty())
        values = NiceTicks(l.XMin, l.XMax, room, b.WholeNumbers, LeastStep(b.Format));
      texts = AxisTickTexts(values, b.Format);
      double widest = 0;
      for (const auto& t : texts)
        widest = std::max(widest, m.TextWidth(t, TChartFont::Label, f.XLabel));
      const double spacing =
          values.size() > 1 ? l.MapX(values[1]) - l.MapX(values[0]) : l.Plot.Width();
      if (spacing >= widest + 2 * gap) break;
    }
    for (size_t i = 0; i < values.size(); ++i)
      l.BottomTicks.push_back({values[i], l.MapX(values[i]), texts[i]});
  }

  // Tags: beside their lines, moved apart where they would overprint, inside their panel.
  l.TagHeight = tagLine;
  for (size_t pi = 0; pi < l.Panels.size(); ++pi) {
    const TPanelLayout& p = l.Panels[pi];
    std::vector<TTagPlace> placed;
    for (size_t i = 0; i < chart.Tags.size(); ++i) {
      const TChartTag& t = chart.Tags[i];
      if (t.Panel != static_cast<int>(pi) || ChartValueMissing(t.Y) || t.Text.empty()) continue;
      if (t.Y < p.Left.Min || t.Y > p.Left.Max) continue;
      const double lineY = l.MapY(static_cast<int>(pi), t.Y);
      placed.push_back({i, lineY, l.Plot.Right + gap, lineY - tagLine / 2});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TTagPlace& a, const TTagPlace& b) { return a.LineY < b.LineY; });
    // down from the top, then up from the bottom, then down from the top again
    const double lo = p.Plot.Top - tagLine / 2, hi = p.Plot.Bottom - tagLine / 2;
    for (size_t i = 0; i < placed.size(); ++i)
      placed[i].Top = std::max(i ? placed[i - 1].Top + tagLine : lo, placed[i].Top);
    for (size_t i = placed.size(); i-- > 0;)
      placed[i].Top =
          std::min(i + 1 < placed.size() ? placed[i + 1].Top - tagLine : hi, placed[i].Top);
    for (size_t i = 0; i < placed.size(); ++i)
      placed[i].Top = std::max(i ? placed[i - 1].Top + tagLine : lo, placed[i].Top);
    l.Tags.insert(l.Tags.end(), placed.begin(), placed.end());

    // Labels of full-height lines along the top, left to right, each centred over its
    // line (kept inside the plot) in the highest row where it overprints no other.
    std::vector<TLineTagPlace> across;
    for (size_t si = 0; si < chart.Series.size(); ++si) {
      const TChartSeries& s = chart.Series[si];
      if (s.Kind != TSeriesKind::Lines || !s.FullHeight || !s.Visible ||
          s.Panel != static_cast<int>(pi))
        continue;
      for (size_t i = 0; i < s.X.size() && i < s.Labels.size(); ++i) {
        const double x = s.X[i];
        if (s.Labels[i].empty() || ChartValueMissing(x) || x < l.XMin || x > l.XMax) continue;
        const double w = m.TextWidth(s.Labels[i], TChartFont::Label, f.YLabel);
        const double left = std::max(p.Plot.Left, std::min(l.MapX(x) - w / 2, p.Plot.Right - w));
        across.push_back({si, i, left, 0, w});
      }
    }
    std::stable_sort(across.begin(), across.end(),
                     [&](const TLineTagPlace& a, const TLineTagPlace& b) {
                       return chart.Series[a.Series].X[a.Point] < chart.Series[b.Series].X[b.Point];
                     });
    std::vector<double> rowEnd;  // per row, where its last text ends
    for (auto& t : across) {
      size_t row = 0;
      while (row < rowEnd.size() && t.Left < rowEnd[row] + gap) ++row;
      if (row == rowEnd.size()) rowEnd.push_back(-Inf);
      rowEnd[row] = t.Left + t.Width;
      t.Top = p.Plot.Top + gap / 2 + static_cast<double>(row) * tagLine;
    }
    l.LineTags.insert(l.LineTags.end(), across.begin(), across.end());
  }
  if (!chart.Bottom.TopLabels.empty())
    l.TopTicks = ThinLabels(chart.Bottom.TopLabels, l, m, f.XLabel, false, 2 * gap, true);
  l.FootLeft = marginLeft;
  return l;
}

TChartHit HitTest(const TChart& chart, const TChartLayout& l, double px, double py,
                  double tolerance) {
  TChartHit best, bestSlot;
  int panel = l.PanelAt(px, py);
  if (panel < 0) return best;
  // A point beats a limit segment running through it.
  double bestDist = tolerance * l.Scale, bestSlotDist = bestDist;
  auto consider = [&](int series, size_t i, double d, double value) {
    if (d < bestDist) {
      bestDist = d;
      best = {series, i, value};
    }
  };
  auto considerSlot = [&](int series, size_t i, double d, double value) {
    if (d < bestSlotDist) {
      bestSlotDist = d;
      bestSlot = {series, i, value};
    }
  };
  // Topmost first: a later series is drawn over an earlier one and wins a tie.
  for (int si = static_cast<int>(chart.Series.size()) - 1; si >= 0; --si) {
    const TChartSeries& s = chart.Series[static_cast<size_t>(si)];
    if (!s.Visible || s.Panel != panel) continue;
    if (s.Kind == TSeriesKind::Points && s.Pen == TChartPen::None) continue;  // labels alone
    const bool pointLike = s.Kind == TSeriesKind::Points || s.Kind == TSeriesKind::Line;
    const bool slotLike = s.Kind == TSeriesKind::Segments || s.Kind == TSeriesKind::Candles ||
                          s.Kind == TSeriesKind::Bars;
    if (!pointLike && !slotLike) continue;
    double halfSlot = l.SlotPixels() / 2;
    double reach = tolerance * l.Scale;
    double xlo = l.UnmapX(px - reach - halfSlot), xhi = l.UnmapX(px + reach + halfSlot);
    const size_t n = std::min(s.X.size(), s.Y.size());
    size_t from = 0, to = n;
    // Counted positions: only the points within reach, not a walk over a million of them
    // at every move of the mouse.
    if (s.X.Counted() && std::isfinite(xlo) && std::isfinite(xhi)) {
      const double first = s.X.front(), count = static_cast<double>(n);
      from = static_cast<size_t>(std::clamp(std::ceil(xlo - first), 0.0, count));
      to = static_cast<size_t>(
          std::clamp(std::floor(xhi - first) + 1, static_cast<double>(from), count));
    }
    for (size_t i = from; i < to; ++i) {
      double x = s.X[i], v = s.Y[i];
      if (x < xlo || x > xhi || ChartValueMissing(v)) continue;
      double cx = l.MapX(x), cy = l.MapY(panel, v, s.ExtraAxis);
      if (pointLike) {
        consider(si, i, std::hypot(cx - px, cy - py), v);
      } else if (std::abs(cx - px) <= std::max(halfSlot * s.Width, 1.0)) {
        if (s.Kind == TSeriesKind::Segments) {
          considerSlot(si, i, std::abs(cy - py), v);
        } else {
          double hi = i < s.Y2.size() && !ChartValueMissing(s.Y2[i]) ? s.Y2[i]
                      : s.Kind == TSeriesKind::Bars                  ? s.Base
                                                                     : v;
          double top = std::min(cy, l.MapY(panel, hi, s.ExtraAxis));
          double bot = std::max(cy, l.MapY(panel, hi, s.ExtraAxis));
          if (py >= top - reach && py <= bot + reach) considerSlot(si, i, std::abs(cx - px), v);
        }
      }
    }
  }
  return best.Series >= 0 ? best : bestSlot;
}

std::string ReadoutText(const TChart& chart, const TChartHit& hit, const std::string& format) {
  if (hit.Series < 0) return {};
  const TChartSeries& s = chart.Series[static_cast<size_t>(hit.Series)];
  double x = s.X[hit.Point];
  std::string label;
  const auto& labels = chart.Bottom.Labels;
  auto it = std::lower_bound(labels.begin(), labels.end(), x,
                             [](const TAxisLabel& a, double v) { return a.X < v; });
  if (it != labels.end() && it->X == x)
    label = it->Text;
  else
    label = FormatAxisValue(x, "0.###");
  std::string text = "X=" + label + "  Y=" + FormatAxisValue(hit.Value, format);
  const TBottomAxis& b = chart.Bottom;
  if (!b.ReadoutName.empty() && x == std::floor(x) && x >= 1 &&
      x <= static_cast<double>(b.ReadoutValues.size()))
    text += "  " + b.ReadoutName + "=" +
            FormatAxisValue(b.ReadoutValues[static_cast<std::size_t>(x) - 1], "0.###");
  return text;
}

}  // namespace sorvel
