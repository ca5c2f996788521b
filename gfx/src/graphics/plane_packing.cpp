// The portable plane packing, and the choice among the forms at run time.
#include "graphics/plane_packing.h"

#include "graphics/pixel_words.h"
#include "graphics/plane_packing_forms.h"

namespace gfx::detail {

// Bit k of each of 8 pixels into byte 0 of plane k.
void PackGroupsPortable(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  for (size_t g = 0; g < groups; ++g) {
    // All 8 pixels are shifted as one word. Bits that cross in from a neighbouring pixel land at
    // the top of a byte, where the mask drops them. A pixel of 0x0A gives 0, 1, 0, 1 to planes 0
    // to 3.
    const uint64_t v = LoadPixels8(pixels + 8 * g);
    out[g] = PixelsToBits(v & kEachPixel);
    out[g + plane_bytes] = PixelsToBits((v >> 1) & kEachPixel);
    out[g + 2 * plane_bytes] = PixelsToBits((v >> 2) & kEachPixel);
    out[g + 3 * plane_bytes] = PixelsToBits((v >> 3) & kEachPixel);
  }
}

void UnpackGroupsPortable(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  UnpackOntoPortable<PlaneOp::kCopy>(in, groups, plane_bytes, pixels);
}

namespace {

struct PlaneForms {
  void (*pack)(const uint8_t*, size_t, uint8_t*, size_t);
  void (*unpack)(const uint8_t*, size_t, size_t, uint8_t*);
  // Indexed by the number of a PlaneOp, so each initialiser must keep the order of that enum, with
  // the plain unpacking first for kCopy.
  OntoForms onto;
};

constexpr PlaneForms kPortableForms{
    PackGroupsPortable,
    UnpackGroupsPortable,
    {{UnpackGroupsPortable, UnpackOntoPortable<PlaneOp::kXor>, UnpackOntoPortable<PlaneOp::kOr>,
      UnpackOntoPortable<PlaneOp::kAnd>, UnpackOntoPortable<PlaneOp::kNot>}}};

// False leaves forms as it was.
bool FormsFor(PlanePath path, PlaneForms& forms) {
#ifdef REGIONFX_X86_PLANES
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl");
  const bool gfni =
      avx512 && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
  // Widest first: kFastest stops at the first block the CPU can run, while a named path can match
  // only its own block. Asking for kGfni on a CPU with just AVX2 falls through to false.
  if ((path == PlanePath::kFastest || path == PlanePath::kGfni) && gfni) {
    forms = {PackGroupsGfni, UnpackGroupsGfni, OntoFormsGfni()};
    return true;
  }
  if ((path == PlanePath::kFastest || path == PlanePath::kAvx512) && avx512) {
    forms = {PackGroupsAvx512, UnpackGroupsAvx512, OntoFormsAvx512()};
    return true;
  }
  const bool avx2 = __builtin_cpu_supports("avx2");
  if ((path == PlanePath::kFastest || path == PlanePath::kAvx2) && avx2) {
    forms = {PackGroupsAvx2, UnpackGroupsAvx2, OntoFormsAvx2()};
    return true;
  }
  // No CPU test here, since SSE2 is part of every x86-64; kFastest therefore gets no further on
  // that platform.
  if (path == PlanePath::kFastest || path == PlanePath::kSse2) {
    forms = {PackGroupsSse2, UnpackGroupsSse2, OntoFormsSse2()};
    return true;
  }
#endif
  if (path == PlanePath::kFastest || path == PlanePath::kPortable) {
    forms = kPortableForms;
    return true;
  }
  return false;
}

PlaneForms FastestForms() {
  PlaneForms forms = kPortableForms;
  // The result can be ignored because kFastest always matches some block, at the latest the
  // portable one.
  FormsFor(PlanePath::kFastest, forms);
  return forms;
}

// Chosen once at start-up, so that each call is one indirect jump with no
// guard before it; a call made before that runs the portable form.
PlaneForms g_forms = kPortableForms;
// The comma makes the assignment a side effect of initialising this flag. It replaces any path
// that an earlier static initialiser set through UsePlanePath.
[[maybe_unused]] const bool g_chosen = (g_forms = FastestForms(), true);

}  // namespace

void PackPlanes(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  g_forms.pack(pixels, groups, out, plane_bytes);
}

void UnpackPlanes(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  g_forms.unpack(in, groups, plane_bytes, pixels);
}

UnpackOntoFn UnpackOnto(PlaneOp op) { return g_forms.onto.at[static_cast<size_t>(op)]; }

// Replaces the whole table with a plain write, so no other thread may be using it meanwhile.
bool UsePlanePath(PlanePath path) { return FormsFor(path, g_forms); }

}  // namespace gfx::detail
