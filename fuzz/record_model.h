// A plain, out-of-place model of the coded chunk record, written from the format
// rather than from the in-place coder: the fuzzers compare the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace regionfx_fuzz {

struct Run {
  std::size_t start;
  std::size_t length;  // 1..255
  uint8_t value;
};

// The chunk divided into maximal stretches of equal bytes, at most 255 long.
inline std::vector<Run> SplitRuns(std::span<const uint8_t> chunk) {
  std::vector<Run> runs;
  std::size_t i = 0;
  while (i < chunk.size()) {
    std::size_t end = i + 1;
    while (end < chunk.size() && end - i < 255 && chunk[end] == chunk[i]) ++end;
    runs.push_back({i, end - i, chunk[i]});
    i = end;
  }
  return runs;
}

inline bool BecomesLiterals(const Run& run) { return run.length <= 3 && run.value != 0; }

struct ModelRecord {
  uint16_t stored_bytes;      // L
  uint16_t code_start;        // S
  std::vector<uint8_t> data;  // the L bytes that follow the prefix
};

// The record the format prescribes for chunk: the planning rule picks where
// coding starts and whether it pays; the data is the raw head and the tokens.
inline ModelRecord ModelEncode(std::span<const uint8_t> chunk) {
  const std::size_t n = chunk.size();
  const std::vector<Run> runs = SplitRuns(chunk);
  ModelRecord uncoded{static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1),
                      std::vector<uint8_t>(chunk.begin(), chunk.end())};
  if (runs.empty()) return uncoded;

  std::size_t start = 0;
  std::size_t out = 0;
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    const std::size_t end = runs[r].start + runs[r].length;
    if (BecomesLiterals(runs[r])) {
      out += runs[r].length;
    } else {
      out += 3;
      if (out >= end) start = out = end;
    }
  }
  if (out + 3 > runs.back().start) return uncoded;

  ModelRecord coded{static_cast<uint16_t>(out + 3), static_cast<uint16_t>(start + 1),
                    std::vector<uint8_t>(chunk.begin(), chunk.begin() + static_cast<long>(start))};
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].start < start) continue;
    const bool last = r + 1 == runs.size();
    if (!last && BecomesLiterals(runs[r])) {
      coded.data.insert(coded.data.end(), runs[r].length, runs[r].value);
    } else {
      coded.data.push_back(runs[r].value);
      coded.data.push_back(static_cast<uint8_t>(runs[r].length));
      coded.data.push_back(0);
    }
  }
  return coded;
}

struct ModelExpansion {
  std::optional<std::vector<uint8_t>> chunk;  // nullopt: the tokens do not give the chunk
  // Whether rebuilding inside the record's own buffer, back to front, would write
  // over a token before reading it.
  bool overwrites_tokens = false;
};

// Expands record data into a separate chunk of chunk_size bytes, reading the
// tokens from the end backward, and notes whether doing it in place would
// overwrite a token before it is read.
inline ModelExpansion ModelExpand(std::span<const uint8_t> data, std::size_t chunk_size,
                                  std::size_t code_start) {
  ModelExpansion result;
  if (code_start == 0 || data.size() > chunk_size) return result;
  const std::size_t head = code_start - 1;
  if (head + 1 >= chunk_size) {
    // Nothing coded: the data is the chunk.
    if (data.size() == chunk_size) result.chunk.emplace(data.begin(), data.end());
    return result;
  }
  if (head > data.size()) return result;
  std::vector<uint8_t> tail;  // the chunk from head on, built back to front
  std::size_t r = data.size();
  while (r > head) {
    std::size_t token_start = r - 1;
    std::size_t count = 1;
    uint8_t value = data[r - 1];
    if (value == 0) {
      if (r < head + 3) return result;
      count = data[r - 2];
      value = data[r - 3];
      token_start = r - 3;
      if (count == 0) return result;
    }
    // In place, the lowest byte this token writes is chunk_size - 1 - (bytes
    // rebuilt so far) - (count - 1); it must not lie below the token itself.
    const std::size_t rebuilt = tail.size() + count;
    if (rebuilt > chunk_size - head) return result;
    if (chunk_size - rebuilt < token_start) result.overwrites_tokens = true;
    tail.insert(tail.end(), count, value);
    r = token_start;
  }
  if (head + tail.size() != chunk_size) return result;
  std::vector<uint8_t> chunk(data.begin(), data.begin() + static_cast<long>(head));
  chunk.insert(chunk.end(), tail.rbegin(), tail.rend());
  result.chunk = std::move(chunk);
  return result;
}

}  // namespace regionfx_fuzz
