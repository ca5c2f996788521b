// Where a window's mouse events fall in the frame, at any scale and offset.
#include "display/window_mouse.h"

#include <gtest/gtest.h>

namespace {
using gfx::detail::FramePixelAt;
using gfx::detail::MousePoint;

TEST(WindowMouse, ClientPointsBecomeFramePixels) {
  struct Case {
    int cx, cy, left, top, scale;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1, 0, 0},           {639, 479, 0, 0, 1, 639, 479},
      {201, 101, 0, 0, 2, 100, 50},    {200, 100, 0, 0, 2, 100, 50},
      {199, 99, 0, 0, 2, 99, 49},      {0, 32, 0, 32, 2, 0, 0},  // letterboxed full screen
      {10, 20, 0, 32, 2, 5, 0},         // in the black band above: the top row
      {-5, -1, 0, 0, 2, 0, 0},          // captured outside, left of and above
      {5000, 5000, 0, 0, 2, 639, 479},  // and right of and below
      {-1, 0, 0, 0, 3, 0, 0},          {100, 100, 0, 0, 0, 100, 100},  // a scale of 0 counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramePixelAt(c.cx, c.cy, c.left, c.top, c.scale, 640, 480), (MousePoint{c.x, c.y}))
        << c.cx << "," << c.cy << " scale " << c.scale;
  }
}

TEST(WindowMouse, AnyFrameSize) {
  EXPECT_EQ(FramePixelAt(900, 900, 0, 0, 1, 320, 200), (MousePoint{319, 199}));
  EXPECT_EQ(FramePixelAt(5, 5, 0, 0, 1, 0, 0), (MousePoint{0, 0})) << "an empty frame gives 0,0";
}

}  // namespace
