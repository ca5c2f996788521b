// readimagefile and writeimagefile: the codecs do the formats, this file the
// file, the rectangle and the frame's pixels. Files are opened by the rule every
// file of the platform follows (services/regular_file.h).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/call_trace.h"
#include "gfx/graph.h"
#include "gfx/image_files.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/image_files/bmp_file.h"
#include "graphics/image_files/image_scale.h"
#include "graphics/image_files/png_file.h"
#include "services/regular_file.h"

namespace gfx {
namespace {
// Larger than any file the limits let through.
constexpr size_t kMaxFileBytes = 320u * 1024 * 1024;

// Failures in the calls below are reported through this one shared result; success does not write
// it here.
void Fail(int16_t code) { detail::Graph().result = code; }

// Any refusal counts as failure, so the caller sees one outcome whatever the reason.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  return detail::ReadRegularFile(path, kMaxFileBytes, bytes).refusal == detail::FileRefusal::kNone;
}

// Writes until every byte is handed over, since write may take only part of the buffer. A failure
// part way returns false and leaves the bytes already written in the file.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  const detail::RegularFileOpen opened =
      detail::OpenRegularFile(path, {.access = O_WRONLY, .create = true});
  if (opened.fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(opened.fd, bytes.data() + done, bytes.size() - done);
    // A signal arrived before anything was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero progress counts as failure too; otherwise the loop could spin forever.
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Some write errors are reported only at close, so its result counts as well.
  if (::close(opened.fd) != 0) ok = false;
  return ok;
}

// 0x00RRGGBB, as the codecs hold pixels, to the frame's r | g << 8 | b << 16.
uint32_t FramePixel(uint32_t rrggbb) {
  // Red and blue swap ends while green stays: 0x112233 becomes 0x332211.
  return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}

// Compares the last four characters without regard to case, so "A.PNG" matches. The cast to
// unsigned char matters because tolower is undefined for negative values.
bool EndsWithPng(std::string_view path) {
  if (path.size() < 4) return false;
  std::string tail(path.substr(path.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".png";
}

// Size and memory refusals share one code; every other decode or encode error becomes
// kGrInvalidVersion.
int16_t CodeFor(detail::ImageError e) {
  switch (e) {
    case detail::ImageError::kTooLarge:
      return kGrNoLoadMem;
    default:
      return kGrInvalidVersion;
  }
}
}  // namespace

// Decodes the file, stretches it to the rectangle and stores the visible part in the active page.
// Coordinates are relative to the current origin, and both corners are inclusive.
void ReadImageFile(std::string_view path, int left, int top, int right, int bottom) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("ReadImageFile", {left, top, right, bottom}, path);
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadWhole(std::string(path), bytes)) return Fail(kGrFileNotFound);
  detail::ImagePixels image;
  detail::ImageError error = detail::DecodeBmp(bytes, image);
  // PNG is tried only when the BMP signature is absent; a damaged BMP keeps its own error. The
  // contents decide the format, not the file name.
  if (error == detail::ImageError::kNotThisFormat) error = detail::DecodePng(bytes, image);
  if (error != detail::ImageError::kNone) return Fail(CodeFor(error));
  const int64_t x0 = int64_t{left}, y0 = int64_t{top};
  // INT_MAX for right or bottom means the image's own size: left 10 with an image 100 wide gives
  // x1 = 109. The 64-bit sums keep extreme coordinates from overflowing.
  const int64_t x1 = right == INT_MAX ? x0 + image.width - 1 : int64_t{right};
  const int64_t y1 = bottom == INT_MAX ? y0 + image.height - 1 : int64_t{bottom};
  if (x1 < x0 || y1 < y0) return Fail(kGrError);
  const int64_t width = x1 - x0 + 1, height = y1 - y0 + 1;
  // Only the part inside the clip is scaled: a huge rectangle costs no more.
  const detail::ClipRect clip = detail::CurrentClip();
  const int64_t ox = detail::OriginX(), oy = detail::OriginY();
  // From here on the coordinates are absolute frame positions, cut to the clip.
  const int64_t cx0 = std::max<int64_t>(clip.x0, ox + x0),
                cx1 = std::min<int64_t>(clip.x1, ox + x1);
  const int64_t cy0 = std::max<int64_t>(clip.y0, oy + y0),
                cy1 = std::min<int64_t>(clip.y1, oy + y1);
  // A rectangle wholly outside the clip is no error, but the file has already been read and
  // checked.
  if (cx0 > cx1 || cy0 > cy1) return;
  // The window is counted from the full rectangle's corner, so clipping does not shift the
  // picture: with x0 = -20, origin 0 and clip start 0, it begins at scaled column 20.
  const detail::ScaleWindow window{cx0 - (ox + x0), cy0 - (oy + y0),
                                   static_cast<int32_t>(cx1 - cx0 + 1),
                                   static_cast<int32_t>(cy1 - cy0 + 1)};
  const detail::ImagePixels shown = detail::ScaleNearest(image, width, height, window);
  if (!shown.Valid()) return Fail(kGrNoLoadMem);
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  uint32_t* rgb = detail::ActiveRgbPixels();
  uint8_t* indexed = detail::ActivePixels();
  const detail::RgbPalette& palette = detail::Palette();
  for (int32_t y = 0; y < shown.height; ++y) {
    const uint32_t* in = &shown.pixels[static_cast<size_t>(y) * static_cast<size_t>(shown.width)];
    // Index of the row's first visible pixel: row 2, column 5 in a frame 640 wide is 1285.
    const size_t at = static_cast<size_t>(cy0 + y) * stride + static_cast<size_t>(cx0);
    for (int32_t x = 0; x < shown.width; ++x) {
      const uint32_t p = FramePixel(in[x]);
      // A null RGB pointer means the frame holds palette indices, so each colour is matched to its
      // nearest entry.
      if (rgb != nullptr) {
        rgb[at + static_cast<size_t>(x)] = p;
      } else {
        indexed[at + static_cast<size_t>(x)] = detail::NearestIndex(p, palette);
      }
    }
  }
  detail::MarkFrameChanged();
}

