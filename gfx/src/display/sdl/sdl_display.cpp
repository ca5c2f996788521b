// The window display: the frame buffer in an SDL2 window, keys from its events,
// the speaker as a square wave, and real time kept behind the virtual clock.
//
// Pacing: real time t corresponds to virtual time t - base_. At every sync
// point the time the program spent since the last one without moving the
// clock is added to the clock first, so whatever the clock then runs ahead
// (a wait, a paced transfer) is slept in full, and a wait of n ms lasts at
// least n ms. Sleeping happens in SDL_WaitEventTimeout, so events are handled
// and exposed windows redrawn while the program waits.
//
// The frame is drawn scaled into the window's surface by the display itself,
// only the part that changed, so pixels are exact and a present costs little.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/clock.h"
#include "display/display.h"
#include "display/sdl/key_mapping.h"
#include "graphics/framebuffer.h"
#include "console/keyboard.h"
#include "recording/changed_rect.h"

namespace gfx::detail {
namespace {

using Micros = uint64_t;

constexpr Micros kFramePeriod = 1'000'000 / 60;  // presents while the program draws
constexpr Micros kPumpPeriod = 2'000;            // event checks during paced transfers
constexpr int kQuietWaitMs = 100;                // how often a wait for a key looks at signals
// Room left for the window's frame and the desktop's panels when choosing the scale.
constexpr int kDecorationAllowance = 48;

Micros RealNow() {
  return static_cast<Micros>(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
}

// Keeps what the audio back ends print while looking for a device (ALSA reports
// a missing sound card at length) off standard error: no device is no error.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// The speaker: a square wave, faded in and out over a few milliseconds so that
// starting and stopping does not click. The device is opened at the first tone;
// without one the tone is simply not heard.
class SquareWave {
 public:
  ~SquareWave() {
    if (device_ == 0) return;
    hz_ = 0;
    if (audible_) SDL_Delay(2 * kRampMs);  // let the fade-out play
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(uint16_t hz) {
    hz_ = hz;
    if (hz != 0 && device_ == 0 && !unavailable_) Open();
  }

 private:
  static constexpr int kRampMs = 5;
  static constexpr float kVolume = 0.2f;

  void Open() {
    unavailable_ = true;
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SquareWave::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    rate_ = static_cast<float>(have.freq);
    unavailable_ = false;
    SDL_PauseAudioDevice(device_, 0);
  }

  // On the audio thread.
  static void Fill(void* self_ptr, Uint8* stream, int len) {
    auto* self = static_cast<SquareWave*>(self_ptr);
    auto* out = reinterpret_cast<float*>(stream);
    int count = len / static_cast<int>(sizeof(float));
    uint16_t hz = self->hz_;
    if (hz != 0) self->playing_hz_ = hz;
    float target = hz != 0 ? kVolume : 0.0f;
    float step = kVolume / (self->rate_ * kRampMs / 1000.0f);
    float step_phase = static_cast<float>(self->playing_hz_) / self->rate_;
    for (int i = 0; i < count; ++i) {
      if (self->gain_ < target) self->gain_ = std::min(target, self->gain_ + step);
      if (self->gain_ > target) self->gain_ = std::max(target, self->gain_ - step);
      self->phase_ += step_phase;
      if (self->phase_ >= 1.0f) self->phase_ -= 1.0f;
      out[i] = self->phase_ < 0.5f ? self->gain_ : -self->gain_;
    }
    self->audible_ = self->gain_ > 0.0f;
  }

  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;
  std::atomic<uint16_t> hz_{0};
  std::atomic<bool> audible_{false};
  float rate_ = 48000.0f;
  // Audio thread only.
  uint16_t playing_hz_ = 0;
  float gain_ = 0.0f;
  float phase_ = 0.0f;
};

class SdlDisplay final : public Display {
 public:
  static std::unique_ptr<Display> Open(const DisplayOptions& options) {
    // The platform's own SIGINT and SIGTERM handlers note the break key.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
    if (!ChooseVideoDriver()) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    // On X11 the window surface goes straight to the server (shared memory);
    // through a GL texture it would cost a software GL a lot where there is no
    // GPU, as on a virtual server.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    auto display = std::unique_ptr<SdlDisplay>(new SdlDisplay());
    if (!display->CreateWindow(options)) return nullptr;  // the destructor quits SDL
    return display;
  }

  ~SdlDisplay() override {
    audio_.reset();
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void Sync(SyncPoint point) override {
    Micros now = RealNow();
    Micros due = base_ + last_clock_;
    if (now > due) ClockAdvance(now - due);  // drawing time the clock did not see
    Micros target = base_ + ClockNow();
    if (point != SyncPoint::kDraw || now - last_pump_ >= kPumpPeriod) PumpEvents();
    PresentIfChanged(/*rate_limited=*/point != SyncPoint::kWait);
    // A paced transfer leaves less than a millisecond for the next one to sleep.
    if (point != SyncPoint::kPoll) SleepUntil(target, /*whole=*/point == SyncPoint::kWait);
    last_clock_ = ClockNow();
  }

  void WaitForKey() override {
    PumpEvents();
    PresentIfChanged(false);
    while (!HasKey() && !BreakPending()) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kQuietWaitMs) != 0) {
        Handle(event);
        PumpEvents();
      }
      PresentIfChanged(false);
    }
  }

  void SetTone(uint16_t hz) override {
    if (!audio_) {
      if (hz == 0) return;
      audio_ = std::make_unique<SquareWave>();
    }
    audio_->Play(hz);
  }

  void HoldPicture() override {
    if (BreakPending()) return;  // the break key ends at once
    Present();
    for (;;) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kQuietWaitMs) != 0) {
        do {
          if (Handle(event)) return;
        } while (SDL_PollEvent(&event) != 0);
      }
      if (BreakPending()) return;
      PresentIfChanged(false);
    }
  }

  bool IsWindow() const override { return true; }

 private:
  SdlDisplay() : base_(RealNow() - ClockNow()), last_clock_(ClockNow()) {}

  bool CreateWindow(const DisplayOptions& options) {
    int scale = options.scale > 0 ? options.scale : LargestScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kWidth * scale, kHeight * scale, flags);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);
    if (SDL_GetWindowSurface(window_) == nullptr) return false;
    SDL_StartTextInput();
    Present();
    return true;
  }

  // A window only on a desktop the environment names: left to itself, SDL would
  // try X display :0 without DISPLAY (catching some other session's server) and
  // probe Wayland noisily on standard error. SDL_VIDEODRIVER still decides.
  static bool ChooseVideoDriver() {
    if (HasEnv("SDL_VIDEODRIVER")) return true;
    bool x11 = HasEnv("DISPLAY");
    bool wayland = HasEnv("WAYLAND_DISPLAY");
    if (x11 && wayland) return SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland") == SDL_TRUE;
    if (x11) return SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11") == SDL_TRUE;
    if (wayland) return SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland") == SDL_TRUE;
    return false;
  }

  static bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  }

  static int LargestScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = std::min(usable.w / kWidth, (usable.h - kDecorationAllowance) / kHeight);
    return std::max(scale, 1);
  }

  // Whether the event gave the program a key or the break key.
  bool Handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;
          break;
        default:
          break;
      }
    }
    bool key = false;
    for (const KeyAction& action : keys_.Map(event)) {
      if (DeliverToProgram(action)) {
        key = true;
      } else if (action.kind == KeyAction::kToggleFullscreen) {
        ToggleFullscreen();
      }
    }
    return key;
  }

  void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    last_pump_ = RealNow();
  }

  void ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
  }

  // Sleeps until real time reaches target, handling events meanwhile. With
  // whole false, less than a millisecond left is not slept.
  void SleepUntil(Micros target, bool whole) {
    for (;;) {
      Micros now = RealNow();
      if (now >= target) return;
      Micros left = target - now;
      if (!whole && left < 1000) return;
      auto ms = static_cast<Sint32>(whole ? (left + 999) / 1000 : left / 1000);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, ms) != 0) {
        Handle(event);
        PumpEvents();
        PresentIfChanged(false);
      }
    }
  }

  void PresentIfChanged(bool rate_limited) {
    if (FrameGeneration() == presented_generation_ && !redraw_) return;
    if (rate_limited && RealNow() - last_present_ < kFramePeriod) return;
    Present();
  }

  // Shows what changed since the last present, or everything after the window
  // was exposed or resized: the frame at the largest whole scale that fits,
  // centred on black.
  void Present() {
    presented_generation_ = FrameGeneration();
    last_present_ = RealNow();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    bool whole = redraw_ || surface->w != surface_w_ || surface->h != surface_h_;
    Rect changed = whole ? Rect{0, 0, kWidth, kHeight} : ChangedRect(Frame(), presented_);
    if (changed.Empty()) return;
    CopyRect(Frame(), presented_, changed);
    redraw_ = false;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    int scale = std::max(1, std::min(surface->w / kWidth, surface->h / kHeight));
    int left = (surface->w - kWidth * scale) / 2;
    int top = (surface->h - kHeight * scale) / 2;
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
      // Drawn in 32 bits, then converted by SDL.
      if (shadow_ == nullptr || shadow_->w != surface->w || shadow_->h != surface->h) {
        if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
        shadow_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shadow_ == nullptr) return;
      }
      target = shadow_;
    }
    std::array<Uint32, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = Palette()[i];
      colours[i] = SDL_MapRGB(target->format, c.r, c.g, c.b);
    }
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    DrawScaled(target, changed, scale, left, top, colours);
    SDL_Rect area{left + changed.x * scale, top + changed.y * scale, changed.w * scale,
                  changed.h * scale};
    if (whole) area = {0, 0, surface->w, surface->h};
    if (target != surface) SDL_BlitSurface(shadow_, &area, surface, &area);
    SDL_UpdateWindowSurfaceRects(window_, &area, 1);
  }

  // Nearest-neighbour: every pixel becomes a scale x scale square.
  static void DrawScaled(SDL_Surface* target, const Rect& r, int scale, int left, int top,
                         const std::array<Uint32, 16>& colours) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const Pixels& frame = Frame();
    auto row_bytes = static_cast<size_t>(r.w) * static_cast<size_t>(scale) * sizeof(Uint32);
    for (int y = r.y; y < r.y + r.h; ++y) {
      auto* first =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                    static_cast<ptrdiff_t>(top + y * scale) * target->pitch +
                                    static_cast<ptrdiff_t>(left + r.x * scale) * 4);
      const uint8_t* in = &frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(r.x)];
      Uint32* out = first;
      for (int x = 0; x < r.w; ++x) {
        Uint32 c = colours[in[x] & 0x0F];
        for (int k = 0; k < scale; ++k) *out++ = c;
      }
      for (int k = 1; k < scale; ++k) {
        std::memcpy(reinterpret_cast<Uint8*>(first) + static_cast<ptrdiff_t>(k) * target->pitch,
                    first, row_bytes);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // only for windows of other than 32 bits a pixel
  Pixels presented_{};             // the frame as the window shows it
  int surface_w_ = 0;
  int surface_h_ = 0;
  KeyMapper keys_;
  std::unique_ptr<SquareWave> audio_;
  Micros base_;          // real time at virtual time 0
  uint64_t last_clock_;  // the clock when the last sync point returned
  Micros last_present_ = 0;
  Micros last_pump_ = 0;
  uint64_t presented_generation_ = ~uint64_t{0};
  bool redraw_ = true;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& options) {
  return SdlDisplay::Open(options);
}

}  // namespace gfx::detail
