// The row kernels: SSE2 (every x86-64 has it) or 8 pixels a multiply in the
// portable form, 64 pixels a step with AVX2 or AVX-512BW. Without AVX-512 the
// stores go run by run and a sweep checks a row's words after reading them;
// with it a word of bits is one store and the checks go with the reads, a
// sweep of one or two whole words with its words in registers.
#include "graphics/raster/flood_rows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "graphics/pixel_words.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define REGIONFX_X86_BORDERS 1
#endif

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

// Bit i set where in[i] is the border colour, for i < n <= 64.
uint64_t BorderBits(const uint8_t* in, int32_t n, uint8_t border) {
  uint64_t bits = 0;
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i b = _mm_set1_epi8(static_cast<char>(border));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)));
    bits |= uint64_t{m} << i;
  }
#endif
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = LoadPixels8(in + i) ^ (kEachPixel * border);  // 0 bytes: the border
    // The top bit of each byte: whether it is nonzero, no carry crossing bytes.
    const uint64_t ones = (((((v & kLow7) + kLow7) | v) >> 7) & kEachPixel) ^ kEachPixel;
    // Pixel k's bit to bit 56 + k, no two partial products meeting.
    bits |= ((ones * 0x0102040810204080ull) >> 56) << i;
  }
  for (; i < n; ++i) bits |= uint64_t{in[i] == border} << i;
  return bits;
}

uint64_t BorderBits(const uint32_t* in, int32_t n, uint32_t border) {
  uint64_t bits = 0;
  for (int32_t i = 0; i < n; ++i) bits |= uint64_t{in[i] == border} << i;
  return bits;
}

// The words of n pixels, whole words by form, the last partial word portably
// with the bits past the end set.
template <typename Pixel, uint64_t (*Whole)(const Pixel*, Pixel)>
void WordsOf(const Pixel* in, int32_t n, Pixel border, uint64_t* out) {
  const int32_t full = n / 64;
  for (int32_t k = 0; k < full; ++k) out[k] = Whole(in + 64 * k, border);
  const int32_t rest = n - 64 * full;
  if (rest > 0) out[full] = BorderBits(in + 64 * full, rest, border) | (kAll << rest);
}

void StoreRuns(uint8_t* row, const uint64_t* bits, int32_t first, int32_t last, uint64_t pattern);
void StoreRuns(uint32_t* row, const uint64_t* bits, int32_t first, int32_t last,
               const uint32_t (&eight)[8]);

// A sweep's row filled run by run.
void FillRuns(const SweepFill& f, uint8_t* at, int32_t y, const uint64_t* bits, int32_t checks) {
  StoreRuns(at, bits, 0, checks - 1, f.patterns[static_cast<unsigned>(y) & 7]);
}

void FillRuns(const SweepFill& f, uint32_t* at, int32_t y, const uint64_t* bits, int32_t checks) {
  StoreRuns(at, bits, 0, checks - 1, f.eights[static_cast<unsigned>(y) & 7]);
}

// A sweep's rows from any form of the plain words: the checks afterwards.
template <typename Pixel, void (*Words)(const Pixel*, int32_t, Pixel, uint64_t*)>
int32_t SweepRowsOf(const Pixel* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step,
                    int32_t count, int32_t n, Pixel border, const uint64_t* within,
                    const uint64_t* beside, int32_t checks, const SweepFill* fill) {
  Pixel* at = fill != nullptr ? static_cast<Pixel*>(fill->at) : nullptr;
  int32_t y = fill != nullptr ? fill->y : 0;
  for (int32_t i = 0; i < count; ++i, in += in_step, out += out_step) {
    Words(in, n, border, out);
    uint64_t differ = 0;
    for (int32_t k = 0; k < checks; ++k) differ |= (out[k] & within[k]) | (beside[k] & ~out[k]);
    if (differ != 0) return i;
    for (int32_t k = 0; k < checks; ++k) out[k] |= within[k];
    if (at != nullptr) {
      FillRuns(*fill, at, y, within, checks);
      at += in_step;
      y += fill->y_step;
    }
  }
  return count;
}

template <typename Pixel>
uint64_t WholePortable(const Pixel* in, Pixel border) {
  return BorderBits(in, 64, border);
}

