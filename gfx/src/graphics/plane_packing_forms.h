// The forms of plane packing, one pair per instruction set; each pair has the
// contract of PackPlanes and UnpackPlanes. The wide forms are built only for
// x86-64 and run only where the CPU has their instructions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx::detail {

void PackGroupsPortable(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                        std::size_t plane_bytes);
void UnpackGroupsPortable(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                          uint8_t* pixels);

#if defined(__x86_64__)
#define REGIONFX_X86_PLANES 1
void PackGroupsSse2(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsSse2(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
void PackGroupsAvx2(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsAvx2(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
void PackGroupsAvx512(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                      std::size_t plane_bytes);
void UnpackGroupsAvx512(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                        uint8_t* pixels);
void PackGroupsGfni(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsGfni(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
#endif

}  // namespace gfx::detail
