// The flood fill's work on rows, 64 pixels a word: where the border colour
// lies, as a bit mask, a sweep's check of rows against the row before as they
// are read (filling each that goes on while its pixels are at hand), and
// storing a fill's pixels where a bit mask says. Each
// comes for 8-bit colour indices and 32-bit pixels, in a portable form and,
// where the CPU has them, AVX2 and AVX-512BW forms chosen at run time; every
// form gives the same words and stores the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx::detail {

// Sets out[0 .. ceil(n / 64) - 1]: bit i of word k for pixel 64 k + i equal to
// border, and every bit from pixel n on set. Reads in[0 .. n - 1] only; n >= 1.
void BorderWords(const uint8_t* in, int32_t n, uint8_t border, uint64_t* out);
void BorderWords(const uint32_t* in, int32_t n, uint32_t border, uint64_t* out);

// Where a sweep fills the rows that go on as it reads them, while their pixels
// are at hand: the i-th row's pixels at the same place as its read, through a
// pointer that may write, each in the pattern of its row, y + i * y_step mod 8
// (a row's eight pixels in the phase of the first pixel read, as StoreRowBits
// takes them).
struct SweepFill {
  void* at;                     // the first row's first pixel, as in
  int32_t y;                    // the first row's pattern row
  int32_t y_step;               // 1 or -1
  const uint64_t* patterns;     // 8 rows, for indices
  const uint32_t (*eights)[8];  // 8 rows, for 32-bit pixels
};

// BorderWords for a sweep, which takes rows in turn while each goes on from
// the row before: for up to count rows, the i-th from in + i * in_step into
// out + i * out_step (steps may be negative), each of n pixels, the number that
// go on before the first that does not (count when all do). A row goes on when
// for every k < checks (at most the words of a row) no bit of within[k] is on
// the border and every bit of beside[k] is; its out[k] then also has within[k]
// set for those k, and with a fill its pixels where within[k] is set take the
// pattern, after the row was read. The first row that does not go on is read
// too, its out holding its border words alone, none of its pixels changed;
// nothing after it is read.
int32_t SweepRows(const uint8_t* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step,
                  int32_t count, int32_t n, uint8_t border, const uint64_t* within,
                  const uint64_t* beside, int32_t checks, const SweepFill* fill = nullptr);
int32_t SweepRows(const uint32_t* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step,
                  int32_t count, int32_t n, uint32_t border, const uint64_t* within,
                  const uint64_t* beside, int32_t checks, const SweepFill* fill = nullptr);

// For each set bit i of bits[k], k in [first, last], sets pixel p = 64 k + i of
// row to pixel p mod 8 of the pattern: byte p mod 8 of pattern for indices,
// eight[p mod 8] for 32-bit pixels. Writes nothing else.
void StoreRowBits(uint8_t* row, const uint64_t* bits, int32_t first, int32_t last,
                  uint64_t pattern);
void StoreRowBits(uint32_t* row, const uint64_t* bits, int32_t first, int32_t last,
                  const uint32_t (&eight)[8]);

// The same for count rows from row on, stride pixels apart, with the same bits:
// the i-th row takes the pattern of row y + i, patterns[(y + i) mod 8].
void StoreRowsBits(uint8_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint64_t (&patterns)[8]);
void StoreRowsBits(uint32_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint32_t (&eights)[8][8]);

enum class BorderPath {
  kFastest,  // the default: the widest the CPU has
  kAvx512,   // masks and masked stores with AVX-512BW
  kAvx2,     // masks with AVX2, stores run by run
  kPortable,
};

// Uses path for the masks and the stores from now on; false, with the path
// unchanged, when the CPU (or this build) does not have it.
bool UseBorderPath(BorderPath path);

}  // namespace gfx::detail
