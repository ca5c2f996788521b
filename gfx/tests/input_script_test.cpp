// The --mouse script: what it parses into, what it refuses, and how the
// headless display plays it on the virtual clock.
#include "console/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "gfx/console.h"
#include "gfx/testing.h"

namespace {

using namespace gfx::detail;

// Feeds script text to ParseInputScript and compares the resulting events, or the refusal message,
// with tables; then plays scripts against the virtual clock. In the playing tests Play parses a
// script and hands it to SetInputScript, after which Delay, ReadKey or mere polling moves time on
// and due events land in the mouse and key queues. The script, the clock and those queues are
// shared by the whole process, so the ScriptPlayTest fixture resets the platform before and after
// each test.
struct Expected {
  // In microseconds from the start of the virtual clock: "@1.5" gives 1'500'000.
  uint64_t at;
  int kind;  // 0: keys
  // Compared only for mouse events; a key event leaves them out of the check.
  int x, y;
  std::vector<int> keys;
};

void ExpectEvents(const std::vector<ScriptedEvent>& got, const std::vector<Expected>& want) {
  // A failed ASSERT returns from this helper only, but it does so before the loop could index past
  // the shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(got[i].at, want[i].at);
    EXPECT_EQ(got[i].mouse_kind, want[i].kind);
    if (want[i].kind != 0) {
      EXPECT_EQ(got[i].x, want[i].x);
      EXPECT_EQ(got[i].y, want[i].y);
    }
    EXPECT_EQ(got[i].keys, want[i].keys);
  }
}

// An event without a time takes that of the one before it, or 0 at the start, and "@+" adds to it:
// after "@2", "@+0.25" gives 2'250'000. Empty pieces between semicolons yield no event. In "key
// x" the first blank ends the action and the second is a key, while blanks at the end are dropped;
// a semicolon, an @ or a closing blank therefore has to be written as \x3b, \x40 or \x20.
TEST(InputScript, ParsesActionsPointsAndTimes) {
  struct Case {
    const char* script;
    std::vector<Expected> events;
  };
  const Case cases[] = {
      {"move 100,120", {{0, kMouseMove, 100, 120, {}}}},
      {"click 100,120 @1.5",
       {{1'500'000, kLeftButtonDown, 100, 120, {}}, {1'500'000, kLeftButtonUp, 100, 120, {}}}},
      {" down 10,10 @2 ; up  20 , 30;move 0,0 @+0.25 ;",
       {{2'000'000, kLeftButtonDown, 10, 10, {}},
        {2'000'000, kLeftButtonUp, 20, 30, {}},
        {2'250'000, kMouseMove, 0, 0, {}}}},
      {"rclick 1,2@3; mclick 3,4",
       {{3'000'000, kRightButtonDown, 1, 2, {}},
        {3'000'000, kRightButtonUp, 1, 2, {}},
        {3'000'000, kMiddleButtonDown, 3, 4, {}},
        {3'000'000, kMiddleButtonUp, 3, 4, {}}}},
      {"dblclick 5,6",
       {{0, kLeftButtonDown, 5, 6, {}},
        {0, kLeftButtonUp, 5, 6, {}},
        {0, kLeftButtonDoubleClick, 5, 6, {}},
        {0, kLeftButtonUp, 5, 6, {}}}},
      {"rdblclick 7,8 @0.000001",
       {{1, kRightButtonDown, 7, 8, {}},
        {1, kRightButtonUp, 7, 8, {}},
        {1, kRightButtonDoubleClick, 7, 8, {}},
        {1, kRightButtonUp, 7, 8, {}}}},
      {"mdown 0,32767; mup 32767,0; rdown 1,1; rup 2,2; mdblclick 3,3",
       {{0, kMiddleButtonDown, 0, 32767, {}},
        {0, kMiddleButtonUp, 32767, 0, {}},
        {0, kRightButtonDown, 1, 1, {}},
        {0, kRightButtonUp, 2, 2, {}},
        {0, kMiddleButtonDown, 3, 3, {}},
        {0, kMiddleButtonUp, 3, 3, {}},
        {0, kMiddleButtonDoubleClick, 3, 3, {}},
        {0, kMiddleButtonUp, 3, 3, {}}}},
      {"key ab\\e @1; key  x\\x3b\\x40\\x20 ; key \\c @+2",
       {{1'000'000, 0, 0, 0, {'a', 'b', 27}},
        {1'000'000, 0, 0, 0, {' ', 'x', ';', '@', ' '}},
        {3'000'000, 0, 0, 0, {kBreakEntry}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(c.script, events, error)) << error;
    ExpectEvents(events, c.events);
  }
}

// The expected texts are fragments to be found in the message. Events are counted from 1 and
// quoted as written. The cases sit just past the limits: 32767 is the largest coordinate, six the
// most decimals, times may not run backwards, and action names are lower case.
TEST(InputScript, RefusesABadScriptWithOneLineNamingTheEvent) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "--mouse needs at least one event"},
      {" ; ;", "--mouse needs at least one event"},
      {"jump 1,2", "--mouse event 1 (jump 1,2): unknown action"},
      {"move 1,2; click", "--mouse event 2 (click): takes a point"},
      {"move 1", "takes a point"},
      {"move 1,", "takes a point"},
      {"move ,1", "takes a point"},
      {"move -1,5", "takes a point"},
      {"move 32768,5", "takes a point"},
      {"move 1,2,3", "takes a point"},
      {"move 1x,2", "takes a point"},
      {"move 1,2 @", "@ takes seconds"},
      {"move 1,2 @1.2345678", "@ takes seconds"},
      {"move 1,2 @-1", "@ takes seconds"},
      {"move 1,2 @+", "@ takes seconds"},
      {"move 1,2 @x", "@ takes seconds"},
      {"move 1,2 @99999999", "@ takes seconds"},
      {"move 1,2 @2; move 3,4 @1", "--mouse event 2 (move 3,4 @1): its time is before"},
      {"key", "key needs the keys"},
      {"key @1", "key needs the keys"},
      {"key \\q", "--mouse event 1 (key \\q): "},
      {"Move 1,2", "unknown action"},
      {"move 1,2\nmove 3,4", "on one line"},
  };
  for (const auto& [script, message] : cases) {
    SCOPED_TRACE(script);
    // Starts with one event in it, so the check for an empty vector shows that a refusal clears
    // what the caller passed in.
    std::vector<ScriptedEvent> events{{}};
    std::string error;
    EXPECT_FALSE(ParseInputScript(script, events, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    // The message must stay on one line even where the refused script itself holds a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
  }
}

class ScriptPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::ResetPlatform(); }
  void TearDown() override { gfx::testing::ResetPlatform(); }
  static void Play(const char* script) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, events, error)) << error;
    SetInputScript(std::move(events));
  }
};

