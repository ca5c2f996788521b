// The platform's command line and the --keys escapes.
#include "program/options.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"

namespace {
using gfx::detail::kBreakEntry;
using gfx::detail::Options;
using gfx::detail::ParseKeyText;
using gfx::detail::ParseOptions;
using gfx::detail::VideoChoice;

// Runs command lines through ParseOptions and key texts through ParseKeyText, and checks the
// values they store or the message they refuse with. Parse puts a program name in front, as argv
// has one, and works on its own copy of the list. Options keeps what the platform understands,
// already converted, and leaves the rest in program_args for the program.
bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  args.insert(args.begin(), "prog");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

// An empty command line must leave usable values: a transfer speed of 262144 and a heap of 655360
// bytes, which is 640 * 1024.
TEST(Options, Defaults) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_EQ(o.video, VideoChoice::kAuto);
  EXPECT_EQ(o.speed, 262144u);
  EXPECT_EQ(o.heap, 655360u);
  EXPECT_FALSE(o.has_keys);
}

TEST(Options, TakesEveryOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--video=headless", "--keys=a\\e", "--speed=max", "--scale=2", "--fullscreen",
                     "--screenshot=s.png", "--record=r.gif", "--heap=5000", "--mouse=click 1,2 @1"},
                    o, error))
      << error;
  EXPECT_EQ(o.video, VideoChoice::kHeadless);
  EXPECT_EQ(o.keys, (std::vector<int>{'a', 27}));
  // "max" is stored as 0, the speed at which transfers take no time. That is why "--speed=0"
  // itself is refused.
  EXPECT_EQ(o.speed, 0u);
  EXPECT_EQ(o.scale, 2);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.record, "r.gif");
  EXPECT_EQ(o.heap, 5000u);
  // One click is two events, down and up, both at 1 s.
  ASSERT_EQ(o.mouse.size(), 2u);
  EXPECT_EQ(o.mouse[1].at, 1'000'000u);
}

// Covers unknown names, values out of range, trailing characters, a value given to a plain switch
// and a value left out. The message must quote the argument just as it was typed.
TEST(Options, RefusesWhatItDoesNotTake) {
  for (const char* bad :
       {"--nope", "-x", "--video=vga", "--speed=0", "--speed=12x", "--scale=0", "--scale=99",
        "--heap=-1", "--heap=99999999999", "--screenshot=", "--fullscreen=yes", "--help=1",
        "--keys=\\x4", "--mouse=jump 1,2", "--mouse=", "--mouse"}) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse({bad}, o, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << "the message names the option: " << error;
  }
}

// A lone "-" belongs to the program. The first "--" ends the platform's options and is dropped;
// what follows passes through untouched, even a second "--", a "--video=window" that must not undo
// the headless choice, or a "-x" that would otherwise be refused.
TEST(Options, LeavesTheProgramItsOwnArguments) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string_view> program_args;
    bool headless;
  };
  const Case cases[] = {
      {{"input.txt"}, {"input.txt"}, false},
      {{"a", "--video=headless", "b"}, {"a", "b"}, true},
      {{"-", "--video=headless"}, {"-"}, true},
      {{"--video=headless", "--", "--video=window", "--", "-x"},
       {"--video=window", "--", "-x"},
       true},
      {{"--"}, {}, false},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_EQ(o.program_args, c.program_args) << c.args.front();
    EXPECT_EQ(o.video == VideoChoice::kHeadless, c.headless) << c.args.front();
  }
}

// The doubled backslashes leave the escapes as text, so \x00 reaches the parser as four characters
// and becomes key 0 without ending the string. A backslash at the end, an unknown letter and a
// digit that is not hexadecimal are refused.
TEST(KeyText, Escapes) {
  std::vector<int> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyText("a\\e\\r\\t\\b\\\\\\x00\\x4b\\c z", keys, error)) << error;
  EXPECT_EQ(keys, (std::vector<int>{'a', 27, 13, 9, 8, '\\', 0, 0x4B, kBreakEntry, ' ', 'z'}));
  EXPECT_FALSE(ParseKeyText("\\", keys, error));
  EXPECT_FALSE(ParseKeyText("\\q", keys, error));
  EXPECT_FALSE(ParseKeyText("\\xg0", keys, error));
}

// Seconds become whole microseconds: 2.5 gives 2'500'000. The limit of 31622400 is itself allowed.
// A point needs digits on both sides, exponents are not taken, and a number too large for 64 bits
// must be refused and not wrap round to a small one.
TEST(Options, StopAfterTakesSecondsWithUpToSixDecimals) {
  const std::pair<const char*, uint64_t> good[] = {{"--stop-after=30", 30'000'000},
                                                   {"--stop-after=0", 0},
                                                   {"--stop-after=2.5", 2'500'000},
                                                   {"--stop-after=0.000001", 1},
                                                   {"--stop-after=31622400", 31'622'400'000'000}};
  for (const auto& [arg, micros] : good) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({arg}, o, error)) << arg << ": " << error;
    EXPECT_EQ(o.stop_after, micros) << arg;
  }
  for (const char* bad : {"--stop-after", "--stop-after=", "--stop-after=-1", "--stop-after=1.",
                          "--stop-after=.5", "--stop-after=1.1234567", "--stop-after=1e3",
                          "--stop-after=31622401", "--stop-after=99999999999999999999"}) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse({bad}, o, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

}  // namespace
