// Reads an animated GIF back into whole-screen pictures, one per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regionfx_test {

using Picture = std::vector<uint8_t>;

struct Rect {
  int x, y, w, h;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct GifFrame {
  Rect rect;
  int delay;        // hundredths of a second
  Picture picture;  // the whole screen once this frame is shown, as indices
  // The same in colours (0xRRGGBB), each index in the table of the image that
  // drew it: its own or the global one.
  std::vector<uint32_t> colours;
  int table_size = 0;  // the colours of the image's own table, 0 for none
};

struct Gif {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  bool loops = false;
  std::vector<GifFrame> frames;
  std::string Delays() const;
  int TotalDelay() const;
};

// nullopt when the file is missing or not a GIF.
std::optional<Gif> ReadGif(const std::string& path);

}  // namespace regionfx_test
