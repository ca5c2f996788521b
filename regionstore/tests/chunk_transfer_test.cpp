/*
 * Sends chunks of the screen to a swap file and back, and checks the file's bytes, the redrawn
 * pixels and the refusals. The helpers open the file, point one slot at each rectangle in turn and
 * let TransferChunk capture or redraw it, so chunks must be read in the order and mode they were
 * written. The tests share the global slot tables, the open StoreFile and the StoreIoFailed flag,
 * which is reset before each pass that checks it.
 */
#include "chunk_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "codec.h"
#include "gfx/file.h"
#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::Bytes;
using fixture::Concat;
using fixture::StoreTest;

constexpr int16_t kSlot = 5;
constexpr uint16_t kId = 42;

class ChunkTransferTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The largest chunk meant to fit is 601 x 8 pixels, 6 + 4 * 76 * 8 = 2438 bytes; the 640 x 20
    // one must not fit.
    ASSERT_TRUE(AllocSlotBuffer(kSlot, 5000));
    SlotImages[kSlot].Id = kId;
  }

  void OpenForWriting() {
    gfx::Assign(StoreFile, SwapPath(kId));
    gfx::Rewrite(StoreFile);
  }
  void OpenForReading() {
    gfx::Assign(StoreFile, SwapPath(kId));
    gfx::Reset(StoreFile);
  }
  static void Close() {
    gfx::Close(StoreFile);
    // Runs after refused transfers too, so those must leave no I/O error pending.
    ASSERT_EQ(gfx::IOResult(), 0);
  }

  // Captures each rectangle as a chunk into the file, clears the screen and
  // reads the chunks back.
  void WriteChunks(const std::vector<Rectangle>& chunks) {
    OpenForWriting();
    // The file is opened once for the whole list, so the records lie one after another.
    for (const Rectangle& r : chunks) {
      SlotBuffers[kSlot].Rect = r;
      TransferChunk(kSlot, true);
      EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
    }
    Close();
  }
  void ReadChunks(const std::vector<Rectangle>& chunks) {
    OpenForReading();
    for (const Rectangle& r : chunks) {
      SlotBuffers[kSlot].Rect = r;
      TransferChunk(kSlot, false);
      EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
    }
    Close();
  }
};

