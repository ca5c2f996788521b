#include "codec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace regionstore {
namespace {

// A count must fit in a triplet's single byte.
constexpr std::size_t kMaxRun = 255;

constexpr uint64_t kEachByte = 0x0101010101010101ull;

// Eight bytes from p, the one at p in the low byte on every machine.
uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

void Store8(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Bit i set when byte i of v is 0, exactly (no borrow from a lower byte).
uint32_t ZeroBytes(uint64_t v) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t high = ~(((v & low7) + low7) | v) & (kEachByte << 7);
  return static_cast<uint32_t>(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// Bytes a block of the coding scan covers.
constexpr std::size_t kBlock = 32;

// Of the block at p: bit i of equal_next is set when p[i] == p[i + 1], bit i of
// zero when p[i] == 0, for i < kBlock.
struct BlockMasks {
  uint32_t equal_next;
  uint32_t zero;
};

// The masks both passes are driven by, in plain C++. Each scan gives the same
// bits; the fastest one the CPU has is chosen at run time.
struct PortableScan {
  // Reads p[0..kBlock].
  static BlockMasks Block(const uint8_t* p) {
    BlockMasks m{0, 0};
    for (std::size_t i = 0; i < kBlock; i += 8) {
      const uint64_t v = Load8(p + i);
      m.equal_next |= ZeroBytes(v ^ Load8(p + i + 1)) << i;
      m.zero |= ZeroBytes(v) << i;
    }
    return m;
  }
  // Bit i set when p[i] == 0, for i < 64.
  static uint64_t Zeros64(const uint8_t* p) {
    uint64_t m = 0;
    for (std::size_t i = 0; i < 64; i += 8) m |= uint64_t{ZeroBytes(Load8(p + i))} << i;
    return m;
  }
  // 32 bytes from from to to, all loaded before any is stored.
  static void Copy32(uint8_t* to, const uint8_t* from) {
    uint8_t moved[32];
    std::memcpy(moved, from, 32);
    std::memcpy(to, moved, 32);
  }
  static void Fill32(uint8_t* to, uint8_t value) { std::memset(to, value, 32); }
};

#if defined(__SSE2__)
struct Sse2Scan {
  static __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static uint32_t Mask(__m128i bytes) { return static_cast<uint32_t>(_mm_movemask_epi8(bytes)); }
  static BlockMasks Block(const uint8_t* p) {
    const __m128i low = Load16(p), high = Load16(p + 16), zero = _mm_setzero_si128();
    return {Mask(_mm_cmpeq_epi8(low, Load16(p + 1))) | Mask(_mm_cmpeq_epi8(high, Load16(p + 17)))
                                                           << 16,
            Mask(_mm_cmpeq_epi8(low, zero)) | Mask(_mm_cmpeq_epi8(high, zero)) << 16};
  }
  static uint64_t Zeros64(const uint8_t* p) {
    const __m128i zero = _mm_setzero_si128();
    uint64_t m = 0;
    for (std::size_t i = 0; i < 64; i += 16) {
      m |= uint64_t{Mask(_mm_cmpeq_epi8(Load16(p + i), zero))} << i;
    }
    return m;
  }
  static void Copy32(uint8_t* to, const uint8_t* from) {
    const __m128i low = Load16(from), high = Load16(from + 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
  }
  static void Fill32(uint8_t* to, uint8_t value) {
    const __m128i run = _mm_set1_epi8(static_cast<char>(value));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), run);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), run);
  }
};
#endif

