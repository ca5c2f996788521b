// Run-length coding of one chunk inside its own buffer.
//
// A coded chunk is a raw head (the chunk's first CodeStart - 1 bytes, unchanged)
// followed by tokens read from the end backward: a nonzero byte is a literal, and
// a 0 ends a triplet (value, count 1..255, 0) standing for count copies of value.
// Coding rewrites the chunk front to back and expansion rebuilds it back to front,
// so neither needs a second buffer.
#pragma once

#include <cstdint>
#include <span>

namespace regionstore {

// The largest chunk whose uncoded form (CodeStart = size + 1) fits 16 bits.
inline constexpr uint16_t kMaxChunkBytes = 65534;

// The two words of a coded record's prefix.
struct CodedForm {
  uint16_t StoredBytes = 0;  // L: data bytes in the record
  uint16_t CodeStart = 0;    // S: one-based index at which the tokens begin

  friend bool operator==(const CodedForm&, const CodedForm&) = default;
};

// The planning pass: where coding of chunk may begin so that the coding pass
// never overwrites a byte it has still to read, and whether coding pays. Reads
// chunk only. When it does not pay: StoredBytes = size, CodeStart = size + 1.
// Requires chunk.size() <= kMaxChunkBytes.
CodedForm PlanCoding(std::span<const uint8_t> chunk);

// Plans, then codes chunk in place when coding pays; the record's data is then
// the first StoredBytes bytes of chunk, the rest is left over. When coding does
// not pay, chunk is untouched and is the data itself.
// Requires chunk.size() <= kMaxChunkBytes.
CodedForm EncodeInPlace(std::span<uint8_t> chunk);

// Rebuilds a chunk of chunk_size bytes from the record data at the start of
// buffer. False, with nothing read or written outside buffer, for a record that
// no encoder could have made: a chunk or data larger than the buffer, data
// longer than the chunk, a CodeStart of 0, a raw head or tokens that do not
// add up to exactly chunk_size bytes, or tokens that would be overwritten before
// they are read. buffer's contents are then of no use.
bool ExpandInPlace(std::span<uint8_t> buffer, uint16_t chunk_size, CodedForm form);

// The passes find runs and zeros with the widest compares and bit counts the
// CPU has, chosen at run time, or in plain C++ alone; every path gives the same
// bytes. Tests choose a path to hold each against the others.
enum class CodecPath {
  kFastest,   // the default: the best the CPU has
  kAvx512,    // as kAvx2, expansion with 64-byte compares into masks (AVX-512 BW)
  kAvx2,      // 32-byte compares and the bit instructions, or the best below
  kBmi,       // 16-byte compares and the bit instructions, or the best below
  kSse2,      // 16-byte compares without the newer bit instructions
  kPortable,  // plain C++
};
void UseCodecPath(CodecPath path);

}  // namespace regionstore
