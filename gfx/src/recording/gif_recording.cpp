// The run as an animated GIF, sampled on the virtual clock.
//
// The picture is sampled at every tick of a fixed period of virtual time; a
// sample equal to the picture already recorded adds nothing, so a frame lasts
// until the picture changes at a later tick, and what lasted shorter than a
// period may be skipped. Each frame holds just the rectangle that differs from
// the frame before. Ticks fall on whole hundredths of a second, so delays are
// exact and add up to the run's virtual time; the last two frames are held
// back, as the end of the run may still shorten them. A change of the palette
// recolours the whole picture: it makes a whole-screen frame that carries the
// palette as its own colour table.
//
// A recording has the size and pixel kind of the frame. A program that opens
// a window of another size or kind before anything was drawn (as programs do,
// first thing) starts the recording over with it; a change of size after that
// is recorded cut or padded at the right and bottom. A recording of RGB frames
// gives each frame the colours of its own rectangle (rgb_quantiser.h): the
// global table where they are all among the 16 colours, else a table of its
// own of at most 256. An RGB frame in a recording of indices takes the nearest
// of the 16 colours, and indices in a recording of RGB frames their colours.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "console/clock.h"
#include "graphics/changed_rect.h"
#include "graphics/colour_values.h"
#include "graphics/frame_view.h"
#include "recording/gif_blocks.h"
#include "recording/gif_lzw.h"
#include "recording/recording.h"
#include "recording/recording_file.h"
#include "recording/rgb_quantiser.h"

namespace gfx::detail {
namespace {

constexpr uint64_t kPeriod = 20'000;       // µs of virtual time: 50 samples per second
constexpr uint64_t kCentisecond = 10'000;  // µs
constexpr uint64_t kMinDelay = 2;          // hundredths; browsers slow down shorter ones
constexpr uint64_t kMaxDelay = 65535;      // the field is 16 bits

static_assert(kPeriod % kCentisecond == 0 && kPeriod / kCentisecond >= kMinDelay);

uint64_t Centiseconds(uint64_t micros) { return (micros + kCentisecond / 2) / kCentisecond; }

// A frame not yet written: its delay may still change at the end of the run.
struct PendingFrame {
  Rect rect;
  std::vector<uint8_t> pixels;  // the rectangle of the picture once it is shown, as the frame
  uint64_t start = 0;           // µs since the recording began
  RgbPalette palette{};         // the colours indices are shown in
};

// A frame as the file holds it: its indices and the table they index.
struct CodedFrame {
  std::vector<uint8_t> indices;  // one a pixel of the rectangle, row by row
  std::vector<Rgb> colours;      // the colours of the indices (the global 16, or its own)
  bool own_table = false;        // the file carries colours as the frame's table
  int code_size = kLzwMinCodeSize;
  int free_index = -1;  // an index of the table no pixel takes, for transparency
};

// The GIF table of at least n colours (2, 4 ... 256) and its code size.
int TableBits(size_t n) {
  int bits = 1;
  while ((size_t{1} << bits) < n) ++bits;
  return bits;
}

class GifRecorder {
 public:
  GifRecorder(int fd, std::string path, uint64_t start, bool opaque)
      : fd_(fd), path_(std::move(path)), start_(start), opaque_(opaque) {
    const FrameView frame = ShownFrame();
    Restart(frame.width, frame.height, frame.kind);
    shown_.Take(Sampled());
    pending_.clear();
    pending_.push_back(Capture({0, 0, width_, height_}, 0));
  }

  ~GifRecorder() {
    if (fd_ >= 0) close(fd_);
  }

  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // The head waits for the first image, which fixes the recording's size.
  bool Open() { return true; }

  // The virtual clock went from before to after; the picture now on the screen
  // is the one seen in between.
  void Advance(uint64_t before, uint64_t after) {
    uint64_t b = before - start_;
    uint64_t a = after - start_;
    uint64_t tick = (b + kPeriod - 1) / kPeriod * kPeriod;
    if (tick < a) Sample(tick);
  }

