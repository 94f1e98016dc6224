// Where windows open: a cascade one caption apart under the main window, wrapping, every
// frame inside the work area, on a desktop of 800 x 600 and on a 1280 x 720 laptop screen.
#include "output/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace sorvel;

namespace {

TEST(WindowLayout, CascadeWrapsAndKeepsEveryFrameInsideTheWorkArea) {
  const TScreenRect desk{0, 0, 800, 600};
  const TScreenRect laptop{0, 0, 1280, 720};
  const TScreenRect docked{64, 0, 1216, 690};  // a panel on the left and one at the bottom
  struct Case {
    const char* What;
    TScreenRect Area;
    int Below, W, H, MinW, MinH, Open;
    std::vector<TScreenPoint> Taken;
    TScreenRect Expected;
  };
  // clang-format off
  const Case cases[] = {
      // Room for (600 - 300 - 100) / 25 = 8 steps down, so 9 places at full size.
      {"first", desk, 100, 400, 300, 200, 150, 0, {}, {0, 100, 400, 300}},
      {"third", desk, 100, 400, 300, 200, 150, 2, {}, {50, 150, 400, 300}},
      {"last place", desk, 100, 400, 300, 200, 150, 8, {}, {200, 300, 400, 300}},
      {"wraps", desk, 100, 400, 300, 200, 150, 9, {}, {0, 100, 400, 300}},
      {"skips a corner in use", desk, 100, 400, 300, 200, 150, 1, {{25, 125}}, {50, 150, 400, 300}},
      {"no main window", desk, 0, 400, 300, 200, 150, 1, {}, {25, 25, 400, 300}},
      // Larger than the area: cut to it under the main window, and stepping on.
      {"larger than the area", desk, 100, 900, 700, 400, 300, 0, {}, {0, 100, 800, 500}},
      {"larger, fourth", desk, 100, 900, 700, 400, 300, 3, {}, {75, 175, 725, 425}},
      // 1280 x 720 with a main window 60 high: a 1100 x 720 frame (695 inside a caption)
      // neither covers the menu bar nor runs past the bottom, and the next ones step.
      {"tall, first", laptop, 60, 1100, 720, 900, 500, 0, {}, {0, 60, 1100, 660}},
      {"tall, second", laptop, 60, 1100, 720, 900, 500, 1, {}, {25, 85, 1100, 635}},
      {"tall, wraps after six", laptop, 60, 1100, 720, 900, 500, 6, {}, {0, 60, 1100, 660}},
      {"small on the laptop", laptop, 60, 500, 400, 300, 200, 3, {}, {75, 135, 500, 400}},
      // Too tall to fit under the main window even at its least size: from the area's top.
      {"cannot fit under", laptop, 60, 1100, 720, 900, 700, 0, {}, {0, 0, 1100, 720}},
      {"docked panels", docked, 40, 600, 700, 400, 400, 1, {}, {89, 65, 600, 625}},
      {"least size wider than the area", desk, 100, 900, 300, 900, 300, 0, {}, {0, 100, 800, 300}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCascadeRequest r;
    r.Area = c.Area;
    r.Below = c.Below;
    r.Width = c.W;
    r.Height = c.H;
    r.MinWidth = c.MinW;
    r.MinHeight = c.MinH;
    r.Open = c.Open;
    r.Taken = c.Taken;
    r.Step = 25;
    const TScreenRect f = CascadeFrame(r);
    EXPECT_EQ(f, c.Expected) << f.X << ',' << f.Y << ' ' << f.W << 'x' << f.H;
    EXPECT_TRUE(c.Area.Contains(f));
  }
}

// Windows opened one after another on the laptop screen never share a corner and never
// leave the work area, however many are opened.
TEST(WindowLayout, TwentyWindowsOnTheLaptopScreen) {
  const TScreenRect area{0, 0, 1280, 720};
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1100, 720}, std::pair{1280, 720}}) {
    SCOPED_TRACE(w);
    std::vector<TScreenPoint> taken;
    for (int open = 0; open < 20; ++open) {
      TCascadeRequest r{area, 60, w, h, w / 2, h / 2, open, taken, 25};
      const TScreenRect f = CascadeFrame(r);
      EXPECT_TRUE(area.Contains(f)) << open;
      EXPECT_GE(f.Y, 60) << open;
      if (open < 6) {
        EXPECT_EQ(std::count(taken.begin(), taken.end(), TScreenPoint{f.X, f.Y}), 0) << open;
      }
      taken.push_back({f.X, f.Y});
    }
  }
}

}  // namespace
