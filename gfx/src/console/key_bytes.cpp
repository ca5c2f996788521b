/*
 * Turns a stream of bytes into keys one byte at a time. An unfinished escape sequence stays in
 * pending_ between calls, so one split over two reads still gives one key. The reader has to call
 * FlushEscape after a pause or at the end of input; until then a lone Esc waits and would take the
 * next byte as part of its sequence.
 */
#include "console/key_bytes.h"

#include "console/keyboard.h"

namespace gfx::detail {
namespace {
// PC scan codes of the keys without a character, by the final byte of their
// terminal sequence.
int ScanCodeFor(std::string_view seq) {
  struct Entry {
    std::string_view seq;
    int scan;
  };
  static constexpr Entry kKeys[] = {
      {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},    {"[F", 79},
      {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},   {"OH", 71},    {"OF", 79},
      {"[1~", 71},  {"[2~", 82},  {"[3~", 83},  {"[4~", 79},  {"[5~", 73},   {"[6~", 81},
      {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[15~", 63},  {"[17~", 64},
      {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68}, {"[23~", 133}, {"[24~", 134},
  };
  for (const Entry& e : kKeys) {
    if (e.seq == seq) return e.scan;
  }
  return -1;
}

}  // namespace

void KeyBytes::Decode(std::string_view bytes) {
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (!pending_.empty()) {
      pending_ += static_cast<char>(c);
      std::string_view seq(pending_);
      seq.remove_prefix(1);
      // 'O' is a capital letter itself, so the length test keeps it waiting for its second byte.
      // "[15~" is complete at '~' and gives 63.
      bool complete = seq.size() >= 2 && (c == '~' || (c >= 'A' && c <= 'Z'));
      if (seq.size() == 1 && seq[0] != '[' && seq[0] != 'O') complete = true;
      // Gives up at seven bytes, so that a sequence without a final byte cannot swallow input
      // without end.
      if (complete || seq.size() > 6) {
        int scan = ScanCodeFor(seq);
        if (scan >= 0) {
          PushExtendedKey(static_cast<uint8_t>(scan));
        } else {
          PushKey(27);  // an escape sequence we do not know: Esc and the rest dropped
        }
        pending_.clear();
      }
      continue;
    }
    if (c == 27) {
      pending_.assign(1, static_cast<char>(27));
    } else if (c == 127) {
      PushKey(8);
    } else if (c == '\n') {
      PushKey(13);
    } else {
      PushKey(c);
    }
  }
}

void KeyBytes::FlushEscape(bool at_end) {
  // A pause turns just a lone Esc into a key; Esc and "[1" wait on until at_end, then give Esc and
  // lose the rest.
  if (pending_.empty() || (pending_ != "\x1b" && !at_end)) return;
  PushKey(27);
  pending_.clear();
}

}  // namespace gfx::detail
