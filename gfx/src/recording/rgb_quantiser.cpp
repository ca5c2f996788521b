#include "recording/rgb_quantiser.h"

#include <algorithm>
#include <array>

namespace gfx::detail {
namespace {

constexpr int kCellBits = 5;
constexpr size_t kCells = size_t{1} << (3 * kCellBits);
constexpr size_t kCutColours = kMaxGifColours - 1;  // one index left for transparency
constexpr size_t kHashSlots = 1024;                 // for 256 colours: short probes
constexpr uint32_t kNoColour = 0xFFFFFFFF;          // above every 24-bit pixel

uint32_t PixelAt(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

Rgb RgbOf(uint32_t p) {
  return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)};
}

// The cell of a pixel: the top 5 bits of red, green and blue.
uint32_t CellOf(const uint8_t* p) {
  constexpr int kDrop = 8 - kCellBits;
  return uint32_t{p[0]} >> kDrop << (2 * kCellBits) | uint32_t{p[1]} >> kDrop << kCellBits |
         uint32_t{p[2]} >> kDrop;
}

int Coordinate(uint32_t cell, int channel) {
  constexpr uint32_t kMask = (1U << kCellBits) - 1;
  return static_cast<int>(cell >> ((2 - channel) * kCellBits) & kMask);
}

// The colours of the pixels when there are at most 256, each pixel its index;
// false as soon as a 257th turns up.
bool ExactColours(const uint8_t* pixels, size_t n, QuantisedImage& out) {
  std::array<uint32_t, kHashSlots> keys;
  keys.fill(kNoColour);
  std::array<uint8_t, kHashSlots> first_seen{};  // the order each colour came in
  std::array<uint32_t, kMaxGifColours> found{};
  size_t count = 0;
  out.indices.resize(n);
  uint32_t last = kNoColour;
  uint8_t last_index = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = PixelAt(pixels + i * 4);
    if (p != last) {
      size_t slot = (p * 2654435761U) >> 22;  // the top 10 bits
      while (keys[slot] != kNoColour && keys[slot] != p) slot = (slot + 1) % kHashSlots;
      if (keys[slot] == kNoColour) {
        if (count == kMaxGifColours) return false;
        keys[slot] = p;
        first_seen[slot] = static_cast<uint8_t>(count);
        found[count++] = p;
      }
      last = p;
      last_index = first_seen[slot];
    }
    out.indices[i] = last_index;
  }
  // Sorted by value: the same colours give the same table in any order.
  std::array<uint8_t, kMaxGifColours> order{};
  for (size_t k = 0; k < count; ++k) order[k] = static_cast<uint8_t>(k);
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
            [&](uint8_t a, uint8_t b) { return found[a] < found[b]; });
  std::array<uint8_t, kMaxGifColours> rank{};
  out.colours.clear();
  for (size_t k = 0; k < count; ++k) {
    rank[order[k]] = static_cast<uint8_t>(k);
    out.colours.push_back(RgbOf(found[order[k]]));
  }
  for (uint8_t& index : out.indices) index = rank[index];
  out.exact = true;
  return true;
}

struct Cell {
  uint32_t key = 0;
  uint32_t count = 0;
};

struct Box {
  size_t begin = 0;  // cells [begin, end)
  size_t end = 0;
  uint64_t count = 0;
  int widest = 0;  // the channel of the largest extent
  int extent = 0;  // in cells
};

Box Measure(const std::vector<Cell>& cells, size_t begin, size_t end) {
  Box box{begin, end, 0, 0, 0};
  constexpr int kSide = 1 << kCellBits;
  std::array<int, 3> low = {kSide, kSide, kSide};
  std::array<int, 3> high = {-1, -1, -1};
  for (size_t i = begin; i < end; ++i) {
    box.count += cells[i].count;
    for (int c = 0; c < 3; ++c) {
      const int v = Coordinate(cells[i].key, c);
      low[static_cast<size_t>(c)] = std::min(low[static_cast<size_t>(c)], v);
      high[static_cast<size_t>(c)] = std::max(high[static_cast<size_t>(c)], v);
    }
  }
  for (int c = 0; c < 3; ++c) {
    const int extent = high[static_cast<size_t>(c)] - low[static_cast<size_t>(c)];
    if (extent > box.extent) {
      box.extent = extent;
      box.widest = c;
    }
  }
  return box;
}

// Splits box in two at the median pixel along its widest channel.
std::pair<Box, Box> Split(std::vector<Cell>& cells, const Box& box) {
  const auto first = cells.begin() + static_cast<std::ptrdiff_t>(box.begin);
  const auto last = cells.begin() + static_cast<std::ptrdiff_t>(box.end);
  std::sort(first, last, [&](const Cell& a, const Cell& b) {
    const int ca = Coordinate(a.key, box.widest);
    const int cb = Coordinate(b.key, box.widest);
    return ca != cb ? ca < cb : a.key < b.key;
  });
  size_t at = box.begin + 1;
  uint64_t below = cells[box.begin].count;
  while (at + 1 < box.end && below * 2 < box.count) below += cells[at++].count;
  return {Measure(cells, box.begin, at), Measure(cells, at, box.end)};
}

void MedianCut(const uint8_t* pixels, size_t n, QuantisedImage& out) {
  // Kept between frames, and never destroyed (the recorder writes at exit).
  static auto& counts = *new std::vector<uint32_t>(kCells, 0);
  static auto& sums = *new std::vector<std::array<uint64_t, 3>>(kCells);
  static auto& cell_box = *new std::vector<uint8_t>(kCells, 0);
  static auto& cells = *new std::vector<Cell>;
  cells.clear();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = pixels + i * 4;
    const uint32_t key = CellOf(p);
    if (counts[key]++ == 0) {
      cells.push_back({key, 0});
      sums[key] = {0, 0, 0};
    }
    sums[key][0] += p[0];
    sums[key][1] += p[1];
    sums[key][2] += p[2];
  }
  // 32-bit counts hold any GIF image (at most 65,535 squared pixels).
  for (Cell& cell : cells) {
    cell.count = counts[cell.key];
    counts[cell.key] = 0;
  }
  std::vector<Box> boxes = {Measure(cells, 0, cells.size())};
  while (boxes.size() < kCutColours) {
    size_t widest = boxes.size();
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      if (widest == boxes.size() || boxes[b].extent > boxes[widest].extent ||
          (boxes[b].extent == boxes[widest].extent && boxes[b].count > boxes[widest].count)) {
        widest = b;
      }
    }
    if (widest == boxes.size()) break;  // every box is one cell
    auto [low, high] = Split(cells, boxes[widest]);
    boxes[widest] = low;
    boxes.push_back(high);
  }
  out.colours.clear();
  for (size_t b = 0; b < boxes.size(); ++b) {
    std::array<uint64_t, 3> sum{};
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      for (size_t c = 0; c < 3; ++c) sum[c] += sums[cells[i].key][c];
      cell_box[cells[i].key] = static_cast<uint8_t>(b);
    }
    const uint64_t count = boxes[b].count;
    auto mean = [&](size_t c) { return static_cast<uint8_t>((sum[c] + count / 2) / count); };
    out.colours.push_back({mean(0), mean(1), mean(2)});
  }
  out.indices.resize(n);
  for (size_t i = 0; i < n; ++i) out.indices[i] = cell_box[CellOf(pixels + i * 4)];
  out.exact = false;
}

}  // namespace

void QuantiseRgb(const uint8_t* pixels, size_t n, QuantisedImage& out) {
  if (ExactColours(pixels, n, out)) return;
  MedianCut(pixels, n, out);
}

}  // namespace gfx::detail
