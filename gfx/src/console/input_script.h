// Scripted input for headless runs: mouse events and keys at set times of the
// virtual clock (--mouse).
//
// A script is events separated by ';', each an action with an optional time:
//   move X,Y | down X,Y | up X,Y | click X,Y | dblclick X,Y   (left button)
//   rdown, rup, rclick, rdblclick, mdown, mup, mclick, mdblclick  (right, middle)
//   key TEXT                        (keys, with the escapes of --keys)
// each optionally followed by "@T" (T seconds of the virtual clock, up to six
// decimals) or "@+T" (T after the previous event). An event without a time
// comes at the previous one's (the first at 0). A click is the button's down
// then up at the point, a double click down, up, double click, up, as Windows
// sends them. Coordinates are frame pixels 0..32767. Key TEXT starts after the
// one space that follows "key" and ends before the spaces that end the event;
// write ';' as \x3b, '@' as \x40 and a last space as \x20 in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

struct ScriptedEvent {
  uint64_t at = 0;     // µs of the virtual clock
  int mouse_kind = 0;  // a mouse kind (console/mouse.h), or 0 for keys
  int x = 0;
  int y = 0;
  std::vector<int> keys;  // codes or kBreakEntry, when mouse_kind is 0
};

inline constexpr int kMaxScriptCoordinate = 32767;

// The script's events in time order. False with a one-line message in error
// (naming the event) on anything else: an unknown action, a bad point or time,
// a time before the previous event's, a bad key escape, no event at all.
bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& events,
                      std::string& error);

// The events to play from now on, replacing any still to come.
void SetInputScript(std::vector<ScriptedEvent> events);
// The time of the next event still to come.
std::optional<uint64_t> NextScriptedTime();
// Delivers every event due at clock_micros, in order: mouse events to the
// mouse queues, keys to the key queue.
void PlayScriptedEvents(uint64_t clock_micros);
// No events to come.
void ResetInputScript();

}  // namespace gfx::detail
