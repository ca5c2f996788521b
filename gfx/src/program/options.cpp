/*
 * Turns the command line into an Options value and writes the matching help text. ParseOptions
 * walks the arguments once, splits each option at its first '=' and checks its value, stopping at
 * the first error. It acts on nothing itself: --help and --version merely set flags for the
 * caller, so a bad option elsewhere on the line is still reported. UsageText asks the build
 * feature functions which files can be written and words those lines to match.
 */
#include "program/options.h"

#include <charconv>
#include <string_view>

#include "console/clock.h"
#include "console/input_script.h"
#include "console/keyboard.h"
#include "program/build_features.h"

namespace gfx::detail {
namespace {

// The whole text must be decimal digits: from_chars takes no sign or blank for an unsigned type,
// and the end check refuses "12x". out may be changed even when the result is false, so callers
// use it only on success.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out <= max;
}

}  // namespace

// On failure o keeps what earlier arguments have set, so the caller must not start with it.
// program_args holds views into argv, which has to outlive them.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Everything after "--" belongs to the program, even words that start with '-'.
    if (arg == "--") {
      o.program_args.insert(o.program_args.end(), argv + i + 1, argv + argc);
      break;
    }
    if (arg == "-" || !arg.starts_with('-')) {
      o.program_args.push_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    // Splitting at the first '=' leaves later ones in the value: "--record=a=b.gif" names the file
    // "a=b.gif".
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    // Returns false so that a check can report and leave in one statement; the message ends with
    // the whole argument as it was typed.
    auto bad = [&](std::string_view why) {
      error = std::string(why) + ": " + std::string(arg);
      return false;
    };
    uint64_t n = 0;
    // Each branch also tests has_value, so "--video" without a value and "--help=1" both end as
    // unknown options.
    if (name == "--video" && has_value) {
      if (value == "auto")
        o.video = VideoChoice::kAuto;
      else if (value == "window")
        o.video = VideoChoice::kWindow;
      else if (value == "headless")
        o.video = VideoChoice::kHeadless;
      else if (value == "none")
        o.video = VideoChoice::kNone;
      else
        return bad("--video takes auto, window, headless or none");
    } else if (name == "--keys" && has_value) {
      std::string why;
      if (!ParseKeyText(value, o.keys, why)) return bad(why);
      // Set for an empty "--keys=" too, if the text parses; StartPlatformWith then does not allow
      // terminal keys.
      o.has_keys = true;
    } else if (name == "--mouse" && has_value) {
      std::string why;
      if (!ParseInputScript(value, o.mouse, why)) return bad(why);
    } else if (name == "--speed" && has_value) {
      // Records that the user chose a speed, even the default one, because StartPlatform turns
      // pacing off when none was given.
      o.speed_given = true;
      if (value == "max")
        o.speed = 0;
      else if (ParseNumber(value, UINT32_MAX, n) && n > 0)
        o.speed = static_cast<uint32_t>(n);
      else
        return bad("--speed takes a number of bytes per second or max");
    } else if (name == "--scale" && has_value) {
      // The parser checks the upper limit; the lower one needs its own test, as ParseNumber
      // accepts 0.
      if (!ParseNumber(value, 16, n) || n < 1) return bad("--scale takes a whole number 1..16");
      o.scale = static_cast<int>(n);
    } else if (name == "--fullscreen" && !has_value) {
      o.fullscreen = true;
    } else if (name == "--screenshot" && has_value) {
      if (value.empty()) return bad("--screenshot needs a file name");
      o.screenshot = value;
    } else if (name == "--record" && has_value) {
      if (value.empty()) return bad("--record needs a file name");
      o.record = value;
    } else if (name == "--heap" && has_value) {
      if (!ParseNumber(value, UINT32_MAX, n)) return bad("--heap takes a number of bytes");
      o.heap = static_cast<uint32_t>(n);
    } else if (name == "--stop-after" && has_value) {
      if (!ParseSeconds(value, n)) return bad("--stop-after takes a number of seconds");
      o.stop_after = n;
    } else if (name == "--help" && !has_value) {
      o.help = true;
    } else if (name == "--version" && !has_value) {
      o.version = true;
    } else {
      return bad("unknown option");
    }
  }
  return true;
}

// usage follows the option list on the first line and is left out, with its space, when empty.
std::string UsageText(std::string_view program, std::string_view summary, std::string_view usage) {
  std::string s = "Usage: " + std::string(program) + " [OPTION]...";
  if (!usage.empty()) s += " " + std::string(usage);
  s += "\n" + std::string(summary) + "\n\n";
  s += "  --video=auto|window|headless|none  display (auto: a window when one can be opened)\n"
       "  --keys=TEXT        keys typed ahead at start (\\e Esc, \\r Enter, \\t Tab, \\b "
       "Backspace,\n"
       "                     \\\\ backslash, \\xNN any code, \\c the break key)\n"
       "  --mouse=SCRIPT     headless mouse events and keys at times of the run's clock:\n"
       "                     move|down|up|click|dblclick X,Y (rdown.. mclick.. for the\n"
       "                     right and middle buttons), key TEXT; each with @SECONDS or\n"
       "                     @+SECONDS, separated by ';': \"click 10,20 @1.5; key \\e @+1\"\n"
       "  --speed=N|max      image transfer speed in bytes per second (default 262144)\n"
       "  --scale=N          window size as N times 640 x 480 (default: the largest that\n"
       "                     fits the desktop, at most 2; lowered to fit)\n"
       "  --fullscreen       start the window in full screen (Alt+Enter toggles)\n";
  // The option stays listed in a build without PNG support, since ParseOptions still accepts it
  // and the refusal comes later.
  s += ScreenshotsSupported() ? "  --screenshot=FILE.png  write the last picture on every end\n"
                              : "  --screenshot=FILE.png  (not available in this build)\n";
  s += RecordingsSupported() ? "  --record=FILE.gif  record the run as an animated GIF\n"
                             : "  --record=FILE.gif  (not available in this build)\n";
  s += "  --heap=BYTES       heap budget (default 655360)\n"
       "  --stop-after=SECONDS  type Esc when the run's clock reaches SECONDS (virtual\n"
       "                     time headless, real time in a window)\n"
       "  --help, --version  print this or the version and exit\n"
       "\n"
       "Headless, keys come from --keys, else from standard input (a terminal, or a\n"
       "pipe or a file read as typed keys); once no key can come any more, the next\n"
       "key check finds the break key: ^C and exit code 255.\n";
  return s;
}

}  // namespace gfx::detail
