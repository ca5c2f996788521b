/// @file
/// The mouse of the Windows BGI dialect: events of each kind (the Win32 message
/// numbers) queued in order, in frame pixels, from the window, the web page's
/// canvas or a headless --mouse script.
///
/// Every kind is queued from the start; a queue holds at most 256 events and
/// drops its oldest when full. Unknown kinds are no error: nothing is queued
/// for them and taking one gives (-1, -1). Needs no graphics.
#pragma once

#include <gfx/export.h>

namespace gfx {

inline constexpr int kMouseMove = 0x0200;                ///< WM_MOUSEMOVE
inline constexpr int kLeftButtonDown = 0x0201;           ///< WM_LBUTTONDOWN
inline constexpr int kLeftButtonUp = 0x0202;             ///< WM_LBUTTONUP
inline constexpr int kLeftButtonDoubleClick = 0x0203;    ///< WM_LBUTTONDBLCLK
inline constexpr int kRightButtonDown = 0x0204;          ///< WM_RBUTTONDOWN
inline constexpr int kRightButtonUp = 0x0205;            ///< WM_RBUTTONUP
inline constexpr int kRightButtonDoubleClick = 0x0206;   ///< WM_RBUTTONDBLCLK
inline constexpr int kMiddleButtonDown = 0x0207;         ///< WM_MBUTTONDOWN
inline constexpr int kMiddleButtonUp = 0x0208;           ///< WM_MBUTTONUP
inline constexpr int kMiddleButtonDoubleClick = 0x0209;  ///< WM_MBUTTONDBLCLK

/// Whether an event of that kind is queued. Lets the display handle its events
/// first; with none queued and the break key noted (the window closed, or
/// headless every scripted event and key used up), writes "^C" to standard
/// error and ends the program with exit code 255, as a key read would.
REGIONFX_API bool IsMouseClick(int kind);
/// The oldest queued event of that kind, taken from the queue, into x and y;
/// (-1, -1) when none is queued.
REGIONFX_API void GetMouseClick(int kind, int& x, int& y);
/// Forgets the queued events of that kind.
REGIONFX_API void ClearMouseClick(int kind);
/// The pointer's column at the latest event; 0 before the first.
REGIONFX_API int MouseX();
/// The pointer's row at the latest event; 0 before the first.
REGIONFX_API int MouseY();
/// Calls handler(x, y) for every event of that kind from now on (nullptr: none),
/// on the program's thread while it waits, polls or draws.
REGIONFX_API void RegisterMouseHandler(int kind, void (*handler)(int x, int y));
/// Whether events of that kind are queued from now on; queued ones stay.
REGIONFX_API void SetMouseQueueStatus(int kind, bool queued = true);

}  // namespace gfx
