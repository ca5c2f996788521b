// Windows of the Windows dialect: sizes at and beyond the limits, several
// windows with their own frames and settings, double buffering and closing.
#include "gfx/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/keyboard.h"
#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/testing.h"
#include "graphics/frame_view.h"
#include "graphics/framebuffer.h"

namespace {
using namespace gfx;

// Drives the window calls as a program would and checks them from two sides: what the calls report
// of the current window, and what a display would read through ShownFrame or WindowPicture. The
// windows live in the platform, not in the fixture, so it is reset around each test, and also
// inside the size loops, where every round expects window number 0 again. RGB pixels are compared
// as numbers with red in the low byte.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::ResetPlatform(); }
  void TearDown() override { gfx::testing::ResetPlatform(); }
  // The shown frame's RGB pixel at (x, y).
  static uint32_t Shown(int x, int y) {
    const detail::FrameView v = detail::ShownFrame();
    uint32_t p = 0;
    // Four bytes per pixel: x = 63 starts at byte 252 of its row. Copying avoids reading them
    // through a uint32_t pointer, which would need aligned data.
    std::memcpy(&p, v.Row(y) + static_cast<size_t>(x) * 4, 4);
    return p;
  }
};

TEST_F(WindowsTest, SizesWithinTheLimitsOpenAndFollowGetMax) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{1, 1}, Size{800, 600}, Size{kMaxWindowSide, 1}, Size{1, kMaxWindowSide},
                 Size{1920, 1080}}) {
    gfx::testing::ResetPlatform();
    const int n = InitWindow(s.w, s.h);
    ASSERT_EQ(n, 0) << s.w << "x" << s.h;
    EXPECT_EQ(GraphResult(), kGrOk);
    EXPECT_EQ(GetMaxX(), s.w - 1);
    EXPECT_EQ(GetMaxY(), s.h - 1);
    EXPECT_EQ(GetWindowWidth(), s.w);
    EXPECT_EQ(GetWindowHeight(), s.h);
    const detail::FrameView v = detail::ShownFrame();
    EXPECT_EQ(v.width, s.w);
    EXPECT_EQ(v.height, s.h);
    EXPECT_EQ(v.kind, detail::PixelKind::kRgb);
    // Drawing reaches the far corner and nothing beyond it.
    PutPixel(static_cast<int16_t>(s.w - 1), static_cast<int16_t>(s.h - 1), ColorRgb(1, 2, 3));
    PutPixel(static_cast<int16_t>(s.w), static_cast<int16_t>(s.h), ColorRgb(9, 9, 9));
    // The point one past the corner was written second, so a write clamped to the edge instead of
    // dropped would show here as 9, 9, 9.
    EXPECT_EQ(GetPixel(static_cast<int16_t>(s.w - 1), static_cast<int16_t>(s.h - 1)),
              ColorRgb(1, 2, 3));
  }
}

TEST_F(WindowsTest, SizesBeyondTheLimitsAreRefusedAndChangeNothing) {
  struct Size {
    int w, h;
  };
  // Each side goes one past its limit while the other is valid; 1 << 30 on both gives an area of
  // 2^60, more than a 32-bit product can hold.
  for (Size s : {Size{0, 10}, Size{10, 0}, Size{-1, 5}, Size{kMaxWindowSide + 1, 1},
                 Size{1, kMaxWindowSide + 1}, Size{1 << 30, 1 << 30}}) {
    gfx::testing::ResetPlatform();
    EXPECT_EQ(InitWindow(s.w, s.h), kNoCurrentWindow) << s.w << "x" << s.h;
    EXPECT_EQ(GraphResult(), kGrInvalidMode);
    EXPECT_EQ(GetCurrentWindow(), kNoCurrentWindow);
    // An open window stays as it was.
    ASSERT_EQ(InitWindow(30, 20), 0);
    // The same refusal with window 0 open: it must stay current, and its width of 30 still gives a
    // GetMaxX of 29.
    EXPECT_EQ(InitWindow(s.w, s.h), kNoCurrentWindow);
    EXPECT_EQ(GetCurrentWindow(), 0);
    EXPECT_EQ(GetMaxX(), 29);
  }
}