#ifdef REGIONFX_X86_BORDERS
[[gnu::target("avx2")]] uint64_t WholeAvx2(const uint8_t* in, uint8_t border) {
  const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
  const auto* p = reinterpret_cast<const __m256i*>(in);
  const auto lo =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), b)));
  const auto hi =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), b)));
  return uint64_t{hi} << 32 | lo;
}

[[gnu::target("avx2")]] uint64_t WholeAvx2(const uint32_t* in, uint32_t border) {
  const __m256i b = _mm256_set1_epi32(static_cast<int>(border));
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 8 * i));
    const auto m =
        static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, b))));
    bits |= uint64_t{m} << (8 * i);
  }
  return bits;
}

// The last, partial word read through a mask: nothing past the end.
[[gnu::target("avx512f,avx512bw")]] void WordsAvx512(const uint8_t* in, int32_t n, uint8_t border,
                                                     uint64_t* out) {
  const __m512i b = _mm512_set1_epi8(static_cast<char>(border));
  const int32_t full = n / 64;
  for (int32_t k = 0; k < full; ++k) {
    out[k] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(in + 64 * k), b);
  }
  const int32_t rest = n - 64 * full;
  if (rest == 0) return;
  const __mmask64 inside = (uint64_t{1} << rest) - 1;  // rest < 64
  const __m512i tail = _mm512_maskz_loadu_epi8(inside, in + 64 * full);
  out[full] = (_mm512_cmpeq_epi8_mask(tail, b) & inside) | (kAll << rest);
}

[[gnu::target("avx512f,avx512bw")]] void WordsAvx512(const uint32_t* in, int32_t n, uint32_t border,
                                                     uint64_t* out) {
  const __m512i b = _mm512_set1_epi32(static_cast<int>(border));
  const int32_t full = n / 64;
  for (int32_t k = 0; k < full; ++k) {
    const uint32_t* at = in + 64 * k;
    const auto q0 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at), b)};
    const auto q1 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 16), b)};
    const auto q2 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 32), b)};
    const auto q3 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 48), b)};
    out[k] = q0 | q1 << 16 | q2 << 32 | q3 << 48;
  }
  const int32_t rest = n - 64 * full;
  if (rest == 0) return;
  // The last, partial word read through masks: nothing past the end.
  uint64_t bits = 0;
  for (int32_t q = 0; 16 * q < rest; ++q) {
    const int32_t left = rest - 16 * q;
    const __mmask16 inside =
        left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
    const __m512i v = _mm512_maskz_loadu_epi32(inside, in + 64 * full + 16 * q);
    bits |= uint64_t{static_cast<uint16_t>(_mm512_cmpeq_epi32_mask(v, b) & inside)} << (16 * q);
  }
  out[full] = bits | (kAll << rest);
}

// Whether a whole word holds the border anywhere, as a mask that is 0 when not.
[[gnu::target("avx512f,avx512bw")]] inline __mmask64 AnyBorderAvx512(const uint8_t* in,
                                                                     __m512i border) {
  return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(in), border);
}

[[gnu::target("avx512f,avx512bw")]] inline __mmask64 AnyBorderAvx512(const uint32_t* in,
                                                                     __m512i border) {
  const __mmask16 q0 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(in), border);
  const __mmask16 q1 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(in + 16), border);
  const __mmask16 q2 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(in + 32), border);
  const __mmask16 q3 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(in + 48), border);
  return _kor_mask16(_kor_mask16(q0, q1), _kor_mask16(q2, q3));
}

// Word k of n pixels, the bits past the end set; nothing past it read.
[[gnu::target("avx512f,avx512bw")]] inline uint64_t WordAvx512(const uint8_t* in, int32_t n,
                                                               __m512i border, int32_t k) {
  const int32_t rest = n - 64 * k;
  if (rest >= 64) return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(in + 64 * k), border);
  const __mmask64 inside = (uint64_t{1} << rest) - 1;
  const __m512i tail = _mm512_maskz_loadu_epi8(inside, in + 64 * k);
  return (_mm512_cmpeq_epi8_mask(tail, border) & inside) | (kAll << rest);
}