#if defined(__SSE2__)
// The same masks from 32-byte compares. Its functions carry AVX2 alone and are
// inlined only into the paths built for it.
struct Avx2Scan {
  [[gnu::target("avx2")]] static __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  [[gnu::target("avx2")]] static uint32_t Mask(__m256i bytes) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
  }
  [[gnu::target("avx2")]] static BlockMasks Block(const uint8_t* p) {
    const __m256i v = Load32(p);
    return {Mask(_mm256_cmpeq_epi8(v, Load32(p + 1))),
            Mask(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()))};
  }
  [[gnu::target("avx2")]] static uint64_t Zeros64(const uint8_t* p) {
    const __m256i zero = _mm256_setzero_si256();
    return uint64_t{Mask(_mm256_cmpeq_epi8(Load32(p), zero))} |
           uint64_t{Mask(_mm256_cmpeq_epi8(Load32(p + 32), zero))} << 32;
  }
  [[gnu::target("avx2")]] static void Copy32(uint8_t* to, const uint8_t* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load32(from));
  }
  [[gnu::target("avx2")]] static void Fill32(uint8_t* to, uint8_t value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_set1_epi8(static_cast<char>(value)));
  }
};
#endif

#if defined(__SSE2__)
// An expansion window's zero mask from one 64-byte compare into a mask
// register, the rest as Avx2Scan. Its functions carry AVX-512 alone and are
// inlined only into the path built for it.
struct Avx512Scan : Avx2Scan {
  [[gnu::target("avx512f,avx512bw,avx512vl")]] static uint64_t Zeros64(const uint8_t* p) {
    const __m512i v = _mm512_loadu_si512(p);
    return _mm512_testn_epi8_mask(v, v);
  }
};
#endif

// Short nonzero runs cost less as literals; zero runs must be triplets because a
// zero literal would read as a triplet's end marker.
bool IsLiteralRun(std::size_t length, uint8_t value) { return length <= 3 && value != 0; }

// Sets count (1..255) bytes at p to value in 16-byte stores, four a step. With spare_below,
// the 16 bytes before p + count are free to overwrite: they lie between the
// tokens still to read and the rebuilt end, and are rebuilt later, so a short
// run takes one store.
[[gnu::always_inline]] inline void FillRun(uint8_t* p, int32_t count, uint8_t value,
                                           bool spare_below) {
  uint8_t run[16];
  std::memset(run, value, sizeof run);
  uint8_t* const end = p + count;
  if (count < 16) {
    if (spare_below) {
      std::memcpy(end - 16, run, 16);
    } else {
      for (int32_t i = 0; i < count; ++i) p[i] = value;
    }
    return;
  }
  for (; p + 64 <= end; p += 64) {
    std::memcpy(p, run, 16);
    std::memcpy(p + 16, run, 16);
    std::memcpy(p + 32, run, 16);
    std::memcpy(p + 48, run, 16);
  }
  // The rest, the last store overlapping what is set already.
  for (; p + 16 < end; p += 16) std::memcpy(p, run, 16);
  if (p != end) std::memcpy(end - 16, run, 16);
}

// The tokens of the chunk being coded, one entry per triplet: the literals
// before it, copied as they stand, and its run length. Fixed tables, so the
// coder is not re-entrant; the store never is.
uint16_t g_literals[kMaxChunkBytes];
uint16_t g_runs[kMaxChunkBytes];

