// Packing of 8-bit pixels into the four bit planes of an image block row and
// back. Each has a portable form and, where the CPU has it, an SSE2 form chosen
// at run time; both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx::detail {

// Packs 8 * groups pixels into bytes 0 .. groups - 1 of the four planes at out,
// plane k starting at out + k * plane_bytes.
void PackPlanes(const uint8_t* pixels, std::size_t groups, uint8_t* out, std::size_t plane_bytes);

// Unpacks bytes 0 .. groups - 1 of the four planes at in into 8 * groups pixels.
void UnpackPlanes(const uint8_t* in, std::size_t groups, std::size_t plane_bytes, uint8_t* pixels);

// True forces the portable forms, so that tests can hold each against the other.
void UsePortablePlanes(bool portable);

}  // namespace gfx::detail
