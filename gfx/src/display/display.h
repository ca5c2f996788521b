// The displays that show the frame buffer, behind the seams the core declares
// (console/screen.h, graphics/presenter.h): the core never knows which display
// runs; it tells the display when the program reaches a point where a real
// display would show the frame or wait, and when windows open and close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/screen.h"
#include "graphics/presenter.h"

namespace gfx::detail {

struct DisplayOptions {
  std::string title;
  int scale = 0;  // 0: the largest integer scale that fits the screen
  bool fullscreen = false;
};

class Display {
 public:
  virtual ~Display() = default;
  // Handle events (keys go to the key queue), present the frame when due and, for
  // a real-time display, sleep until real time reaches the virtual clock.
  virtual void Sync(SyncPoint point) = 0;
  // A drawing call found the attention flag raised (console/attention.h): a
  // window handles its events and shows a picture the program has drawn for
  // long without waiting.
  virtual void WhileDrawing() {}
  // Block until the key queue holds a key or the break key was noted.
  virtual void WaitForKey() = 0;
  // Speaker frequency in Hz, 0 for silence.
  virtual void SetTone(uint16_t hz) = 0;
  // The program ends with graphics still open: keep the last picture until a key
  // or closing the window. Headless returns at once.
  virtual void HoldPicture() = 0;
  // Whether it is a real window (for the notice about headless keys).
  virtual bool IsWindow() const = 0;
  // A window's title, where the display has one.
  virtual void SetTitle(const std::string& /*title*/) {}
  // Windows of the Windows dialect (graphics/presenter.h). A display that
  // shows only the current window follows its title and frame.
  virtual void WindowOpened(int /*n*/, const WindowLook& look) { SetTitle(look.title); }
  virtual void WindowClosed(int /*n*/) {}
  virtual void WindowChosen(int /*n*/) {}
  virtual void WindowsClosed() {}
};

std::unique_ptr<Display> OpenHeadlessDisplay();

enum class VideoChoice { kAuto, kWindow, kHeadless, kNone };

// Which display InitGraph starts; set once at program start (tests: headless).
void ChooseVideo(VideoChoice choice, const DisplayOptions& options);
// The window when one is open, else the headless display (the console works
// before and after graphics too).
Display& CurrentDisplay();
// Where keys come from: the window when one is open, else the headless display
// reading the terminal or standard input, before, after or without graphics.
Display& KeyboardDisplay();
// Back to headless only, for tests.
void ResetDisplays();
// nullptr when no window can be opened here, with the reason in why (the
// desktop named, and what went wrong).
std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& options, std::string& why);
// The window backend's answer to DesktopSize.
bool WindowDesktopSize(int& width, int& height);

}  // namespace gfx::detail