TEST_F(ChunkTransferTest, ChunkWrittenToFileRedrawsSamePixels) {
  // The second rectangle starts five columns left of the screen and the third ends eleven rows
  // below row 479, so clipped chunks must survive the trip as well.
  const std::vector<Rectangle> chunks{{20, 20, 620, 27}, {-5, 300, 40, 310}, {100, 470, 200, 490}};
  for (uint16_t mode : {uint16_t{0}, kModeCoded}) {
    SCOPED_TRACE(mode);
    ClearScreen();
    Paint();
    const Bytes before = Snapshot();
    SlotImages[kSlot].Mode = mode;
    StoreIoFailed = false;
    WriteChunks(chunks);
    ClearScreen();
    ReadChunks(chunks);
    EXPECT_FALSE(StoreIoFailed);
    for (const Rectangle& r : chunks) {
      // Compare each chunk's visible part.
      const auto screen = gfx::testing::Screen();
      for (int y = std::max<int>(r.Y1, 0); y <= std::min<int>(r.Y2, 479); ++y) {
        for (int x = std::max<int>(r.X1, 0); x <= std::min<int>(r.X2, 639); ++x) {
          ASSERT_EQ(screen[y * 640 + x], before[y * 640 + x]) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ChunkTransferTest, RecordsArePlainBytesOrPrefixAndCodedData) {
  // A single colour gives long runs, so the 6 + 4 * 8 * 4 = 134 byte block codes to fewer bytes,
  // as asserted below.
  gfx::SetFillStyle(gfx::kSolidFill, 9);
  gfx::Bar(0, 0, 639, 479);
  const Rectangle r{0, 0, 63, 3};
  const uint16_t n = gfx::ImageSize(r.X1, r.Y1, r.X2, r.Y2);
  Bytes block(n);
  gfx::GetImage(r.X1, r.Y1, r.X2, r.Y2, block);

  WriteChunks({r});
  EXPECT_EQ(ReadSwap(kId), block);

  SlotImages[kSlot].Mode = kModeCoded;
  WriteChunks({r});
  Bytes coded = block;
  const CodedForm form = EncodeInPlace(coded);
  ASSERT_LT(form.StoredBytes, n);
  Bytes expected{static_cast<uint8_t>(form.StoredBytes),
                 static_cast<uint8_t>(form.StoredBytes >> 8), static_cast<uint8_t>(form.CodeStart),
                 static_cast<uint8_t>(form.CodeStart >> 8)};
  expected.insert(expected.end(), coded.begin(), coded.begin() + form.StoredBytes);
  EXPECT_EQ(ReadSwap(kId), expected);
}

TEST_F(ChunkTransferTest, ChunkDataLeavesChunkSizeHeld) {
  SlotBuffers[kSlot].Rect = {0, 0, 15, 9};
  OpenForWriting();
  // Called directly, ChunkData leaves the slot holding the chunk, here 6 + 4 * 2 * 10 = 86 bytes,
  // where TransferChunk ends with none held.
  ChunkData(kSlot, true);
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, gfx::ImageSize(0, 0, 15, 9));
  Close();
}

TEST_F(ChunkTransferTest, ShortReadDrawsNeitherThatChunkNorLaterOnes) {
  for (uint16_t mode : {uint16_t{0}, kModeCoded}) {
    SCOPED_TRACE(mode);
    SlotImages[kSlot].Mode = mode;
    Paint();
    StoreIoFailed = false;
    const std::vector<Rectangle> chunks{{0, 0, 99, 9}, {0, 10, 99, 19}, {0, 20, 99, 29}};
    // Written alone only to learn the first record's length, which in coded mode depends on the
    // picture. A plain record has 526 bytes, so the file is later cut to 527.
    WriteChunks({chunks[0]});
    const std::size_t first_record = ReadSwap(kId).size();
    WriteChunks(chunks);
    const Bytes file = ReadSwap(kId);
    // The first record and one byte of the second.
    WriteSwap(kId, Bytes(file.begin(), file.begin() + first_record + 1));

    gfx::testing::CallTrace trace;
    ReadChunks(chunks);
    EXPECT_TRUE(StoreIoFailed);
    EXPECT_THAT(trace.Only({"PutImage"}), ::testing::ElementsAre("PutImage(0,0,100x10,0)"));
  }
}

// Records no writer makes, each in a file by itself, read as a chunk of 100 x 10.
struct DamagedRecord {
  std::string name;
  uint16_t mode;
  Bytes file;

  friend void PrintTo(const DamagedRecord& c, std::ostream* os) { *os << c.name; }
};

class DamagedRecordTest : public ChunkTransferTest,
                          public ::testing::WithParamInterface<DamagedRecord> {};

// Each file breaks one rule for a 526-byte chunk in a 5000-byte buffer. The prefixes 0x1389 and
// 0x020F announce 5001 and 527 bytes, one more than the buffer and the chunk hold; the lone
// triplet 07 FF 00 rebuilds only 255 bytes; 07 00 lacks a triplet's third byte.
TEST_P(DamagedRecordTest, IsRefusedAndNotDrawn) {
  SlotImages[kSlot].Mode = GetParam().mode;
  fixture::StoreTest::WriteSwap(kId, GetParam().file);
  StoreIoFailed = false;
  gfx::testing::CallTrace trace;
  ReadChunks({{0, 0, 99, 9}});
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_THAT(trace.Only({"PutImage"}), ::testing::IsEmpty());
}

// ImageSize(0, 0, 99, 9) is 6 + 4 * 13 * 10 = 526 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecordTest,
    ::testing::Values(
        DamagedRecord{"PrefixCutShort", kModeCoded, {0x10, 0x00}},
        DamagedRecord{"DataLargerThanBuffer", kModeCoded,
                      Concat({0x89, 0x13, 0x01, 0x00}, Bytes(5001, 1))},
        DamagedRecord{"DataLargerThanChunk", kModeCoded,
                      Concat({0x0F, 0x02, 0x01, 0x00}, Bytes(527, 1))},
        DamagedRecord{"TokensRunOut", kModeCoded, {0x03, 0x00, 0x01, 0x00, 0x07, 0xFF, 0x00}},
        DamagedRecord{"TripletBeforeBufferStart", kModeCoded, {0x02, 0x00, 0x01, 0x00, 0x07, 0x00}},
        DamagedRecord{"PlainRecordCutShort", 0, Bytes(525, 1)}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChunkTransferTest, ChunkLargerThanBufferIsNeitherWrittenNorRead) {
  // 6 + 4 * 80 * 20 = 6406 bytes, more than the 5000-byte buffer.
  const Rectangle big{0, 0, 639, 19};
  for (uint16_t mode : {uint16_t{0}, kModeCoded}) {
    SlotImages[kSlot].Mode = mode;
    StoreIoFailed = false;
    WriteChunks({big});
    EXPECT_TRUE(StoreIoFailed);
    EXPECT_TRUE(ReadSwap(kId).empty());

    // 7000 bytes are more than the 6406 a plain read would need, so in that mode the refusal
    // cannot come from a short file.
    WriteSwap(kId, Bytes(7000, 0));
    StoreIoFailed = false;
    gfx::testing::CallTrace trace;
    ReadChunks({big});
    EXPECT_TRUE(StoreIoFailed);
    EXPECT_THAT(trace.Only({"PutImage"}), ::testing::IsEmpty());
  }
}

}  // namespace
}  // namespace regionstore
