// The run as an animated GIF, sampled on the virtual clock.
//
// The picture is sampled at every tick of a fixed period of virtual time; a
// sample equal to the picture already recorded adds nothing, so a frame lasts
// until the picture changes at a later tick, and what lasted shorter than a
// period may be skipped. Each frame holds just the rectangle that differs from
// the frame before. Ticks fall on whole hundredths of a second, so delays are
// exact and add up to the run's virtual time; the last two frames are held
// back, as the end of the run may still shorten them.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "console/clock.h"
#include "graphics/framebuffer.h"
#include "recording/recording.h"
#include "recording/changed_rect.h"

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
  std::vector<uint8_t> pixels;  // the rectangle of the picture once it is shown
  uint64_t start = 0;           // µs since the recording began
};

class GifRecorder {
 public:
  GifRecorder(GifFileType* gif, std::string path, uint64_t start)
      : gif_(gif), path_(std::move(path)), start_(start) {
    shown_ = Frame();
    sampled_generation_ = FrameGeneration();
    pending_.push_back(Capture({0, 0, kWidth, kHeight}, 0));
  }

  ~GifRecorder() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  bool WriteHead() {
    std::array<GifColorType, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {Palette()[i].r, Palette()[i].g, Palette()[i].b};
    }
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    if (map == nullptr) return false;
    EGifSetGifVersion(gif_, true);
    bool ok = EGifPutScreenDesc(gif_, kWidth, kHeight, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop forever, as a browser shows an animation.
    static const unsigned char kApplication[] = "NETSCAPE2.0";
    static const unsigned char kLoop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    return ok;
  }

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
    int error = 0;
    if (EGifCloseFile(gif_, &error) != GIF_OK) ok_ = false;
    gif_ = nullptr;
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
    Rect changed = ChangedRect(Frame(), shown_);
    if (changed.Empty()) return;
    CopyRect(Frame(), shown_, changed);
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
    PendingFrame frame{r, {}, t};
    frame.pixels.reserve(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    for (int y = r.y; y < r.y + r.h; ++y) {
      const uint8_t* row = &shown_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(r.x)];
      frame.pixels.insert(frame.pixels.end(), row, row + r.w);
    }
    return frame;
  }

  void WriteOldest() {
    const PendingFrame& oldest = pending_.front();
    WriteFrame(oldest, Centiseconds(pending_[1].start) - Centiseconds(oldest.start));
    pending_.pop_front();
  }

  // A pause longer than the delay field holds goes on in one-pixel frames that
  // repeat what is shown.
  void WriteFrame(const PendingFrame& frame, uint64_t delay) {
    Rect rect = frame.rect;
    for (uint64_t left = delay;;) {
      uint64_t part = std::min(left, kMaxDelay);
      if (left > part && left - part < kMinDelay) part -= kMinDelay;
      WriteImage(rect, frame.pixels.data(), frame.rect.w, part);
      left -= part;
      if (left == 0) break;
      rect = {frame.rect.x, frame.rect.y, 1, 1};
    }
  }

  void WriteImage(const Rect& r, const uint8_t* pixels, int stride, uint64_t delay) {
    if (!ok_) return;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(delay);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(gif_, r.x, r.y, r.w, r.h, false, nullptr) != GIF_OK) {
      ok_ = false;
      return;
    }
    line_.resize(static_cast<size_t>(r.w));
    for (int y = 0; y < r.h; ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
      std::copy(row, row + r.w, line_.begin());
      if (EGifPutLine(gif_, line_.data(), r.w) != GIF_OK) {
        ok_ = false;
        return;
      }
    }
  }

  GifFileType* gif_;
  std::string path_;
  uint64_t start_;                    // virtual time of the start, µs
  Pixels shown_{};                    // the picture once the last pending frame is shown
  std::deque<PendingFrame> pending_;  // one or two; three at the end
  std::vector<GifPixelType> line_;
  uint64_t sampled_generation_ = 0;
  bool ok_ = true;
};

std::unique_ptr<GifRecorder> g_recorder;

}  // namespace

bool StartRecording(const std::string& path) {
  g_recorder.reset();
  // Opened here rather than by giflib, which would make the file private.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "recording %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &error);  // owns fd from here
  if (gif == nullptr) {
    close(fd);
    std::fprintf(stderr, "recording %s: %s\n", path.c_str(), GifErrorString(error));
    return false;
  }
  auto recorder = std::make_unique<GifRecorder>(gif, path, ClockNow());
  if (!recorder->WriteHead()) {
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

}  // namespace gfx::detail
