// The window display: the frame buffer in an SDL2 window, keys from its events,
// the speaker as a square wave, and real time kept behind the virtual clock.
// Each window of the Windows dialect has an SDL window of its own, showing its
// own frame; keys and the mouse from any of them reach the program.
//
// Pacing: real time t corresponds to virtual time t - base_. At every sync
// point the time the program spent since the last one without moving the
// clock is added to the clock first, so whatever the clock then runs ahead
// is slept: a wait in full (a wait of n ms lasts at least n ms), paced
// transfers up to the next display refresh once they run past it. Sleeping happens in
// SDL_WaitEventTimeout, so events are handled while the program waits, and
// the process sleeps until an event, the next present or the end of the wait.
//
// A changed picture is presented at most once per display refresh, at the
// first point after it is due where the program waits (a delay, a key check,
// a key read, the end), so an animation that erases and redraws between waits
// is never shown half-drawn. A program that draws for longer than two
// refreshes without waiting (a long drawing, a paced transition) has its
// picture shown at its drawing calls or transfers, once a refresh: a ticker
// thread raises the attention flag that drawing calls look at. The frame is
// drawn scaled into the window's surface by the display itself, only the part
// that changed, so pixels are exact and a present costs little.
//
// The window lost (destroyed from outside, the X server gone) ends the
// program at once with exit code 1 and a line saying why.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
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
#include <string>
#include <vector>

#include "console/attention.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "display/display.h"
#include "display/refresh_ticker.h"
#include "display/sdl/key_mapping.h"
#include "display/sdl/mouse_mapping.h"
#include "display/window_list.h"
#include "gfx/program.h"
#include "graphics/changed_rect.h"
#include "graphics/frame_view.h"

namespace gfx::detail {
namespace {

using Micros = uint64_t;

constexpr Micros kFramePeriod = 1'000'000 / 60;  // where the display names no refresh rate
constexpr int kDefaultMaxScale = 2;              // larger only when asked

// The frame a window manager puts around the window, in pixels.
struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};
// Assumed where a window manager frames the window but does not say how.
constexpr Borders kUsualBorders{32, 8, 8, 8};
// How long a new window waits for its window manager to say its frame.
constexpr Micros kFrameWait = 300'000;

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

// The few Xlib calls the display makes itself, found in the library SDL has
// loaded, so that the platform does not link it.
struct Xlib {
  using InternAtom = Atom (*)(::Display*, const char*, Bool);
  using GetWindowProperty = int (*)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using ErrorHandler = int (*)(::Display*, XErrorEvent*);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  using IoErrorHandler = int (*)(::Display*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  using Sync = int (*)(::Display*, Bool);

  InternAtom intern_atom = nullptr;
  GetWindowProperty get_window_property = nullptr;
  Free free = nullptr;
  SetErrorHandler set_error_handler = nullptr;
  SetIoErrorHandler set_io_error_handler = nullptr;
  Sync sync = nullptr;

  // nullptr where SDL runs without Xlib.
  static const Xlib* Get() {
    static const Xlib* const kLoaded = Load();
    return kLoaded;
  }

 private:
  static const Xlib* Load() {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);  // kept open
    if (library == nullptr) return nullptr;
    static Xlib xlib;
    xlib.intern_atom = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
    xlib.get_window_property =
        reinterpret_cast<GetWindowProperty>(dlsym(library, "XGetWindowProperty"));
    xlib.free = reinterpret_cast<Free>(dlsym(library, "XFree"));
    xlib.set_error_handler = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    xlib.set_io_error_handler =
        reinterpret_cast<SetIoErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    xlib.sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
    bool complete = xlib.intern_atom != nullptr && xlib.get_window_property != nullptr &&
                    xlib.free != nullptr && xlib.set_error_handler != nullptr &&
                    xlib.set_io_error_handler != nullptr && xlib.sync != nullptr;
    return complete ? &xlib : nullptr;
  }
};

// Set once the window is gone: the end that follows must not wait on it, nor
// ask the server anything.
std::atomic<bool> g_window_lost{false};
std::string g_program_name;

[[noreturn]] void EndWindowLost(const char* why) {
  g_window_lost = true;
  std::fprintf(stderr, "%s: %s\n", g_program_name.c_str(), why);
  Halt(1);
}

int OnXError(::Display* /*display*/, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  // The window destroyed from outside shows as one of these, often before its
  // DestroyNotify is read.
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  char why[96];
  std::snprintf(why, sizeof why, "%s (X error %d on request %d)",
                gone ? "the window was destroyed from outside" : "the X server refused a request",
                static_cast<int>(error->error_code), static_cast<int>(error->request_code));
  EndWindowLost(why);
}

int OnXConnectionLost(::Display* /*display*/) {
  EndWindowLost("the connection to the X server was lost");
}

// Xlib's own handlers end the program with exit code 1 from inside Xlib,
// whose end then waits for the window that is no longer there; these end it
// as every other end, without the window.
//
// SDL wakes its own wait for events with an event sent to the window over a
// second connection to the server. Such an event can reach the server after
// the window is gone: while the display runs that error is let pass, and
// before the window goes the server is given time to take them in.
void WatchTheServer() {
  static bool installed = false;
  const Xlib* xlib = Xlib::Get();
  if (installed || xlib == nullptr) return;
  installed = true;
  xlib->set_error_handler(OnXError);
  xlib->set_io_error_handler(OnXConnectionLost);
}

// One SDL window: a window of the Windows dialect, or (number -1) the one that
// shows whatever frame is current, a classic mode's.
struct SdlScreen {
  int number = -1;
  bool close_ends_program = true;
  SDL_Window* window = nullptr;
  Window x11_window = 0;
  SDL_Surface* shadow = nullptr;   // only for windows of other than 32 bits a pixel
  FrameCopy presented;             // the frame as the window shows it
  FramePlacement placement;        // where, for mapping the mouse back
  RgbPalette presented_palette{};  // and the colours it shows it in
  uint64_t presented_generation = ~uint64_t{0};
  int surface_w = 0;
  int surface_h = 0;
  int frame_w = 0;  // the frame size the window was last sized for
  int frame_h = 0;
  bool redraw = true;
  bool covering = false;  // full screen without a window manager
  SDL_Rect windowed{};    // the window's place and size before that
};

class SdlDisplay final : public Display {
 public:
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& why) {
    // The platform's own SIGINT and SIGTERM handlers note the break key.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
    g_program_name = options.title;
    std::string where = ChooseVideoDriver();
    if (where.empty()) {
      why = "no desktop to open it on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why = "cannot open " + where + ": " + SDL_GetError();
      SDL_Quit();
      return nullptr;
    }
    // On X11 the window surface goes straight to the server (shared memory);
    // through a GL texture it would cost a software GL a lot where there is no
    // GPU, as on a virtual server.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    auto display = std::unique_ptr<SdlDisplay>(new SdlDisplay(options));
    if (!display->CreateWindow()) {
      why = "cannot open a window on " + where + ": " + SDL_GetError();
      return nullptr;  // the destructor quits SDL
    }
    return display;
  }