TEST_F(WindowsTest, EachWindowKeepsItsFrameAndSettings) {
  const int a = InitWindow(100, 50, "a");
  SetColor(ColorRgb(10, 20, 30));
  PutPixel(5, 5, ColorRgb(200, 100, 0));
  const int b = InitWindow(300, 200, "b");
  ASSERT_NE(a, b);
  EXPECT_EQ(GetCurrentWindow(), b);
  EXPECT_EQ(GetMaxX(), 299);
  EXPECT_EQ(GetColor(), 15u);  // a new window starts with the defaults
  // The pixel set at 5,5 belongs to the frame of window a; the new frame is still 0 there.
  EXPECT_EQ(GetPixel(5, 5), 0u);
  SetCurrentWindow(a);
  EXPECT_EQ(GetMaxX(), 99);
  EXPECT_EQ(GetColor(), ColorRgb(10, 20, 30));
  EXPECT_EQ(GetPixel(5, 5), ColorRgb(200, 100, 0));
  SetCurrentWindow(7);  // not open: nothing changes
  EXPECT_EQ(GetCurrentWindow(), a);
  // Leaves b as the one open window, which becomes current without a call to SetCurrentWindow.
  CloseWindow(kCurrentWindow);
  EXPECT_EQ(GetCurrentWindow(), b);
  EXPECT_EQ(GetMaxX(), 299);
  // The freed number is given out again.
  EXPECT_EQ(InitWindow(10, 10), a);
  CloseWindow(kAllWindows);
  EXPECT_EQ(GetCurrentWindow(), kNoCurrentWindow);
}

TEST_F(WindowsTest, NoMoreThanTheMostWindowsAtOnce) {
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_EQ(InitWindow(2, 2), i);
  EXPECT_EQ(InitWindow(2, 2), kNoCurrentWindow);
  // One window too many is kGrError, while a refused size is kGrInvalidMode.
  EXPECT_EQ(GraphResult(), kGrError);
  EXPECT_EQ(GetCurrentWindow(), kMaxWindows - 1);
}

TEST_F(WindowsTest, DoubleBufferingShowsOnlyWholeFrames) {
  InitWindow(64, 48, "db", 0, 0, /*double_buffer=*/true);
  // Drawing starts on page 1 while page 0 is shown, so nothing drawn is seen before the first
  // swap.
  EXPECT_EQ(GetActivePage(), 1);
  EXPECT_EQ(GetVisualPage(), 0);
  for (int frame = 1; frame <= 3; ++frame) {
    SetFillStyle(kSolidFill, ColorRgb(static_cast<uint8_t>(frame), 0, 0));
    Bar(0, 0, 63, 23);
    // Half the frame is drawn: the display still shows the last whole one.
    EXPECT_EQ(Shown(0, 0), frame == 1 ? 0u : static_cast<uint32_t>(frame - 1));
    Bar(0, 24, 63, 47);
    SwapBuffers();
    EXPECT_EQ(Shown(0, 0), static_cast<uint32_t>(frame));
    // This corner comes from the second bar, rows 24 to 47, so the swap must bring both halves of
    // the frame.
    EXPECT_EQ(Shown(63, 47), static_cast<uint32_t>(frame));
  }
}

TEST_F(WindowsTest, ClassicModeAndWindowReplaceEachOther) {
  gfx::testing::StartGraphics();
  EXPECT_EQ(GetCurrentWindow(), kNoCurrentWindow);
  ASSERT_EQ(InitWindow(320, 200), 0);
  EXPECT_EQ(GetMaxX(), 319);
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GetCurrentWindow(), kNoCurrentWindow);
  EXPECT_EQ(GetMaxX(), 639);
  // A classic mode's frame is indexed, so its pixels cannot be read as four-byte RGB the way Shown
  // does.
  EXPECT_EQ(detail::ShownFrame().kind, detail::PixelKind::kIndexed);
}

