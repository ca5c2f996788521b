// Waits, the speaker and the keyboard.
#include "gfx/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"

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

// A noted break (a signal, the window's close) ends a program that never looks
// for a key at its next drawing call or delay.
TEST(ConsoleBreak, EndsAProgramThatOnlyDrawsAtItsNextCall) {
  const struct {
    const char* what;
    std::function<void()> call;
  } rows[] = {
      {"Bar", [] { Bar(1, 1, 5, 5); }},
      {"PutPixel off the screen", [] { PutPixel(-5, -5, 15); }},
      {"GetPixel", [] { (void)GetPixel(3, 3); }},
      {"OutText", [] { OutText("x"); }},
      {"Line", [] { Line(0, 0, 9, 9); }},
      {"Delay", [] { Delay(1); }},
  };
  for (const auto& row : rows) {
    EXPECT_EXIT(
        {
          gfx::testing::StartGraphics();
          gfx::testing::PressBreak();
          row.call();
          std::exit(4);
        },
        ::testing::ExitedWithCode(255), "\\^C")
        << row.what;
  }
}

// While a file is open the end waits, so what the file was doing finishes:
// the program ends at the first drawing call after the file is closed.
TEST(ConsoleBreak, WaitsForTheOpenFileToBeClosed) {
  // In the test's working directory, a name of its own there: on Windows the
  // death test's child runs the test over from its start, with a pid of its own.
  const std::string path = (std::filesystem::current_path() / "break_file_wait.tmp").string();
  EXPECT_EXIT(
      {
        gfx::testing::StartGraphics();
        File file;
        Assign(file, path);
        Rewrite(file, FileAccess::kWrite);
        gfx::testing::PressBreak();
        const std::vector<uint8_t> record(600, 7);
        for (int i = 0; i < 3; ++i) {
          Bar(1, 1, 5, 5);  // a file is open: no end yet
          uint16_t moved = 0;
          BlockWrite(file, record.data(), static_cast<uint16_t>(record.size()), moved);
        }
        Close(file);
        Bar(1, 1, 5, 5);
        std::exit(4);
      },
      ::testing::ExitedWithCode(255), "\\^C");
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(path, ec), 1800u) << "the file was not finished";
  std::filesystem::remove(path, ec);
}

}  // namespace
