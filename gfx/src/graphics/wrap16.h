// 16-bit wrap-around, made explicit.
#pragma once

#include <cstdint>

namespace gfx::detail {

constexpr int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

}  // namespace gfx::detail
