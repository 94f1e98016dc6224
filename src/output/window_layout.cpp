#include "output/window_layout.h"

#include <algorithm>

namespace sorvel {

namespace {

// A window too large to step down at its full size still gets this many places, made
// smaller at each, so that windows opened one after another never hide each other's caption.
constexpr int LeastPlaces = 6;

// How many places (turns 0, 1, ...) a frame of w x h has from (x, top) stepping down and
// right inside a; 0 when not even the first.
int Places(const TScreenRect& a, int top, int w, int h, int step) {
  const int roomX = a.Right() - w - a.X;
  const int roomY = a.Bottom() - h - top;
  if (roomX < 0 || roomY < 0) return 0;
  return std::min(roomX, roomY) / step + 1;
}

}  // namespace

TScreenRect CascadeFrame(const TCascadeRequest& r) {
  const TScreenRect& a = r.Area;
  const int step = std::max(r.Step, 1);
  const int minW = std::max(r.MinWidth, 1);
  const int minH = std::max(r.MinHeight, 1);
  const int w = std::max(r.Width, minW);
  const int h = std::max(r.Height, minH);
  // Under the main window when the frame, made as small as it may be, fits there.
  const int top = r.Below > a.Y && r.Below + minH <= a.Bottom() ? r.Below : a.Y;

  const int full = Places(a, top, w, h, step);
  const int smaller = std::min(Places(a, top, minW, minH, step), LeastPlaces);
  const int places = std::max({1, full, smaller});

  auto corner = [&](int turn) { return TScreenPoint{a.X + turn * step, top + turn * step}; };
  const int first = std::max(r.Open, 0) % places;
  int turn = first;
  for (int k = 0; k < places; ++k) {
    const int t = (first + k) % places;
    if (std::find(r.Taken.begin(), r.Taken.end(), corner(t)) == r.Taken.end()) {
      turn = t;
      break;
    }
  }
  const TScreenPoint p = corner(turn);
  TScreenRect f;
  // Cut to the area from its corner, but not below the least size (nor above the area).
  f.W = std::max(std::min(w, a.Right() - p.X), std::min(minW, a.W));
  f.H = std::max(std::min(h, a.Bottom() - p.Y), std::min(minH, a.H));
  f.X = std::max(a.X, std::min(p.X, a.Right() - f.W));
  f.Y = std::max(a.Y, std::min(p.Y, a.Bottom() - f.H));
  return f;
}

}  // namespace sorvel
