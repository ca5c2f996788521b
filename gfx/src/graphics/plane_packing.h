// Packing of 8-bit pixels into the four bit planes of an image block row and
// back. Each has a portable form and, where the CPU has them, SSE2, AVX2,
// AVX-512BW and GFNI forms chosen at run time; all give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx::detail {

// Packs 8 * groups pixels into bytes 0 .. groups - 1 of the four planes at out,
// plane k starting at out + k * plane_bytes. Only the low four bits of a pixel
// count. Reads and writes nothing beyond those bytes.
void PackPlanes(const uint8_t* pixels, std::size_t groups, uint8_t* out, std::size_t plane_bytes);

// Unpacks bytes 0 .. groups - 1 of the four planes at in into 8 * groups pixels.
void UnpackPlanes(const uint8_t* in, std::size_t groups, std::size_t plane_bytes, uint8_t* pixels);

// How an unpacked pixel meets the one already at its place: replaces it, is
// XORed, ORed or ANDed with it, or replaces it with its own inverse in four
// bits (NOT, which reads nothing there).
enum class PlaneOp : uint8_t { kCopy, kXor, kOr, kAnd, kNot };
inline constexpr std::size_t kPlaneOps = 5;

// Unpacks as UnpackPlanes does, each pixel meeting the one at its place by an
// operation, byte by byte. Reads and writes no pixel past the 8 * groups.
using UnpackOntoFn = void (*)(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                              uint8_t* pixels);

// The unpacking for op on the path in use; fetch it once for many rows. It
// stays valid, and keeps its path, after UsePlanePath.
UnpackOntoFn UnpackOnto(PlaneOp op);

// The forms, so that tests can hold each against the portable one.
enum class PlanePath {
  kFastest,  // the default: the widest the CPU has
  kGfni,     // GFNI and AVX-512VBMI on AVX-512BW
  kAvx512,
  kAvx2,
  kSse2,
  kPortable,
};

// Uses path from now on; false, with the path unchanged, when the CPU (or this
// build) does not have it.
bool UsePlanePath(PlanePath path);

}  // namespace gfx::detail
