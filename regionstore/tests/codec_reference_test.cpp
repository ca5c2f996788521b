// The codec's fast paths against a byte-at-a-time twin of it, on random chunks
// of random sizes and run structures at random alignments, and on damaged
// records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "codec.h"

namespace regionstore {
namespace {

using Bytes = std::vector<uint8_t>;

// The straightforward codec, one byte at a time.
namespace reference {
// A triplet keeps its count in one byte, so longer runs are split.
constexpr std::size_t kMaxRun = 255;

// Needs start inside the chunk, since the first byte is counted unchecked. 300 equal bytes give a
// run of 255 and then one of 45.
std::size_t RunLength(const Bytes& c, std::size_t start) {
  std::size_t end = start + 1;
  while (end < c.size() && end - start < kMaxRun && c[end] == c[start]) ++end;
  return end - start;
}

// A triplet takes three bytes, so up to three equal bytes gain nothing from it. Zeros cannot stay
// literals, because a zero read from the back marks the end of a triplet.
bool IsLiteralRun(std::size_t length, uint8_t value) { return length <= 3 && value != 0; }

// Sizes the coding without writing. Here out is the stored size so far, raw head included, and
// start is where the raw head ends.
CodedForm Plan(const Bytes& c) {
  const std::size_t n = c.size();
  const CodedForm uncoded{static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1)};
  if (n == 0) return uncoded;
  std::size_t start = 0, out = 0, p0 = 0;
  for (;;) {
    const std::size_t length = RunLength(c, p0);
    const std::size_t p = p0 + length;
    // The last run is left uncounted here; it becomes a triplet whatever its length, which the out
    // + 3 below accounts for.
    if (p == n) break;
    if (IsLiteralRun(length, c[p0])) {
      out += length;
    } else {
      out += 3;
      // Coding that has saved nothing up to p is dropped and everything before p stays raw. With
      // 00, ten 07 and ten 08, the zero would cost three bytes for one, so start moves to 1; the
      // result is 1 + 3 + 3 = 7 stored bytes and CodeStart 2.
      if (out >= p) start = out = p;
    }
    p0 = p;
  }
  // The coded data must end no later than the last run begins, so a chunk of one single run stays
  // uncoded.
  if (out + 3 > p0) return uncoded;
  return {static_cast<uint16_t>(out + 3), static_cast<uint16_t>(start + 1)};
}

CodedForm Encode(Bytes& c) {
  const CodedForm form = Plan(c);
  const std::size_t n = c.size();
  if (form.CodeStart == n + 1) return form;
  std::size_t write = form.CodeStart - 1, p0 = write;
  while (p0 < n) {
    // Value and length are taken before writing, as the triplet may overwrite the run's own bytes.
    // Plan's choice of start keeps write from passing the unread bytes.
    const uint8_t value = c[p0];
    const std::size_t length = RunLength(c, p0);
    p0 += length;
    if (p0 < n && IsLiteralRun(length, value)) {
      for (std::size_t i = 0; i < length; ++i) c[write++] = value;
    } else {
      c[write++] = value;
      c[write++] = static_cast<uint8_t>(length);
      c[write++] = 0;
    }
  }
  return form;
}

// Rebuilds from back to front, since the coded data sits at the front of the same buffer and grows
// towards its end. Returns false as soon as a rule is broken, by then possibly with part of the
// buffer rewritten.
bool Expand(Bytes& b, uint16_t chunk_size, CodedForm form) {
  // Signed, because read and write both end at -1 when there is no raw head.
  const int32_t n = chunk_size, stored = form.StoredBytes;
  if (n > static_cast<int32_t>(b.size()) || stored > n || form.CodeStart == 0) return false;
  const int32_t start = int32_t{form.CodeStart} - 1;
  if (start >= n - 1) return stored == n;
  int32_t read = stored - 1, write = n - 1;
  while (read >= start) {
    const uint8_t last = b[static_cast<std::size_t>(read)];
    if (last != 0) {
      // Writing below read would destroy tokens not yet read; equal positions are fine, as the
      // byte is copied onto itself.
      if (write < read) return false;
      b[static_cast<std::size_t>(write--)] = last;
      --read;
      continue;
    }
    // The triplet's value would lie in the raw head or before the buffer.
    if (read - 2 < start) return false;
    const int32_t count = b[static_cast<std::size_t>(read - 1)];
    const uint8_t value = b[static_cast<std::size_t>(read - 2)];
    read -= 3;
    if (count == 0 || write - count < read) return false;
    for (int32_t i = 0; i < count; ++i) b[static_cast<std::size_t>(write - i)] = value;
    write -= count;
  }
  // Tokens that run out early leave write above this point, with a gap behind the raw head.
  return write == start - 1;
}
}  // namespace reference

// Runs of random lengths (mostly short, some up to past 255) of few values.
Bytes RandomChunk(std::mt19937& rng, std::size_t size) {
  Bytes c;
  const int values = 1 + static_cast<int>(rng() % 8);
  const unsigned long_runs = rng() % 4;
  while (c.size() < size) {
    const auto value = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng() % (values * 37));
    std::size_t length = 1 + rng() % 4;
    if (rng() % 4 < long_runs) length = 1 + rng() % 600;
    c.insert(c.end(), std::min(length, size - c.size()), value);
  }
  return c;
}

