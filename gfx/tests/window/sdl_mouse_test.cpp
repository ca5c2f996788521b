// The SDL window's mouse through the running display: events pushed into SDL's
// queue are read by the display's own event loop (a poll of the program) and
// reach the dialect's queues and handlers in order, in frame pixels of the
// window they happened in; closing a window does what its own closeflag says.
// SDL's dummy video driver stands in for a desktop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "display/display.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/mouse.h"
#include "gfx/testing.h"
#include "gfx/windows.h"

namespace {

struct Seen {
  int kind, x, y;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::vector<Seen> g_seen;

template <int Kind>
void Note(int x, int y) {
  g_seen.push_back({Kind, x, y});
}

class SdlMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    gfx::testing::ResetPlatform();
    gfx::detail::ChooseVideo(gfx::detail::VideoChoice::kWindow, {"sdl_mouse_test", 2, false});
    g_seen.clear();
  }
  void TearDown() override {
    gfx::CloseGraph();
    gfx::testing::ResetPlatform();
    unsetenv("SDL_VIDEODRIVER");
  }

  // The SDL window titled so, by its id.
  static Uint32 WindowId(const std::string& title) {
    for (Uint32 id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w != nullptr && title == SDL_GetWindowTitle(w)) return id;
    }
    return 0;
  }

  static void Handle(int kind) {
    switch (kind) {
      case gfx::kMouseMove:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kMouseMove>);
      case gfx::kLeftButtonDown:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kLeftButtonDown>);
      case gfx::kLeftButtonUp:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kLeftButtonUp>);
      case gfx::kLeftButtonDoubleClick:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kLeftButtonDoubleClick>);
      case gfx::kRightButtonDown:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kRightButtonDown>);
      case gfx::kRightButtonUp:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kRightButtonUp>);
      case gfx::kMiddleButtonDown:
        return gfx::RegisterMouseHandler(kind, Note<gfx::kMiddleButtonDown>);
      default:
        return;
    }
  }
};

SDL_Event Motion(Uint32 window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Button(Uint32 window, bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST_F(SdlMouse, EventsOfTwoWindowsReachTheProgramInOrderInTheirOwnPixels) {
  const int first = gfx::InitWindow(200, 100, "first");
  if (first == gfx::kNoCurrentWindow) GTEST_SKIP() << "SDL's dummy driver opens no window";
  const int second = gfx::InitWindow(300, 150, "second", 20, 20);
  ASSERT_NE(second, gfx::kNoCurrentWindow);
  const Uint32 a = WindowId("first");
  const Uint32 b = WindowId("second");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  for (int kind = gfx::kMouseMove; kind <= gfx::kMiddleButtonDoubleClick; ++kind) Handle(kind);
  // At scale 2 a window point is frame pixel point / 2; points beyond a frame go
  // to its nearest edge, each window's own.
  const struct {
    SDL_Event event;
    Seen want;
  } cases[] = {
      {Motion(a, 41, 21), {gfx::kMouseMove, 20, 10}},
      {Button(a, true, SDL_BUTTON_LEFT, 41, 21), {gfx::kLeftButtonDown, 20, 10}},
      {Button(a, false, SDL_BUTTON_LEFT, 43, 21), {gfx::kLeftButtonUp, 21, 10}},
      {Button(b, true, SDL_BUTTON_LEFT, 500, 250), {gfx::kLeftButtonDown, 250, 125}},
      {Button(b, true, SDL_BUTTON_LEFT, 500, 250, 2), {gfx::kLeftButtonDoubleClick, 250, 125}},
      {Motion(a, 500, 250), {gfx::kMouseMove, 199, 99}},
      {Motion(b, 5000, -30), {gfx::kMouseMove, 299, 0}},
      {Button(a, true, SDL_BUTTON_RIGHT, 0, 0), {gfx::kRightButtonDown, 0, 0}},
      {Button(a, false, SDL_BUTTON_RIGHT, 399, 199), {gfx::kRightButtonUp, 199, 99}},
      {Button(b, true, SDL_BUTTON_MIDDLE, 599, 299), {gfx::kMiddleButtonDown, 299, 149}},
  };
  std::vector<Seen> want;
  for (auto c : cases) {
    ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
    want.push_back(c.want);
  }
  // The program polls; the display reads SDL's queue there.
  gfx::IsMouseClick(gfx::kLeftButtonDown);
  EXPECT_EQ(g_seen, want);
  // And the queues hold them as the program asks for them, oldest first.
  int x = 0, y = 0;
  gfx::GetMouseClick(gfx::kLeftButtonDown, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(20, 10));
  gfx::GetMouseClick(gfx::kLeftButtonDown, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(250, 125));
  EXPECT_FALSE(gfx::IsMouseClick(gfx::kLeftButtonDown));
  EXPECT_EQ(std::pair(gfx::MouseX(), gfx::MouseY()), std::pair(299, 149)) << "the latest event's";
}

TEST_F(SdlMouse, AWindowClosedTakesItsEventsToNoOtherWindowsPixels) {
  const int first = gfx::InitWindow(200, 100, "first");
  if (first == gfx::kNoCurrentWindow) GTEST_SKIP() << "SDL's dummy driver opens no window";
  const int second = gfx::InitWindow(300, 150, "second");
  const Uint32 b = WindowId("second");
  gfx::CloseWindow(second);
  EXPECT_EQ(WindowId("second"), 0u) << "closewindow closes its SDL window";
  EXPECT_NE(WindowId("first"), 0u);
  EXPECT_EQ(gfx::GetCurrentWindow(), first);
  // An event still queued for the window gone falls to the current window.
  SDL_Event late = Button(b, true, SDL_BUTTON_LEFT, 500, 250);
  ASSERT_EQ(SDL_PushEvent(&late), 1);
  int x = 0, y = 0;
  ASSERT_TRUE(gfx::IsMouseClick(gfx::kLeftButtonDown));
  gfx::GetMouseClick(gfx::kLeftButtonDown, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(199, 99));
}

TEST_F(SdlMouse, ClosingAWindowDoesWhatItsOwnCloseFlagSays) {
  const int asks = gfx::InitWindow(200, 100, "asks", 0, 0, false, /*close_ends_program=*/false);
  if (asks == gfx::kNoCurrentWindow) GTEST_SKIP() << "SDL's dummy driver opens no window";
  const int ends = gfx::InitWindow(300, 150, "ends");
  auto close = [](Uint32 window) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = window;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    gfx::KeyPressed();  // the program polls; the display reads its events there
  };
  close(WindowId("asks"));  // not current, opened without closeflag
  EXPECT_TRUE(gfx::WindowCloseRequested());
  EXPECT_FALSE(gfx::detail::BreakPending());
  gfx::SetCurrentWindow(asks);
  close(WindowId("asks"));  // current now: still only a request
  EXPECT_FALSE(gfx::detail::BreakPending());
  close(WindowId("ends"));  // not current, opened with closeflag: the break key
  EXPECT_TRUE(gfx::detail::BreakPending());
  EXPECT_EQ(gfx::GetCurrentWindow(), asks);
  (void)ends;
}

}  // namespace