  ~SdlDisplay() override {
    ticker_.reset();
    if (g_window_lost) return;  // nothing left to close that the exit does not
    audio_.reset();
    for (auto& screen : screens_) Destroy(*screen);
    SDL_Quit();
  }

  // Real time may run behind the clock by less than a frame while the program
  // draws, so a transition's strips are not slept one by one; a wait is slept
  // in full. Events are read when the program looks for keys or while it sleeps.
  void Sync(SyncPoint point) override {
    Micros now = RealNow();
    Micros due = base_ + last_clock_;
    if (now > due) ClockAdvance(now - due);  // drawing time the clock did not see
    TypeStopKeyIfDue(ClockNow());
    const bool waits = point != SyncPoint::kDraw;
    // A poll that is to yield reads the events in its wait.
    if (point == SyncPoint::kPoll && empty_polls_ < kEmptyPollsBeforeYield) PumpEvents();
    if (FrameDue(now) && (waits || DrawnLong(now))) {
      Present(now);
    } else if (now >= next_frame_ && !Changed()) {
      next_frame_ = now + frame_period_;  // refreshes passed with nothing to show
    }
    Micros target = base_ + ClockNow();
    if (point == SyncPoint::kWait) SleepUntil(target, true);
    // What starts before the next refresh is drawn now and shown with it.
    while (point == SyncPoint::kDraw && target > next_frame_ && !BreakNoted()) {
      SleepUntil(next_frame_, false);
      now = RealNow();
      if (Changed() && DrawnLong(now)) {
        Present(now);
      } else if (now >= next_frame_) {
        next_frame_ = now + frame_period_;
      }
    }
    if (point == SyncPoint::kPoll) YieldAfterEmptyPolls();
    if (waits) last_wait_ = RealNow();
    last_clock_ = ClockNow();
  }

