// The mouse as the window delivers it: client pixels to frame pixels at any
// scale and offset, clamped, and a bounded queue.
#include "display/mouse_events.h"

#include <gtest/gtest.h>

namespace {
using gfx::detail::MouseEvent;
using gfx::detail::MouseEventAt;

TEST(MouseEvents, ClientPointsBecomeFramePixels) {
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
    const MouseEvent e = MouseEventAt(0x0201, c.cx, c.cy, c.left, c.top, c.scale, 640, 480);
    EXPECT_EQ(e, (MouseEvent{0x0201, c.x, c.y})) << c.cx << "," << c.cy << " scale " << c.scale;
  }
}

TEST(MouseEvents, TheQueueKeepsOrderAndDropsTheOldestWhenFull) {
  gfx::detail::ResetMouse();
  for (int i = 0; i < 300; ++i) gfx::detail::PushMouseEvent({0x0200, i, i % 480});
  EXPECT_EQ(gfx::detail::MouseX(), 299);
  EXPECT_EQ(gfx::detail::MouseY(), 299);
  auto first = gfx::detail::PopMouseEvent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 300 - 256) << "the oldest went first";
  int count = 1;
  while (gfx::detail::PopMouseEvent()) ++count;
  EXPECT_EQ(count, 256);
  gfx::detail::ResetMouse();
  EXPECT_FALSE(gfx::detail::PopMouseEvent());
  EXPECT_EQ(gfx::detail::MouseX(), 0);
}

}  // namespace
