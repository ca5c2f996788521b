// Reads a fuzzer's input front to back: fixed fields first, whatever is left
// after them is the payload. Past the end every field reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace regionfx_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : bytes_(data, size) {}

  uint8_t Byte() {
    if (pos_ >= bytes_.size()) return 0;
    return bytes_[pos_++];
  }

  // A little-endian 16-bit word, the byte order of the store's files.
  uint16_t Word() {
    const uint8_t lo = Byte();
    const uint8_t hi = Byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }

  std::span<const uint8_t> Rest() const {
    return pos_ >= bytes_.size() ? std::span<const uint8_t>{} : bytes_.subspan(pos_);
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace regionfx_fuzz
