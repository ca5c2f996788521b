// SDL events to the key codes a program reads, without a display.
#include "display/sdl/key_mapping.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "display/web/web_key_mapping.h"

namespace {
using namespace gfx::detail;

// The event starts zeroed, so the fields no test sets stay 0. The scan code defaults to unknown,
// which leaves the key code alone to decide; the Break rows pass a scan code as well. A held key
// is a further press with repeat set, as SDL reports it.
SDL_Event KeyDown(SDL_Keycode sym, uint16_t mod = KMOD_NONE,
                  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.keysym.scancode = scancode;
  return e;
}

// Copying at most one byte less than the array leaves its last byte zero from the initialisation,
// so the text is always terminated. Longer input would be cut, possibly inside a UTF-8 sequence;
// the strings used here are a few bytes long.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}

SDL_Event WindowClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return e;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// One case of a table: events in, results out. A key without a character takes two entries in
// codes, a 0 and then its number, so Up is {0, 72}. Rows that leave out the last two members
// expect no break and no toggle.
struct Row {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<int> codes;  // what the program reads, in order
  bool breaks = false;
  int toggles = 0;  // full-screen toggles, which the program never sees
};

// Everything the events lead to, as the program and the window see it.
struct Outcome {
  // Holds both halves of a two-part code as separate entries, just as the program would read them
  // one call after the other.
  std::vector<int> codes;
  bool breaks = false;
  int toggles = 0;
};

// Runs the events through one mapper and collects the result. The mapper has to be the same for
// the whole list, because a key press can decide what becomes of the text event after it: Alt+A
// followed by the text "a" gives {0, 30} and no 97. The keyboard state is global, so it is reset
// before and after, and a case neither inherits keys nor leaves them behind.
Outcome Deliver(const std::vector<SDL_Event>& events) {
  ResetKeyboard();
  KeyMapper mapper;
  Outcome out;
  for (const SDL_Event& e : events) {
    for (const KeyAction& action : mapper.Map(e)) {
      // A false result marks an action that was not for the program, which here is the full-screen
      // toggle. It is counted instead of queued.
      if (!DeliverToProgram(action)) ++out.toggles;
    }
  }
  // The break flag and the queue must be read before the reset below wipes them. The loop that
  // follows ends on an empty result and not on a zero code, so the leading 0 of {0, 72} does not
  // stop it.
  out.breaks = BreakPending();
  while (auto code = PopKey()) out.codes.push_back(*code);
  ResetKeyboard();
  return out;
}

const uint16_t kNumLock = KMOD_NUM;

TEST(KeyMapping, EventsGiveTheCodesOfTheKeyboardTable) {
  // SDL reports a typed letter twice, as a press and as text, and just the text may give a code,
  // or "a" would arrive as two. With Ctrl the code comes from the press: a gives 1 and z gives 26.
  // Text is UTF-8, so C3 A9 is U+00E9, which the font has at 130. The literal after FF is split
  // because "\xFFb" would be read as one hex escape.
  const std::vector<Row> rows = {
      {"letter as text", {Text("a")}, {97}},
      {"shifted letter as text", {Text("A")}, {65}},
      {"space and tilde", {Text(" "), Text("~")}, {32, 126}},
      {"a text event of several characters keeps their order", {Text("xyz")}, {120, 121, 122}},
      {"a letter's key press adds nothing to its text", {KeyDown(SDLK_a), Text("a")}, {97}},
      {"accented letter as the font's code", {Text("\xC3\xA9")}, {130}},
      {"pound sign", {Text("\xC2\xA3")}, {156}},
      {"a character the font lacks", {Text("\xE2\x82\xAC")}, {}},
      {"malformed UTF-8 is skipped",
       {Text("\xFF"
             "b")},
       {98}},
      {"Enter", {KeyDown(SDLK_RETURN)}, {13}},
      {"keypad Enter", {KeyDown(SDLK_KP_ENTER)}, {13}},
      {"Esc", {KeyDown(SDLK_ESCAPE)}, {27}},
      {"Tab", {KeyDown(SDLK_TAB)}, {9}},
      {"Shift+Tab", {KeyDown(SDLK_TAB, KMOD_LSHIFT)}, {0, 15}},
      {"Backspace", {KeyDown(SDLK_BACKSPACE)}, {8}},
      {"Ctrl+A", {KeyDown(SDLK_a, KMOD_LCTRL)}, {1}},
      {"Ctrl+Z", {KeyDown(SDLK_z, KMOD_RCTRL)}, {26}},
      {"Ctrl+Shift+A", {KeyDown(SDLK_a, KMOD_LCTRL | KMOD_LSHIFT)}, {1}},
      {"Ctrl+C is an ordinary control key", {KeyDown(SDLK_c, KMOD_LCTRL)}, {3}},
      {"Ctrl+digit types nothing", {KeyDown(SDLK_1, KMOD_LCTRL), Text("1")}, {}},
      {"Up", {KeyDown(SDLK_UP)}, {0, 72}},
      {"Down", {KeyDown(SDLK_DOWN)}, {0, 80}},
      {"Left", {KeyDown(SDLK_LEFT)}, {0, 75}},
      {"Right", {KeyDown(SDLK_RIGHT)}, {0, 77}},
      {"Home", {KeyDown(SDLK_HOME)}, {0, 71}},
      {"End", {KeyDown(SDLK_END)}, {0, 79}},
      {"PgUp", {KeyDown(SDLK_PAGEUP)}, {0, 73}},
      {"PgDn", {KeyDown(SDLK_PAGEDOWN)}, {0, 81}},
      {"Ins", {KeyDown(SDLK_INSERT)}, {0, 82}},
      {"Del", {KeyDown(SDLK_DELETE)}, {0, 83}},
      {"F1", {KeyDown(SDLK_F1)}, {0, 59}},
      {"F10", {KeyDown(SDLK_F10)}, {0, 68}},
      {"F11", {KeyDown(SDLK_F11)}, {0, 133}},
      {"F12", {KeyDown(SDLK_F12)}, {0, 134}},
      {"keypad 8 without Num Lock is Up", {KeyDown(SDLK_KP_8)}, {0, 72}},
      {"keypad . without Num Lock is Del", {KeyDown(SDLK_KP_PERIOD)}, {0, 83}},
      {"keypad 8 with Num Lock is its text", {KeyDown(SDLK_KP_8, kNumLock), Text("8")}, {56}},
      {"a held key repeats", {KeyDown(SDLK_UP), KeyDown(SDLK_UP, 0, {}, true)}, {0, 72, 0, 72}},
      {"keys typed ahead stay in order",
       {Text("a"), KeyDown(SDLK_UP), Text("b"), KeyDown(SDLK_ESCAPE)},
       {97, 0, 72, 98, 27}},
      {"Ctrl+Break", {KeyDown(SDLK_PAUSE, KMOD_LCTRL, SDL_SCANCODE_PAUSE)}, {}, true},
      {"Ctrl+Break known by its scan code only",
       {KeyDown(SDLK_UNKNOWN, KMOD_RCTRL, SDL_SCANCODE_PAUSE)},
       {},
       true},
      {"Pause alone does nothing", {KeyDown(SDLK_PAUSE, 0, SDL_SCANCODE_PAUSE)}, {}},
      {"closing the window is the break key", {WindowClose()}, {}, true},
      {"quitting is the break key", {Quit()}, {}, true},
      {"Alt+Enter toggles full screen and reaches no program",
       {KeyDown(SDLK_RETURN, KMOD_LALT)},
       {},
       false,
       1},
      {"Alt+keypad Enter too", {KeyDown(SDLK_KP_ENTER, KMOD_RALT)}, {}, false, 1},
      {"a held Alt+Enter toggles once",
       {KeyDown(SDLK_RETURN, KMOD_LALT), KeyDown(SDLK_RETURN, KMOD_LALT, {}, true)},
       {},
       false,
       1},
      {"Shift alone types nothing", {KeyDown(SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
  };
  // Each row starts from a reset keyboard, so rows can be added or reordered freely. EXPECT lets
  // the remaining rows run after a failure, and the row's name tells which one it was.
  for (const Row& row : rows) {
    Outcome got = Deliver(row.events);
    EXPECT_EQ(got.codes, row.codes) << row.what;
    EXPECT_EQ(got.breaks, row.breaks) << row.what;
    EXPECT_EQ(got.toggles, row.toggles) << row.what;
  }
}

// The scan codes of a..z on the PC keyboard, which Alt+letter gives.
constexpr int kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Every modified code of the classic table, key by key.
TEST(KeyMapping, ModifiedKeysGiveTheClassicCodes) {
  // F1 to F10 count up from one base per modifier, while F11 and F12 were given a separate block
  // with two codes per modifier. For F10, i is 9 and the codes are 68, 93, 103 and 113; for F12, i
  // is 11 and they are 134, 136, 138 and 140.
  for (int i = 0; i < 12; ++i) {
    // Relies on SDL numbering F1 to F12 without a gap.
    const SDL_Keycode f = SDLK_F1 + i;
    const int plain = i < 10 ? 59 + i : 133 + (i - 10);
    const int shift = i < 10 ? 84 + i : 135 + (i - 10);
    const int ctrl = i < 10 ? 94 + i : 137 + (i - 10);
    const int alt = i < 10 ? 104 + i : 139 + (i - 10);
    const std::string what = "F" + std::to_string(i + 1);
    EXPECT_EQ(Deliver({KeyDown(f)}).codes, (std::vector<int>{0, plain})) << what;
    EXPECT_EQ(Deliver({KeyDown(f, KMOD_LSHIFT)}).codes, (std::vector<int>{0, shift})) << what;
    EXPECT_EQ(Deliver({KeyDown(f, KMOD_RCTRL)}).codes, (std::vector<int>{0, ctrl})) << what;
    EXPECT_EQ(Deliver({KeyDown(f, KMOD_LALT)}).codes, (std::vector<int>{0, alt})) << what;
    // With all three modifiers held the Alt code must win over those of Ctrl and Shift: F1 gives
    // 104, not 94 or 84.
    EXPECT_EQ(Deliver({KeyDown(f, KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT)}).codes,
              (std::vector<int>{0, alt}))
        << what << ": Alt counts first";
  }
  // SDL's letter key codes are the ASCII values, so adding i walks from a to z in step with the
  // scan code table.
  for (int i = 0; i < 26; ++i) {
    const auto sym = static_cast<SDL_Keycode>(SDLK_a + i);
    const char letter[2] = {static_cast<char>('a' + i), 0};
    // The text event that follows the press must be swallowed. If it got through, Alt+A would read
    // as 0, 30, 97.
    EXPECT_EQ(Deliver({KeyDown(sym, KMOD_LALT), Text(letter)}).codes,
              (std::vector<int>{0, kLetterScanCodes[i]}))
        << "Alt+" << letter;
  }
  // The codes follow the order of the keys on the keyboard, where 0 comes after 9: Alt+1 is 120,
  // Alt+9 is 128 and Alt+0 is 129.
  for (int i = 0; i < 10; ++i) {
    const auto sym = static_cast<SDL_Keycode>(SDLK_0 + i);
    EXPECT_EQ(Deliver({KeyDown(sym, KMOD_LALT)}).codes,
              (std::vector<int>{0, i == 0 ? 129 : 119 + i}))
        << "Alt+" << i;
  }
  // These are the exceptions to a plain modifier rule. Ctrl+Up falls back to the code of Up, and
  // Shift changes nothing on Left. The right Alt key lets its text through, since it is AltGr on
  // many layouts, while text after the left Alt is dropped. That dropping must end with the next
  // plain key, as the row with x and then b checks.
  const std::vector<Row> rows = {
      {"Ctrl+Left", {KeyDown(SDLK_LEFT, KMOD_LCTRL)}, {0, 115}},
      {"Ctrl+Right", {KeyDown(SDLK_RIGHT, KMOD_LCTRL)}, {0, 116}},
      {"Ctrl+Home", {KeyDown(SDLK_HOME, KMOD_LCTRL)}, {0, 119}},
      {"Ctrl+End", {KeyDown(SDLK_END, KMOD_LCTRL)}, {0, 117}},
      {"Ctrl+PgUp", {KeyDown(SDLK_PAGEUP, KMOD_LCTRL)}, {0, 132}},
      {"Ctrl+PgDn", {KeyDown(SDLK_PAGEDOWN, KMOD_LCTRL)}, {0, 118}},
      {"Ctrl+keypad 4 without Num Lock is Ctrl+Left", {KeyDown(SDLK_KP_4, KMOD_RCTRL)}, {0, 115}},
      {"Ctrl+Up has no code of its own", {KeyDown(SDLK_UP, KMOD_LCTRL)}, {0, 72}},
      {"Shift+Left is Left", {KeyDown(SDLK_LEFT, KMOD_LSHIFT)}, {0, 75}},
      {"Alt+Shift+A is Alt+A", {KeyDown(SDLK_a, KMOD_LALT | KMOD_LSHIFT), Text("A")}, {0, 30}},
      {"Alt+-", {KeyDown(SDLK_MINUS, KMOD_LALT), Text("-")}, {0, 130}},
      {"Alt+=", {KeyDown(SDLK_EQUALS, KMOD_LALT), Text("=")}, {0, 131}},
      {"Alt+Shift+1 gives nothing", {KeyDown(SDLK_1, KMOD_LALT | KMOD_LSHIFT), Text("!")}, {}},
      {"Alt+comma gives nothing", {KeyDown(SDLK_COMMA, KMOD_LALT), Text(",")}, {}},
      {"AltGr types its character", {KeyDown(SDLK_q, KMOD_RALT), Text("@")}, {64}},
      {"typing goes on after Alt",
       {KeyDown(SDLK_x, KMOD_LALT), KeyDown(SDLK_b), Text("b")},
       {0, 45, 98}},
      {"Ctrl+Enter", {KeyDown(SDLK_RETURN, KMOD_LCTRL)}, {10}},
      {"Ctrl+keypad Enter", {KeyDown(SDLK_KP_ENTER, KMOD_RCTRL)}, {10}},
      {"Ctrl+Backspace", {KeyDown(SDLK_BACKSPACE, KMOD_LCTRL)}, {127}},
      {"Shift+Backspace is Backspace", {KeyDown(SDLK_BACKSPACE, KMOD_LSHIFT)}, {8}},
  };
  for (const Row& row : rows) {
    Outcome got = Deliver(row.events);
    EXPECT_EQ(got.codes, row.codes) << row.what;
    EXPECT_EQ(got.breaks, row.breaks) << row.what;
    EXPECT_EQ(got.toggles, row.toggles) << row.what;
  }
}

// The upper half of the table is the font's code page, as the C library knows it.
TEST(KeyMapping, UpperCodesAreCodePage437) {
  // Naming the byte order keeps iconv from writing a byte order mark, so each character comes out
  // as exactly four bytes.
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  // iconv_open reports failure as -1 cast to its handle type, not as null. A C library without
  // this code page skips the test and does not fail it.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 in this C library";
  for (int code = 128; code < 256; ++code) {
    char in = static_cast<char>(code);
    unsigned char out[4] = {};
    // iconv moves both pointers and lowers both counts as it converts, so they are set up anew for
    // every code.
    char* in_ptr = &in;
    char* out_ptr = reinterpret_cast<char*>(out);
    size_t in_left = 1;
    size_t out_left = sizeof(out);
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
    // Puts the little-endian bytes together: code 130 gives E9 00 00 00, which is U+00E9. The top
    // byte is widened first so that its shift does not happen in a signed int.
    char32_t unicode = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    // The table starts at code 128, so code 130 is entry 2.
    EXPECT_EQ(static_cast<char32_t>(kUpperCodes[static_cast<size_t>(code - 128)]), unicode)
        << "code " << code;
    // Checks the way back as well: the character found for a code must lead to that same code.
    EXPECT_EQ(CodeOfCharacter(unicode), code);
  }
  iconv_close(cd);
}

// The web page's keys give what the window's give, key for key.
TEST(KeyMapping, TheWebPageGivesTheWindowsCodes) {
  // The page reports one key name with its modifiers where the window may send a press and a text
  // event, hence a list on one side and a single name on the other.
  const struct {
    std::vector<SDL_Event> window;
    const char* key;
    uint8_t modifiers;
  } rows[] = {
      {{Text("a")}, "a", 0},
      {{Text("\xC3\xA9")}, "\xC3\xA9", 0},
      {{KeyDown(SDLK_RETURN)}, "Enter", 0},
      {{KeyDown(SDLK_ESCAPE)}, "Escape", 0},
      {{KeyDown(SDLK_TAB)}, "Tab", 0},
      {{KeyDown(SDLK_TAB, KMOD_LSHIFT)}, "Tab", kWebShift},
      {{KeyDown(SDLK_BACKSPACE)}, "Backspace", 0},
      {{KeyDown(SDLK_q, KMOD_LCTRL)}, "q", kWebCtrl},
      {{KeyDown(SDLK_UP)}, "ArrowUp", 0},
      {{KeyDown(SDLK_DOWN)}, "ArrowDown", 0},
      {{KeyDown(SDLK_LEFT)}, "ArrowLeft", 0},
      {{KeyDown(SDLK_RIGHT)}, "ArrowRight", 0},
      {{KeyDown(SDLK_HOME)}, "Home", 0},
      {{KeyDown(SDLK_END)}, "End", 0},
      {{KeyDown(SDLK_PAGEUP)}, "PageUp", 0},
      {{KeyDown(SDLK_PAGEDOWN)}, "PageDown", 0},
      {{KeyDown(SDLK_INSERT)}, "Insert", 0},
      {{KeyDown(SDLK_DELETE)}, "Delete", 0},
      {{KeyDown(SDLK_F1)}, "F1", 0},
      {{KeyDown(SDLK_F5)}, "F5", 0},
      {{KeyDown(SDLK_F9)}, "F9", 0},
      {{KeyDown(SDLK_F11)}, "F11", 0},
      {{KeyDown(SDLK_F12)}, "F12", 0},
      {{KeyDown(SDLK_PAUSE, KMOD_LCTRL, SDL_SCANCODE_PAUSE)}, "Pause", kWebCtrl},
      {{KeyDown(SDLK_RETURN, KMOD_LALT)}, "Enter", kWebAlt},
      {{KeyDown(SDLK_RETURN, KMOD_LCTRL)}, "Enter", kWebCtrl},
      {{KeyDown(SDLK_BACKSPACE, KMOD_LCTRL)}, "Backspace", kWebCtrl},
      {{KeyDown(SDLK_x, KMOD_LALT), Text("x")}, "x", kWebAlt},
      {{KeyDown(SDLK_a, KMOD_LALT | KMOD_LSHIFT), Text("A")}, "A", kWebAlt | kWebShift},
      {{KeyDown(SDLK_0, KMOD_LALT)}, "0", kWebAlt},
      {{KeyDown(SDLK_EQUALS, KMOD_LALT)}, "=", kWebAlt},
  };
  // No code is written down here: the window's outcome is the expected value. Deliver leaves the
  // keyboard reset, so the page's keys go into an empty queue, and they are read in the same way
  // as Deliver reads its own.
  for (const auto& r : rows) {
    Outcome window = Deliver(r.window);
    Outcome page;
    for (const KeyAction& action : MapWebKey(r.key, r.modifiers)) {
      if (!DeliverToProgram(action)) ++page.toggles;
    }
    page.breaks = BreakPending();
    while (auto code = PopKey()) page.codes.push_back(*code);
    ResetKeyboard();
    EXPECT_EQ(page.codes, window.codes) << r.key;
    EXPECT_EQ(page.breaks, window.breaks) << r.key;
    EXPECT_EQ(page.toggles, window.toggles) << r.key;
  }
}

// Every key without a character, alone and with each modifier, gives the same
// codes in the page as in the window.
TEST(KeyMapping, TheWebPageGivesTheWindowsModifiedCodes) {
  const struct {
    SDL_Keycode sym;
    const char* key;
  } keys[] = {
      {SDLK_UP, "ArrowUp"},     {SDLK_DOWN, "ArrowDown"},
      {SDLK_LEFT, "ArrowLeft"}, {SDLK_RIGHT, "ArrowRight"},
      {SDLK_HOME, "Home"},      {SDLK_END, "End"},
      {SDLK_PAGEUP, "PageUp"},  {SDLK_PAGEDOWN, "PageDown"},
      {SDLK_INSERT, "Insert"},  {SDLK_DELETE, "Delete"},
      {SDLK_F1, "F1"},          {SDLK_F2, "F2"},
      {SDLK_F3, "F3"},          {SDLK_F4, "F4"},
      {SDLK_F5, "F5"},          {SDLK_F6, "F6"},
      {SDLK_F7, "F7"},          {SDLK_F8, "F8"},
      {SDLK_F9, "F9"},          {SDLK_F10, "F10"},
      {SDLK_F11, "F11"},        {SDLK_F12, "F12"},
  };
  const struct {
    uint16_t sdl;
    uint8_t web;
  } modifiers[] = {{KMOD_NONE, 0},
                   {KMOD_LSHIFT, kWebShift},
                   {KMOD_LCTRL, kWebCtrl},
                   {KMOD_LALT, kWebAlt},
                   {KMOD_LCTRL | KMOD_LSHIFT, kWebCtrl | kWebShift}};
  // Tries every key with every modifier set, 22 by 5 or 110 pairs. Enter is not among the keys, so
  // no toggle is expected and the result of DeliverToProgram is not counted.
  for (const auto& k : keys) {
    for (const auto& m : modifiers) {
      Outcome window = Deliver({KeyDown(k.sym, m.sdl)});
      ResetKeyboard();
      for (const KeyAction& action : MapWebKey(k.key, m.web)) DeliverToProgram(action);
      std::vector<int> page;
      while (auto code = PopKey()) page.push_back(*code);
      ResetKeyboard();
      // The modifiers are widened to int because a uint8_t would print as a character.
      EXPECT_EQ(page, window.codes) << k.key << " with modifiers " << int{m.web};
      // Two codes are required, the 0 and the number after it, so two empty results cannot pass as
      // equal.
      EXPECT_EQ(window.codes.size(), 2u) << k.key;
    }
  }
}

}  // namespace