// The planning pass. With Record, it also notes the tokens in g_literals and
// g_runs for the coding pass to replay from where coding starts (first_run).
//
// The chunk is read in blocks of kBlock bytes at fixed places, each giving
// where runs end and where runs that must be triplets (zeros, four or more
// equal bytes) may start. The literals up to the next such run are passed in
// one step, and no step waits for a load that the one before it chose.
template <bool Record, typename Scan>
[[gnu::always_inline]] inline CodedForm Plan(std::span<const uint8_t> chunk, std::size_t& first_run,
                                             std::size_t& runs) {
  const std::size_t n = chunk.size();
  const CodedForm uncoded{static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1)};
  first_run = runs = 0;
  if (n == 0) return uncoded;
  const uint8_t* const b = chunk.data();

  std::size_t start = 0;     // D
  std::size_t out = 0;       // data bytes for everything before p0
  std::size_t p0 = 0;        // where the current run starts
  std::size_t literals = 0;  // literals since the last triplet
  const auto record = [&](std::size_t length) {
    if constexpr (Record) {
      g_literals[runs] = static_cast<uint16_t>(literals);
      g_runs[runs] = static_cast<uint16_t>(length);
    }
    ++runs;
    literals = 0;
  };
  const auto triplet = [&](std::size_t length) {
    record(length);
    p0 += length;
    out += 3;
    // Coding up to p0 has gained nothing: keep it raw and start afresh there.
    if (out >= p0) {
      start = out = p0;
      first_run = runs;
    }
  };
  const auto literal_stretch = [&](std::size_t length) {
    literals += length;
    out += length;
    p0 += length;
  };
  // Codes the run from p0 to end; false when it was the last, which is always
  // a triplet and is not counted in out.
  const auto run_to = [&](std::size_t end) {
    std::size_t length = end + 1 - p0;
    for (; length > kMaxRun; length -= kMaxRun) triplet(kMaxRun);
    if (end + 1 == n) {
      record(length);
      return false;
    }
    if (IsLiteralRun(length, b[p0])) {
      literal_stretch(length);
    } else {
      triplet(length);
    }
    return true;
  };

  for (std::size_t block = 0;; block += kBlock) {
    BlockMasks m;
    uint32_t ends;  // bit i: a run ends at block + i
    if (block + kBlock + 1 <= n) {
      m = Scan::Block(b + block);
      ends = ~m.equal_next;
      if (ends == 0) continue;  // the run goes on
    } else {
      // The last block, read through a copy. The last byte ends the last run,
      // marked as one to code so that no stretch of literals takes it in.
      uint8_t tail[kBlock + 1] = {};
      const std::size_t left = n - block;  // 1..kBlock
      std::memcpy(tail, b + block, left);
      m = Scan::Block(tail);
      const uint32_t last = uint32_t{1} << (left - 1);
      m.equal_next &= last - 1;
      ends = ~m.equal_next & (last | (last - 1));
      const uint32_t before = ends & (last - 1);
      m.zero |= uint32_t{1} << (before != 0 ? 32 - std::countl_zero(before) : 0);
    }
    if (p0 < block) {
      // The run that began in an earlier block ends first.
      if (!run_to(block + static_cast<std::size_t>(std::countr_zero(ends)))) break;
      ends &= ends - 1;
    }
    if (ends == 0) continue;  // the next run goes on past the block
    // A run of four or more starts where three equal_next bits in a row do.
    const uint32_t coded = m.zero | (m.equal_next & (m.equal_next >> 1) & (m.equal_next >> 2));
    const auto s = static_cast<uint32_t>(p0 - block);
    const auto last_end = static_cast<uint32_t>(31 - std::countl_zero(ends));
    // The runs to code that start from p0 and end in the block (ends holds no
    // end below p0 by now); those between them are literals. Each is found
    // from the masks alone, so no step waits for the one before.
    const uint32_t starts = ends << 1 | uint32_t{1} << s;
    uint32_t todo = coded & starts & (~uint32_t{0} >> (31 - last_end));
    for (; todo != 0; todo &= todo - 1) {
      const auto c = static_cast<uint32_t>(std::countr_zero(todo));
      literal_stretch(block + c - p0);
      const std::size_t end = block + c + static_cast<std::size_t>(std::countr_zero(ends >> c));
      if (end + 1 == n) {
        record(end + 1 - p0);
        goto planned;
      }
      triplet(end + 1 - p0);
    }
    // Literals only, to the last run that may go on past the block.
    literal_stretch(block + last_end + 1 - p0);
  }
planned:
  if (out + 3 > p0) return uncoded;
  return {static_cast<uint16_t>(out + 3), static_cast<uint16_t>(start + 1)};
}

// How far the rebuilt end must be above the next token for expansion's wide
// stores.
constexpr int32_t kExpandSlack = 48;