  void WaitForKey() override {
    TickerRest quiet(ticker_.get());
    PumpEvents();
    while (!HasKey() && !BreakPending()) {
      Micros now = RealNow();
      TypeStopKeyIfDue(now - base_);
      if (HasKey()) break;
      if (FrameDue(now)) Present(now);
      WaitEvents(now, WakeWhileWaiting(now));
    }
    last_wait_ = RealNow();
  }

  void WhileDrawing() override {
    PumpEvents();
    Micros now = RealNow();
    if (FrameDue(now) && DrawnLong(now)) Present(now);
  }

  void SetTone(uint16_t hz) override {
    if (!audio_) {
      if (hz == 0) return;
      audio_ = std::make_unique<SquareWave>();
    }
    audio_->Play(hz);
  }

  // A key typed before the program ended does not end the hold; the stop key,
  // due while the picture is held, does.
  void HoldPicture() override {
    if (BreakPending() || g_window_lost) return;  // the break key ends at once
    TickerRest quiet(ticker_.get());
    Present(RealNow());
    for (;;) {
      Micros now = RealNow();
      if (auto stop = StopKeyTime(); stop && now >= base_ + *stop) return;
      if (FrameDue(now)) Present(now);
      if (WaitEvents(now, WakeWhileWaiting(now)) || BreakPending()) return;
    }
  }

  bool IsWindow() const override { return true; }

  void SetTitle(const std::string& title) override {
    SDL_SetWindowTitle(current_->window, title.c_str());
  }

  // The first window of the Windows dialect takes over the window the display
  // opened with; every further one gets an SDL window of its own.
  void WindowOpened(int n, const WindowLook& look) override {
    SdlScreen* screen = current_->number < 0 ? current_ : NewScreen(look.title);
    if (screen == nullptr) {
      std::fprintf(stderr, "%s: initwindow: no window of its own for \"%s\": %s\n",
                   g_program_name.c_str(), look.title.c_str(), SDL_GetError());
      screen = current_;  // shows it while it is current
    }
    screen->number = n;
    screen->close_ends_program = look.close_ends_program;
    current_ = screen;
    SDL_SetWindowTitle(screen->window, look.title.c_str());
    const FrameView frame = ShownFrame();
    FollowFrameSize(*screen, frame);
    Place(*screen, look);
    // Its mouse events find their pixels before the first present too.
    int w = 0, h = 0;
    SDL_GetWindowSize(screen->window, &w, &h);
    screen->placement = PlacementIn(frame, w, h);
  }

  void WindowClosed(int n) override {
    window_list::Close(screens_, current_, n, [this](SdlScreen& s) { Destroy(s); });
  }

  void WindowChosen(int n) override { window_list::Choose(screens_, current_, n); }

  void WindowsClosed() override {
    window_list::CloseAllButCurrent(screens_, current_, [this](SdlScreen& s) { Destroy(s); });
    current_->close_ends_program = true;
  }

  static bool DesktopSize(int& width, int& height) {
    if (ChooseVideoDriver().empty()) return false;
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return false;
    width = usable.w;
    height = usable.h;
    return true;
  }

 private:
  static constexpr Micros kQuietWait = 100'000;  // how often a wait for a key looks at signals
  static constexpr Uint32 kSettleMs = 5;
  // A program that keeps asking for a key with nothing drawn in between waits
  // for one: after this many empty polls each one sleeps until an event comes
  // or kPollYield passes. The event ends the sleep, so a key still arrives at
  // once; each wake-up costs a switch of task, so they are kept few.
  static constexpr int kEmptyPollsBeforeYield = 1000;
  static constexpr Micros kPollYield = 10'000;

  explicit SdlDisplay(const DisplayOptions& options)
      : options_(options),
        base_(RealNow() - ClockNow()),
        last_clock_(ClockNow()),
        last_wait_(RealNow()) {}

  // Longer than two refreshes since the program last waited.
  bool DrawnLong(Micros now) const { return now - last_wait_ > 2 * frame_period_; }

  void YieldAfterEmptyPolls() {
    if (HasKey() || BreakPending() || FrameGeneration() != polled_generation_) {
      empty_polls_ = 0;
      polled_generation_ = FrameGeneration();
      return;
    }
    if (empty_polls_ < kEmptyPollsBeforeYield) {
      ++empty_polls_;
      return;
    }
    Micros now = RealNow();
    Micros wake = now + kPollYield;
    if (auto stop = StopKeyTime()) wake = std::min(wake, std::max(now, base_ + *stop));
    if (wake > now) WaitEvents(now, wake);
  }