[[gnu::target("avx512f,avx512bw")]] inline uint64_t WordAvx512(const uint32_t* in, int32_t n,
                                                               __m512i border, int32_t k) {
  const int32_t rest = n - 64 * k;
  const uint32_t* at = in + 64 * k;
  if (rest >= 64) {
    const auto q0 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at), border)};
    const auto q1 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 16), border)};
    const auto q2 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 32), border)};
    const auto q3 = uint64_t{_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + 48), border)};
    return q0 | q1 << 16 | q2 << 32 | q3 << 48;
  }
  uint64_t bits = 0;
  for (int32_t q = 0; 16 * q < rest; ++q) {
    const int32_t left = rest - 16 * q;
    const __mmask16 inside =
        left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
    const __m512i v = _mm512_maskz_loadu_epi32(inside, at + 16 * q);
    bits |= uint64_t{static_cast<uint16_t>(_mm512_cmpeq_epi32_mask(v, border) & inside)}
            << (16 * q);
  }
  return bits | (kAll << rest);
}

// Word k of a sweep's row in general: the news stored with the border.
template <typename Pixel>
[[gnu::target("avx512f,avx512bw")]] inline uint64_t CheckWordAvx512(const Pixel* in, int32_t n,
                                                                    __m512i border, uint64_t* out,
                                                                    const uint64_t* within,
                                                                    const uint64_t* beside,
                                                                    int32_t k) {
  const uint64_t m = WordAvx512(in, n, border, k);
  out[k] = m | within[k];
  return (m & within[k]) | (beside[k] & ~m);
}

// The checks made as the words come, the news stored with them; the words
// [inner, inner_end) lie inside a run, where nothing lies beside and only
// whether the border is there matters, which they tell together. A row that
// does not go on (once a sweep) has its news' words read again, bare.
// A row's pixels where bits[0 .. checks - 1] are set take v, the row's pattern,
// of n pixels. Indices: a word the row holds whole is read back, blended and
// stored whole (its pixels were just read), which keeps up better with the
// next row's loads than a masked store; the last, partial word is masked.
// 32-bit pixels: a vector at a time, masked where not all of it is taken,
// which measured no slower here.
[[gnu::target("avx512f,avx512bw")]] inline void FillWordsAvx512(uint8_t* at, const uint64_t* bits,
                                                                int32_t checks, int32_t n,
                                                                __m512i v) {
  for (int32_t k = 0; k < checks; ++k) {
    const uint64_t m = bits[k];
    uint8_t* p = at + 64 * k;
    if (m == kAll) {
      _mm512_storeu_si512(p, v);
    } else if (m != 0) {
      if (64 * (k + 1) <= n) {
        _mm512_storeu_si512(p, _mm512_mask_mov_epi8(_mm512_loadu_si512(p), m, v));
      } else {
        _mm512_mask_storeu_epi8(p, m, v);
      }
    }
  }
}

// A word's pixels of one row in v, a quarter (16 pixels) a store: no store
// for a quarter without bits, a plain one for a quarter of all bits.
[[gnu::target("avx512f,avx512bw")]] inline void StoreWordAvx512(uint32_t* at, uint64_t m,
                                                                __m512i v) {
  for (int q = 0; q < 4; ++q) {
    const auto part = static_cast<__mmask16>(m >> (16 * q));
    if (part == 0) continue;
    if (part == 0xFFFF) {
      _mm512_storeu_si512(at + 16 * q, v);
    } else {
      _mm512_mask_storeu_epi32(at + 16 * q, part, v);
    }
  }
}

[[gnu::target("avx512f,avx512bw")]] inline void FillWordsAvx512(uint32_t* at, const uint64_t* bits,
                                                                int32_t checks,
                                                                [[maybe_unused]] int32_t n,
                                                                __m512i v) {
  for (int32_t k = 0; k < checks; ++k) {
    const uint64_t m = bits[k];
    uint32_t* p = at + 64 * k;
    if (m == kAll) {
      for (int q = 0; q < 4; ++q) _mm512_storeu_si512(p + 16 * q, v);
    } else if (m != 0) {
      StoreWordAvx512(p, m, v);
    }
  }
}

// A row's pattern, 64 pixels (indices) or 16 (32-bit) a vector.
[[gnu::target("avx512f,avx512bw")]] inline __m512i RowPatternAvx512(const SweepFill& f,
                                                                    const uint8_t*, int32_t y) {
  return _mm512_set1_epi64(static_cast<long long>(f.patterns[static_cast<unsigned>(y) & 7]));
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i RowPatternAvx512(const SweepFill& f,
                                                                    const uint32_t*, int32_t y) {
  const uint32_t* e = f.eights[static_cast<unsigned>(y) & 7];
  return _mm512_maskz_broadcast_i64x4(0xFF,
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e)));
}

