#include "codec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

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

// True when one of the eight bytes is 0.
bool HasZeroByte(uint64_t v) { return ((v - kEachByte) & ~v & (kEachByte << 7)) != 0; }

void Store8(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// True when bytes p[0..7] are eight runs of one nonzero byte each, all literals.
// Reads p[0..8].
bool EightSingleLiterals(const uint8_t* p) {
  const uint64_t v = Load8(p);
  return !HasZeroByte(v) && !HasZeroByte(v ^ Load8(p + 1));
}

// Length of the run that starts at start: equal bytes, at most kMaxRun. Compares
// eight bytes at a time while eight remain; the first differing byte is the
// lowest nonzero byte of the difference.
inline std::size_t RunLength(std::span<const uint8_t> chunk, std::size_t start) {
  const uint8_t* p = chunk.data() + start;
  const std::size_t limit = std::min(chunk.size() - start, kMaxRun);
  const uint64_t same = kEachByte * p[0];
  std::size_t length = 1;
  if (length + 8 <= limit) {
    const uint64_t differ = Load8(p + length) ^ same;
    if (differ != 0) return length + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
    length += 8;
  }
  // Long runs 32 bytes a step, with one branch.
  for (; length + 32 <= limit; length += 32) {
    uint64_t differ[4];
    for (std::size_t i = 0; i < 4; ++i) differ[i] = Load8(p + length + 8 * i) ^ same;
    if ((differ[0] | differ[1] | differ[2] | differ[3]) == 0) continue;
    std::size_t i = 0;
    while (differ[i] == 0) ++i;
    return length + 8 * i + static_cast<std::size_t>(std::countr_zero(differ[i])) / 8;
  }
  for (; length + 8 <= limit; length += 8) {
    const uint64_t differ = Load8(p + length) ^ same;
    if (differ != 0) return length + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
  }
  while (length < limit && p[length] == p[0]) ++length;
  return length;
}

// Short nonzero runs cost less as literals; zero runs must be triplets because a
// zero literal would read as a triplet's end marker.
bool IsLiteralRun(std::size_t length, uint8_t value) { return length <= 3 && value != 0; }

// Sets count (1..255) bytes at p to value in 16-byte stores, four a step. With spare_below,
// the 16 bytes before p + count are free to overwrite: they lie between the
// tokens still to read and the rebuilt end, and are rebuilt later, so a short
// run takes one store.
void FillRun(uint8_t* p, int32_t count, uint8_t value, bool spare_below) {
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

// Runs of the chunk being coded; a chunk has at most one run per byte.
uint8_t g_runs[kMaxChunkBytes];

// The planning pass. With Record, it also notes each run it finds in g_runs (a
// length 1..255, or 0 for eight single literals) for the coding pass to replay
// from where coding starts, instead of finding them again.
template <bool Record>
CodedForm Plan(std::span<const uint8_t> chunk, std::size_t& first_run, std::size_t& runs) {
  const std::size_t n = chunk.size();
  const CodedForm uncoded{static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1)};
  first_run = runs = 0;
  if (n == 0) return uncoded;

  std::size_t start = 0;  // D
  std::size_t out = 0;    // data bytes for everything before the current run
  std::size_t p0 = 0;
  for (;;) {
    if (p0 + 9 <= n && EightSingleLiterals(chunk.data() + p0)) {
      if constexpr (Record) g_runs[runs++] = 0;
      out += 8;
      p0 += 8;
      continue;
    }
    const std::size_t length = RunLength(chunk, p0);
    if constexpr (Record) g_runs[runs++] = static_cast<uint8_t>(length);
    const std::size_t p = p0 + length;
    if (p == n) break;  // p0 begins the last run
    if (IsLiteralRun(length, chunk[p0])) {
      out += length;
    } else {
      out += 3;
      // Coding up to p has gained nothing: keep it raw and start afresh at p.
      if (out >= p) {
        start = p;
        out = p;
        first_run = runs;
      }
    }
    p0 = p;
  }
  if (out + 3 > p0) return uncoded;
  return {static_cast<uint16_t>(out + 3), static_cast<uint16_t>(start + 1)};
}

}  // namespace

CodedForm PlanCoding(std::span<const uint8_t> chunk) {
  std::size_t first_run = 0, runs = 0;
  return Plan<false>(chunk, first_run, runs);
}

CodedForm EncodeInPlace(std::span<uint8_t> chunk) {
  std::size_t first_run = 0, runs = 0;
  const CodedForm form = Plan<true>(chunk, first_run, runs);
  const std::size_t n = chunk.size();
  if (form.CodeStart == n + 1) return form;

  std::size_t write = form.CodeStart - 1;
  std::size_t p0 = write;
  for (std::size_t r = first_run; r < runs; ++r) {
    const std::size_t length = g_runs[r];
    if (length == 0) {
      // Loaded before stored, and write <= p0, so no byte still to read is hit.
      Store8(chunk.data() + write, Load8(chunk.data() + p0));
      write += 8;
      p0 += 8;
      continue;
    }
    // The whole run is read before any of its tokens is written; the plan keeps
    // the write position at or behind the run's start.
    const uint8_t value = chunk[p0];
    p0 += length;
    if (p0 < n && IsLiteralRun(length, value)) {
      for (std::size_t i = 0; i < length; ++i) chunk[write++] = value;
    } else {
      chunk[write++] = value;
      chunk[write++] = static_cast<uint8_t>(length);
      chunk[write++] = 0;
    }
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
  uint8_t* const bytes = buffer.data();
  int32_t read = stored - 1;
  int32_t write = n - 1;
  while (read >= start) {
    const uint8_t last = bytes[read];
    if (last != 0) {
      // A stretch of literals, down to the next triplet's end or the raw head;
      // read and write move together through it, so one check covers it all.
      if (write < read) return false;
      // Eight at a time from the top: each load lies below every byte stored so
      // far, as write >= read.
      while (read - 7 >= start) {
        const uint64_t v = Load8(bytes + read - 7);
        if (HasZeroByte(v)) break;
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
    // The copies must not reach the triplet itself or anything before it.
    if (count == 0 || write - count < read) return false;
    FillRun(bytes + write - count + 1, count, value, write - read >= 16);
    write -= count;
  }
  return write == start - 1;
}

}  // namespace regionstore
