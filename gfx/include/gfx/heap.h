/// @file
/// The platform heap: a budget of bytes (655,360 unless --heap says otherwise).
#pragma once

#include <gfx/export.h>

#include <cstdint>

namespace gfx {

/// Bytes that can be allocated now: what is left of the budget.
REGIONFX_API uint32_t MaxAvail();
/// A block of n bytes. Asking for more than MaxAvail() is a run-time error that
/// ends the program with exit code 203.
REGIONFX_API void* GetMem(uint16_t n);
/// Gives back a block of n bytes from GetMem; n = 0 releases nothing.
REGIONFX_API void FreeMem(void* block, uint16_t n);

}  // namespace gfx
