/*
 * Parses a one-line script into events in order of virtual time, then holds them until the clock
 * reaches them. ParseInputScript just fills the caller's vector; SetInputScript puts a list in
 * force, and PlayScriptedEvents walks it with g_next, sending mouse events to DeliverMouseEvent
 * and keys to the key queue. NextScriptedTime tells a caller how far the clock must go for the
 * next event.
 */
#include "console/input_script.h"

#include <array>
#include <charconv>
#include <utility>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/mouse.h"

namespace gfx::detail {
namespace {

// The mouse events each action sends, in order.
struct Action {
  std::string_view name;
  std::array<int, 4> kinds;
  // How many of kinds are used. The rest are zero, which in a ScriptedEvent would mean keys.
  size_t count;
};

constexpr std::array<Action, 13> kActions = {{
    {"move", {kMouseMove}, 1},
    {"down", {kLeftButtonDown}, 1},
    {"up", {kLeftButtonUp}, 1},
    {"click", {kLeftButtonDown, kLeftButtonUp}, 2},
    {"dblclick", {kLeftButtonDown, kLeftButtonUp, kLeftButtonDoubleClick, kLeftButtonUp}, 4},
    {"rdown", {kRightButtonDown}, 1},
    {"rup", {kRightButtonUp}, 1},
    {"rclick", {kRightButtonDown, kRightButtonUp}, 2},
    {"rdblclick", {kRightButtonDown, kRightButtonUp, kRightButtonDoubleClick, kRightButtonUp}, 4},
    {"mdown", {kMiddleButtonDown}, 1},
    {"mup", {kMiddleButtonUp}, 1},
    {"mclick", {kMiddleButtonDown, kMiddleButtonUp}, 2},
    {"mdblclick",
     {kMiddleButtonDown, kMiddleButtonUp, kMiddleButtonDoubleClick, kMiddleButtonUp},
     4},
}};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool ParseCoordinate(std::string_view text, int& out) {
  text = Trim(text);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars accepts a minus sign for an int, so the lower bound needs its own test. The test of
  // end refuses leftovers, as in "12a".
  return ec == std::errc{} && end == text.data() + text.size() && out >= 0 &&
         out <= kMaxScriptCoordinate;
}

bool ParsePoint(std::string_view text, int& x, int& y) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseCoordinate(text.substr(0, comma), x) &&
         ParseCoordinate(text.substr(comma + 1), y);
}

std::vector<ScriptedEvent> g_script;
size_t g_next = 0;

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& events,
                      std::string& error) {
  events.clear();
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      error = "--mouse takes a script on one line, without control characters";
      return false;
    }
  }
  uint64_t time = 0;
  size_t number = 0;
  // The <= gives the text after a last ';' its turn even when it is empty; start then becomes size
  // + 1 and the loop ends.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Empty items are skipped but counted, so in "move 1,1;;foo" the error names event 3. Past
    // this line the item holds a character other than a space, which the loop on body.front()
    // relies on.
    if (Trim(item).empty()) continue;
    auto fail = [&](std::string_view why) {
      error = "--mouse event " + std::to_string(number) + " (" + std::string(Trim(item)) +
              "): " + std::string(why);
      events.clear();
      return false;
    };
    std::string_view body = item;
    while (body.front() == ' ') body.remove_prefix(1);
    // The last '@' starts the time, so "key a@b@2" types a@b at 2 seconds, while in "key a@b" the
    // b is taken for a time and refused.
    if (const size_t at = body.rfind('@'); at != std::string_view::npos) {
      std::string_view when = Trim(body.substr(at + 1));
      body = body.substr(0, at);
      const bool relative = when.starts_with('+');
      if (relative) when.remove_prefix(1);
      uint64_t t = 0;
      if (!ParseSeconds(when, t)) return fail("@ takes seconds, as @1.5 or @+0.25");
      if (relative) {
        // After an event at 1 second, "@+0.25" gives 250000 + 1000000 = 1250000.
        t += time;
      } else if (t < time) {
        return fail("its time is before the previous event's");
      }
      time = t;
    }
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    const size_t space = body.find(' ');
    const std::string_view name = body.substr(0, space);
    // Splits at the first space alone, so further spaces belong to the key text: "key", two spaces
    // and "a" types a space, then a.
    const std::string_view args = space == std::string_view::npos ? "" : body.substr(space + 1);
    if (name == "key") {
      if (args.empty()) return fail("key needs the keys to type");
      ScriptedEvent event{time, 0, 0, 0, {}};
      std::string why;
      if (!ParseKeyText(args, event.keys, why)) return fail(why);
      events.push_back(std::move(event));
      continue;
    }
    const Action* action = nullptr;
    for (const Action& a : kActions) {
      if (a.name == name) action = &a;
    }
    if (action == nullptr)
      return fail("unknown action (move, down, up, click, dblclick, their r and m forms, key)");
    int x = 0;
    int y = 0;
    if (!ParsePoint(args, x, y)) return fail("takes a point X,Y of frame pixels 0..32767");
    // The events of one action share its time and point: "click 5,5@1" adds a down and an up, both
    // at 1000000.
    for (size_t i = 0; i < action->count; ++i) events.push_back({time, action->kinds[i], x, y, {}});
  }
  if (events.empty()) {
    error = "--mouse needs at least one event";
    return false;
  }
  return true;
}

void SetInputScript(std::vector<ScriptedEvent> events) {
  g_script = std::move(events);
  g_next = 0;
}

std::optional<uint64_t> NextScriptedTime() {
  if (g_next >= g_script.size()) return std::nullopt;
  return g_script[g_next].at;
}

void PlayScriptedEvents(uint64_t clock_micros) {
  // g_next moves on before the delivery and is read afresh on the next round, so a handler that
  // comes back in here does not play the same event again.
  while (g_next < g_script.size() && g_script[g_next].at <= clock_micros) {
    // Copied out: a mouse handler may replace the script.
    const ScriptedEvent event = g_script[g_next++];
    if (event.mouse_kind != 0) {
      DeliverMouseEvent(event.mouse_kind, event.x, event.y);
      continue;
    }
    for (int key : event.keys) {
      // Tested before the cast, which would narrow the break entry to an ordinary key code.
      if (key == kBreakEntry) {
        PushBreakKey();
      } else {
        PushKey(static_cast<uint8_t>(key));
      }
    }
  }
}

void ResetInputScript() {
  g_script.clear();
  g_next = 0;
}

}  // namespace gfx::detail
