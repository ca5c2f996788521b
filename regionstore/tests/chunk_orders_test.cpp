/*
 * Checks the sequences of chunks that ForEachChunk hands to its sink for the eight transition
 * orders. StripHeader builds an image that has to go in strips, Chunks collects the rectangles,
 * and AxisSpans reduces them to first and last row (or column), so a row order and its column twin
 * can share one expected list. Worked examples fix the exact sequence for small images; random
 * cases then check row coverage, up to the edges of the 16-bit plane.
 */
#include "chunk_orders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "regionstore/store.h"

namespace regionstore {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// A header for an image that must move in strips (ImageBytes above the size the
// run decides against), spanning lo..hi along the order's axis.
ImageHeader StripHeader(uint16_t mode, int16_t lo, int16_t hi, uint16_t step) {
  ImageHeader h;
  h.Mode = mode;
  h.StripStep = step;
  h.ImageBytes = 0xFFFF;
  if (IsColumnOrder(mode)) {
    h.X1 = lo, h.X2 = hi, h.Y1 = 100, h.Y2 = 140;
  } else {
    h.Y1 = lo, h.Y2 = hi, h.X1 = 100, h.X2 = 140;
  }
  return h;
}

// With decide_size 0 no image from StripHeader fits in one chunk, so a caller gets strips unless
// it passes a size of its own.
std::vector<Rectangle> Chunks(const ImageHeader& h, uint16_t decide_size = 0) {
  std::vector<Rectangle> out;
  // No sound sequence has more chunks than the plane has rows.
  ForEachChunk(h, decide_size, [&](const Rectangle& r) {
    out.push_back(r);
    // A full plane of single rows, 65536 chunks, still passes; a sequence that would never end is
    // cut off at chunk 65537 instead of using up memory.
    return out.size() <= 65536;
  });
  return out;
}

// The chunks along the order's axis; checks that each spans the whole image
// across it.
Spans AxisSpans(const ImageHeader& h) {
  Spans out;
  const bool columns = IsColumnOrder(h.Mode);
  for (const Rectangle& r : Chunks(h)) {
    if (columns) {
      EXPECT_EQ(r.Y1, h.Y1);
      EXPECT_EQ(r.Y2, h.Y2);
      out.emplace_back(r.X1, r.X2);
    } else {
      EXPECT_EQ(r.X1, h.X1);
      EXPECT_EQ(r.X2, h.X2);
      out.emplace_back(r.Y1, r.Y2);
    }
  }
  return out;
}

struct OrderCase {
  std::string name;
  std::vector<uint16_t> orders;  // each row order with its column twin
  int lo, hi;
  uint16_t step;
  Spans chunks;

  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class ChunkOrderExampleTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ChunkOrderExampleTest, MovesChunksInThisOrder) {
  const OrderCase& c = GetParam();
  for (uint16_t order : c.orders) {
    SCOPED_TRACE("order " + std::to_string(order));
    EXPECT_EQ(AxisSpans(StripHeader(order, static_cast<int16_t>(c.lo), static_cast<int16_t>(c.hi),
                                    c.step)),
              c.chunks);
  }
}

// Merge works inward from both edges, low side first: 0..9 at step 3 gives 0..2, 7..9, 3..5, and
// the last strip is cut to the row left over, 6..6. Expand works outward from the middle, one half
// in turn with the other: 2..4, 5..7, 0..1, 8..9. With an odd count the low half has the extra
// row, and a lone leftover row joins that half's last strip: 0..8 at step 2 sends 0..2 rather than
// 1..2 and 0..0.
INSTANTIATE_TEST_SUITE_P(
    Examples, ChunkOrderExampleTest,
    ::testing::Values(
        OrderCase{"Pull", {PullDown, PullRight}, 0, 9, 3, {{0, 2}, {3, 5}, {6, 8}, {9, 9}}},
        OrderCase{"PullBack", {PullUp, PullLeft}, 0, 9, 3, {{7, 9}, {4, 6}, {1, 3}, {0, 0}}},
        OrderCase{
            "Merge", {MergeVertical, MergeHorizontal}, 0, 9, 3, {{0, 2}, {7, 9}, {3, 5}, {6, 6}}},
        OrderCase{"Expand",
                  {ExpandVertical, ExpandHorizontal},
                  0,
                  9,
                  3,
                  {{2, 4}, {5, 7}, {0, 1}, {8, 9}}},
        OrderCase{"MergeFrontsMeetExactly",
                  {MergeVertical, MergeHorizontal},
                  0,
                  11,
                  3,
                  {{0, 2}, {9, 11}, {3, 5}, {6, 8}}},
        OrderCase{"MergeShortMeetingStrip",
                  {MergeVertical, MergeHorizontal},
                  0,
                  10,
                  3,
                  {{0, 2}, {8, 10}, {3, 5}, {6, 7}}},
        OrderCase{"MergeSingleRows",
                  {MergeVertical, MergeHorizontal},
                  0,
                  8,
                  1,
                  {{0, 0}, {8, 8}, {1, 1}, {7, 7}, {2, 2}, {6, 6}, {3, 3}, {5, 5}, {4, 4}}},
        OrderCase{"ExpandUpperRestOneHigher",
                  {ExpandVertical, ExpandHorizontal},
                  0,
                  8,
                  2,
                  {{3, 4}, {5, 6}, {0, 2}, {7, 8}}},
        OrderCase{"ExpandOddRowsStepFour", {ExpandVertical}, 0, 8, 4, {{0, 4}, {5, 8}}},
        OrderCase{"ExpandLargeStepGivesHalves",
                  {ExpandVertical, ExpandHorizontal},
                  0,
                  9,
                  100,
                  {{0, 4}, {5, 9}}},
        OrderCase{"ExpandSingleRow", {ExpandVertical, ExpandHorizontal}, 0, 0, 3, {{0, 0}}},
        OrderCase{"LargeStepGivesWholeImage",
                  {PullDown, PullUp, PullRight, PullLeft, MergeVertical, MergeHorizontal},
                  5,
                  9,
                  100,
                  {{5, 9}}},
        OrderCase{"NegativeRows",
                  {PullDown},
                  -10,
                  10,
                  3,
                  {{-10, -8}, {-7, -5}, {-4, -2}, {-1, 1}, {2, 4}, {5, 7}, {8, 10}}},
        OrderCase{"NegativeRowsExpand",
                  {ExpandVertical},
                  -10,
                  10,
                  3,
                  {{-2, 0}, {1, 3}, {-5, -3}, {4, 6}, {-8, -6}, {7, 9}, {-10, -9}, {10, 10}}}),
    [](const auto& info) { return info.param.name; });

TEST(ChunkOrderDemoRows, PullDownMovesTwentyOneStrips) {
  Spans expected;
  for (int y = 20; y < 180; y += 8) expected.emplace_back(y, y + 7);
  // 161 rows make 20 strips of 8 and leave row 180 by itself.
  expected.emplace_back(180, 180);
  EXPECT_EQ(AxisSpans(StripHeader(PullDown, 20, 180, 8)), expected);
}

TEST(ChunkOrderDemoRows, MergeEndsWithSingleMeetingRow) {
  const Spans got = AxisSpans(StripHeader(MergeVertical, 20, 180, 8));
  ASSERT_EQ(got.size(), 21u);
  // Ten strips from each edge cover 20..99 and 101..180, so row 100 remains for a last chunk of
  // its own.
  EXPECT_THAT(Spans(got.end() - 3, got.end()),
              ::testing::ElementsAre(std::pair(92, 99), std::pair(101, 108), std::pair(100, 100)));
}

TEST(ChunkOrderDemoRows, ExpandSendsNineRowChunkSecondLast) {
  const Spans got = AxisSpans(StripHeader(ExpandVertical, 20, 180, 8));
  ASSERT_EQ(got.size(), 20u);
  EXPECT_THAT(Spans(got.begin(), got.begin() + 4),
              ::testing::ElementsAre(std::pair(93, 100), std::pair(101, 108), std::pair(85, 92),
                                     std::pair(109, 116)));
  // The low half 20..100 has 81 rows, one more than ten strips hold; row 20 joins the strip 21..28
  // instead of making a 21st chunk.
  EXPECT_THAT(Spans(got.end() - 4, got.end()),
              ::testing::ElementsAre(std::pair(29, 36), std::pair(165, 172), std::pair(20, 28),
                                     std::pair(173, 180)));
}

TEST(ChunkOrderPreamble, ImageThatFitsMovesAsOneChunkWhateverTheOrder) {
  for (uint16_t order = 0; order < 8; ++order) {
    ImageHeader h = StripHeader(order, 0, 99, 3);
    h.ImageBytes = 5000;
    // An exact fit still counts as one chunk; one byte less of buffer turns the same image into
    // strips.
    EXPECT_THAT(Chunks(h, 5000), ::testing::ElementsAre(h.Bounds())) << order;
    EXPECT_GT(Chunks(h, 4999).size(), 1u) << order;
  }
}

// 0xFFFF is no size but the mark of a block too large for one, so even the
// largest decide size cannot take it in one chunk.
TEST(ChunkOrderPreamble, ImageTooLargeForOneSizeAlwaysGoesInStrips) {
  for (uint16_t order = 0; order < 8; ++order) {
    const ImageHeader h = StripHeader(order, 0, 99, 3);
    ASSERT_EQ(h.ImageBytes, kImageTooLarge);
    EXPECT_EQ(Chunks(h, 0xFFFF), Chunks(h, 0)) << order;
    EXPECT_GT(Chunks(h, 0xFFFF).size(), 1u) << order;
  }
}

TEST(ChunkOrderPreamble, OnlyLowThreeModeBitsChooseTheOrder) {
  // 0x97 ends in the bits 111, and 0x10 and 0x80 end in 000, so the higher bits must leave the
  // sequence unchanged.
  EXPECT_EQ(Chunks(StripHeader(0x97, 0, 30, 4)), Chunks(StripHeader(ExpandHorizontal, 0, 30, 4)));
  EXPECT_EQ(Chunks(StripHeader(0x10, 0, 30, 4)), Chunks(StripHeader(PullDown, 0, 30, 4)));
  EXPECT_EQ(Chunks(StripHeader(0x80, 0, 30, 4)), Chunks(StripHeader(PullDown, 0, 30, 4)));
}

TEST(ChunkOrderPreamble, SinkStopsTheSequence) {
  // StripStep 0 never moves the fronts; only the sink ends it.
  int calls = 0;
  ForEachChunk(StripHeader(PullDown, 0, 10, 0), 0, [&](const Rectangle&) { return ++calls < 5; });
  EXPECT_EQ(calls, 5);
}

// Every order, any rectangle and step: each row (column) exactly once, nothing
// outside the image, chunks no higher than the step (one s + 1 exception for the
// expand orders), and as many chunks as the order promises.
void CheckEveryRowOnce(uint16_t order, int lo, int n, uint16_t s) {
  const int hi = lo + n - 1;
  SCOPED_TRACE(testing::Message() << "order " << order << " rows " << lo << ".." << hi << " s "
                                  << s);
  const Spans spans =
      AxisSpans(StripHeader(order, static_cast<int16_t>(lo), static_cast<int16_t>(hi), s));
  std::vector<int> moved(n, 0);
  int taller = 0;
  for (auto [a, b] : spans) {
    // These bounds must hold before the loop below indexes moved, so they are fatal; a fatal
    // failure leaves just this function, hence the HasFatalFailure tests in the random loops.
    ASSERT_LE(lo, a);
    ASSERT_LE(a, b);
    ASSERT_LE(b, hi);
    for (int y = a; y <= b; ++y) ++moved[y - lo];
    if (b - a + 1 > s) {
      ++taller;
      EXPECT_EQ(b - a + 1, s + 1);
    }
  }
  EXPECT_EQ(std::count(moved.begin(), moved.end(), 1), n);
  const bool expand = order == ExpandVertical || order == ExpandHorizontal;
  if (expand) {
    const int lower = n / 2;
    // An odd n gives the low half lower + 1 rows. When the step divides lower, one row would be
    // left over and joins the last strip: n = 9, s = 2 gives lower = 4 and one strip of 3 rows. A
    // single row has lower = 0 and no such strip.
    EXPECT_EQ(taller, (n % 2 == 1 && lower > 0 && lower % s == 0) ? 1 : 0);
  } else {
    EXPECT_EQ(taller, 0);
    // Rounded-up division: 10 rows at step 3 make 4 chunks. It does not hold for the expand
    // orders, which cut each half separately: 10 rows at step 100 make 2 chunks, not 1.
    EXPECT_EQ(spans.size(), static_cast<std::size_t>((n + s - 1) / s));
  }
}

TEST(ChunkOrderProperty, EveryRowOnceAndNothingOutside) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> start(-3000, 3000);
  std::uniform_int_distribution<int> length(1, 400);
  for (int trial = 0; trial < 3000; ++trial) {
    const uint16_t order = static_cast<uint16_t>(trial % 8);
    const int lo = start(rng);
    const int n = length(rng);
    // Steps up to n + 3 include those equal to and larger than the image, where a pull or merge
    // moves it whole.
    std::uniform_int_distribution<int> step_of(1, n + 3);
    CheckEveryRowOnce(order, lo, n, static_cast<uint16_t>(step_of(rng)));
    if (HasFatalFailure()) return;
  }
}

// The same where strips would run past either edge of the 16-bit plane: they
// end there instead of wrapping round.
TEST(ChunkOrderProperty, EveryRowOnceAtThePlanesEdges) {
  std::mt19937 rng(28);
  std::uniform_int_distribution<int> length(1, 400);
  for (int trial = 0; trial < 3000; ++trial) {
    const uint16_t order = static_cast<uint16_t>(trial % 8);
    const int n = length(rng);
    // The image touches the first row of the plane or the last: n = 400 gives 32368..32767 for the
    // latter.
    const int lo = trial % 2 == 0 ? -32768 : 32767 - n + 1;
    std::uniform_int_distribution<int> step_of(1, n + 3);
    CheckEveryRowOnce(order, lo, n, static_cast<uint16_t>(step_of(rng)));
    if (HasFatalFailure()) return;
  }
  for (uint16_t order = 0; order < 8; ++order) {
    CheckEveryRowOnce(order, -32768, 65536, 357);  // the whole plane
    // At this step the pull and merge orders take all but one of the 65536 rows at once and need a
    // second chunk for it.
    CheckEveryRowOnce(order, -32768, 65536, 65535);
  }
}

}  // namespace
}  // namespace regionstore
