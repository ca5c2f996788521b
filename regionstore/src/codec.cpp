#include "codec.h"

#include <cstddef>

namespace regionstore {
namespace {

// A count must fit in a triplet's single byte.
constexpr std::size_t kMaxRun = 255;

// Length of the run that starts at start: equal bytes, at most kMaxRun.
std::size_t RunLength(std::span<const uint8_t> chunk, std::size_t start) {
  const uint8_t value = chunk[start];
  std::size_t end = start + 1;
  while (end < chunk.size() && end - start < kMaxRun && chunk[end] == value) ++end;
  return end - start;
}

// Short nonzero runs cost less as literals; zero runs must be triplets because a
// zero literal would read as a triplet's end marker.
bool IsLiteralRun(std::size_t length, uint8_t value) { return length <= 3 && value != 0; }

}  // namespace

CodedForm PlanCoding(std::span<const uint8_t> chunk) {
  const std::size_t n = chunk.size();
  const CodedForm uncoded{static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1)};
  if (n == 0) return uncoded;

  std::size_t start = 0;  // D
  std::size_t out = 0;    // data bytes for everything before the current run
  std::size_t p0 = 0;
  for (;;) {
    const std::size_t length = RunLength(chunk, p0);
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
      }
    }
    p0 = p;
  }
  if (out + 3 > p0) return uncoded;
  return {static_cast<uint16_t>(out + 3), static_cast<uint16_t>(start + 1)};
}

CodedForm EncodeInPlace(std::span<uint8_t> chunk) {
  const CodedForm form = PlanCoding(chunk);
  const std::size_t n = chunk.size();
  if (form.CodeStart == n + 1) return form;

  std::size_t write = form.CodeStart - 1;
  std::size_t p0 = write;
  while (p0 < n) {
    // The whole run is read before any of its tokens is written; the plan keeps
    // the write position at or behind the run's start.
    const uint8_t value = chunk[p0];
    const std::size_t length = RunLength(chunk, p0);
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
  int32_t read = stored - 1;
  int32_t write = n - 1;
  while (read >= start) {
    const uint8_t last = buffer[static_cast<std::size_t>(read)];
    if (last != 0) {
      if (write < read) return false;
      buffer[static_cast<std::size_t>(write)] = last;
      --write;
      --read;
      continue;
    }
    if (read - 2 < start) return false;
    const int32_t count = buffer[static_cast<std::size_t>(read - 1)];
    const uint8_t value = buffer[static_cast<std::size_t>(read - 2)];
    read -= 3;
    // The copies must not reach the triplet itself or anything before it.
    if (count == 0 || write - count < read) return false;
    for (int32_t i = 0; i < count; ++i) buffer[static_cast<std::size_t>(write - i)] = value;
    write -= count;
  }
  return write == start - 1;
}

}  // namespace regionstore