// A narrow sweep of W words, all whole and all checked, as a maze's strips
// mostly are: the words of a row in registers, no loop over them.
template <int32_t W, typename Pixel>
[[gnu::target("avx512f,avx512bw")]] inline int32_t SweepWholeAvx512(
    const Pixel* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step, int32_t count,
    __m512i border, const uint64_t* within, const uint64_t* beside, const SweepFill* fill) {
  uint64_t n[W], b[W];
  for (int32_t j = 0; j < W; ++j) {
    n[j] = within[j];
    b[j] = beside[j];
  }
  Pixel* at = fill != nullptr ? static_cast<Pixel*>(fill->at) : nullptr;
  int32_t y = fill != nullptr ? fill->y : 0;
  for (int32_t i = 0; i < count; ++i, in += in_step, out += out_step) {
    uint64_t m[W], differ = 0;
    for (int32_t j = 0; j < W; ++j) {
      m[j] = WordAvx512(in, 64 * W, border, j);
      differ |= (m[j] & n[j]) | (b[j] & ~m[j]);
    }
    if (differ != 0) {
      for (int32_t j = 0; j < W; ++j) out[j] = m[j];
      return i;
    }
    for (int32_t j = 0; j < W; ++j) out[j] = m[j] | n[j];
    if (at != nullptr) {
      FillWordsAvx512(at, n, W, 64 * W, RowPatternAvx512(*fill, at, y));
      at += in_step;
      y += fill->y_step;
    }
  }
  return count;
}

template <typename Pixel>
[[gnu::target("avx512f,avx512bw")]] inline int32_t SweepRowsAvx512(
    const Pixel* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step, int32_t count, int32_t n,
    __m512i border, const uint64_t* within, const uint64_t* beside, int32_t checks,
    const SweepFill* fill) {
  if (n == 64 && checks == 1) {
    return SweepWholeAvx512<1>(in, in_step, out, out_step, count, border, within, beside, fill);
  }
  if (n == 128 && checks == 2) {
    return SweepWholeAvx512<2>(in, in_step, out, out_step, count, border, within, beside, fill);
  }
  Pixel* at = fill != nullptr ? static_cast<Pixel*>(fill->at) : nullptr;
  int32_t y = fill != nullptr ? fill->y : 0;
  const int32_t words = (n + 63) / 64, full = std::min(n / 64, checks);
  int32_t inner = 0;
  while (inner < full && within[inner] != kAll) ++inner;
  int32_t inner_end = inner;
  while (inner_end < full && within[inner_end] == kAll) ++inner_end;
  for (int32_t i = 0; i < count; ++i, in += in_step, out += out_step) {
    uint64_t differ = 0;
    int32_t k = 0;
    for (; k < inner; ++k) differ |= CheckWordAvx512(in, n, border, out, within, beside, k);
    __mmask64 any = 0;
    for (; k < inner_end; ++k) {
      any = _kor_mask64(any, AnyBorderAvx512(in + 64 * k, border));
      out[k] = kAll;
    }
    differ |= any;
    for (; k < checks; ++k) differ |= CheckWordAvx512(in, n, border, out, within, beside, k);
    for (; k < words; ++k) out[k] = WordAvx512(in, n, border, k);
    if (differ != 0) {
      for (k = 0; k < checks; ++k) {
        if (within[k] != 0) out[k] = WordAvx512(in, n, border, k);
      }
      return i;
    }
    if (at != nullptr) {
      FillWordsAvx512(at, within, checks, n, RowPatternAvx512(*fill, at, y));
      at += in_step;
      y += fill->y_step;
    }
  }
  return count;
}

[[gnu::target("avx512f,avx512bw")]] int32_t SweepRowsAvx512(const uint8_t* in, ptrdiff_t in_step,
                                                            uint64_t* out, ptrdiff_t out_step,
                                                            int32_t count, int32_t n,
                                                            uint8_t border, const uint64_t* within,
                                                            const uint64_t* beside, int32_t checks,
                                                            const SweepFill* fill) {
  return SweepRowsAvx512(in, in_step, out, out_step, count, n,
                         _mm512_set1_epi8(static_cast<char>(border)), within, beside, checks, fill);
}

