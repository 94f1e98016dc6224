/*
 * Run-length per-point values, axis value formats, chart series bookkeeping and two program-wide
 * settings. TStepSeries keeps values_ and ends_ in step, with ends_ ascending, so a lookup is a
 * binary search over the run ends. FormatAxisValue parses its format on each call, prints with the
 * most decimals, trims zeros back to the fewest and then groups the whole part.
 */
#include "output/chart.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "numerics/common.h"

namespace sorvel {

double TStepSeries::operator[](std::size_t point) const {
  // With ends 3, 5, point 3 gives run 1, since each end is the index after its run's last point.
  const auto run = std::upper_bound(ends_.begin(), ends_.end(), point) - ends_.begin();
  return values_[static_cast<std::size_t>(run)];
}

void TStepSeries::Add(double v, std::size_t count) {
  if (count == 0) return;
  if (!values_.empty() &&
      std::bit_cast<std::uint64_t>(values_.back()) == std::bit_cast<std::uint64_t>(v)) {
    ends_.back() += count;
    return;
  }
  values_.push_back(v);
  // size() is still the old total here, so the new run ends count points after it.
  ends_.push_back(size() + count);
}

void TStepSeries::Append(const TStepSeries& more) {
  std::size_t from = 0;
  for (std::size_t r = 0; r < more.values_.size(); ++r) {
    // Each run's length is its end minus the previous end; Add may merge the first one into this
    // series' last run.
    Add(more.values_[r], more.ends_[r] - from);
    from = more.ends_[r];
  }
}

void TStepSeries::AppendPiece(const TStepSeries& more, std::size_t first, std::size_t count) {
  // The piece is cut at the end of `more`: first 4, count 10 on six points gives end 6.
  const std::size_t end = std::min(first + count, more.size());
  std::size_t from = 0;
  for (std::size_t r = 0; r < more.values_.size() && from < end; ++r) {
    // The overlap of run [from, end of r) with [first, end); a run wholly before first gives hi <=
    // lo and adds nothing.
    const std::size_t lo = std::max(from, first), hi = std::min(more.ends_[r], end);
    if (hi > lo) Add(more.values_[r], hi - lo);
    from = more.ends_[r];
  }
}

std::vector<double> TStepSeries::Expanded() const {
  std::vector<double> out(size());
  std::size_t from = 0;
  for (std::size_t r = 0; r < values_.size(); ++r) {
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
              out.begin() + static_cast<std::ptrdiff_t>(ends_[r]), values_[r]);
    from = ends_[r];
  }
  return out;
}

// ChartValueMissing spells the missing value as a literal, so this stops the build if MissingValue
// ever differs.
static_assert(MissingValue == -2147483647.0, "ChartValueMissing knows the missing value");

TValueFormat ParseValueFormat(const std::string& format) {
  TValueFormat f;
  f.Group = format.find(',') != std::string::npos;
  f.MinDecimals = f.MaxDecimals = 0;
  auto point = format.find('.');
  if (point == std::string::npos) return f;
  // "#,##0.0##" gives one decimal always shown and up to three; any other character ends the
  // decimals.
  for (size_t i = point + 1; i < format.size(); ++i) {
    if (format[i] == '0') {
      ++f.MinDecimals;
      ++f.MaxDecimals;
    } else if (format[i] == '#') {
      ++f.MaxDecimals;
    } else {
      break;
    }
  }
  f.MaxDecimals = std::min(f.MaxDecimals, 15);
  f.MinDecimals = std::min(f.MinDecimals, f.MaxDecimals);
  return f;
}

std::string FormatAxisValue(double v, const std::string& format) {
  if (!std::isfinite(v)) return {};
  TValueFormat f = ParseValueFormat(format);
  char buf[400];
  // 400 bytes hold the 309 whole digits of the largest double plus sign, point and 15 decimals.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.MaxDecimals);
  std::string s(buf, r.ptr);
  // trailing zeros beyond the decimals always shown
  auto point = s.find('.');
  if (point != std::string::npos) {
    size_t keep = point + 1 + f.MinDecimals;
    while (s.size() > keep && s.back() == '0') s.pop_back();
    // With MinDecimals 0, "2.500" becomes "2.5" and "3.000" becomes "3".
    if (s.back() == '.') s.pop_back();
  }
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  if (s.find_first_not_of("0.") == std::string::npos) negative = false;  // no "-0"
  if (f.Group) {
    size_t intEnd = s.find('.');
    if (intEnd == std::string::npos) intEnd = s.size();
    // The loop stops before the first three digits, so 1234567 becomes 1,234,567 with no leading
    // comma.
    for (size_t i = intEnd; i > 3; i -= 3) s.insert(i - 3, ",");
  }
  return negative ? "-" + s : s;
}

TChartSeries& TChart::Add(TSeriesKind kind, std::string title, int panel) {
  TChartSeries s;
  s.Kind = kind;
  s.Title = std::move(title);
  s.Panel = panel;
  Series.push_back(std::move(s));
  return Series.back();
}

size_t TChart::PointCount() const {
  size_t n = 0;
  for (const auto& s : Series)
    if (s.Kind == TSeriesKind::Points && s.Visible && s.Pen != TChartPen::None)
      for (size_t i = 0; i < s.Count(); ++i)
        if (!ChartValueMissing(s.X[i]) && i < s.Y.size() && !ChartValueMissing(s.Y[i])) ++n;
  return n;
}

TChartAxis* TChart::ExtraVerticalAxis() {
  // A lower panel's axis wins over the top panel's extra axis.
  if (Panels.size() > 1) return &Panels[1].Left;
  if (!Panels.empty() && Panels[0].HasExtra) return &Panels[0].Extra;
  return nullptr;
}

const TChartAxis* TChart::ExtraVerticalAxis() const {
  // The non-const version only reads, so this forwards to it.
  return const_cast<TChart*>(this)->ExtraVerticalAxis();
}

bool& ChartBlackWhite() {
  static bool flag = false;
  return flag;
}

std::string& SharedReportTitle() {
  static std::string title;
  return title;
}

}  // namespace sorvel