// Copies a rectangle of the active or visual page into an image, encodes it and writes it out. It
// is cut to the screen, not to the current clip.
void WriteImageFile(std::string_view path, int left, int top, int right, int bottom, bool active) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("WriteImageFile", {left, top, right, bottom}, path);
  const detail::ClipRect screen = detail::ScreenRect();
  const int64_t ox = detail::OriginX(), oy = detail::OriginY();
  const int64_t x0 = std::max<int64_t>(screen.x0, ox + left);
  const int64_t y0 = std::max<int64_t>(screen.y0, oy + top);
  // INT_MAX extends to the screen edge, whatever the origin.
  const int64_t x1 = std::min<int64_t>(screen.x1, right == INT_MAX ? screen.x1 : ox + right);
  const int64_t y1 = std::min<int64_t>(screen.y1, bottom == INT_MAX ? screen.y1 : oy + bottom);
  // Covers both reversed corners and a rectangle entirely off the screen.
  if (x0 > x1 || y0 > y1) return Fail(kGrError);
  detail::ImagePixels image;
  image.width = static_cast<int32_t>(x1 - x0 + 1);
  image.height = static_cast<int32_t>(y1 - y0 + 1);
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  const int page = active ? detail::ActivePageNumber() : detail::VisualPageNumber();
  const detail::FrameView frame{detail::FrameWidth(), detail::FrameHeight(), detail::FrameKind(),
                                detail::PageBytes(page)};
  const detail::RgbPalette& palette = detail::Palette();
  size_t i = 0;
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      const detail::Rgb c = frame.ColourAt(static_cast<int>(x), static_cast<int>(y), palette);
      // The codecs want red in the high byte, the reverse of the frame's order.
      image.pixels[i++] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  std::vector<uint8_t> bytes;
  // Encoding finishes in memory before the file is opened, so an encoding error leaves an existing
  // file untouched. Any name without a .png ending gets BMP.
  const detail::ImageError error =
      EndsWithPng(path) ? detail::EncodePng(image, bytes) : detail::EncodeBmp(image, bytes);
  if (error != detail::ImageError::kNone) return Fail(CodeFor(error));
  if (path.empty() || !WriteWhole(std::string(path), bytes)) return Fail(kGrIoError);
}

}  // namespace gfx