TEST_F(WindowsTest, HeadlessDesktopIsTheDocumentedDefault) {
  EXPECT_EQ(GetMaxWidth(), kHeadlessDesktopWidth);
  EXPECT_EQ(GetMaxHeight(), kHeadlessDesktopHeight);
}

TEST_F(WindowsTest, CloseFlagChoosesBetweenBreakAndRequest) {
  InitWindow(10, 10, "ends", 0, 0, false, /*close_ends_program=*/true);
  detail::NoteWindowClosed();
  EXPECT_TRUE(detail::BreakPending());
  EXPECT_FALSE(WindowCloseRequested());
  // A break still pending from the first half would fail the EXPECT_FALSE of the second.
  gfx::testing::ResetPlatform();
  InitWindow(10, 10, "stays", 0, 0, false, /*close_ends_program=*/false);
  detail::NoteWindowClosed();
  EXPECT_FALSE(detail::BreakPending());
  EXPECT_TRUE(WindowCloseRequested());
}

TEST_F(WindowsTest, AClassicModeAfterAWindowWithoutCloseFlagEndsOnClosingAgain) {
  InitWindow(10, 10, "stays", 0, 0, false, /*close_ends_program=*/false);
  int16_t driver = kDetect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), kGrOk);
  // The window's false flag must not carry over to the classic mode: closing is a break again, not
  // a request.
  detail::NoteWindowClosed();
  EXPECT_TRUE(detail::BreakPending());
}

// What a display reads of each window: the page it shows, and a generation that
// stays while the window is set aside and moves once it is drawn on again.
TEST_F(WindowsTest, EveryOpenWindowsPictureIsThereForTheDisplay) {
  const int red = InitWindow(20, 10);
  SetBkColor(ColorRgb(200, 0, 0));
  ClearDevice();
  const int blue = InitWindow(30, 15, "blue", 0, 0, /*double_buffer=*/true);
  SetBkColor(ColorRgb(0, 0, 200));
  ClearDevice();  // on the hidden page
  struct Want {
    int window;
    int width, height;
    uint32_t pixel;  // at 0,0
  };
  // A failed ASSERT in here returns from the lambda alone; the test body goes on after the call.
  auto check = [](const Want& w) {
    detail::FrameView view;
    uint64_t generation = 0;
    ASSERT_TRUE(detail::WindowPicture(w.window, view, generation)) << w.window;
    EXPECT_EQ(view.width, w.width);
    EXPECT_EQ(view.height, w.height);
    ASSERT_EQ(view.kind, detail::PixelKind::kRgb);
    uint32_t p = 0;
    std::memcpy(&p, view.Row(0), 4);
    // Masks off the top byte, so only the three colour channels are compared.
    EXPECT_EQ(p & 0xFFFFFF, w.pixel) << w.window;
  };
  check({red, 20, 10, 200});
  check({blue, 30, 15, 0});  // its shown page is not drawn on yet
  SwapBuffers();
  // Blue sits in the third byte, hence 200 << 16, while the red window's 200 is in the lowest.
  check({blue, 30, 15, 200u << 16});
  detail::FrameView view;
  uint64_t parked = 0, later = 0;
  ASSERT_TRUE(detail::WindowPicture(red, view, parked));
  PutPixel(1, 1, ColorRgb(255, 255, 255));  // in the blue window, current
  ASSERT_TRUE(detail::WindowPicture(red, view, later));
  EXPECT_EQ(later, parked) << "a window set aside does not change";
  SetCurrentWindow(red);
  PutPixel(1, 1, ColorRgb(255, 255, 255));
  ASSERT_TRUE(detail::WindowPicture(red, view, later));
  // Only a different generation is asked for, not a larger one.
  EXPECT_NE(later, parked);
  CloseWindow(blue);
  EXPECT_FALSE(detail::WindowPicture(blue, view, later)) << "closed";
  // The numbers just outside the valid range 0 to kMaxWindows - 1 are refused, not looked up.
  EXPECT_FALSE(detail::WindowPicture(-1, view, later));
  EXPECT_FALSE(detail::WindowPicture(kMaxWindows, view, later));
}

}  // namespace
