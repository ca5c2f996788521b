/*
 * Pins the codec's record format with examples worked out byte by byte, then checks round trips on
 * random chunks and the refusal of damaged records. Record codes a copy of a chunk and puts the
 * four-byte prefix before it; Expand lays such data at the front of a buffer filled with leftovers
 * and rebuilds the chunk there. Buffers are mostly cut to the exact size under test, so that a
 * step outside them can be detected.
 */
#include "codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace regionstore {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(std::size_t n, uint8_t value) { return Bytes(n, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The record a chunk gives in a swap file: L and S little-endian, then L bytes.
Bytes Record(Bytes chunk) {
  const CodedForm form = EncodeInPlace(chunk);
  Bytes record{
      static_cast<uint8_t>(form.StoredBytes & 0xFF), static_cast<uint8_t>(form.StoredBytes >> 8),
      static_cast<uint8_t>(form.CodeStart & 0xFF), static_cast<uint8_t>(form.CodeStart >> 8)};
  record.insert(record.end(), chunk.begin(), chunk.begin() + form.StoredBytes);
  return record;
}

// Expands a record's data in a buffer of exactly the chunk's size, whose other
// bytes hold leftovers, as a slot buffer would.
bool Expand(const Bytes& data, CodedForm form, uint16_t chunk_size, Bytes& out) {
  // Sized for the larger of the two, so that the copy below fits even when the data is longer than
  // the chunk.
  out.assign(std::max<std::size_t>(chunk_size, data.size()), 0xCD);
  std::copy(data.begin(), data.end(), out.begin());
  const bool ok = ExpandInPlace(out, chunk_size, form);
  out.resize(chunk_size);
  return ok;
}

struct RecordCase {
  std::string name;
  Bytes chunk;
  Bytes record;

  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class CodecRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CodecRecordTest, GivesRecordByteForByteAndExpandsBack) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(Record(c.chunk), c.record);

  // The form is read from the expected record and not from the encoder, so expansion is checked
  // against the written-out bytes on its own. The words are low byte first: 0x0D, 0x00 gives 13.
  const CodedForm form{static_cast<uint16_t>(c.record[0] | c.record[1] << 8),
                       static_cast<uint16_t>(c.record[2] | c.record[3] << 8)};
  Bytes rebuilt;
  ASSERT_TRUE(Expand(Bytes(c.record.begin() + 4, c.record.end()), form,
                     static_cast<uint16_t>(c.chunk.size()), rebuilt));
  EXPECT_EQ(rebuilt, c.chunk);
}

