// Modes and pages, the palette as the screenshot and the recording show it, and
// the graphresult codes.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/palette.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "graphics/framebuffer.h"
#include "png_image.h"
#include "recording/recording.h"
#include "recording/screenshot.h"

namespace {
using namespace gfx;

// Drives modes, pages, viewports, palettes and fonts through the public calls, then looks at the
// outcome in three places: the return values and GraphResult, the shown page as At reads it, and
// the PNG and GIF files written from it. Enter starts a mode for most tests, on a platform the
// fixture has just reset. Pixels hold colour indices, so a palette change has to be looked for in
// the palette or in the files, not through At. GraphResult clears itself when read, so each check
// of it must directly follow the call it is about.
uint8_t At(int x, int y) { return gfx::testing::Screen()[static_cast<size_t>(y) * 640 + x]; }

// The process number keeps test programs that run at the same time from using the same file. It
// comes after the stem, extension included.
std::string TempName(const char* stem) {
  return ::testing::TempDir() + stem + std::to_string(getpid());
}

class ModesTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::ResetPlatform(); }
  // InitGraph writes its results back into driver and mode; taking them by value here lets callers
  // pass constants. A failed start leaves a negative code in driver, which the ASSERT catches,
  // though it ends only this helper and not the test.
  static void Enter(int16_t driver, int16_t mode) {
    InitGraph(driver, mode, "");
    ASSERT_GE(driver, 0);
  }
};

TEST_F(ModesTest, EveryModeHasItsSizeAndPages) {
  const struct {
    int16_t driver, mode;
    int16_t max_y;
    int pages;
    const char* name;
  } kModes[] = {
      {kVgaDriver, kVgaLo, 199, 4, "640 x 200 VGA"}, {kVgaDriver, kVgaMed, 349, 2, "640 x 350 VGA"},
      {kVgaDriver, kVgaHi, 479, 1, "640 x 480 VGA"}, {kEgaDriver, kEgaLo, 199, 4, "640 x 200 EGA"},
      {kEgaDriver, kEgaHi, 349, 2, "640 x 350 EGA"},
  };
  for (const auto& m : kModes) {
    Enter(m.driver, m.mode);
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), m.max_y);
    EXPECT_EQ(GetGraphMode(), m.mode);
    EXPECT_STREQ(GetModeName(m.mode), m.name);
    EXPECT_STREQ(GetDriverName(), "EGAVGA");
    SetActivePage(static_cast<int16_t>(m.pages - 1));
    EXPECT_EQ(GraphResult(), kGrOk);
    // Pages count from 0, so the number of pages is itself the first one refused, and the active
    // page must stay where it was.
    SetActivePage(static_cast<int16_t>(m.pages));
    EXPECT_EQ(GraphResult(), kGrError) << m.name;
    EXPECT_EQ(GetActivePage(), m.pages - 1);
    // Nothing is drawn below the mode's last row.
    SetActivePage(0);
    SetFillStyle(kSolidFill, 7);
    Bar(0, 0, 639, 479);
    EXPECT_EQ(At(639, m.max_y), 7);
    // The 480-row mode has no row below its last to look at.
    if (m.max_y < 479) {
      EXPECT_EQ(At(0, m.max_y + 1), 0);
    }
  }
}

