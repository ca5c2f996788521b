// Bytes typed on a terminal or read from a redirected standard input, turned
// into keys: escape sequences of the keys without a character become 0 and
// their PC scan code, a lone Esc stays Esc.
#pragma once

#include <string>
#include <string_view>

namespace gfx::detail {

class KeyBytes {
 public:
  // Pushes the keys the bytes complete; an incomplete sequence waits for more.
  void Decode(std::string_view bytes);
  // After a pause a lone Esc was the key itself; at the end of a stream, so is
  // the start of a sequence that never came whole.
  void FlushEscape(bool at_end);
  // Whether a sequence has started and waits for its rest.
  bool Waiting() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace gfx::detail