// Rebuilds the tokens from stored - 1 down to start; see ExpandInPlace.
//
// Far from both the raw head and the tokens still to read, a window of 64
// token bytes is taken at once with its mask of zero bytes: a stretch of
// literals ends at the next zero, found without a load, and moves in 32-byte
// copies; a triplet's copies are set in 16-byte stores. A store may set bytes
// below the rebuilt end, but only above every token still to read, and those
// bytes are rebuilt later.
template <typename Scan>
[[gnu::always_inline]] inline bool Expand(uint8_t* const bytes, const int32_t n,
                                          const int32_t stored, const int32_t start) {
  int32_t read = stored - 1;
  int32_t write = n - 1;
  while (read >= start) {
    // The copies read up to 31 bytes below the window's top and 14 below the
    // lowest literal, so the window starts 32 bytes or more into the buffer.
    if (read >= 95 && write - read >= kExpandSlack) {
      const int32_t entry = read;
      int32_t base = read - 63;
      uint64_t window = Scan::Zeros64(bytes + base);
      for (;;) {
        // Bits below low stand for the raw head. A zero is marked just below
        // the window's tokens, whatever byte is there, so that a stretch of
        // literals always ends in the window and never takes in the raw head;
        // no step looks below that mark.
        const int32_t low = std::max(start - base, 0);
        const uint64_t zeros = window | uint64_t{1} << std::max(low - 1, 0);
        // The next window, 62 bytes down, read while this one is worked through.
        const int32_t next_base = base - 62;
        const uint64_t next = next_base >= 32 ? Scan::Zeros64(bytes + next_base) : 0;
        int32_t top = read - base;
        for (;;) {
          if (((zeros >> top) & 1) == 0) {
            const auto literals = static_cast<int32_t>(std::countl_zero(zeros << (63 - top)));
            Scan::Copy32(bytes + write - 31, bytes + read - 31);
            for (int32_t i = 32; i < literals; i += 16) {
              uint8_t moved[16];
              std::memcpy(moved, bytes + read - i - 15, 16);
              std::memcpy(bytes + write - i - 15, moved, 16);
            }
            read -= literals;
            write -= literals;
            top -= literals;
          }
          if (top < low + 2) break;  // the triplet reaches below the window's tokens
          const int32_t count = bytes[read - 1];
          const uint8_t value = bytes[read - 2];
          read -= 3;
          top -= 3;
          // The copies must not reach the triplet itself or anything before it.
          if (count == 0 || write - count < read) return false;
          // 32 copies whatever the count, over the literals' spare copies too.
          Scan::Fill32(bytes + write - 31, value);
          if (count > 32) FillRun(bytes + write - count + 1, count, value, true);
          write -= count;
          if (top < 0 || write - read < kExpandSlack) break;
        }
        if (low > 0 || next_base < 32 || read < start || write - read < kExpandSlack) break;
        base = next_base;
        window = next;
      }
      // A token the window could not take goes the byte-at-a-time way below.
      if (read != entry) continue;
    }
    const uint8_t last = bytes[read];
    if (last != 0) {
      // A stretch of literals, down to the next triplet's end or the raw head;
      // read and write move together through it, so one check covers it all.
      if (write < read) return false;
      // Eight at a time from the top: each load lies below every byte stored so
      // far, as write >= read.
      while (read - 7 >= start) {
        const uint64_t v = Load8(bytes + read - 7);
        if (ZeroBytes(v) != 0) break;
        Store8(bytes + write - 7, v);
        read -= 8;
        write -= 8;
      }
      while (read >= start && bytes[read] != 0) bytes[write--] = bytes[read--];
      continue;
    }
    if (read - 2 < start) return false;
    const int32_t count = bytes[read - 1];
    const uint8_t value = bytes[read - 2];
    read -= 3;
    if (count == 0 || write - count < read) return false;
    FillRun(bytes + write - count + 1, count, value, write - read >= 16);
    write -= count;
  }
  return write == start - 1;
}