[[gnu::target("avx512f,avx512bw")]] int32_t SweepRowsAvx512(const uint32_t* in, ptrdiff_t in_step,
                                                            uint64_t* out, ptrdiff_t out_step,
                                                            int32_t count, int32_t n,
                                                            uint32_t border, const uint64_t* within,
                                                            const uint64_t* beside, int32_t checks,
                                                            const SweepFill* fill) {
  return SweepRowsAvx512(in, in_step, out, out_step, count, n,
                         _mm512_set1_epi32(static_cast<int>(border)), within, beside, checks, fill);
}

// Rows of fewer words than this are stored down the rows.
constexpr int32_t kNarrowWords = 4;

[[gnu::target("avx512f,avx512bw")]] void StoreAvx512(uint8_t* row, const uint64_t* bits,
                                                     int32_t first, int32_t last,
                                                     uint64_t pattern) {
  const __m512i v = _mm512_set1_epi64(static_cast<long long>(pattern));
  for (int32_t k = first; k <= last; ++k) {
    const uint64_t m = bits[k];
    if (m == kAll) {
      _mm512_storeu_si512(row + 64 * k, v);
    } else if (m != 0) {
      _mm512_mask_storeu_epi8(row + 64 * k, m, v);
    }
  }
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i EightAvx512(const uint32_t (&eight)[8]) {
  return _mm512_maskz_broadcast_i64x4(0xFF,
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(eight)));
}

[[gnu::target("avx512f,avx512bw")]] void StoreAvx512(uint32_t* row, const uint64_t* bits,
                                                     int32_t first, int32_t last,
                                                     const uint32_t (&eight)[8]) {
  const __m512i v = EightAvx512(eight);
  for (int32_t k = first; k <= last; ++k) {
    const uint64_t m = bits[k];
    if (m != 0) StoreWordAvx512(row + 64 * k, m, v);
  }
}
#endif

// Calls fill(a, n) for each run of set bits in bits[first .. last], a run
// going on across words.
template <typename Fill>
void ForEachRun(const uint64_t* bits, int32_t first, int32_t last, Fill&& fill) {
  int32_t k = first;
  uint64_t v = bits[k];
  for (;;) {
    while (v == 0) {
      if (++k > last) return;
      v = bits[k];
    }
    const int32_t a = k * 64 + std::countr_zero(v);
    uint64_t open = ~v & (kAll << (a & 63));
    while (open == 0) {
      if (++k > last) {
        fill(a, (last + 1) * 64 - a);
        return;
      }
      open = ~bits[k];
    }
    const int32_t e = std::countr_zero(open);
    fill(a, k * 64 + e - a);
    v = bits[k] & (kAll << e);
  }
}

void StoreRuns(uint8_t* row, const uint64_t* bits, int32_t first, int32_t last, uint64_t pattern) {
  ForEachRun(bits, first, last, [&](int32_t a, int32_t n) {
    FillPixels(row + a, static_cast<size_t>(n), RotatePixels(pattern, static_cast<unsigned>(a)));
  });
}

void StoreRuns(uint32_t* row, const uint64_t* bits, int32_t first, int32_t last,
               const uint32_t (&eight)[8]) {
  ForEachRun(bits, first, last, [&](int32_t a, int32_t n) {
    FillPixels32(row + a, static_cast<size_t>(n), eight, static_cast<unsigned>(a & 7));
  });
}

// A sweep's rows share their bits; only the pattern's row changes.
template <typename Pixel, typename Pattern, typename Store>
void EachRow(Pixel* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
             int32_t first, int32_t last, const Pattern (&patterns)[8], Store store) {
  for (int32_t i = 0; i < count; ++i, row += stride) {
    store(row, bits, first, last, patterns[static_cast<unsigned>(y + i) & 7]);
  }
}

void StoreRowsRuns(uint8_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint64_t (&patterns)[8]) {
  EachRow(row, stride, count, y, bits, first, last, patterns,
          [](uint8_t* r, const uint64_t* b, int32_t f, int32_t l, uint64_t p) {
            StoreRuns(r, b, f, l, p);
          });
}