  // Writes the last frames; false when the file could not be written.
  bool Finish(uint64_t now) {
    uint64_t end = now - start_;
    // The picture at the end lasted no virtual time; it is shown all the same.
    Add(end, /*keep_all=*/true);
    // The last frame needs the shortest delay too: it starts earlier, taking the
    // time from the frame before, or takes that frame into itself (with the two
    // frames held back, this always leaves every delay long enough).
    uint64_t end_cs = Centiseconds(end);
    while (pending_.size() >= 2) {
      PendingFrame& last = pending_.back();
      PendingFrame& before = pending_[pending_.size() - 2];
      uint64_t last_cs = Centiseconds(last.start);
      if (end_cs - last_cs >= kMinDelay) break;
      uint64_t need = kMinDelay - (end_cs - last_cs);
      if (last_cs - Centiseconds(before.start) >= kMinDelay + need) {
        last.start -= need * kCentisecond;
        break;
      }
      PendingFrame merged = Capture(Union(before.rect, last.rect), before.start);
      pending_.pop_back();
      pending_.back() = std::move(merged);
    }
    while (pending_.size() > 1) WriteOldest();
    const PendingFrame& last = pending_.front();
    WriteFrame(last, std::max(end_cs - Centiseconds(last.start), kMinDelay));
    if (!blocks_->Trailer(file_bytes_)) ok_ = false;
    if (!Flush()) ok_ = false;
    if (close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
  }

  const std::string& path() const { return path_; }

 private:
  void Sample(uint64_t tick) {
    if (FrameGeneration() == sampled_generation_) return;
    sampled_generation_ = FrameGeneration();
    Add(tick);
  }

  // The current picture, when it differs from the last frame, becomes a frame
  // from time t on. Unless keep_all, only the last two frames stay pending.
  void Add(uint64_t t, bool keep_all = false) {
    const FrameView now = ShownFrame();
    const bool blank_start =
        !head_written_ && pending_.size() == 1 &&
        std::all_of(shown_.bytes.begin(), shown_.bytes.end(), [](uint8_t p) { return p == 0; });
    if ((now.width != width_ || now.height != height_ || now.kind != kind_) && blank_start) {
      // Only the blank start is pending: it goes on at the new size.
      Restart(now.width, now.height, now.kind);
      const uint64_t start = pending_.front().start;
      pending_.clear();
      pending_.push_back(Capture({0, 0, width_, height_}, start));
    }
    const FrameView frame = Sampled();
    Rect changed = ChangedRect(frame, shown_.View());
    // A new palette recolours every index (RGB pixels keep their colours).
    if (kind_ == PixelKind::kIndexed && Palette() != shown_palette_) {
      shown_palette_ = Palette();
      changed = {0, 0, width_, height_};
    }
    if (changed.Empty()) return;
    CopyRect(frame, shown_, changed);
    PendingFrame& last = pending_.back();
    if (last.start == t) {
      // The last frame lasted no time at all: this one replaces it. Outside both
      // rectangles the picture before it equals the current one, so their
      // union, taken from the current picture, stands for both.
      last = Capture(Union(last.rect, changed), t);
      return;
    }
    if (pending_.size() == 2 && !keep_all) WriteOldest();
    pending_.push_back(Capture(changed, t));
  }

  PendingFrame Capture(const Rect& r, uint64_t t) const {
    PendingFrame frame{r, {}, t, shown_palette_};
    const FrameView shown = shown_.View();
    const auto bpp = static_cast<size_t>(shown.BytesPerPixel());
    const size_t row_bytes = static_cast<size_t>(r.w) * bpp;
    frame.pixels.reserve(row_bytes * static_cast<size_t>(r.h));
    for (int y = r.y; y < r.y + r.h; ++y) {
      const uint8_t* row = shown.Row(y) + static_cast<size_t>(r.x) * bpp;
      frame.pixels.insert(frame.pixels.end(), row, row + row_bytes);
    }
    return frame;
  }

  void WriteOldest() {
    const PendingFrame& oldest = pending_.front();
    WriteFrame(oldest, Centiseconds(pending_[1].start) - Centiseconds(oldest.start));
    pending_.pop_front();
  }

  // Writes out the file's buffer; false when the disk refused it.
  bool Flush() {
    size_t done = 0;
    while (done < file_bytes_.size()) {
      ssize_t n = write(fd_, file_bytes_.data() + done, file_bytes_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    file_bytes_.clear();
    return ok_;
  }

  // A pause longer than the delay field holds goes on in one-pixel frames that
  // repeat what is shown.
  void WriteFrame(const PendingFrame& frame, uint64_t delay) {
    CodeColours(frame, coded_);
    Rect rect = frame.rect;
    for (uint64_t left = delay;;) {
      uint64_t part = std::min(left, kMaxDelay);
      if (left > part && left - part < kMinDelay) part -= kMinDelay;
      WriteImage(rect, coded_.indices.data(), frame.rect.w, part, frame.palette);
      left -= part;
      if (left == 0) break;
      rect = {frame.rect.x, frame.rect.y, 1, 1};
    }
    // The picture once the file shows the frame: its indices, or the colours
    // they show.
    for (int y = 0; y < frame.rect.h; ++y) {
      const uint8_t* row = coded_.indices.data() + static_cast<size_t>(y) * frame.rect.w;
      uint8_t* to = WrittenAt(frame.rect.x, frame.rect.y + y);
      if (kind_ == PixelKind::kIndexed) {
        std::copy(row, row + frame.rect.w, to);
        continue;
      }
      for (int x = 0; x < frame.rect.w; ++x, to += 4) {
        const Rgb& c = coded_.colours[row[x]];
        to[0] = c.r;
        to[1] = c.g;
        to[2] = c.b;
        to[3] = 0;
      }
    }
  }

  // The pixel (x, y) of the picture the file shows.
  uint8_t* WrittenAt(int x, int y) {
    const auto bpp = static_cast<size_t>(written_.View().BytesPerPixel());
    return &written_.bytes[(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                            static_cast<size_t>(x)) *
                           bpp];
  }

  // The indices and table a frame is written in. Indexed frames keep their
  // indices, in their palette's table where it is not the global one; RGB
  // frames use the global table when it holds their colours exactly, else a
  // table of their own with one index left free where there is room.
  void CodeColours(const PendingFrame& frame, CodedFrame& out) {
    out.colours.clear();
    out.own_table = false;
    out.code_size = kLzwMinCodeSize;
    out.free_index = -1;
    if (kind_ == PixelKind::kIndexed) {
      out.indices = frame.pixels;
      out.colours.assign(frame.palette.begin(), frame.palette.end());
      out.own_table = frame.palette != global_palette_;
      return;
    }
    QuantiseRgb(frame.pixels.data(), frame.pixels.size() / 4, quantised_);
    if (quantised_.exact) {
      std::array<int, kMaxGifColours> global{};
      bool all = true;
      for (size_t k = 0; k < quantised_.colours.size() && all; ++k) {
        const auto at =
            std::find(global_palette_.begin(), global_palette_.end(), quantised_.colours[k]);
        all = at != global_palette_.end();
        global[k] = static_cast<int>(at - global_palette_.begin());
      }
      if (all) {
        out.indices.resize(quantised_.indices.size());
        for (size_t i = 0; i < out.indices.size(); ++i) {
          out.indices[i] = static_cast<uint8_t>(global[quantised_.indices[i]]);
        }
        out.colours.assign(global_palette_.begin(), global_palette_.end());
        return;
      }
    }
    std::swap(out.indices, quantised_.indices);
    out.colours = quantised_.colours;
    const size_t used = out.colours.size();
    if (used < kMaxGifColours) out.free_index = static_cast<int>(used);
    const int bits = TableBits(used + (out.free_index >= 0 ? 1 : 0));
    out.colours.resize(size_t{1} << bits, Rgb{0, 0, 0});
    out.own_table = true;
    out.code_size = std::max(bits, kLzwSmallestCodeSize);
  }

  // One image of rect r (indices of coded_ given with their row stride) shown
  // for delay hundredths: coded as it is, and where the file already shows
  // some of it, also with those pixels free to be transparent; the smaller is
  // written. A frame in a table other than the global one carries it as its
  // own. An indexed frame in a palette other than the frame before shows no
  // pixel of that frame through (they were shown in other colours); an RGB
  // frame compares the colours themselves.
  void WriteImage(const Rect& r, const uint8_t* indices, int stride, uint64_t delay,
                  const RgbPalette& palette) {
    if (!ok_) return;
    if (!head_written_) {
      head_written_ = true;
      const int colour_bits = kind_ == PixelKind::kRgb ? 8 : 4;
      if (!blocks_->Head(width_, height_, global_palette_, colour_bits, file_bytes_)) {
        ok_ = false;
        return;
      }
    }
    auto count = static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
    image_.resize(count);
    shown_mask_.resize(count);
    for (int y = 0; y < r.h; ++y) {
      const uint8_t* row = indices + static_cast<size_t>(y) * static_cast<size_t>(stride);
      const uint8_t* shown = WrittenAt(r.x, r.y + y);
      size_t at = static_cast<size_t>(y) * static_cast<size_t>(r.w);
      for (int x = 0; x < r.w; ++x) {
        image_[at + x] = row[x];
        if (kind_ == PixelKind::kIndexed) {
          shown_mask_[at + x] = row[x] == shown[x] ? 1 : 0;
        } else {
          const Rgb& c = coded_.colours[row[x]];
          const uint8_t* s = shown + static_cast<size_t>(x) * 4;
          shown_mask_[at + x] = c.r == s[0] && c.g == s[1] && c.b == s[2] ? 1 : 0;
        }
      }
    }
    // Before the first image a viewer shows what it likes: that one is whole.
    const bool recoloured = kind_ == PixelKind::kIndexed && palette != written_palette_;
    int transparent = -1;
    if (!first_image_ && !opaque_ && !recoloured) {
      transparent = coded_.own_table && kind_ == PixelKind::kRgb ? FreeIndex() : TransparentIndex();
    }
    first_image_ = false;
    written_palette_ = palette;
    const std::span<const Rgb> local =
        coded_.own_table ? std::span<const Rgb>(coded_.colours) : std::span<const Rgb>();
    bool use_transparent = false;
    best_.clear();
    for (bool keep : {false, true}) {
      for (size_t run : kFreeRuns) {
        if (run > 0 && transparent < 0) break;
        LzwChoices choices;
        choices.keep_full_table = keep;
        choices.code_size = coded_.code_size;
        if (run > 0) {
          choices.free = shown_mask_.data();
          choices.transparent = transparent;
          choices.min_free_run = run;
        }
        if (!Code(r, choices, local, trial_)) return;
        if (best_.empty() || trial_.size() < best_.size()) {
          std::swap(trial_, best_);
          use_transparent = run > 0;
        }
      }
    }
    if (!blocks_->Control(delay, use_transparent ? transparent : -1, file_bytes_)) {
      ok_ = false;
      return;
    }
    file_bytes_.insert(file_bytes_.end(), best_.begin(), best_.end());
    if (file_bytes_.size() >= kFlushBytes) Flush();
  }

  // The image descriptor and the coded image_ (r.w x r.h) into out; pixels
  // marked in shown may be coded as transparent.
  bool Code(const Rect& r, const LzwChoices& choices, std::span<const Rgb> local,
            std::vector<uint8_t>& out) {
    out.clear();
    lzw_.clear();
    LzwCode(image_.data(), image_.size(), choices, lzw_);
    if (!blocks_->Image(r, local, choices.code_size, lzw_, out)) ok_ = false;
    return ok_;
  }

  // The transparent index: one that no pixel the file does not show yet uses,
  // the most common among those it shows, so that most of them are coded the
  // same either way; -1 when every pixel differs or every index is taken.
  int TransparentIndex() const {
    std::array<bool, 16> used{};
    std::array<size_t, 16> shown{};
    for (size_t i = 0; i < image_.size(); ++i) {
      if (shown_mask_[i] != 0) {
        ++shown[image_[i] & 0x0F];
      } else {
        used[image_[i] & 0x0F] = true;
      }
    }
    int best = -1;
    for (size_t i = 0; i < used.size(); ++i) {
      if (used[i]) continue;
      if (best < 0 || shown[i] > shown[static_cast<size_t>(best)]) best = static_cast<int>(i);
    }
    bool any_shown = std::any_of(shown.begin(), shown.end(), [](size_t n) { return n > 0; });
    return any_shown ? best : -1;
  }

  // In a table of the frame's own: the index no pixel takes, when some pixel
  // is shown already; -1 otherwise.
  int FreeIndex() const {
    bool any_shown =
        std::any_of(shown_mask_.begin(), shown_mask_.end(), [](uint8_t m) { return m != 0; });
    return any_shown ? coded_.free_index : -1;
  }

  // The recording's size and kind from now on, with a blank picture shown and
  // written.
  void Restart(int width, int height, PixelKind kind) {
    width_ = width;
    height_ = height;
    kind_ = kind;
    const FrameView blank{width, height, kind, nullptr};
    shown_.Reshape(blank);
    written_.Reshape(blank);
    shown_palette_ = Palette();
    global_palette_ = Palette();
    written_palette_ = Palette();
    sampled_generation_ = FrameGeneration();
  }

  // The picture as the recording takes it: of the recording's size and kind.
  // The frame itself where it is that already; else a copy, cut or padded
  // with 0, an RGB pixel in a recording of indices as the nearest of the
  // palette's colours, an index in one of RGB frames as its colour.
  FrameView Sampled() {
    const FrameView frame = ShownFrame();
    if (frame.kind == kind_ && frame.width == width_ && frame.height == height_) return frame;
    const FrameView blank{width_, height_, kind_, nullptr};
    if (!converted_.SameShape(blank)) converted_.Reshape(blank);
    std::fill(converted_.bytes.begin(), converted_.bytes.end(), uint8_t{0});
    const RgbPalette& palette = Palette();
    const int w = std::min(width_, frame.width);
    const int h = std::min(height_, frame.height);
    for (int y = 0; y < h; ++y) {
      uint8_t* out = &converted_.bytes[static_cast<size_t>(y) * blank.RowBytes()];
      for (int x = 0; x < w; ++x) {
        if (kind_ == PixelKind::kIndexed) {
          out[x] = frame.kind == PixelKind::kIndexed
                       ? frame.Row(y)[x]
                       : NearestIndex(PixelOf(frame.ColourAt(x, y, palette)), palette);
          continue;
        }
        const Rgb c = frame.ColourAt(x, y, palette);
        uint8_t* p = out + static_cast<size_t>(x) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
    return converted_.View();
  }

  static constexpr size_t kFlushBytes = 64 * 1024;
  // The codings tried: opaque (0), then free pixels transparent in runs of at
  // least these lengths.
  static constexpr std::array<size_t, 4> kFreeRuns = {0, 1, 4, 16};

  int fd_;
  std::unique_ptr<GifBlocks> blocks_ = MakeGifBlocks();
  std::vector<uint8_t> file_bytes_;  // written, not yet in the file
  std::vector<uint8_t> best_;        // the smallest coding of a frame so far
  std::vector<uint8_t> trial_;
  std::vector<uint8_t> image_;       // the frame's indices, row by row
  std::vector<uint8_t> shown_mask_;  // 1 where the file already shows that pixel
  std::vector<uint8_t> lzw_;
  QuantisedImage quantised_;  // an RGB frame's colours, as the quantiser gives them
  CodedFrame coded_;          // the frame being written
  int width_ = 0;             // the recording's size and kind
  int height_ = 0;
  PixelKind kind_ = PixelKind::kIndexed;
  bool head_written_ = false;
  FrameCopy written_;    // the picture once the frames in the file are shown
  FrameCopy converted_;  // the frame as Sampled gives it, when it is not the frame itself
  bool first_image_ = true;
  std::string path_;
  uint64_t start_;                    // virtual time of the start, µs
  bool opaque_;                       // no transparent pixels at all
  FrameCopy shown_;                   // the picture once the last pending frame is shown
  RgbPalette shown_palette_{};        // and its colours
  RgbPalette global_palette_{};       // the colours of the file's global table
  RgbPalette written_palette_{};      // the colours of the last frame in the file
  std::deque<PendingFrame> pending_;  // one or two; three at the end
  uint64_t sampled_generation_ = 0;
  bool ok_ = true;
};

std::unique_ptr<GifRecorder> g_recorder;
bool g_opaque = false;

}  // namespace

bool StartRecording(const std::string& path) {
  SetClockListener(RecordClock);
  g_recorder.reset();
  int fd = CreateRecordingFile(path);
  if (fd < 0) {
    std::fprintf(stderr, "recording %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  auto recorder = std::make_unique<GifRecorder>(fd, path, ClockNow(), g_opaque);  // owns fd
  if (!recorder->Open()) {
    std::fprintf(stderr, "recording %s: cannot write the GIF\n", path.c_str());
    return false;
  }
  g_recorder = std::move(recorder);
  return true;
}

void RecordClock(uint64_t before, uint64_t after) {
  if (g_recorder) g_recorder->Advance(before, after);
}

void FinishRecording() {
  if (!g_recorder) return;
  std::unique_ptr<GifRecorder> recorder = std::move(g_recorder);
  if (!recorder->Finish(ClockNow())) {
    std::fprintf(stderr, "recording %s: cannot write the GIF\n", recorder->path().c_str());
  }
}

bool Recording() { return g_recorder != nullptr; }

void RecordOpaqueFrames(bool opaque) { g_opaque = opaque; }

}  // namespace gfx::detail