// Pictures' bytes: stretches of literals with short zero runs between them, as
// text gives, and long runs that leave the expansion room to work ahead in.
Bytes PictureLikeChunk(std::mt19937& rng, std::size_t size) {
  Bytes c;
  while (c.size() < size) {
    const unsigned kind = rng() % 8;
    std::size_t length = 0;
    if (kind < 4) {
      for (length = 1 + rng() % 40; length > 0 && c.size() < size; --length) {
        auto value = static_cast<uint8_t>(1 + rng() % 255);
        // Keeps neighbours different and nonzero, so the stretch stays literal: 7 becomes 8 and
        // 255 becomes 1.
        if (!c.empty() && value == c.back()) value = static_cast<uint8_t>(value % 255 + 1);
        c.push_back(value);
      }
      continue;
    }
    const uint8_t value = kind < 7 ? 0 : static_cast<uint8_t>(rng());
    length = kind < 7 ? 1 + rng() % 8 : 20 + rng() % 300;
    c.insert(c.end(), std::min(length, size - c.size()), value);
  }
  return c;
}

TEST(CodecAgainstReference, CodesAndExpandsRandomChunksAtEveryAlignment) {
  std::mt19937 rng(20260901);
  for (int trial = 0; trial < 6000; ++trial) {
    // The first forty trials take the sizes 0 to 39 in turn, the rest vary up to 5199.
    const std::size_t size = trial < 40 ? static_cast<std::size_t>(trial) : rng() % 5200;
    const Bytes chunk = trial % 2 ? PictureLikeChunk(rng, size) : RandomChunk(rng, size);
    const std::size_t offset = rng() % 16;

    Bytes want = chunk;
    const CodedForm want_form = reference::Encode(want);
    ASSERT_EQ(PlanCoding(chunk), want_form) << "size " << size;

    Bytes arena(offset + size + 16, 0xEE);
    std::copy(chunk.begin(), chunk.end(), arena.begin() + static_cast<std::ptrdiff_t>(offset));
    const std::span<uint8_t> got(arena.data() + offset, size);
    ASSERT_EQ(EncodeInPlace(got), want_form);
    // Compares the whole chunk, so the stale bytes behind the coded data must match the reference
    // too.
    ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << "size " << size;

    // Rebuild from the record's data with the rest of the buffer stale.
    ASSERT_TRUE(ExpandInPlace(got, static_cast<uint16_t>(size), want_form));
    ASSERT_TRUE(std::equal(got.begin(), got.end(), chunk.begin())) << "size " << size;
    EXPECT_EQ(arena[offset + size], 0xEE) << "wrote past the chunk";
  }
}

TEST(CodecAgainstReference, DamagedRecordsGetTheSameVerdict) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 4000; ++trial) {
    const std::size_t size = 1 + rng() % 3000;
    Bytes buffer = trial % 2 ? PictureLikeChunk(rng, size) : RandomChunk(rng, size);
    CodedForm form = EncodeInPlace(buffer);
    // Damage tokens, prefix words or the chunk size.
    for (int hits = 1 + static_cast<int>(rng() % 3); hits > 0; --hits) {
      buffer[rng() % size] = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
    }
    // Both prefix words can reach size + 1, one past what the buffer holds.
    if (rng() % 4 == 0) form.StoredBytes = static_cast<uint16_t>(rng() % (size + 2));
    if (rng() % 4 == 0) form.CodeStart = static_cast<uint16_t>(rng() % (size + 2));
    auto chunk_size = static_cast<uint16_t>(rng() % 8 == 0 ? rng() % (size + 8) : size);

    Bytes want = buffer;
    Bytes guard(buffer.size() + 32, 0xA5);
    std::copy(buffer.begin(), buffer.end(), guard.begin() + 16);
    const bool want_ok = reference::Expand(want, chunk_size, form);
    const std::span<uint8_t> got(guard.data() + 16, buffer.size());
    ASSERT_EQ(ExpandInPlace(got, chunk_size, form), want_ok) << "trial " << trial;
    // Contents count only for accepted records; a refused one may be left half rebuilt.
    if (want_ok) {
      ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
    }
    for (std::size_t i = 0; i < 16; ++i) {
      ASSERT_EQ(guard[i], 0xA5) << "wrote before the buffer";
      ASSERT_EQ(guard[16 + buffer.size() + i], 0xA5) << "wrote after the buffer";
    }
  }
}

}  // namespace
}  // namespace regionstore
