#include "recording/gif_lzw.h"

#include <algorithm>
#include <array>
#include <memory>

namespace gfx::detail {
namespace {

constexpr int kMaxBits = 12;
// Cleared before its last code would be handed out, as giflib's writer does;
// kept, it fills all the codes 12 bits give.
constexpr int kClearLimit = (1 << kMaxBits) - 1;
constexpr int kTableSize = 1 << kMaxBits;

// Codes packed least significant bit first into sub-blocks of 255 bytes.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  void Put(int code, int bits) {
    buffer_ |= static_cast<uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      Byte(static_cast<uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }

  void Finish() {
    if (count_ > 0) Byte(static_cast<uint8_t>(buffer_ & 0xFF));
    buffer_ = 0;
    count_ = 0;
    if (block_length_ > 0) out_[block_start_] = static_cast<uint8_t>(block_length_);
  }

 private:
  void Byte(uint8_t b) {
    if (block_length_ == 0) {
      block_start_ = out_.size();
      out_.push_back(0);  // the length, set when the block is full or done
    }
    out_.push_back(b);
    if (++block_length_ == 255) {
      out_[block_start_] = 255;
      block_length_ = 0;
    }
  }

  std::vector<uint8_t>& out_;
  uint32_t buffer_ = 0;
  int count_ = 0;
  size_t block_start_ = 0;
  int block_length_ = 0;
};

// The string table of one code size: the code of each string followed by each
// index, 0 where there is none (no string's code is 0: that is a single
// index). Entries carry the round of the table they were made in, so clearing
// it costs nothing. The code size is a constant of the type, so that finding
// a slot costs a shift, as the 16 colours of every classic recording need.
template <int kCodeSize>
class Table {
 public:
  static constexpr int kAlphabet = 1 << kCodeSize;
  Table() : slots_(std::make_unique<std::array<Slot, kTableSize * kAlphabet>>()) { Clear(); }
  void Clear() {
    if (++round_ == 0) {
      slots_->fill({});
      round_ = 1;
    }
    size_ = kAlphabet + 2;
  }
  int Find(int code, int index) const {
    const Slot& slot = (*slots_)[At(code, index)];
    return slot.round == round_ ? slot.code : 0;
  }
  void Add(int code, int index) {
    (*slots_)[At(code, index)] = {static_cast<uint16_t>(size_++), round_};
  }
  int size() const { return size_; }

 private:
  struct Slot {
    uint16_t code = 0;
    uint16_t round = 0;
  };
  static size_t At(int code, int index) {
    return static_cast<size_t>(code) * kAlphabet + static_cast<size_t>(index);
  }
  std::unique_ptr<std::array<Slot, kTableSize * kAlphabet>> slots_;
  uint16_t round_ = 0;
  int size_ = kAlphabet + 2;
};

template <int kCodeSize>
void Code(const uint8_t* indices, size_t n, const LzwChoices& choices, std::vector<uint8_t>& out) {
  constexpr int code_size = kCodeSize;
  constexpr int alphabet = 1 << kCodeSize;
  const int clear = alphabet;
  const int end = alphabet + 1;
  const int transparent = choices.transparent;
  // No index to code free pixels as: each keeps its own.
  const uint8_t* shown = transparent >= 0 && transparent < alphabet ? choices.free : nullptr;
  // Kept between images (the table is 256 KB for 16 colours, 4 MB for 256),
  // and never destroyed: a program whose main is its own writes its
  // recording's last frames at exit, after statics made during the run are
  // gone.
  static Table<kCodeSize>& table = *new Table<kCodeSize>;
  static std::vector<uint8_t>& runs = *new std::vector<uint8_t>;
  table.Clear();
  BitWriter bits(out);
  int width = code_size + 1;
  bits.Put(clear, width);
  if (n == 0) {
    bits.Put(end, width);
    bits.Finish();
    return;
  }
  // Free pixels in runs shorter than min_free_run keep their own index: holes
  // in changed parts would only break up the strings of what is around them.
  runs.assign(n, 0);
  if (shown != nullptr) {
    for (size_t i = 0; i < n;) {
      size_t j = i;
      while (j < n && shown[j] != 0) ++j;
      if (j - i >= choices.min_free_run) std::fill(&runs[i], runs.data() + j, uint8_t{1});
      i = j == i ? i + 1 : j;
    }
  }
  auto own = [&](size_t i) { return indices[i] & (alphabet - 1); };
  auto is_free = [&](size_t i) { return runs[i] != 0; };
  // A free pixel is transparent where the table goes on with that (and at
  // the start of a string), else its own index: runs of it grow long.
  auto follow = [&](int code, size_t i) {
    if (code < 0) return is_free(i) ? transparent : own(i);
    int next = is_free(i) ? table.Find(code, transparent) : 0;
    return next != 0 ? next : table.Find(code, own(i));
  };

  int prefix = follow(-1, 0);
  for (size_t i = 1; i < n; ++i) {
    if (int next = follow(prefix, i); next != 0) {
      prefix = next;
      continue;
    }
    int index = follow(-1, i);
    bits.Put(prefix, width);
    if (table.size() >= (1 << width) && width < kMaxBits) ++width;
    if (choices.keep_full_table) {
      if (table.size() < kTableSize) table.Add(prefix, index);
    } else if (table.size() >= kClearLimit) {
      bits.Put(clear, width);
      table.Clear();
      width = code_size + 1;
    } else {
      table.Add(prefix, index);
    }
    prefix = index;
  }
  bits.Put(prefix, width);
  if (table.size() >= (1 << width) && width < kMaxBits) ++width;
  bits.Put(end, width);
  bits.Finish();
}

}  // namespace

void LzwCode(const uint8_t* indices, size_t n, const LzwChoices& choices,
             std::vector<uint8_t>& out) {
  switch (choices.code_size) {
    case 2:
      return Code<2>(indices, n, choices, out);
    case 3:
      return Code<3>(indices, n, choices, out);
    case 4:
      return Code<4>(indices, n, choices, out);
    case 5:
      return Code<5>(indices, n, choices, out);
    case 6:
      return Code<6>(indices, n, choices, out);
    case 7:
      return Code<7>(indices, n, choices, out);
    case 8:
      return Code<8>(indices, n, choices, out);
    default:
      return;  // no code size GIF has
  }
}

}  // namespace gfx::detail