TEST_F(ScriptPlayTest, EventsArriveWhenTheClockReachesThem) {
  Play("move 5,6; click 10,20 @1; key a @2");
  // The move is due at time 0, yet nothing is delivered until the clock is next synced.
  EXPECT_FALSE(MouseClickWaiting(kMouseMove));
  gfx::Delay(1);  // any sync plays what is due
  EXPECT_EQ(TakeMouseClick(kMouseMove), (MousePoint{5, 6}));
  // Brings the clock to 999 ms, one short of the click, so the next Delay(1) shows that it arrives
  // exactly at 1'000'000 microseconds.
  gfx::Delay(998);
  EXPECT_FALSE(MouseClickWaiting(kLeftButtonDown));
  gfx::Delay(1);
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{10, 20}));
  EXPECT_EQ(TakeMouseClick(kLeftButtonUp), (MousePoint{10, 20}));
  EXPECT_EQ(MouseX(), 10);
  EXPECT_FALSE(gfx::KeyPressed());
  // A key read waits in virtual time for the scripted key.
  EXPECT_EQ(gfx::ReadKey(), 'a');
  EXPECT_EQ(gfx::testing::VirtualMicros(), 2'000'000U);
  EXPECT_FALSE(NextScriptedTime());
}

TEST_F(ScriptPlayTest, AProgramThatOnlyPollsReachesTheNextEvent) {
  Play("down 3,4 @5");
  int polls = 0;
  // With no Delay and no ReadKey here, the clock has to advance through polling alone. The limit
  // on polls turns a clock that stands still into a failure instead of an endless loop.
  while (!MouseClickWaiting(kLeftButtonDown) && polls < 1'000'000) {
    gfx::KeyPressed();
    ++polls;
  }
  EXPECT_TRUE(MouseClickWaiting(kLeftButtonDown));
  EXPECT_EQ(gfx::testing::VirtualMicros(), 5'000'000U);
  EXPECT_LT(polls, 1'000'000);
}

TEST_F(ScriptPlayTest, AKeyReadWaitsThroughMouseEventsAndTheResetForgetsTheScript) {
  Play("click 1,1 @1; click 2,2 @2; key z @3; move 9,9 @4");
  // The wait for the key at 3 s passes the clicks at 1 s and 2 s, which must be queued in order
  // and not lost. The move at 4 s is still to come when the read returns.
  EXPECT_EQ(gfx::ReadKey(), 'z');
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{1, 1}));
  EXPECT_EQ(TakeMouseClick(kLeftButtonDown), (MousePoint{2, 2}));
  EXPECT_EQ(NextScriptedTime(), 4'000'000U);
  gfx::testing::ResetPlatform();
  EXPECT_FALSE(NextScriptedTime());
  EXPECT_FALSE(MouseClickWaiting(kLeftButtonDown));
}

}  // namespace
