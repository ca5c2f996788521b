// The frame: the pages drawing goes to and the page that is shown, of any size and
// pixel kind, and the palette that turns indices into colours. Graphics owns it;
// everything outside graphics/ reads it through frame_view.h only.
//
// Classic modes use four 640 x 480 indexed pages (a mode with fewer rows uses the
// top ones and leaves the rest 0, so displays show a 640 x 480 picture); a window
// of the Windows dialect has a frame of its own size holding RGB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/frame_view.h"

namespace gfx::detail {

inline constexpr int kMaxPages = 4;
// The largest frame side; bigger frames are refused before anything is allocated.
inline constexpr int kMaxFrameSide = 4096;

// Replaces the frame: every page cleared to 0, page 0 both active and shown.
// False, leaving the frame as it was, when a side is outside 1..kMaxFrameSide or
// pages outside 1..kMaxPages, or the memory cannot be had.
bool MakeFrame(int width, int height, int pages, PixelKind kind);
// The classic frame: four 640 x 480 indexed pages.
void MakeClassicFrame();

struct FrameStore {
  int width = 0;
  int height = 0;
  PixelKind kind = PixelKind::kIndexed;
  // One allocation for every page, each page right after the one before; kept
  // 8-byte aligned so RGB pixels can be read as uint32_t.
  std::vector<uint64_t> store;
  int pages = 0;
  size_t page_bytes = 0;
};
// A frame set aside (another window's) with its active and shown page.
struct SavedFrame {
  FrameStore frame;
  int active = 0;
  int visual = 0;
};
// The current frame goes into other and other's becomes current (a new
// SavedFrame holds no frame: Make one right after).
void ExchangeFrame(SavedFrame& other);

// What drawing reads on every call, kept by framebuffer.cpp and read inline.
struct ActiveFrame {
  uint8_t* indexed = nullptr;
  uint32_t* rgb = nullptr;
  int width = 0;
  int height = 0;
  int pages = 0;
  PixelKind kind = PixelKind::kIndexed;
};
extern ActiveFrame g_active_frame;

inline int FrameWidth() { return g_active_frame.width; }
inline int FrameHeight() { return g_active_frame.height; }
inline int FramePages() { return g_active_frame.pages; }
inline PixelKind FrameKind() { return g_active_frame.kind; }
inline bool RgbFrame() { return FrameKind() == PixelKind::kRgb; }

// The active page's pixels, rows of FrameWidth() pixels: bytes on an indexed
// frame, RGB values on an RGB one (nullptr on the other kind).
inline uint8_t* ActivePixels() { return g_active_frame.indexed; }
inline uint32_t* ActiveRgbPixels() { return g_active_frame.rgb; }
// Page n's bytes, 0 <= n < FramePages().
uint8_t* PageBytes(int n);
void SetActivePage(int n);
void SetVisualPage(int n);
int ActivePageNumber();
int VisualPageNumber();
// Every page cleared to 0, page 0 both active and shown.
void ClearPages();

// Counts changes to the picture, so displays know when to show it again.
extern uint64_t g_frame_generation;
inline void MarkFrameChanged() { ++g_frame_generation; }

// The standard 16-colour palette.
const RgbPalette& DefaultPalette();

// The hardware behind Palette(): each of the 16 palette registers names one of 64
// colour registers (an EGA colour value 0..63), and each colour register holds a
// 6-bit red, green and blue level.
inline constexpr int kColourRegisters = 64;
uint8_t PaletteRegister(int index);
void SetPaletteRegister(int index, uint8_t colour);
void SetColourRegister(int colour, uint8_t red6, uint8_t green6, uint8_t blue6);
// Registers back to the standard palette.
void ResetPalette();

// The classic frame, cleared, and the standard palette: the start state.
void ResetFrame();

}  // namespace gfx::detail
