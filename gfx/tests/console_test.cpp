// Waits, the speaker and the keyboard.
#include "gfx/console.h"

#include <gtest/gtest.h>

#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {
using namespace gfx;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
};

TEST_F(ConsoleTest, DelayAdvancesTheVirtualClock) {
  Delay(0);
  EXPECT_EQ(gfx::testing::VirtualMicros(), 0u);
  Delay(50);
  Delay(1000);
  EXPECT_EQ(gfx::testing::VirtualMicros(), 1'050'000u);
  Delay(65535);
  EXPECT_EQ(gfx::testing::VirtualMicros(), 1'050'000u + 65'535'000u);
}

TEST_F(ConsoleTest, LowTonesChangeNothing) {
  EXPECT_EQ(gfx::testing::SpeakerHz(), 0);
  Sound(18);
  EXPECT_EQ(gfx::testing::SpeakerHz(), 0);
  Sound(1024);
  Sound(18);
  Sound(0);
  EXPECT_EQ(gfx::testing::SpeakerHz(), 1024);
  Sound(19);
  EXPECT_EQ(gfx::testing::SpeakerHz(), 19);
  NoSound();
  EXPECT_EQ(gfx::testing::SpeakerHz(), 0);
}

TEST_F(ConsoleTest, KeysComeInOrderOneReadEach) {
  EXPECT_FALSE(KeyPressed());
  gfx::testing::TypeKeys(std::string("a\x1b", 2));
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, ACursorKeyReadsAsZeroThenItsScanCode) {
  gfx::testing::TypeKeys(std::string("\0\x48", 2));  // up arrow
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0x48);
}

TEST_F(ConsoleTest, TraceRecordsWaitsTonesAndKeys) {
  gfx::testing::CallTrace trace;
  gfx::testing::TypeKeys("x");
  Delay(5);
  Sound(256);
  NoSound();
  KeyPressed();
  ReadKey();
  EXPECT_EQ(trace.Calls(), (std::vector<std::string>{"Delay(5)", "Sound(256)", "NoSound()",
                                                     "KeyPressed()=1", "ReadKey()=120"}));
}

TEST(ConsoleBreak, MakesAKeyAvailableAndEndsAtTheNextRead) {
  EXPECT_EXIT(
      {
        gfx::testing::StartGraphics();
        gfx::testing::TypeKeys("ab");
        gfx::testing::PressBreak();
        if (!KeyPressed()) std::exit(3);
        ReadKey();  // the break acts ahead of the keys typed before it
        std::exit(4);
      },
      ::testing::ExitedWithCode(255), "\\^C");
}

}  // namespace
