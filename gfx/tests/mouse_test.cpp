// The mouse queues: order per kind, the bound, handlers (also re-entered),
// queueing switched per kind, unknown kinds, and the reset.
#include "console/mouse.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace gfx::detail;

// Sends events in through DeliverMouseEvent and checks where they end up: in the queue of their
// kind, in the handler set for that kind, and in the last known position. Queues, handlers,
// queueing switches and position are shared by the process, so the fixture resets them before and
// after each test. The handlers here note their calls in global vectors, which the reset does not
// touch; tests that count calls clear them first.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMouse(); }
  void TearDown() override { ResetMouse(); }
};

// Global because a handler is a plain function and has no other place to leave what it saw.
std::vector<std::pair<int, int>> g_calls;
void Record(int x, int y) { g_calls.emplace_back(x, y); }

TEST_F(MouseTest, EachKindKeepsItsOwnEventsOldestFirst) {
  EXPECT_EQ(MouseX(), 0);
  EXPECT_EQ(MouseY(), 0);
  DeliverMouseEvent(kLeftButtonDown, 1, 2);
  DeliverMouseEvent(kMouseMove, 3, 4);
  DeliverMouseEvent(kLeftButtonDown, 5, 6);
  DeliverMouseEvent(kRightButtonUp, 7, 8);
  // The position follows the latest event of any kind, whichever queue that event went to.
  EXPECT_EQ(MouseX(), 7);
  EXPECT_EQ(MouseY(), 8);
  for (int kind = kFirstMouseKind; kind <= kLastMouseKind; ++kind) {
    const bool has = kind == kLeftButtonDown || kind == kMouseMove || kind == kRightButtonUp;
    EXPECT_EQ(MouseClickWaiting(kind), has) << kind;
  }
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{1, 2}));
  EXPECT_TRUE(MouseClickWaiting(kLeftButtonDown));
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{5, 6}));
  EXPECT_FALSE(MouseClickWaiting(kLeftButtonDown));
  // An empty queue answers (-1, -1) and does not wait.
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{-1, -1}));
  EXPECT_EQ(TakeMouseClick(kMouseMove), (MousePoint{3, 4}));
  ClearMouseClicks(kRightButtonUp);
  EXPECT_FALSE(MouseClickWaiting(kRightButtonUp));
  EXPECT_EQ(TakeMouseClick(kRightButtonUp), (MousePoint{-1, -1}));
}

TEST_F(MouseTest, AFullQueueDropsItsOldest) {
  // Ten more than fit: events 0 to 9 are pushed out and the first one taken is 10.
  const int n = static_cast<int>(kMouseQueueCapacity) + 10;
  for (int i = 0; i < n; ++i) DeliverMouseEvent(kMouseMove, i, -i);
  for (int i = 10; i < n; ++i) ASSERT_EQ(TakeMouseClick(kMouseMove), (MousePoint{i, -i}));
  EXPECT_FALSE(MouseClickWaiting(kMouseMove));
}

TEST_F(MouseTest, HandlersSeeEveryEventOfTheirKindAndQueueingIsPerKind) {
  g_calls.clear();
  SetMouseHandler(kMiddleButtonDown, Record);
  // Turning queueing off stops storage only; the handler is still called.
  SetMouseQueueing(kMiddleButtonDown, false);
  DeliverMouseEvent(kMiddleButtonDown, 10, 20);
  DeliverMouseEvent(kMiddleButtonUp, 11, 21);
  DeliverMouseEvent(kMiddleButtonDown, 12, 22);
  EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{10, 20}, {12, 22}}));
  EXPECT_FALSE(MouseClickWaiting(kMiddleButtonDown));
  EXPECT_TRUE(MouseClickWaiting(kMiddleButtonUp));

  SetMouseQueueing(kMiddleButtonDown, true);
  DeliverMouseEvent(kMiddleButtonDown, 13, 23);
  SetMouseQueueing(kMiddleButtonDown, false);  // what is queued stays
  EXPECT_EQ(TakeMouseClick(kMiddleButtonDown), (MousePoint{13, 23}));
  SetMouseHandler(kMiddleButtonDown, nullptr);
  DeliverMouseEvent(kMiddleButtonDown, 14, 24);
  // The calls for 10, 12 and 13; the event at 14 came after the handler was removed.
  EXPECT_EQ(g_calls.size(), 3U);
}

// A handler that itself makes events arrive, as one that waits would.
std::vector<std::pair<int, int>> g_nested;
void Nesting(int x, int y) {
  g_nested.emplace_back(x, y);
  // Only the first event sends more, so the two nested ones cannot set off further rounds.
  if (x == 1) {
    DeliverMouseEvent(kLeftButtonUp, 2, 0);
    DeliverMouseEvent(kLeftButtonUp, 3, 0);
    g_nested.emplace_back(-1, -1);  // the handler ends before the later calls
  }
}

TEST_F(MouseTest, AHandlerIsNeverEnteredFromWithinItself) {
  g_nested.clear();
  SetMouseHandler(kLeftButtonUp, Nesting);
  DeliverMouseEvent(kLeftButtonUp, 1, 0);
  // The marker (-1, -1) comes before (2, 0), so calls for events that arrive inside a handler are
  // put off until it returns, then made in order before the outer delivery ends.
  EXPECT_EQ(g_nested, (std::vector<std::pair<int, int>>{{1, 0}, {-1, -1}, {2, 0}, {3, 0}}));
  EXPECT_EQ(TakeMouseClick(kLeftButtonUp), (MousePoint{1, 0}));
}

TEST_F(MouseTest, UnknownKindsAreNoError) {
  // Takes both neighbours of the valid range, a negative number and the largest int, so a kind
  // used as a table index without a range check would show up.
  for (int kind : {0, -1, kFirstMouseKind - 1, kLastMouseKind + 1, 0x7FFFFFFF}) {
    SetMouseHandler(kind, Record);
    SetMouseQueueing(kind, true);
    DeliverMouseEvent(kind, 5, 9);
    EXPECT_FALSE(MouseClickWaiting(kind));
    EXPECT_EQ(TakeMouseClick(kind), (MousePoint{-1, -1}));
    ClearMouseClicks(kind);
  }
  EXPECT_EQ(MouseX(), 5);  // the position still follows
  EXPECT_EQ(MouseY(), 9);
}

// After the reset the old handler is not called again, so the count stays at 1, and the left
// button queues again although that was switched off before.
TEST_F(MouseTest, ResetForgetsEverything) {
  g_calls.clear();
  SetMouseHandler(kRightButtonDown, Record);
  SetMouseQueueing(kLeftButtonDown, false);
  DeliverMouseEvent(kRightButtonDown, 3, 3);
  ResetMouse();
  EXPECT_FALSE(MouseClickWaiting(kRightButtonDown));
  EXPECT_EQ(MouseX(), 0);
  DeliverMouseEvent(kRightButtonDown, 4, 4);
  DeliverMouseEvent(kLeftButtonDown, 4, 4);
  EXPECT_EQ(g_calls.size(), 1U);
  EXPECT_TRUE(MouseClickWaiting(kLeftButtonDown));
}

}  // namespace
