#include "transitions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::StoreTest;

class TransitionsTest : public StoreTest {};

// The demo rectangle as the writer stores it in strips: 601 x 161 pixels, bands
// of 614 bytes, 8 rows per strip in a 5000-byte buffer.
ImageHeader DemoHeader(uint16_t mode) {
  ImageHeader h;
  h.Id = 1;
  h.BufSize = 5000;
  h.X1 = 20, h.Y1 = 20, h.X2 = 620, h.Y2 = 180;
  h.Mode = mode;
  h.StripStep = (mode & kModeColumns) != 0 ? 7 : 8;
  h.ImageBytes = 48950;
  return h;
}

TEST_F(TransitionsTest, EveryWrittenHeaderFits) {
  for (uint16_t order = 0; order < 8; ++order) {
    EXPECT_TRUE(ChunkPlanFits(DemoHeader(order), 5000)) << order;
  }
  ImageHeader fits = DemoHeader(ExpandVertical);
  fits.X2 = 83;  // 64 x 32 pixels: 1030 bytes, one chunk
  fits.Y2 = 51;
  fits.ImageBytes = 1030;
  EXPECT_TRUE(ChunkPlanFits(fits, 1030));
  EXPECT_FALSE(ChunkPlanFits(fits, 1029));
  // Strips up to the plane's last row end there rather than wrap round: the
  // store now writes such headers.
  for (uint16_t order : {uint16_t{PullDown}, uint16_t{ExpandVertical}, uint16_t{PullUp}}) {
    ImageHeader edge = DemoHeader(order);
    edge.Y1 = 32700;
    edge.Y2 = 32767;
    EXPECT_TRUE(ChunkPlanFits(edge, 5000)) << order;
  }
}

struct DamagedHeader {
  std::string name;
  ImageHeader header;
  uint16_t buffer = 5000;

  friend void PrintTo(const DamagedHeader& c, std::ostream* os) { *os << c.name; }
};

ImageHeader With(ImageHeader h, void (*change)(ImageHeader&)) {
  change(h);
  return h;
}

class DamagedHeaderTest : public TransitionsTest,
                          public ::testing::WithParamInterface<DamagedHeader> {};

TEST_P(DamagedHeaderTest, DoesNotFitAndMovesNothing) {
  const DamagedHeader& c = GetParam();
  EXPECT_FALSE(ChunkPlanFits(c.header, c.buffer));

  // Even with the file open, nothing is transferred or drawn.
  ASSERT_TRUE(AllocSlotBuffer(0, c.buffer));
  SlotImages[0] = c.header;
  StoreIoFailed = false;
  gfx::testing::ClearFileFaults();
  gfx::testing::CallTrace trace;
  RunTransition(0, false);
  RunTransition(0, true);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
  EXPECT_THAT(trace.Only({"PutImage", "GetImage"}), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeaderTest,
    ::testing::Values(
        DamagedHeader{"StripStepZero",
                      With(DemoHeader(PullDown), [](ImageHeader& h) { h.StripStep = 0; })},
        DamagedHeader{"StripStepZeroMerge",
                      With(DemoHeader(MergeVertical), [](ImageHeader& h) { h.StripStep = 0; })},
        DamagedHeader{"StripStepZeroExpand",
                      With(DemoHeader(ExpandHorizontal), [](ImageHeader& h) { h.StripStep = 0; })},
        DamagedHeader{"StripsLargerThanBuffer",
                      With(DemoHeader(PullUp), [](ImageHeader& h) { h.StripStep = 17; })},
        DamagedHeader{"StripStepSoLargeItWraps",
                      With(DemoHeader(PullDown), [](ImageHeader& h) { h.StripStep = 40000; })},
        DamagedHeader{"StripStepWrapsExpand", With(DemoHeader(ExpandVertical),
                                                   [](ImageHeader& h) { h.StripStep = 65535; })},
        DamagedHeader{"ReversedRectangle", With(DemoHeader(MergeVertical),
                                                [](ImageHeader& h) {
                                                  h.Y1 = 180;
                                                  h.Y2 = 20;
                                                })},
        DamagedHeader{"WholeImageLargerThanBuffer",
                      With(DemoHeader(PullDown), [](ImageHeader& h) { h.ImageBytes = 10; })},
        DamagedHeader{"NoBufferSizeAndNoBuffer",
                      With(DemoHeader(PullDown), [](ImageHeader& h) { h.BufSize = 0; }), 1}),
    [](const auto& info) { return info.param.name; });

// The demo rectangle read back while the slot's buffer has grown: the chunks are
// those the writer made, by the header's own BufSize.
TEST_F(TransitionsTest, StripsAreDecidedByHeaderBufferSizeNotBufferSize) {
  ASSERT_TRUE(AllocSlotBuffer(0, 60000));
  SlotImages[0] = DemoHeader(PullDown);
  gfx::testing::CallTrace trace;
  RunTransition(0, true);
  const auto captured = trace.Only({"GetImage"});
  ASSERT_EQ(captured.size(), 21u);
  EXPECT_EQ(captured.front(), "GetImage(20,20,620,27)");
  EXPECT_EQ(captured.back(), "GetImage(20,180,620,180)");
}

}  // namespace
}  // namespace regionstore
