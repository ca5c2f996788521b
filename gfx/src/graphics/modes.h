// The 16-colour EGA and VGA modes: sizes, pages, aspect ratios and names.
#pragma once

#include <cstdint>

namespace gfx::detail {

inline constexpr int16_t kEgaDriver = 3;
inline constexpr int16_t kVgaDriver = 9;
// A window of the Windows dialect: no classic mode, the frame's own size.
inline constexpr int16_t kWindowDriver = -1;

struct ModeId {
  int16_t driver = kVgaDriver;
  int16_t mode = 2;  // VGAHI
};

struct ModeInfo {
  int16_t width;
  int16_t height;
  int pages;
  uint16_t xasp;  // with yasp 10000: the height a pixel has against its width
  const char* name;
};

// The mode's facts, or nullptr when the driver has no such mode.
const ModeInfo* FindMode(ModeId id);
// The highest mode number of a driver, -1 for a driver without 16-colour modes.
int16_t MaxModeOf(int16_t driver);
// The driver's name as getdrivername gives it, "" for none.
const char* DriverName(int16_t driver);

}  // namespace gfx::detail