// In TwentyTwoBytes the early zero would cost three bytes, so 05 00 stays raw and coding starts at
// the third byte. Ten 07 become 07 0A 00, 01 02 stay literals, two zeros become 00 02 00 and six
// 03 become 03 06 00, together 2 + 3 + 2 + 3 + 3 = 13 bytes. ShortRunsStayLiterals sits on the
// limit: each group of eight takes seven bytes, but the final 33 needs a triplet, giving 7 + 7 + 9
// = 23, just where the last run begins.
INSTANTIATE_TEST_SUITE_P(
    Examples, CodecRecordTest,
    ::testing::Values(
        RecordCase{"TwentyTwoBytes",
                   {0x05, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
                    0x07, 0x01, 0x02, 0x00, 0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03},
                   {0x0D, 0x00, 0x03, 0x00, 0x05, 0x00, 0x07, 0x0A, 0x00, 0x01, 0x02, 0x00, 0x02,
                    0x00, 0x03, 0x06, 0x00}},
        RecordCase{"ThreeHundredEqual",
                   Repeat(300, 0x42),
                   {0x06, 0x00, 0x01, 0x00, 0x42, 0xFF, 0x00, 0x42, 0x2D, 0x00}},
        RecordCase{"TwoHundredFiftySixEqualEndsWithTripletOfOne",
                   Repeat(256, 0x42),
                   {0x06, 0x00, 0x01, 0x00, 0x42, 0xFF, 0x00, 0x42, 0x01, 0x00}},
        RecordCase{"ZerosThenOne",
                   Concat({Repeat(255, 0x00), {0x01}}),
                   {0x06, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x01, 0x00}},
        RecordCase{"SingleRunIsUncoded", Repeat(40, 0x42),
                   Concat({{0x28, 0x00, 0x29, 0x00}, Repeat(40, 0x42)})},
        RecordCase{"LongestSingleRunIsUncoded", Repeat(255, 0x00),
                   Concat({{0xFF, 0x00, 0x00, 0x01}, Repeat(255, 0x00)})},
        RecordCase{"DistinctBytesAreUncoded",
                   {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
                   {0x06, 0x00, 0x07, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        RecordCase{
            "ShortRunsStayLiteralsLongerOnesBecomeTriplets",
            Concat({{0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33},
                    {0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33},
                    {0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33}}),
            {0x17, 0x00, 0x01, 0x00, 0x11, 0x11, 0x11, 0x22, 0x04, 0x00, 0x33, 0x11, 0x11, 0x11,
             0x22, 0x04, 0x00, 0x33, 0x11, 0x11, 0x11, 0x22, 0x04, 0x00, 0x33, 0x01, 0x00}},
        RecordCase{"EarlyZeroMovesCodingStartBehindIt",
                   Concat({{0x00}, Repeat(10, 0x07), Repeat(10, 0x08)}),
                   {0x07, 0x00, 0x02, 0x00, 0x00, 0x07, 0x0A, 0x00, 0x08, 0x0A, 0x00}},
        RecordCase{"OneByte", {0x05}, {0x01, 0x00, 0x02, 0x00, 0x05}},
        RecordCase{"TwoZeros", {0x00, 0x00}, {0x02, 0x00, 0x03, 0x00, 0x00, 0x00}},
        RecordCase{"ThreeBytesWithZeroRun",
                   {0x00, 0x00, 0x01},
                   {0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01}},
        RecordCase{
            "ThreeEqualBytes", {0x09, 0x09, 0x09}, {0x03, 0x00, 0x04, 0x00, 0x09, 0x09, 0x09}},
        RecordCase{"Empty", {}, {0x00, 0x00, 0x01, 0x00}}),
    [](const auto& info) { return info.param.name; });

// Chunks whose runs sit around the 255 limit, with zeros among them, and noise.
Bytes RandomChunk(std::mt19937& rng, std::size_t size, bool run_heavy) {
  Bytes chunk;
  chunk.reserve(size);
  std::uniform_int_distribution<int> byte(0, 255);
  // Lengths on both sides of each split: 256 codes as 255 and 1, 510 as two full triplets, 511 as
  // two full ones and a 1.
  const int lengths[] = {1, 2, 3, 4, 5, 253, 254, 255, 256, 257, 510, 511};
  std::uniform_int_distribution<int> pick(0, std::size(lengths) - 1);
  std::uniform_int_distribution<int> small_value(0, 3);
  while (chunk.size() < size) {
    if (!run_heavy) {
      chunk.push_back(static_cast<uint8_t>(byte(rng)));
      continue;
    }
    // About a quarter of the runs are zeros, which need a triplet even when they are one byte
    // long.
    const uint8_t value = static_cast<uint8_t>(small_value(rng) == 0 ? 0 : byte(rng));
    const std::size_t length = std::min<std::size_t>(lengths[pick(rng)], size - chunk.size());
    chunk.insert(chunk.end(), length, value);
  }
  return chunk;
}

TEST(CodecRoundTrip, RandomChunksComeBackUnchanged) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> size_of(0, 6000);
  for (int i = 0; i < 600; ++i) {
    // Every third chunk is noise, which mostly has to stay uncoded; the others are made of runs.
    const bool run_heavy = i % 3 != 0;
    const Bytes original = RandomChunk(rng, size_of(rng), run_heavy);
    const uint16_t n = static_cast<uint16_t>(original.size());

    // Each pass in a buffer of exactly the chunk's size, so that a sanitizer
    // catches any step outside it.
    Bytes chunk = original;
    const CodedForm form = EncodeInPlace(chunk);
    // CodeStart counts from 1, so n + 1 points behind the last byte and means that nothing is
    // coded.
    if (form.CodeStart == n + 1) {
      EXPECT_EQ(form.StoredBytes, n);
      EXPECT_EQ(chunk, original) << "an uncoded chunk is left untouched";
    } else {
      EXPECT_LT(form.StoredBytes, n);
      // Coding starts at least four bytes before the chunk's end: a triplet has to fit in front of
      // the last run, which has at least one byte.
      EXPECT_LE(form.CodeStart + 3, n);
    }
    // Only the stored bytes are passed on, so expansion cannot lean on remains of the original
    // behind them.
    const Bytes data(chunk.begin(), chunk.begin() + form.StoredBytes);

    Bytes rebuilt;
    ASSERT_TRUE(Expand(data, form, n, rebuilt)) << "case " << i;
    ASSERT_EQ(rebuilt, original) << "case " << i;
  }
}

TEST(CodecRoundTrip, RunHeavyChunksShrink) {
  std::mt19937 rng(99);
  for (int i = 0; i < 20; ++i) {
    Bytes chunk = RandomChunk(rng, 4000, true);
    // The lengths average about 190, so 4000 bytes hold some twenty runs of at most three triplets
    // each, well below 400 bytes.
    EXPECT_LT(EncodeInPlace(chunk).StoredBytes, 400);
  }
}

// The zeros would end triplets if they were read as tokens, so the unchanged bytes show that none
// were. A start of 5 leaves only the last byte to code, which is too little for a triplet, and
// counts as uncoded like 6 and 200.
TEST(CodecExpand, CodeStartAtOrBeyondChunkEndExpandsNothing) {
  const Bytes chunk{0x01, 0x00, 0x00, 0x00, 0x00};
  for (uint16_t start : {5, 6, 200}) {
    Bytes out;
    ASSERT_TRUE(Expand(chunk, {5, start}, 5, out)) << start;
    EXPECT_EQ(out, chunk);
  }
}

struct DamagedCase {
  std::string name;
  Bytes buffer;  // data at the front, the whole slot buffer
  uint16_t chunk_size;
  CodedForm form;

  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// 100 bytes of raw head, then a triplet cut to its count and end (its value
// would be the head's last byte), 40 literals and a triplet of 10: long enough,
// with room enough ahead, to be rebuilt the wide way up to the cut.
Bytes TripletCutAtRawHead() {
  // The sizes add up to the chunk exactly, 100 + 200 + 40 + 10 = 350, so a check of the total
  // alone would accept it. What must refuse it is that the triplet ending at index 101 would take
  // its value from index 99, while the tokens start at 100.
  Bytes buffer(350, 0x11);
  buffer[100] = 200;
  buffer[101] = 0x00;
  // The values 0x20 to 0x47 are all nonzero, so none is taken for the end of a triplet.
  for (int i = 0; i < 40; ++i) buffer[102 + i] = static_cast<uint8_t>(0x20 + i);
  buffer[142] = 0x33;
  buffer[143] = 10;
  buffer[144] = 0x00;
  return buffer;
}

class CodecDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(CodecDamagedTest, IsRefused) {
  // A copy, since expansion writes into the buffer and the parameter is shared and constant.
  DamagedCase c = GetParam();
  EXPECT_FALSE(ExpandInPlace(c.buffer, c.chunk_size, c.form));
}

// Most cases break a single rule. In CopiesWouldOverwriteUnreadTokens the run of four leaves write
// at 1 while the literal at 2 is still unread. In LiteralsRunOut three literals and a run of two
// rebuild five of six bytes. In CountOverrunsChunk nine bytes are asked for where five fit.
// UncodedDataShort has a start behind the chunk, so its three stored bytes would have to be five.
INSTANTIATE_TEST_SUITE_P(
    Records, CodecDamagedTest,
    ::testing::Values(
        DamagedCase{"ChunkLargerThanBuffer", Bytes(10, 1), 11, {10, 11}},
        DamagedCase{"DataLargerThanBuffer", Bytes(10, 1), 10, {11, 1}},
        DamagedCase{"DataLongerThanChunk", Bytes(10, 1), 8, {9, 1}},
        DamagedCase{"CodeStartZero", {0x07, 0x05, 0x00, 0, 0}, 5, {3, 0}},
        DamagedCase{"TokensRunOut", {0x07, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0}, 10, {3, 1}},
        DamagedCase{"TripletReachesBeforeBufferStart", {0x05, 0x00, 0, 0}, 4, {2, 1}},
        DamagedCase{"TripletReachesIntoRawHead", {0x09, 0x05, 0x00, 0, 0, 0, 0}, 7, {3, 2}},
        DamagedCase{"CountOverrunsChunk", {0x05, 0x09, 0x00, 0, 0}, 5, {3, 1}},
        DamagedCase{"CountZero", {0x05, 0x01, 0x07, 0x00, 0x00}, 5, {5, 1}},
        DamagedCase{
            "CopiesWouldOverwriteUnreadTokens", {0x01, 0x02, 0x03, 0x04, 0x04, 0x00}, 6, {6, 1}},
        DamagedCase{"UncodedDataShort", {0x01, 0x02, 0x03, 0, 0}, 5, {3, 6}},
        DamagedCase{"LiteralsRunOut", {0x01, 0x02, 0x03, 0x09, 0x02, 0x00}, 6, {6, 1}},
        // The sizes add up if the head's last byte is taken for the value.
        DamagedCase{
            "LongRecordsTripletReachesIntoRawHead", TripletCutAtRawHead(), 350, {145, 101}}),
    [](const auto& info) { return info.param.name; });

TEST(CodecDamaged, RefusalStaysInsideBuffer) {
  // Random records in a buffer of exact size: whatever comes back, a sanitizer
  // sees no access outside it.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 64);
  for (int i = 0; i < 5000; ++i) {
    Bytes buffer(small(rng) + 1);
    // Zeros are made frequent so that many tokens are read as triplets, with random counts and
    // values before them.
    for (uint8_t& b : buffer) b = static_cast<uint8_t>(byte(rng) < 80 ? 0 : byte(rng));
    // The chunk size is drawn apart from the buffer's 1 to 65 bytes, so it can be zero or larger
    // than the buffer, and so can the two prefix words.
    const uint16_t n = static_cast<uint16_t>(small(rng));
    const CodedForm form{static_cast<uint16_t>(small(rng)), static_cast<uint16_t>(small(rng))};
    (void)ExpandInPlace(buffer, n, form);
  }
}

}  // namespace
}  // namespace regionstore
