/// @file
/// Windows of the Windows BGI dialect: a frame of the program's own size holding
/// RGB colours, several at once, one of them current (drawing, the settings and
/// getmaxx/getmaxy follow it), with two pages for double buffering.
///
/// Each window keeps its own settings (colours, viewport, position, text style,
/// pages). A window display and the web page show every open window; headless,
/// the current one is shown.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <string_view>

namespace gfx {

inline constexpr int kCurrentWindow = -1;    ///< CloseWindow: the current window
inline constexpr int kAllWindows = -2;       ///< CloseWindow: every window
inline constexpr int kNoCurrentWindow = -3;  ///< GetCurrentWindow with none open
/// The largest window side in pixels; the smallest is 1.
inline constexpr int kMaxWindowSide = 4096;
/// Windows that can be open at once.
inline constexpr int kMaxWindows = 16;
/// GetMaxWidth without a desktop (headless).
inline constexpr int kHeadlessDesktopWidth = 1920;
/// GetMaxHeight without a desktop (headless).
inline constexpr int kHeadlessDesktopHeight = 1080;

/// Opens a window of width x height RGB pixels, black, and makes it current. A
/// window display shows it as a window of its own beside the others open,
/// titled title, its outer corner at left, top from the usable desktop's
/// corner (a web page shows it as a canvas of its own after the others, and
/// does not use left, top); headless the current window is the one shown. With
/// double_buffer, drawing goes to page 1 while page 0 is shown, until
/// SwapBuffers. With close_ends_program, closing it acts as the break key (the
/// program ends with exit code 255 at its next key read), else closing only
/// sets WindowCloseRequested. Returns the window's number (0 on), or
/// kNoCurrentWindow with GraphResult set: kGrInvalidMode and a line on standard
/// error for a side outside 1..kMaxWindowSide, kGrNoLoadMem when the memory
/// cannot be had, kGrError when kMaxWindows are open, kGrNotDetected with no
/// display. Ends a classic mode that was open.
REGIONFX_API int InitWindow(int width, int height, std::string_view title = "Windows BGI",
                            int left = 0, int top = 0, bool double_buffer = false,
                            bool close_ends_program = true);
/// Closes a window (kCurrentWindow: the current one; kAllWindows: every one,
/// which ends graphics as CloseGraph does). Closing the current window leaves
/// the lowest-numbered open one current, or none. An unknown number does nothing.
REGIONFX_API void CloseWindow(int window = kAllWindows);
/// The current window's number, kNoCurrentWindow when none is open.
REGIONFX_API int GetCurrentWindow();
/// Makes an open window current; any other number does nothing.
REGIONFX_API void SetCurrentWindow(int window);
/// The current window's width in pixels (the mode's screen in a classic mode).
REGIONFX_API int GetWindowWidth();
/// The current window's height in pixels.
REGIONFX_API int GetWindowHeight();
/// The desktop's room for a window across; headless kHeadlessDesktopWidth.
/// Needs no graphics.
REGIONFX_API int GetMaxWidth();
/// The desktop's room for a window down; headless kHeadlessDesktopHeight.
REGIONFX_API int GetMaxHeight();
/// Shows the active page and draws into the one shown before: with a window
/// opened for double buffering, the frame just drawn appears whole.
REGIONFX_API void SwapBuffers();
/// Whether the user closed a window opened without close_ends_program.
REGIONFX_API bool WindowCloseRequested();

}  // namespace gfx