struct CodecPaths {
  CodedForm (*plan)(std::span<const uint8_t>, std::size_t&, std::size_t&);
  CodedForm (*plan_and_record)(std::span<const uint8_t>, std::size_t&, std::size_t&);
  bool (*expand)(uint8_t*, int32_t, int32_t, int32_t);
};

// Each path is the same passes compiled for a CPU: the passes are inlined
// into the path's own functions, so that only these carry its instructions.
template <typename Scan>
CodedForm PlanWith(std::span<const uint8_t> chunk, std::size_t& first_run, std::size_t& runs) {
  return Plan<false, Scan>(chunk, first_run, runs);
}
template <typename Scan>
CodedForm PlanAndRecordWith(std::span<const uint8_t> chunk, std::size_t& first_run,
                            std::size_t& runs) {
  return Plan<true, Scan>(chunk, first_run, runs);
}
template <typename Scan>
bool ExpandWith(uint8_t* bytes, int32_t n, int32_t stored, int32_t start) {
  return Expand<Scan>(bytes, n, stored, start);
}
template <typename Scan>
constexpr CodecPaths kPaths{PlanWith<Scan>, PlanAndRecordWith<Scan>, ExpandWith<Scan>};

#if defined(__SSE2__)
// Bit counts and shifts by a variable take one instruction each with these.
[[gnu::target("bmi,bmi2,lzcnt")]] CodedForm BmiPlan(std::span<const uint8_t> chunk,
                                                    std::size_t& first_run, std::size_t& runs) {
  return Plan<false, Sse2Scan>(chunk, first_run, runs);
}
[[gnu::target("bmi,bmi2,lzcnt")]] CodedForm BmiPlanAndRecord(std::span<const uint8_t> chunk,
                                                             std::size_t& first_run,
                                                             std::size_t& runs) {
  return Plan<true, Sse2Scan>(chunk, first_run, runs);
}
[[gnu::target("bmi,bmi2,lzcnt")]] bool BmiExpand(uint8_t* bytes, int32_t n, int32_t stored,
                                                 int32_t start) {
  return Expand<Sse2Scan>(bytes, n, stored, start);
}
constexpr CodecPaths kBmiPaths{BmiPlan, BmiPlanAndRecord, BmiExpand};

// The passes, the scan's functions and all, flattened into each function, so
// that the AVX2 instructions stay in these.
[[gnu::target("avx2,bmi,bmi2,lzcnt"), gnu::flatten]] CodedForm Avx2Plan(
    std::span<const uint8_t> chunk, std::size_t& first_run, std::size_t& runs) {
  return Plan<false, Avx2Scan>(chunk, first_run, runs);
}
[[gnu::target("avx2,bmi,bmi2,lzcnt"), gnu::flatten]] CodedForm Avx2PlanAndRecord(
    std::span<const uint8_t> chunk, std::size_t& first_run, std::size_t& runs) {
  return Plan<true, Avx2Scan>(chunk, first_run, runs);
}
[[gnu::target("avx2,bmi,bmi2,lzcnt"), gnu::flatten]] bool Avx2Expand(uint8_t* bytes, int32_t n,
                                                                     int32_t stored,
                                                                     int32_t start) {
  return Expand<Avx2Scan>(bytes, n, stored, start);
}
constexpr CodecPaths kAvx2Paths{Avx2Plan, Avx2PlanAndRecord, Avx2Expand};

// Likewise for the AVX-512 instructions, in expansion alone: the coding scan
// built for them was measured slower than the AVX2 one, whose functions this
// path shares.
[[gnu::target("avx512f,avx512bw,avx512vl,avx2,bmi,bmi2,lzcnt"), gnu::flatten]] bool Avx512Expand(
    uint8_t* bytes, int32_t n, int32_t stored, int32_t start) {
  return Expand<Avx512Scan>(bytes, n, stored, start);
}
constexpr CodecPaths kAvx512Paths{Avx2Plan, Avx2PlanAndRecord, Avx512Expand};