TEST_F(ModesTest, DetectChoosesVgaHi) {
  int16_t driver = kDetect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(driver, kVgaDriver);
  EXPECT_EQ(mode, kVgaHi);
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, kVgaDriver);
  EXPECT_EQ(mode, kVgaHi);
  int16_t lo = 0, hi = 0;
  GetModeRange(kVgaDriver, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  GetModeRange(kEgaDriver, lo, hi);
  EXPECT_EQ(hi, 1);
  // For a driver without modes here the range comes back as -1, not as an error to fetch.
  GetModeRange(1, lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(GetMaxMode(), 2);
}

TEST_F(ModesTest, RefusedDriversAndModesSayWhy) {
  const struct {
    int16_t driver, mode, result;
  } kCases[] = {
      {1, 0, kGrNotDetected},  // CGA: no 16-colour mode here
      {kVgaDriver, 3, kGrInvalidMode},  {kEgaDriver, 2, kGrInvalidMode},
      {kVgaDriver, -1, kGrInvalidMode}, {42, 0, kGrInvalidDriver},
      {-7, 0, kGrInvalidDriver},
  };
  for (const auto& c : kCases) {
    int16_t driver = c.driver, mode = c.mode;
    InitGraph(driver, mode, "");
    // The code arrives twice: in place of the driver number, and through GraphResult.
    EXPECT_EQ(driver, c.result) << c.driver << "/" << c.mode;
    EXPECT_EQ(GraphResult(), c.result);
    EXPECT_EQ(GraphResult(), kGrOk);  // read once
  }
  Enter(kVgaDriver, kVgaHi);
  SetGraphMode(5);
  EXPECT_EQ(GraphResult(), kGrInvalidMode);
  // A refused SetGraphMode must leave the running mode in force.
  EXPECT_EQ(GetGraphMode(), kVgaHi);
}

TEST_F(ModesTest, UserDriversRunAsVga) {
  const int16_t d = InstallUserDriver("SVGA256");
  // Installed drivers get numbers from 11 up, and InitGraph accepts such a number with the VGA
  // modes: kVgaMed gives rows 0 to 349.
  EXPECT_GE(d, 11);
  int16_t driver = d, mode = kVgaMed;
  InitGraph(driver, mode, "C:\\TC\\BGI");
  EXPECT_EQ(GetMaxY(), 349);
  EXPECT_EQ(RegisterBgiDriver(kVgaDriver), kVgaDriver);
  EXPECT_EQ(RegisterBgiDriver(77), kGrInvalidDriver);
  // Each call returns the previous size, so the first answers with the default of 4096 and the
  // second with the 8192 just set, putting the default back.
  EXPECT_EQ(SetGraphBufSize(8192), 4096);
  EXPECT_EQ(SetGraphBufSize(4096), 8192);
}

TEST_F(ModesTest, ErrorMessagesAreTheClassicOnes) {
  const struct {
    int16_t code;
    const char* text;
  } kCases[] = {
      {kGrOk, "No error"},
      {kGrNoInitGraph, "(BGI) graphics not installed"},
      {kGrNotDetected, "Graphics hardware not detected"},
      {kGrFileNotFound, "Device driver file not found"},
      {kGrInvalidDriver, "Invalid device driver file"},
      {kGrNoLoadMem, "Not enough memory to load driver"},
      {kGrNoScanMem, "Out of memory in scan fill"},
      {kGrNoFloodMem, "Out of memory in flood fill"},
      {kGrFontNotFound, "Font file not found"},
      {kGrNoFontMem, "Not enough memory to load font"},
      {kGrInvalidMode, "Invalid graphics mode for selected driver"},
      {kGrError, "Graphics error"},
      {kGrIoError, "Graphics I/O error"},
      {kGrInvalidFont, "Invalid font file"},
      {kGrInvalidFontNum, "Invalid font number"},
      {kGrInvalidVersion, "Invalid version number"},
      {-99, "Unknown error"},
  };
  for (const auto& c : kCases) EXPECT_STREQ(GraphErrorMsg(c.code), c.text);
}

// The bars overlap at 50..99, so (60, 60) is 2 on page 0 and 4 on page 1. (10, 10) is painted only
// on page 0 and (120, 120) only on page 1, which shows which page is being read.
TEST_F(ModesTest, DrawingIntoAHiddenPageShowsNothingUntilItIsShown) {
  Enter(kVgaDriver, kVgaMed);
  SetFillStyle(kSolidFill, 2);
  Bar(0, 0, 99, 99);
  SetActivePage(1);
  SetFillStyle(kSolidFill, 4);
  Bar(50, 50, 149, 149);
  EXPECT_EQ(GetPixel(60, 60), 4);  // reads come from the active page
  EXPECT_EQ(At(60, 60), 2);        // the shown page is untouched
  EXPECT_EQ(At(120, 120), 0);
  SetVisualPage(1);
  EXPECT_EQ(At(60, 60), 4);
  EXPECT_EQ(At(10, 10), 0);
  EXPECT_EQ(GetVisualPage(), 1);
}

TEST_F(ModesTest, ViewportMovesOriginAndIsChecked) {
  Enter(kVgaDriver, kVgaHi);
  SetViewport(100, 50, 200, 150, true);
  const Viewport v = GetViewSettings();
  EXPECT_EQ(v.left, 100);
  EXPECT_EQ(v.bottom, 150);
  PutPixel(0, 0, 9);
  EXPECT_EQ(At(100, 50), 9);
  EXPECT_EQ(GetPixel(0, 0), 9);
  SetViewport(0, 0, 640, 100, true);  // past the screen
  EXPECT_EQ(GraphResult(), kGrError);
  // The left edge lies right of the right one. After both refusals the viewport set first must
  // still apply.
  SetViewport(50, 50, 40, 100, true);
  EXPECT_EQ(GraphResult(), kGrError);
  EXPECT_EQ(GetViewSettings().left, 100);
  SetFillStyle(kSolidFill, 3);
  // Coordinates count from the viewport's corner, so this bar reaches far beyond it on each side
  // and must be cut to columns 100..200; 99 and 201 are the first outside.
  Bar(-500, -500, 500, 500);
  EXPECT_EQ(At(150, 100), 3);
  EXPECT_EQ(At(99, 100), 0);
  EXPECT_EQ(At(201, 100), 0);
  ClearViewport();
  EXPECT_EQ(At(150, 100), 0);
  EXPECT_EQ(At(100, 50), 0);
}

TEST_F(ModesTest, PaletteChangesTheScreenshotNotTheIndices) {
  Enter(kVgaDriver, kVgaHi);
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 9, 9);
  const std::vector<uint8_t> before(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  SetPalette(1, 36);  // colour value 36: bright red bits only (red at 1/3 and 2/3)
  SetRgbPalette(7, 0xFC, 0x80, 0x00);
  // Takes over the value index 1 has at this moment, so it must follow the SetPalette above for
  // index 0 to become 36. GetBkColor still answers with the index, 1.
  SetBkColor(1);  // index 0 shows what index 1 shows now
  const std::vector<uint8_t> after(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  EXPECT_EQ(before, after);
  EXPECT_EQ(GetPalette().colors[1], 36);
  EXPECT_EQ(GetPalette().colors[0], 36);
  EXPECT_EQ(GetBkColor(), 1);
  const std::string png = TempName("palette.png");
  ASSERT_TRUE(gfx::detail::WritePng(png, gfx::detail::ShownFrame(), gfx::detail::Palette()));
  const auto image = regionfx_test::ReadIndexedPng(png);
  // Removed before the assertions, so a failing one leaves no file behind.
  std::remove(png.c_str());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->At(5, 5), 1);
  EXPECT_EQ(image->palette[1], 0xFF0000u);
  EXPECT_EQ(image->palette[0], 0xFF0000u);
  // 0x80 keeps its upper six bits, 32 of 63, which widen to 0x82; 0xFC becomes 63 and so the full
  // 0xFF.
  EXPECT_EQ(image->palette[7], 0xFF8200u);  // six bits a level, widened again
  EXPECT_EQ(image->palette[2], 0x00AA00u);
}

// Indices run from 0 to 15 and colour values from 0 to 63, so 16 and 64 are the first refused. In
// a whole set, -1 means that the entry keeps its value.
TEST_F(ModesTest, BadPaletteValuesAreRefused) {
  Enter(kVgaDriver, kVgaHi);
  SetPalette(16, 3);
  EXPECT_EQ(GraphResult(), kGrError);
  SetPalette(2, 64);
  EXPECT_EQ(GraphResult(), kGrError);
  PaletteRegisters p = GetDefaultPalette();
  p.colors[3] = 70;
  SetAllPalette(p);
  EXPECT_EQ(GraphResult(), kGrError);
  p = GetDefaultPalette();
  p.colors.fill(-1);
  p.colors[4] = 9;
  SetAllPalette(p);
  EXPECT_EQ(GetPalette().colors[4], 9);
  EXPECT_EQ(GetPalette().colors[6], 20);  // -1 left it
  EXPECT_EQ(GetPaletteSize(), 16);
  GraphDefaults();
  EXPECT_EQ(GetPalette().colors[4], 4);
}

TEST_F(ModesTest, SetRgbPaletteReachesIndicesThroughTheirRegisters) {
  Enter(kVgaDriver, kVgaHi);
  // Index 6 shows colour register 20, so register 6 does not change it.
  SetRgbPalette(6, 0, 0, 0);
  EXPECT_NE(gfx::detail::Palette()[6], (gfx::detail::Rgb{0, 0, 0}));
  // Goes through the register that index 6 points to, 20, where the call with a plain 6 changed a
  // register this index does not show.
  SetRgbPalette(GetPalette().colors[6], 0, 0, 0);
  EXPECT_EQ(gfx::detail::Palette()[6], (gfx::detail::Rgb{0, 0, 0}));
  int16_t driver = kEgaDriver, mode = kEgaHi;
  InitGraph(driver, mode, "");
  SetRgbPalette(1, 255, 255, 255);
  // In an EGA mode the call is refused, whatever the colours.
  EXPECT_EQ(GraphResult(), kGrError);
}

// Recording starts before the mode is entered, and each Delay gives a palette time on the virtual
// clock in which to be recorded. The file is finished before it is read back.
TEST_F(ModesTest, PaletteCyclingIsRecordedWithLocalColourTables) {
  const std::string gif = TempName("cycle.gif");
  ASSERT_TRUE(gfx::detail::StartRecording(gif));
  Enter(kVgaDriver, kVgaHi);
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 99, 99);
  Delay(100);
  SetPalette(1, 4);  // what was blue shows red
  Delay(100);
  SetPalette(1, 1);
  Delay(100);
  gfx::detail::FinishRecording();
  int error = 0;
  GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  bool red_frame = false;
  for (int i = 0; i < file->ImageCount; ++i) {
    const ColorMapObject* local = file->SavedImages[i].ImageDesc.ColorMap;
    // A frame without its own table uses the global one, so only frames that carry a local table
    // are examined.
    if (local == nullptr) continue;
    const GifColorType c = local->Colors[1];
    // Palette value 4 sets just the stronger red bit, hence 0xAA and not the full 0xFF.
    red_frame = red_frame || (c.Red == 0xAA && c.Green == 0 && c.Blue == 0);
    EXPECT_EQ(file->SavedImages[i].ImageDesc.Width, 640);  // recolours the whole picture
  }
  EXPECT_TRUE(red_frame);
  // The last frame is back to the global table.
  EXPECT_EQ(file->SavedImages[file->ImageCount - 1].ImageDesc.ColorMap, nullptr);
  DGifCloseFile(file, &error);
  std::remove(gif.c_str());
}

TEST_F(ModesTest, FontErrorsAreReported) {
  Enter(kVgaDriver, kVgaHi);
  SetTextStyle(30, kHorizDir, 1);
  EXPECT_EQ(GraphResult(), kGrInvalidFontNum);
  SetTextStyle(kDefaultFont, 5, 1);
  EXPECT_EQ(GraphResult(), kGrError);
  // The error is both returned and left for GraphResult, unlike a failed SetTextStyle, which can
  // only be asked about afterwards.
  EXPECT_EQ(InstallUserFont("no-such-font.chr"), kGrFontNotFound);
  EXPECT_EQ(GraphResult(), kGrFontNotFound);
  const std::string damaged = TempName("damaged.chr");
  std::FILE* f = std::fopen(damaged.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Starts like a font file but breaks off, so it must be reported as invalid and not as missing.
  std::fputs("PK\b\bBGI damaged font file, cut short", f);
  std::fclose(f);
  EXPECT_EQ(InstallUserFont(damaged), kGrInvalidFont);
  std::remove(damaged.c_str());
  EXPECT_EQ(RegisterBgiFont(kGothicFont), kGothicFont);
  EXPECT_EQ(RegisterBgiFont(99), kGrInvalidFontNum);
}

}  // namespace
