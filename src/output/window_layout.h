// Where a newly opened window goes on the desktop: the rule alone, in whole pixels of the
// desktop, so that it can be checked without a screen. The windows' code (ui/window_placement)
// measures the frames and the work area and applies the result.
#pragma once

#include <vector>

namespace sorvel {

struct TScreenRect {
  int X = 0, Y = 0, W = 0, H = 0;
  int Right() const { return X + W; }   // one past the last column
  int Bottom() const { return Y + H; }  // one past the last row
  bool Contains(const TScreenRect& r) const {
    return r.X >= X && r.Y >= Y && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  bool operator==(const TScreenRect&) const = default;
};

struct TScreenPoint {
  int X = 0, Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

struct TCascadeRequest {
  TScreenRect Area;  // the desktop's work area (the screen less its panels)
  int Below = 0;     // the row under the main window's frame; Area.Y when there is none
  int Width = 0;     // the window's frame as it asks to open
  int Height = 0;
  int MinWidth = 0;  // the least frame its controls allow
  int MinHeight = 0;
  int Open = 0;                     // windows open already (their number picks this one's turn)
  std::vector<TScreenPoint> Taken;  // frame corners of the open windows
  int Step = 24;                    // one caption's height
};

// The frame of a window opened after Open others. Windows cascade down and to the right
// from the work area's left edge under the main window, one caption apart, so each
// caption stays in view; every frame lies inside the work area. Where the frame does not
// fit under the main window it is made smaller (not below its least size) rather than
// laid over the menu bar, and only a window that cannot be made small enough goes to the
// area's top. A window too large to step keeps at least a few places by being made
// smaller at the later ones; past the last place the cascade starts over, skipping
// corners where a window already stands.
TScreenRect CascadeFrame(const TCascadeRequest& r);

}  // namespace sorvel