bool CpuHasBmiAndLzcnt() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool lzcnt = __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT) != 0;
  return lzcnt && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#endif

CodecPaths PathsFor(CodecPath path) {
#if defined(__SSE2__)
  const bool sse2 = __builtin_cpu_supports("sse2");
  const bool bmi = sse2 && CpuHasBmiAndLzcnt();
  const bool avx2 = bmi && __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  // Each path stands in for the ones above it that the CPU lacks.
  const bool at_most_avx512 = path == CodecPath::kFastest || path == CodecPath::kAvx512;
  const bool at_most_avx2 = at_most_avx512 || path == CodecPath::kAvx2;
  if (at_most_avx512 && avx512) return kAvx512Paths;
  if (at_most_avx2 && avx2) return kAvx2Paths;
  if ((at_most_avx2 || path == CodecPath::kBmi) && bmi) return kBmiPaths;
  if (path != CodecPath::kPortable && sse2) return kPaths<Sse2Scan>;
#endif
  (void)path;
  return kPaths<PortableScan>;
}

CodecPaths& Paths() {
  static CodecPaths paths = PathsFor(CodecPath::kFastest);
  return paths;
}

}  // namespace

CodedForm PlanCoding(std::span<const uint8_t> chunk) {
  std::size_t first_run = 0, runs = 0;
  return Paths().plan(chunk, first_run, runs);
}

CodedForm EncodeInPlace(std::span<uint8_t> chunk) {
  std::size_t first_run = 0, runs = 0;
  const CodedForm form = Paths().plan_and_record(chunk, first_run, runs);
  const std::size_t n = chunk.size();
  if (form.CodeStart == n + 1) return form;

  uint8_t* const b = chunk.data();
  const std::size_t stored = form.StoredBytes;
  std::size_t write = form.CodeStart - 1;
  std::size_t p0 = write;
  for (std::size_t r = first_run; r < runs; ++r) {
    const std::size_t literals = g_literals[r];
    const std::size_t gap = p0 - write;  // write <= p0 throughout
    // The 16-byte copies load before they store and set bytes past the literals
    // only where later tokens set them again and nothing is left to read.
    if (gap >= 16 && write + literals + 16 <= stored && p0 + literals + 16 <= n) {
      uint8_t moved[16];
      std::memcpy(moved, b + p0, 16);
      std::memcpy(b + write, moved, 16);
      for (std::size_t i = 16; i < literals; i += 16) {
        std::memcpy(moved, b + p0 + i, 16);
        std::memcpy(b + write + i, moved, 16);
      }
    } else if (gap != 0) {
      std::memmove(b + write, b + p0, literals);
    }
    write += literals;
    p0 += literals;
    // The run is read before its triplet is written: the plan keeps the write
    // position at or behind the run's start.
    const std::size_t length = g_runs[r];
    const uint8_t value = b[p0];
    p0 += length;
    b[write] = value;
    b[write + 1] = static_cast<uint8_t>(length);
    b[write + 2] = 0;
    write += 3;
  }
  return form;
}

bool ExpandInPlace(std::span<uint8_t> buffer, uint16_t chunk_size, CodedForm form) {
  const int32_t n = chunk_size;
  const int32_t stored = form.StoredBytes;
  if (n > static_cast<int32_t>(buffer.size()) || stored > n || form.CodeStart == 0) return false;
  const int32_t start = int32_t{form.CodeStart} - 1;  // D
  // Nothing coded: the data is the whole chunk.
  if (start >= n - 1) return stored == n;
  // Byte D holds the first token's first byte, which is the chunk's byte D, so
  // rebuilding may end by copying it onto itself.
  return Paths().expand(buffer.data(), n, stored, start);
}

void UseCodecPath(CodecPath path) { Paths() = PathsFor(path); }

}  // namespace regionstore