  // The scale and place leave the whole framed window on the usable desktop
  // (the screen less the panels). The frame is known only once a window
  // manager has framed the window: until then none is assumed.
  bool CreateWindow() {
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const FrameView frame = ShownFrame();
    int scale = ChooseScale(options_, known ? &usable : nullptr, Borders{}, false);
    auto screen = std::make_unique<SdlScreen>();
    SdlScreen& s = *screen;
    screens_.push_back(std::move(screen));
    current_ = &s;
    s.window =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         frame.width * scale, frame.height * scale, SDL_WINDOW_RESIZABLE);
    if (s.window == nullptr) return false;
    SDL_SetWindowMinimumSize(s.window, frame.width, frame.height);
    scale_ = scale;
    s.frame_w = frame.width;
    s.frame_h = frame.height;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      window_manager_ = HasWindowManager(info.info.x11.display);
      s.x11_window = info.info.x11.window;
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // to see the window destroyed
      WatchTheServer();
    }
    if (!window_manager_) {
      ChooseScale(options_, known ? &usable : nullptr, Borders{}, true);  // what it says
    } else if (known) {
      borders_ = WaitForBorders(s);
      int framed = ChooseScale(options_, &usable, borders_, true);
      scale_ = framed;
      if (framed != scale) {
        SDL_SetWindowSize(s.window, frame.width * framed, frame.height * framed);
      }
      int outer_w = frame.width * framed + borders_.left + borders_.right;
      int outer_h = frame.height * framed + borders_.top + borders_.bottom;
      SDL_SetWindowPosition(s.window,
                            usable.x + std::max(0, (usable.w - outer_w) / 2) + borders_.left,
                            usable.y + std::max(0, (usable.h - outer_h) / 2) + borders_.top);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 30 &&
        mode.refresh_rate <= 360) {
      frame_period_ = 1'000'000 / static_cast<Micros>(mode.refresh_rate);
    }
    if (options_.fullscreen) ToggleFullscreen(s);
    if (SDL_GetWindowSurface(s.window) == nullptr) return false;
    SDL_StartTextInput();
    Present(RealNow());
    ticker_ = std::make_unique<RefreshTicker>(frame_period_);
    return true;
  }

  // A further window of the Windows dialect, sized for the current frame at
  // the scale chosen at the start as far as the desktop allows; nullptr when
  // SDL cannot open one.
  SdlScreen* NewScreen(const std::string& title) {
    const FrameView frame = ShownFrame();
    const int scale = ScaleFor(frame);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         frame.width * scale, frame.height * scale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return nullptr;
    auto screen = std::make_unique<SdlScreen>();
    screen->window = window;
    screen->frame_w = frame.width;
    screen->frame_h = frame.height;
    SDL_SetWindowMinimumSize(window, frame.width, frame.height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      screen->x11_window = info.info.x11.window;
    }
    screens_.push_back(std::move(screen));
    return screens_.back().get();
  }

  // initwindow's left and top: the framed window's corner, from the usable
  // desktop's corner. Full screen keeps the window where it is.
  void Place(SdlScreen& s, const WindowLook& look) {
    if ((SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0 || s.covering) return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    const Borders b = window_manager_ ? borders_ : Borders{};
    SDL_SetWindowPosition(s.window, usable.x + look.left + b.left, usable.y + look.top + b.top);
  }

  void Destroy(SdlScreen& s) {
    if (s.shadow != nullptr) SDL_FreeSurface(s.shadow);
    s.shadow = nullptr;
    if (s.window == nullptr) return;
    SettleWakeUps(s);
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }

  // The scale asked for, or the default, held to the largest that fits with
  // the frame; say: the one line when the one asked for does not fit.
  static int ChooseScale(const DisplayOptions& options, const SDL_Rect* usable,
                         const Borders& borders, bool say) {
    const FrameView frame = ShownFrame();
    int fits = usable != nullptr ? LargestScale(*usable, borders, frame) : 1;
    int scale = options.scale > 0 ? options.scale : std::min(fits, kDefaultMaxScale);
    if (usable != nullptr && scale > fits) {
      if (say) {
        std::fprintf(stderr, "%s: --scale=%d does not fit the desktop (%d x %d): scale %d\n",
                     options.title.c_str(), scale, usable->w, usable->h, fits);
      }
      scale = fits;
    }
    return scale;
  }

  // The frame the window manager says it has put around the window, once it
  // says so; the usual one if it does not within kFrameWait.
  static Borders WaitForBorders(const SdlScreen& s) {
    Micros until = RealNow() + kFrameWait;
    for (;;) {
      Borders b;
      if (SDL_GetWindowBordersSize(s.window, &b.top, &b.left, &b.bottom, &b.right) == 0 &&
          (b.top | b.left | b.bottom | b.right) != 0) {
        return b;
      }
      if (RealNow() >= until) return kUsualBorders;
      SDL_Delay(5);
      SDL_PumpEvents();
    }
  }

  // A window only on a desktop the environment names: left to itself, SDL would
  // try X display :0 without DISPLAY (catching some other session's server) and
  // probe Wayland noisily on standard error. SDL_VIDEODRIVER still decides.
  // Returns the desktop's name for messages, empty when there is none.
  static std::string ChooseVideoDriver() {
    std::string x11 = Env("DISPLAY");
    std::string wayland = Env("WAYLAND_DISPLAY");
    if (std::string driver = Env("SDL_VIDEODRIVER"); !driver.empty()) {
      if (driver == "x11" && !x11.empty()) return "X display " + x11;
      if (driver == "wayland" && !wayland.empty()) return "Wayland display " + wayland;
      return "video driver " + driver;
    }
    if (!x11.empty() && !wayland.empty()) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
      return "X display " + x11 + " or Wayland display " + wayland;
    }
    if (!x11.empty()) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      return "X display " + x11;
    }
    if (!wayland.empty()) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
      return "Wayland display " + wayland;
    }
    return {};
  }

  static std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }

  static int LargestScale(const SDL_Rect& usable, const Borders& b, const FrameView& frame) {
    int scale = std::min((usable.w - b.left - b.right) / frame.width,
                         (usable.h - b.top - b.bottom) / frame.height);
    return std::max(scale, 1);
  }

  // The scale chosen at the start, as far as the desktop allows for frame.
  int ScaleFor(const FrameView& frame) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale_;
    return std::min(scale_, LargestScale(usable, kUsualBorders, frame));
  }

  // A frame of another size (a window of the Windows dialect after a classic
  // mode, or the other way round) gets a window of its own size at the scale
  // chosen at the start, as far as the desktop allows.
  void FollowFrameSize(SdlScreen& s, const FrameView& frame) {
    if (frame.width == s.frame_w && frame.height == s.frame_h) return;
    s.frame_w = frame.width;
    s.frame_h = frame.height;
    const int scale = ScaleFor(frame);
    SDL_SetWindowMinimumSize(s.window, 1, 1);
    if ((SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) == 0 && !s.covering) {
      SDL_SetWindowSize(s.window, frame.width * scale, frame.height * scale);
    }
    SDL_SetWindowMinimumSize(s.window, frame.width, frame.height);
    s.redraw = true;
  }

  // The window an event happened in; nullptr for one of none of them (an
  // event made up by the program, or for a window already closed).
  SdlScreen* ScreenOf(const SDL_Event& event) {
    Uint32 id = 0;
    switch (event.type) {
      case SDL_WINDOWEVENT:
        id = event.window.windowID;
        break;
      case SDL_MOUSEMOTION:
        id = event.motion.windowID;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        id = event.button.windowID;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        id = event.key.windowID;
        break;
      default:
        return nullptr;
    }
    for (auto& screen : screens_) {
      if (SDL_GetWindowID(screen->window) == id) return screen.get();
    }
    return nullptr;
  }

  // Closing a window is the break key when it was opened to end the program so,
  // else only a request the program can read.
  void NoteClosed(const SdlScreen& s) {
    if (&s == current_ || s.number < 0) return NoteWindowClosed();
    SetCloseEndsProgram(s.close_ends_program);
    NoteWindowClosed();
    SetCloseEndsProgram(current_->close_ends_program);
  }

  // Whether the event gave the program a key or the break key.
  bool Handle(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
      const XEvent& x = event.syswm.msg->msg.x11.event;
      if (x.type != DestroyNotify) return false;
      for (const auto& screen : screens_) {
        if (x.xdestroywindow.window == screen->x11_window) {
          EndWindowLost("the window was destroyed from outside");
        }
      }
      return false;
    }
    SdlScreen* at = ScreenOf(event);
    SdlScreen& screen = at != nullptr ? *at : *current_;
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          screen.redraw = true;
          break;
        default:
          break;
      }
    }
    const bool closed = event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT &&
                                                   event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closed) {
      NoteClosed(event.type == SDL_QUIT ? *current_ : screen);
      return BreakPending();
    }
    // The mouse in the pixels of the window it is in.
    if (auto mouse = MapMouseEvent(event, screen.placement)) {
      DeliverMouseEvent(mouse->kind, mouse->x, mouse->y);
      return false;
    }
    bool key = false;
    for (const KeyAction& action : keys_.Map(event)) {
      if (DeliverToProgram(action)) {
        key = true;
      } else if (action.kind == KeyAction::kToggleFullscreen) {
        ToggleFullscreen(screen);
      }
    }
    return key;
  }

  // Handles the events already read, without asking the server again.
  bool HandleQueued() {
    bool key = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      key = Handle(event) || key;
    }
    return key;
  }

  void PumpEvents() {
    SDL_PumpEvents();
    HandleQueued();
  }

  // Sleeps until an event comes or real time reaches wake, whichever is first,
  // and handles what came; true when it gave the program a key.
  bool WaitEvents(Micros now, Micros wake) {
    Micros left = std::min(wake > now ? wake - now : 0, kQuietWait);
    auto ms = static_cast<int>((left + 999) / 1000);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(ms, 1)) == 0) return false;
    bool key = Handle(event);
    return HandleQueued() || key;
  }

  // Desktop full screen where a window manager carries it out; without one the
  // window itself is moved over the whole screen, and back.
  void ToggleFullscreen(SdlScreen& s) const {
    s.redraw = true;
    if (window_manager_) {
      bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
      SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (s.covering) {
      s.covering = false;
      SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
      SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
      return;
    }
    SDL_Rect screen{};
    int index = SDL_GetWindowDisplayIndex(s.window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &screen) != 0) return;
    SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
    SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
    s.covering = true;
    SDL_SetWindowPosition(s.window, screen.x, screen.y);
    SDL_SetWindowSize(s.window, screen.w, screen.h);
  }

  // Wake-up events in flight (see IgnoreLateWakeUps) reach the server while the
  // window is still there: a round trip, and a moment for the other connection.
  static void SettleWakeUps(const SdlScreen& s) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const Xlib* xlib = Xlib::Get();
    if (xlib == nullptr || SDL_GetWindowWMInfo(s.window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
      return;
    }
    xlib->sync(info.info.x11.display, False);
    SDL_Delay(kSettleMs);
    SDL_PumpEvents();
  }

  // Only an EWMH window manager puts a window in full screen on request; it
  // names itself on the root window.
  static bool HasWindowManager(::Display* x) {
    const Xlib* xlib = Xlib::Get();
    if (xlib == nullptr) return true;
    Atom check = xlib->intern_atom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status = xlib->get_window_property(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW,
                                           &type, &format, &count, &after, &data);
    if (data != nullptr) xlib->free(data);
    return status == Success && type == XA_WINDOW && count == 1;
  }

  // While the program waits for a key: the next refresh of a changed picture,
  // the stop key, or a look at the signals.
  Micros WakeWhileWaiting(Micros now) const {
    Micros wake = now + kQuietWait;
    if (Changed()) wake = std::min(wake, next_frame_);
    if (auto stop = StopKeyTime()) wake = std::min(wake, base_ + *stop);
    return wake;
  }

  // The picture a window shows: the current frame, or the page another window
  // of the dialect left shown; false for a window graphics no longer has.
  bool Picture(const SdlScreen& s, FrameView& view, uint64_t& generation) const {
    if (&s == current_ || s.number < 0) {
      view = ShownFrame();
      generation = FrameGeneration();
      return true;
    }
    return WindowPicture(s.number, view, generation);
  }

  bool ScreenChanged(const SdlScreen& s) const {
    FrameView view;
    uint64_t generation = 0;
    return Picture(s, view, generation) && (s.redraw || generation != s.presented_generation);
  }

  bool Changed() const {
    return std::any_of(screens_.begin(), screens_.end(),
                       [this](const auto& screen) { return ScreenChanged(*screen); });
  }

  // A changed picture is shown at most once per display refresh.
  bool FrameDue(Micros now) const { return now >= next_frame_ && Changed(); }

  // Sleeps until real time reaches target, handling events and showing a
  // changed picture at its refresh meanwhile.
  // A program that waits has its picture shown meanwhile; one in a paced
  // transfer only once it has drawn long without waiting. A break cuts the
  // sleep short.
  void SleepUntil(Micros target, bool waiting) {
    for (;;) {
      Micros now = RealNow();
      const bool show = waiting || DrawnLong(now);
      if (show && FrameDue(now)) {
        Present(now);
        continue;
      }
      if (now >= target || BreakNoted()) return;
      Micros wake = target;
      if (Changed()) wake = std::min(wake, show ? next_frame_ : last_wait_ + 2 * frame_period_ + 1);
      WaitEvents(now, std::max(wake, now + 1));
    }
  }

  // Every window whose picture changed shows it, at one refresh.
  void Present(Micros now) {
    next_frame_ = now + frame_period_;
    for (auto& screen : screens_) {
      FrameView frame;
      uint64_t generation = 0;
      if (!Picture(*screen, frame, generation)) continue;
      if (!screen->redraw && generation == screen->presented_generation) continue;
      screen->presented_generation = generation;
      PresentScreen(*screen, frame);
    }
  }

  // The frame at the largest whole scale that fits a w x h window, centred.
  static FramePlacement PlacementIn(const FrameView& frame, int w, int h) {
    const int scale = std::max(1, std::min(w / frame.width, h / frame.height));
    return {(w - frame.width * scale) / 2, (h - frame.height * scale) / 2, scale, frame.width,
            frame.height};
  }

  // Shows what changed since the last present, or everything after the window
  // was exposed or resized: the frame at the largest whole scale that fits,
  // centred on black.
  void PresentScreen(SdlScreen& s, const FrameView& frame) {
    FollowFrameSize(s, frame);
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr) return;
    // A new palette recolours every pixel of an indexed frame.
    bool whole = s.redraw || surface->w != s.surface_w || surface->h != s.surface_h ||
                 !s.presented.SameShape(frame) ||
                 (frame.kind == PixelKind::kIndexed && Palette() != s.presented_palette);
    s.presented_palette = Palette();
    if (!s.presented.SameShape(frame)) s.presented.Reshape(frame);
    Rect changed =
        whole ? Rect{0, 0, frame.width, frame.height} : ChangedRect(frame, s.presented.View());
    if (changed.Empty()) return;
    s.redraw = false;
    s.surface_w = surface->w;
    s.surface_h = surface->h;
    s.placement = PlacementIn(frame, surface->w, surface->h);
    const int scale = s.placement.scale, left = s.placement.left, top = s.placement.top;
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
      // Drawn in 32 bits, then converted by SDL.
      if (s.shadow == nullptr || s.shadow->w != surface->w || s.shadow->h != surface->h) {
        if (s.shadow != nullptr) SDL_FreeSurface(s.shadow);
        s.shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s.shadow == nullptr) return;
      }
      target = s.shadow;
    }
    std::array<Uint32, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = Palette()[i];
      colours[i] = SDL_MapRGB(target->format, c.r, c.g, c.b);
    }
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    // The scaled copy may need some of the surface beyond the frame when the
    // window is smaller than the frame at scale 1: it is cut to the surface.
    if (left < 0 || top < 0) {
      DrawClipped(target, frame, left, top, colours);
      s.presented.Take(frame);
    } else if (frame.kind == PixelKind::kIndexed) {
      DrawScaled(target, frame, s.presented, changed, whole, scale, left, top, colours);
    } else {
      DrawScaledRgb(target, frame, s.presented, changed, whole, scale, left, top);
    }
    SDL_Rect area{left + changed.x * scale, top + changed.y * scale, changed.w * scale,
                  changed.h * scale};
    if (whole || left < 0 || top < 0) area = {0, 0, surface->w, surface->h};
    if (target != surface) SDL_BlitSurface(s.shadow, &area, surface, &area);
    SDL_UpdateWindowSurfaceRects(s.window, &area, 1);
  }

  // Nearest-neighbour: every pixel becomes a scale x scale square. Within r,
  // only the part of each row that differs from what is shown is drawn (all
  // of it when whole), and then noted as shown.
  static void DrawScaled(SDL_Surface* target, const FrameView& frame, FrameCopy& presented,
                         const Rect& r, bool whole, int scale, int left, int top,
                         const std::array<Uint32, 16>& colours) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) {
      size_t row = static_cast<size_t>(y) * frame.RowBytes();
      const uint8_t* in = frame.pixels + row;
      uint8_t* shown = &presented.bytes[row];
      int x0 = r.x;
      int x1 = r.x + r.w;  // past the end
      if (!whole) {
        x0 += FirstDifference(in + x0, shown + x0, r.w);
        if (x0 == x1) continue;
        x1 = x0 + EndOfDifference(in + x0, shown + x0, x1 - x0);
      }
      std::memcpy(shown + x0, in + x0, static_cast<size_t>(x1 - x0));
      auto* first =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                    static_cast<ptrdiff_t>(top + y * scale) * target->pitch +
                                    static_cast<ptrdiff_t>(left + x0 * scale) * 4);
      Uint32* out = first;
      if (scale == 2) {
        // The common scale: one 8-byte store a pixel.
        for (int x = x0; x < x1; ++x, out += 2) {
          uint64_t pair = uint64_t{colours[in[x] & 0x0F]} * 0x1'0000'0001ULL;
          std::memcpy(out, &pair, sizeof pair);
        }
      } else {
        for (int x = x0; x < x1; ++x) {
          Uint32 c = colours[in[x] & 0x0F];
          for (int k = 0; k < scale; ++k) *out++ = c;
        }
      }
      auto row_bytes = static_cast<size_t>(x1 - x0) * static_cast<size_t>(scale) * sizeof(Uint32);
      for (int k = 1; k < scale; ++k) {
        std::memcpy(reinterpret_cast<Uint8*>(first) + static_cast<ptrdiff_t>(k) * target->pitch,
                    first, row_bytes);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  // The same for an RGB frame, each pixel mapped to the surface's format.
  static void DrawScaledRgb(SDL_Surface* target, const FrameView& frame, FrameCopy& presented,
                            const Rect& r, bool whole, int scale, int left, int top) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) {
      const size_t row = static_cast<size_t>(y) * frame.RowBytes();
      const uint8_t* in = frame.pixels + row;
      uint8_t* shown = &presented.bytes[row];
      int x0 = r.x * 4;
      int x1 = (r.x + r.w) * 4;  // bytes, past the end
      if (!whole) {
        x0 += FirstDifference(in + x0, shown + x0, x1 - x0);
        if (x0 == x1) continue;
        x1 = x0 + EndOfDifference(in + x0, shown + x0, x1 - x0);
        x0 = x0 / 4 * 4;
        x1 = (x1 + 3) / 4 * 4;
      }
      std::memcpy(shown + x0, in + x0, static_cast<size_t>(x1 - x0));
      auto* first =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                    static_cast<ptrdiff_t>(top + y * scale) * target->pitch +
                                    static_cast<ptrdiff_t>(left + x0 / 4 * scale) * 4);
      Uint32* out = first;
      for (int x = x0; x < x1; x += 4) {
        const Uint32 c = SDL_MapRGB(target->format, in[x], in[x + 1], in[x + 2]);
        for (int k = 0; k < scale; ++k) *out++ = c;
      }
      auto row_bytes =
          static_cast<size_t>((x1 - x0) / 4) * static_cast<size_t>(scale) * sizeof(Uint32);
      for (int k = 1; k < scale; ++k) {
        std::memcpy(reinterpret_cast<Uint8*>(first) + static_cast<ptrdiff_t>(k) * target->pitch,
                    first, row_bytes);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  // A window smaller than the frame (the desktop would not allow more): the
  // frame's top-left part, centred as far as it goes, pixel for pixel.
  static void DrawClipped(SDL_Surface* target, const FrameView& frame, int left, int top,
                          const std::array<Uint32, 16>& colours) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const int fx = left < 0 ? -left : 0, fy = top < 0 ? -top : 0;
    const int sx = std::max(left, 0), sy = std::max(top, 0);
    const int w = std::min(frame.width - fx, target->w - sx);
    const int h = std::min(frame.height - fy, target->h - sy);
    const RgbPalette& palette = Palette();
    for (int y = 0; y < h; ++y) {
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                            static_cast<ptrdiff_t>(sy + y) * target->pitch) +
                  sx;
      for (int x = 0; x < w; ++x) {
        if (frame.kind == PixelKind::kIndexed) {
          out[x] = colours[frame.Row(fy + y)[fx + x] & 0x0F];
        } else {
          const Rgb c = frame.ColourAt(fx + x, fy + y, palette);
          out[x] = SDL_MapRGB(target->format, c.r, c.g, c.b);
        }
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  DisplayOptions options_;
  std::vector<std::unique_ptr<SdlScreen>> screens_;  // never empty once open
  SdlScreen* current_ = nullptr;                     // the one showing the current frame
  Borders borders_;                                  // what the window manager puts around one
  int scale_ = 1;                                    // the scale chosen at the start
  KeyMapper keys_;
  std::unique_ptr<SquareWave> audio_;
  Micros base_;          // real time at virtual time 0
  uint64_t last_clock_;  // the clock when the last sync point returned
  Micros frame_period_ = kFramePeriod;
  Micros next_frame_ = 0;  // the earliest real time of the next present
  Micros last_wait_;       // real time the program last waited
  uint64_t polled_generation_ = ~uint64_t{0};
  int empty_polls_ = 0;
  std::unique_ptr<RefreshTicker> ticker_;
  bool window_manager_ = true;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& options, std::string& why) {
  return SdlDisplay::Open(options, why);
}

bool WindowDesktopSize(int& width, int& height) { return SdlDisplay::DesktopSize(width, height); }

}  // namespace gfx::detail
