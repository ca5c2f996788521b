// SDL mouse events to the dialect's mouse events in frame pixels, and from there
// into the queues in order, without a display.
#include "display/sdl/mouse_mapping.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/mouse.h"
#include "gfx/mouse.h"
#include "gfx/testing.h"

namespace {
using namespace gfx::detail;

// The zeroed event has 0 as its mouse id, which is not the id SDL gives to touch; the touch case
// below sets that itself.
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL counts quick presses in clicks: 1 for a single press, 2 for the second of a pair, and so on.
SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// A 640 x 480 frame at scale 2, centred in a window with a 10 x 6 border.
constexpr FramePlacement kScaled{10, 6, 2, 640, 480};

TEST(MouseMapping, WindowPointsBecomeFramePixels) {
  struct Case {
    SDL_Event event;
    FramePlacement placement;
    MappedMouseEvent want;
  };
  // A point loses the border, is divided by the scale and is then held inside the frame. At x, 11
  // gives 1 / 2 = 0, 12 gives 1, 1289 gives 639, and 5000 would give 2495 but stops at 639. A
  // negative border adds: 0 + 100 = 100. A press with an even click count, 2 or 4, is a double
  // click, while the third is an ordinary press again.
  const Case cases[] = {
      {Motion(10, 6), kScaled, {kMouseMove, 0, 0}},
      {Motion(11, 7), kScaled, {kMouseMove, 0, 0}},
      {Motion(12, 8), kScaled, {kMouseMove, 1, 1}},
      {Motion(10 + 1279, 6 + 959), kScaled, {kMouseMove, 639, 479}},
      // The border goes to the nearest edge.
      {Motion(0, 0), kScaled, {kMouseMove, 0, 0}},
      {Motion(5000, 5000), kScaled, {kMouseMove, 639, 479}},
      // A frame larger than the window, cut off at the left and top.
      {Motion(0, 0), FramePlacement{-100, -50, 1, 1920, 1080}, {kMouseMove, 100, 50}},
      {Button(true, SDL_BUTTON_LEFT, 210, 106), kScaled, {kLeftButtonDown, 100, 50}},
      {Button(false, SDL_BUTTON_LEFT, 210, 106), kScaled, {kLeftButtonUp, 100, 50}},
      {Button(true, SDL_BUTTON_LEFT, 210, 106, 2), kScaled, {kLeftButtonDoubleClick, 100, 50}},
      {Button(true, SDL_BUTTON_LEFT, 210, 106, 3), kScaled, {kLeftButtonDown, 100, 50}},
      {Button(true, SDL_BUTTON_RIGHT, 10, 6), kScaled, {kRightButtonDown, 0, 0}},
      {Button(false, SDL_BUTTON_RIGHT, 10, 6), kScaled, {kRightButtonUp, 0, 0}},
      {Button(true, SDL_BUTTON_RIGHT, 10, 6, 2), kScaled, {kRightButtonDoubleClick, 0, 0}},
      {Button(true, SDL_BUTTON_MIDDLE, 10, 6), kScaled, {kMiddleButtonDown, 0, 0}},
      {Button(false, SDL_BUTTON_MIDDLE, 10, 6), kScaled, {kMiddleButtonUp, 0, 0}},
      {Button(true, SDL_BUTTON_MIDDLE, 10, 6, 4), kScaled, {kMiddleButtonDoubleClick, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto got = MapMouseEvent(c.event, c.placement);
    // Must stop the test here, since the next line reads the value.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << c.want.kind << " " << c.want.x << "," << c.want.y;
  }
  // Other buttons, touch and other events are no mouse events of the dialect.
  EXPECT_FALSE(MapMouseEvent(Button(true, SDL_BUTTON_X1, 20, 20), kScaled));
  // SDL also turns touches into mouse events and marks them with this id. Without the mark the
  // same motion would be mapped.
  SDL_Event touch = Motion(20, 20);
  touch.motion.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(MapMouseEvent(touch, kScaled));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(MapMouseEvent(key, kScaled));
}

// The queues are global, so the platform is reset at both ends.
TEST(MouseMapping, AClickSequenceArrivesInTheQueuesInOrder) {
  gfx::testing::ResetPlatform();
  // In frame pixels the points are (10, 12), (11, 12), (12, 12) and (20, 17); for the first, (30 -
  // 10) / 2 and (30 - 6) / 2.
  const SDL_Event events[] = {Motion(30, 30),
                              Button(true, SDL_BUTTON_LEFT, 30, 30),
                              Button(false, SDL_BUTTON_LEFT, 32, 30),
                              Button(true, SDL_BUTTON_LEFT, 32, 30, 2),
                              Button(false, SDL_BUTTON_LEFT, 34, 30, 2),
                              Motion(50, 40),
                              Button(true, SDL_BUTTON_LEFT, 50, 40)};
  for (const SDL_Event& e : events) {
    const auto m = MapMouseEvent(e, kScaled);
    ASSERT_TRUE(m.has_value());
    DeliverMouseEvent(m->kind, m->x, m->y);
  }
  int x = 0, y = 0;
  std::vector<std::pair<int, int>> downs;
  // Each GetMouseClick takes one press off its queue, which ends the loop. Three presses were sent
  // but two arrive here, because the double click has a queue of its own.
  while (gfx::IsMouseClick(gfx::kLeftButtonDown)) {
    gfx::GetMouseClick(gfx::kLeftButtonDown, x, y);
    downs.emplace_back(x, y);
  }
  EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{10, 12}, {20, 17}}));
  gfx::GetMouseClick(gfx::kLeftButtonDoubleClick, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(11, 12));
  // Releases come out oldest first, the one at x 32 before the one at x 34.
  gfx::GetMouseClick(gfx::kLeftButtonUp, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(11, 12));
  gfx::GetMouseClick(gfx::kLeftButtonUp, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(12, 12));
  // The position is that of the last event and is not changed by reading older clicks.
  EXPECT_EQ(gfx::MouseX(), 20);
  EXPECT_EQ(gfx::MouseY(), 17);
  gfx::testing::ResetPlatform();
}

}  // namespace