void StoreRowsRuns(uint32_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint32_t (&eights)[8][8]) {
  EachRow(row, stride, count, y, bits, first, last, eights,
          [](uint32_t* r, const uint64_t* b, int32_t f, int32_t l, const uint32_t(&e)[8]) {
            StoreRuns(r, b, f, l, e);
          });
}

#ifdef REGIONFX_X86_BORDERS
// Narrow rows a word at a time down the rows, its mask the same in each; wide
// ones row by row, as the pixels lie.
[[gnu::target("avx512f,avx512bw")]] void StoreRowsAvx512(uint8_t* row, size_t stride, int32_t count,
                                                         int32_t y, const uint64_t* bits,
                                                         int32_t first, int32_t last,
                                                         const uint64_t (&patterns)[8]) {
  if (last - first >= kNarrowWords) {
    for (int32_t i = 0; i < count; ++i, row += stride) {
      StoreAvx512(row, bits, first, last, patterns[static_cast<unsigned>(y + i) & 7]);
    }
    return;
  }
  for (int32_t k = first; k <= last; ++k) {
    const uint64_t m = bits[k];
    if (m == 0) continue;
    uint8_t* at = row + 64 * k;
    if (m == kAll) {
      for (int32_t i = 0; i < count; ++i, at += stride) {
        const auto p = static_cast<long long>(patterns[static_cast<unsigned>(y + i) & 7]);
        _mm512_storeu_si512(at, _mm512_set1_epi64(p));
      }
    } else {
      for (int32_t i = 0; i < count; ++i, at += stride) {
        const auto p = static_cast<long long>(patterns[static_cast<unsigned>(y + i) & 7]);
        _mm512_mask_storeu_epi8(at, m, _mm512_set1_epi64(p));
      }
    }
  }
}

[[gnu::target("avx512f,avx512bw")]] void StoreRowsAvx512(uint32_t* row, size_t stride,
                                                         int32_t count, int32_t y,
                                                         const uint64_t* bits, int32_t first,
                                                         int32_t last,
                                                         const uint32_t (&eights)[8][8]) {
  // The rows' patterns once, not once a row.
  __m512i v[8];
  for (int32_t i = 0; i < std::min(count, 8); ++i) {
    v[i] = EightAvx512(eights[static_cast<unsigned>(y + i) & 7]);
  }
  if (last - first >= kNarrowWords) {
    for (int32_t i = 0; i < count; ++i, row += stride) {
      for (int32_t k = first; k <= last; ++k) {
        if (bits[k] != 0) StoreWordAvx512(row + 64 * k, bits[k], v[i & 7]);
      }
    }
    return;
  }
  // Narrow: a quarter at a time down the rows, its mask the same in each.
  for (int32_t k = first; k <= last; ++k) {
    const uint64_t m = bits[k];
    for (int q = 0; q < 4 && m != 0; ++q) {
      const auto part = static_cast<__mmask16>(m >> (16 * q));
      if (part == 0) continue;
      uint32_t* at = row + 64 * k + 16 * q;
      if (part == 0xFFFF) {
        for (int32_t i = 0; i < count; ++i, at += stride) _mm512_storeu_si512(at, v[i & 7]);
      } else {
        for (int32_t i = 0; i < count; ++i, at += stride) {
          _mm512_mask_storeu_epi32(at, part, v[i & 7]);
        }
      }
    }
  }
}
#endif

struct Forms {
  void (*words8)(const uint8_t*, int32_t, uint8_t, uint64_t*);
  void (*words32)(const uint32_t*, int32_t, uint32_t, uint64_t*);
  int32_t (*sweep8)(const uint8_t*, ptrdiff_t, uint64_t*, ptrdiff_t, int32_t, int32_t, uint8_t,
                    const uint64_t*, const uint64_t*, int32_t, const SweepFill*);
  int32_t (*sweep32)(const uint32_t*, ptrdiff_t, uint64_t*, ptrdiff_t, int32_t, int32_t, uint32_t,
                     const uint64_t*, const uint64_t*, int32_t, const SweepFill*);
  void (*store8)(uint8_t*, const uint64_t*, int32_t, int32_t, uint64_t);
  void (*store32)(uint32_t*, const uint64_t*, int32_t, int32_t, const uint32_t (&)[8]);
  void (*rows8)(uint8_t*, size_t, int32_t, int32_t, const uint64_t*, int32_t, int32_t,
                const uint64_t (&)[8]);
  void (*rows32)(uint32_t*, size_t, int32_t, int32_t, const uint64_t*, int32_t, int32_t,
                 const uint32_t (&)[8][8]);
};

