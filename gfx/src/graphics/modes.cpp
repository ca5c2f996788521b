/*
 * Answers questions about the 16-colour modes from two constant tables, one for each driver, with
 * the mode number as the index. The pointers handed out refer to static storage, so callers must
 * not free them.
 */
#include "graphics/modes.h"

#include <array>
#include <cstddef>

namespace gfx::detail {
namespace {
// A pixel's aspect is taken as on a 4:3 monitor: xasp = 10000 * (4/3) * height / width.
constexpr std::array<ModeInfo, 3> kVgaModes = {{
    {640, 200, 4, 4167, "640 x 200 VGA"},
    {640, 350, 2, 7292, "640 x 350 VGA"},
    {640, 480, 1, 10000, "640 x 480 VGA"},
}};
// For 200 rows, 13333.3 * 200 / 640 rounds to 4167.
constexpr std::array<ModeInfo, 2> kEgaModes = {{
    {640, 200, 4, 4167, "640 x 200 EGA"},
    {640, 350, 2, 7292, "640 x 350 EGA"},
}};
}  // namespace

const ModeInfo* FindMode(ModeId id) {
  if (id.mode < 0) return nullptr;
  const auto m = static_cast<std::size_t>(id.mode);
  if (id.driver == kVgaDriver && m < kVgaModes.size()) return &kVgaModes[m];
  if (id.driver == kEgaDriver && m < kEgaModes.size()) return &kEgaModes[m];
  return nullptr;
}

// Modes count from 0, so three VGA modes give 2.
int16_t MaxModeOf(int16_t driver) {
  if (driver == kVgaDriver) return static_cast<int16_t>(kVgaModes.size() - 1);
  if (driver == kEgaDriver) return static_cast<int16_t>(kEgaModes.size() - 1);
  return -1;
}

const char* DriverName(int16_t driver) {
  if (driver == kVgaDriver || driver == kEgaDriver) return "EGAVGA";
  return "";
}

}  // namespace gfx::detail