constexpr Forms kPortable{WordsOf<uint8_t, WholePortable<uint8_t>>,
                          WordsOf<uint32_t, WholePortable<uint32_t>>,
                          SweepRowsOf<uint8_t, WordsOf<uint8_t, WholePortable<uint8_t>>>,
                          SweepRowsOf<uint32_t, WordsOf<uint32_t, WholePortable<uint32_t>>>,
                          StoreRuns,
                          StoreRuns,
                          StoreRowsRuns,
                          StoreRowsRuns};

// False leaves forms as they were.
bool FormsFor(BorderPath path, Forms& forms) {
#ifdef REGIONFX_X86_BORDERS
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if ((path == BorderPath::kFastest || path == BorderPath::kAvx512) && avx512) {
    forms = {WordsAvx512, WordsAvx512, SweepRowsAvx512, SweepRowsAvx512,
             StoreAvx512, StoreAvx512, StoreRowsAvx512, StoreRowsAvx512};
    return true;
  }
  if ((path == BorderPath::kFastest || path == BorderPath::kAvx2) &&
      __builtin_cpu_supports("avx2")) {
    forms = {WordsOf<uint8_t, WholeAvx2>,
             WordsOf<uint32_t, WholeAvx2>,
             SweepRowsOf<uint8_t, WordsOf<uint8_t, WholeAvx2>>,
             SweepRowsOf<uint32_t, WordsOf<uint32_t, WholeAvx2>>,
             StoreRuns,
             StoreRuns,
             StoreRowsRuns,
             StoreRowsRuns};
    return true;
  }
#endif
  if (path == BorderPath::kFastest || path == BorderPath::kPortable) {
    forms = kPortable;
    return true;
  }
  return false;
}

Forms Fastest() {
  Forms forms = kPortable;
  FormsFor(BorderPath::kFastest, forms);
  return forms;
}

// Chosen once at start-up, as the plane packing is; portable until then.
Forms g_forms = kPortable;
[[maybe_unused]] const bool g_chosen = (g_forms = Fastest(), true);

}  // namespace

void BorderWords(const uint8_t* in, int32_t n, uint8_t border, uint64_t* out) {
  g_forms.words8(in, n, border, out);
}

void BorderWords(const uint32_t* in, int32_t n, uint32_t border, uint64_t* out) {
  g_forms.words32(in, n, border, out);
}

int32_t SweepRows(const uint8_t* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step,
                  int32_t count, int32_t n, uint8_t border, const uint64_t* within,
                  const uint64_t* beside, int32_t checks, const SweepFill* fill) {
  return g_forms.sweep8(in, in_step, out, out_step, count, n, border, within, beside, checks, fill);
}

int32_t SweepRows(const uint32_t* in, ptrdiff_t in_step, uint64_t* out, ptrdiff_t out_step,
                  int32_t count, int32_t n, uint32_t border, const uint64_t* within,
                  const uint64_t* beside, int32_t checks, const SweepFill* fill) {
  return g_forms.sweep32(in, in_step, out, out_step, count, n, border, within, beside, checks,
                         fill);
}

void StoreRowBits(uint8_t* row, const uint64_t* bits, int32_t first, int32_t last,
                  uint64_t pattern) {
  g_forms.store8(row, bits, first, last, pattern);
}

void StoreRowBits(uint32_t* row, const uint64_t* bits, int32_t first, int32_t last,
                  const uint32_t (&eight)[8]) {
  g_forms.store32(row, bits, first, last, eight);
}

void StoreRowsBits(uint8_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint64_t (&patterns)[8]) {
  g_forms.rows8(row, stride, count, y, bits, first, last, patterns);
}

void StoreRowsBits(uint32_t* row, size_t stride, int32_t count, int32_t y, const uint64_t* bits,
                   int32_t first, int32_t last, const uint32_t (&eights)[8][8]) {
  g_forms.rows32(row, stride, count, y, bits, first, last, eights);
}

bool UseBorderPath(BorderPath path) { return FormsFor(path, g_forms); }

}  // namespace gfx::detail
