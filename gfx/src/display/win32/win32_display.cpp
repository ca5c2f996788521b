// The window display on Windows: the frame in a Win32 window through an 8-bit
// DIB (the frame's own indices with the palette as its colour table) or, for an
// RGB window of the Windows dialect, a 32-bit one; keys and
// the mouse from the window's messages, the speaker through waveOut, and real
// time kept behind the virtual clock as the SDL window keeps it.
//
// Pacing: real time t corresponds to virtual time t - base_. At every sync
// point the drawing time the clock did not see is added to it first, and
// whatever the clock then runs ahead is slept on a high-resolution waitable
// timer together with the message queue (MsgWaitForMultipleObjects), so a
// 1 ms wait lasts 1 ms, messages are handled while the program waits and the
// process sleeps between them.
//
// A changed picture is shown at most once per display refresh: the changed
// rectangle is invalidated and painted from a copy of the frame.
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/attention.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/win32/virtual_keys.h"
#include "display/display.h"
#include "display/window_list.h"
#include "display/window_mouse.h"
#include "graphics/changed_rect.h"
#include "graphics/frame_view.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {
namespace {

using Micros = uint64_t;

constexpr Micros kFramePeriod = 1'000'000 / 60;  // where the monitor names no refresh rate
constexpr int kDefaultMaxScale = 2;              // larger only when asked
constexpr Micros kQuietWait = 100'000;           // how often a wait looks at the break key
constexpr wchar_t kClassName[] = L"regionfx-window";
// Windows 10 1803 and later; MinGW's headers may not name it yet.
constexpr DWORD kHighResolutionTimer = 0x00000002;

Micros RealNow() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // Split so that the product cannot overflow in a long run.
  const LONGLONG seconds = now.QuadPart / frequency;
  const LONGLONG rest = now.QuadPart % frequency;
  return static_cast<Micros>(seconds) * 1'000'000 +
         static_cast<Micros>(rest * 1'000'000 / frequency);
}

std::string ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = "error " + std::to_string(error);
  if (text != nullptr) {
    char utf8[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
    LocalFree(text);
    out = utf8;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
      out.pop_back();
    }
  }
  return out;
}

// The speaker: a square wave, faded in and out over a few milliseconds so that
// starting and stopping does not click, fed to waveOut from a thread of its own.
// Without a device the tone is simply not heard.
class SquareWave {
 public:
  SquareWave() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate * 2;
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (done_ == nullptr) return;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      device_ = nullptr;
      return;
    }
    for (Buffer& b : buffers_) {
      b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
      b.header.dwBufferLength = static_cast<DWORD>(b.samples.size() * sizeof(int16_t));
      waveOutPrepareHeader(device_, &b.header, sizeof b.header);
    }
    feeder_ = CreateThread(
        nullptr, 0,
        [](void* self) -> DWORD {
          static_cast<SquareWave*>(self)->Feed();
          return 0;
        },
        this, 0, nullptr);
  }

  ~SquareWave() {
    if (device_ != nullptr) {
      hz_ = 0;
      if (audible_) Sleep(2 * kRampMs + kBufferMs);  // let the fade-out play
      stop_ = true;
      SetEvent(done_);
      if (feeder_ != nullptr) {
        WaitForSingleObject(feeder_, INFINITE);
        CloseHandle(feeder_);
      }
      waveOutReset(device_);
      for (Buffer& b : buffers_) waveOutUnprepareHeader(device_, &b.header, sizeof b.header);
      waveOutClose(device_);
    }
    if (done_ != nullptr) CloseHandle(done_);
  }

  SquareWave(const SquareWave&) = delete;
  SquareWave& operator=(const SquareWave&) = delete;

  void Play(uint16_t hz) { hz_ = hz; }

 private:
  static constexpr DWORD kRate = 48000;
  static constexpr int kRampMs = 5;
  static constexpr int kBufferMs = 10;
  static constexpr float kVolume = 0.2f * 32767.0f;

  struct Buffer {
    WAVEHDR header{};
    std::array<int16_t, kRate * kBufferMs / 1000> samples{};
  };

  // On the feeder thread: every buffer the device gave back is filled and queued again.
  void Feed() {
    for (Buffer& b : buffers_) Queue(b);
    while (!stop_) {
      WaitForSingleObject(done_, INFINITE);
      for (Buffer& b : buffers_) {
        if (!stop_ && (b.header.dwFlags & WHDR_DONE) != 0) Queue(b);
      }
    }
  }

  void Queue(Buffer& b) {
    const uint16_t hz = hz_;
    if (hz != 0) playing_hz_ = hz;
    const float target = hz != 0 ? kVolume : 0.0f;
    const float step = kVolume / (kRate * kRampMs / 1000.0f);
    const float step_phase = static_cast<float>(playing_hz_) / kRate;
    for (int16_t& s : b.samples) {
      if (gain_ < target) gain_ = std::min(target, gain_ + step);
      if (gain_ > target) gain_ = std::max(target, gain_ - step);
      phase_ += step_phase;
      if (phase_ >= 1.0f) phase_ -= 1.0f;
      s = static_cast<int16_t>(phase_ < 0.5f ? gain_ : -gain_);
    }
    audible_ = gain_ > 0.0f;
    b.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(device_, &b.header, sizeof b.header);
  }

  HWAVEOUT device_ = nullptr;
  HANDLE done_ = nullptr;
  std::array<Buffer, 4> buffers_{};
  // A thread of the system's own, as the ticker's below.
  HANDLE feeder_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<uint16_t> hz_{0};
  std::atomic<bool> audible_{false};
  // Feeder thread only.
  uint16_t playing_hz_ = 0;
  float gain_ = 0.0f;
  float phase_ = 0.0f;
};

// Raises the attention flag once a refresh, so that a program that only draws
// comes back to the window, and rests while the program waits for a key. Its
// thread shares no lock with the program's: a program linked to the DLL ends
// with its static objects destroyed after the system has stopped every other
// thread, wherever it was, and a lock held then would never be let go. A
// stopped thread's handle is signalled, so the wait for it returns.
class AttentionTicker {
 public:
  explicit AttentionTicker(Micros period)
      : period_ms_(static_cast<DWORD>(std::max<Micros>(1, period / 1000))) {
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    running_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (stop_ == nullptr || running_ == nullptr) return;
    thread_ = CreateThread(
        nullptr, 0,
        [](void* self) -> DWORD {
          static_cast<AttentionTicker*>(self)->Tick();
          return 0;
        },
        this, 0, nullptr);
  }
  ~AttentionTicker() {
    if (thread_ != nullptr) {
      SetEvent(stop_);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    if (stop_ != nullptr) CloseHandle(stop_);
    if (running_ != nullptr) CloseHandle(running_);
  }
  AttentionTicker(const AttentionTicker&) = delete;
  AttentionTicker& operator=(const AttentionTicker&) = delete;

  void Pause() { ResetEvent(running_); }
  void Resume() { SetEvent(running_); }

 private:
  void Tick() {
    const HANDLE both[] = {stop_, running_};
    for (;;) {
      // At rest: until resumed or stopped.
      if (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0) return;
      if (WaitForSingleObject(stop_, period_ms_) != WAIT_TIMEOUT) return;
      if (WaitForSingleObject(running_, 0) == WAIT_OBJECT_0) AskAttention();
    }
  }

  DWORD period_ms_;
  HANDLE stop_ = nullptr;
  HANDLE running_ = nullptr;
  HANDLE thread_ = nullptr;
};

// The ticker at rest for as long as the program waits for a key.
class TickerRest {
 public:
  explicit TickerRest(AttentionTicker* ticker) : ticker_(ticker) {
    if (ticker_ != nullptr) ticker_->Pause();
  }
  ~TickerRest() {
    if (ticker_ != nullptr) ticker_->Resume();
  }
  TickerRest(const TickerRest&) = delete;
  TickerRest& operator=(const TickerRest&) = delete;

 private:
  AttentionTicker* ticker_;
};

// Waits that are as short as asked: a high-resolution waitable timer where the
// system has one, else an ordinary one with the system's timer period at 1 ms
// for as long as the window is open.
class PreciseTimer {
 public:
  PreciseTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (timer_ == nullptr) {
      timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
      period_set_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
  }
  ~PreciseTimer() {
    if (timer_ != nullptr) CloseHandle(timer_);
    if (period_set_) timeEndPeriod(1);
  }
  PreciseTimer(const PreciseTimer&) = delete;
  PreciseTimer& operator=(const PreciseTimer&) = delete;

  // Sleeps up to micros, or until a message comes; true when one came.
  bool WaitForMessage(Micros micros) {
    if (timer_ == nullptr) {
      const auto ms = static_cast<DWORD>((micros + 999) / 1000);
      return MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0;
    }
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(micros * 10);  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    const DWORD r = MsgWaitForMultipleObjects(1, &timer_, FALSE, INFINITE, QS_ALLINPUT);
    CancelWaitableTimer(timer_);
    return r == WAIT_OBJECT_0 + 1;
  }

 private:
  HANDLE timer_ = nullptr;
  bool period_set_ = false;
};

class Win32Display;

// One Win32 window: a window of the Windows dialect, or (number -1) the one
// that shows whatever frame is current, a classic mode's.
struct Pane {
  Win32Display* owner = nullptr;
  HWND window = nullptr;
  int number = -1;
  bool close_ends_program = true;
  int frame_w = 0;  // the frame size the window was last sized for
  int frame_h = 0;
  FrameCopy presented;         // the frame as the window shows it
  std::vector<uint32_t> bgrx;  // and an RGB frame's pixels as the system takes them
  RgbPalette presented_palette{};
  uint64_t presented_generation = ~uint64_t{0};
  bool first = true;
  bool full = false;
  WINDOWPLACEMENT windowed = [] {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    return p;
  }();
};

class Win32Display final : public Display {
 public:
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& why) {
    auto display = std::unique_ptr<Win32Display>(new Win32Display());
    if (!display->CreateTheWindow(options, why)) return nullptr;
    return display;
  }

  ~Win32Display() override {
    ticker_.reset();
    audio_.reset();
    for (auto& pane : panes_) Destroy(*pane);
  }

  // As the SDL window: real time may run behind the clock by less than a frame
  // while the program draws; a wait is slept in full. Drawing is shown at the
  // next wait, or once the program has drawn for two refreshes without one.
  void Sync(SyncPoint point) override {
    Micros now = RealNow();
    Micros due = base_ + last_clock_;
    if (now > due) ClockAdvance(now - due);  // drawing time the clock did not see
    TypeStopKeyIfDue(ClockNow());
    const bool waits = point != SyncPoint::kDraw;
    // A poll that is to yield reads the messages in its wait.
    if (point == SyncPoint::kPoll && empty_polls_ < kEmptyPollsBeforeYield) PumpMessages();
    if (FrameDue(now) && (waits || DrawnLong(now))) {
      Present(now);
    } else if (now >= next_frame_ && !Changed()) {
      next_frame_ = now + frame_period_;
    }
    Micros target = base_ + ClockNow();
    if (point == SyncPoint::kWait) SleepUntil(target);
    // What starts before the next refresh is drawn now and shown with it.
    while (point == SyncPoint::kDraw && target > next_frame_ && !BreakNoted()) {
      SleepUntil(next_frame_);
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

  void WhileDrawing() override {
    PumpMessages();
    Micros now = RealNow();
    if (FrameDue(now) && DrawnLong(now)) Present(now);
  }

  void WaitForKey() override {
    TickerRest rest(ticker_.get());
    PumpMessages();
    while (!HasKey() && !BreakPending()) {
      Micros now = RealNow();
      TypeStopKeyIfDue(now - base_);
      if (HasKey()) break;
      if (FrameDue(now)) Present(now);
      WaitMessages(now, WakeWhileWaiting(now));
    }
    last_wait_ = RealNow();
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
    if (BreakPending()) return;
    TickerRest rest(ticker_.get());
    Present(RealNow());
    key_since_hold_ = false;
    for (;;) {
      Micros now = RealNow();
      if (auto stop = StopKeyTime(); stop && now >= base_ + *stop) return;
      if (FrameDue(now)) Present(now);
      WaitMessages(now, WakeWhileWaiting(now));
      if (key_since_hold_ || BreakPending()) return;
    }
  }

  bool IsWindow() const override { return true; }

  void SetTitle(const std::string& title) override {
    if (const auto wide = WideName(title)) SetWindowTextW(current_->window, wide->c_str());
  }

  // The first window of the Windows dialect takes over the window the display
  // opened with; every further one gets a window of its own, and the keyboard.
  void WindowOpened(int n, const WindowLook& look) override {
    Pane* pane = current_->number < 0 ? current_ : NewPane(look.title);
    if (pane == nullptr) {
      std::fprintf(stderr, "initwindow: no window of its own for \"%s\": %s\n", look.title.c_str(),
                   ErrorText(GetLastError()).c_str());
      pane = current_;  // shows it while it is current
    }
    pane->number = n;
    pane->close_ends_program = look.close_ends_program;
    current_ = pane;
    SetTitle(look.title);
    FollowFrameSize(*pane, ShownFrame());
    if (!pane->full) {
      RECT work{};
      if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) work = {};
      SetWindowPos(pane->window, nullptr, static_cast<int>(work.left) + look.left,
                   static_cast<int>(work.top) + look.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
  }

  void WindowClosed(int n) override { window_list::Close(panes_, current_, n, Destroy); }

  void WindowChosen(int n) override { window_list::Choose(panes_, current_, n); }

  void WindowsClosed() override {
    window_list::CloseAllButCurrent(panes_, current_, Destroy);
    current_->close_ends_program = true;
  }

 private:
  // A program that keeps asking for a key with nothing drawn in between waits
  // for one: after this many empty polls each one sleeps until a message comes
  // or kPollYield passes, so a key still arrives at once.
  static constexpr int kEmptyPollsBeforeYield = 1000;
  static constexpr Micros kPollYield = 10'000;
  static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

  Win32Display() : base_(RealNow() - ClockNow()), last_clock_(ClockNow()), last_wait_(RealNow()) {}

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
    if (wake > now) WaitMessages(now, wake);
  }

  // What the caption and borders add to a client area of the frame's size.
  struct Decoration {
    int cx, cy;
  };
  static Decoration Extra(const FrameView& frame, DWORD style) {
    RECT outer{0, 0, frame.width, frame.height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    return {static_cast<int>(outer.right - outer.left) - frame.width,
            static_cast<int>(outer.bottom - outer.top) - frame.height};
  }

  bool CreateTheWindow(const DisplayOptions& options, std::string& why) {
    // Pixels as they are: on a scaled desktop the system would otherwise blur
    // the whole window up to its scale.
    SetProcessDPIAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Win32Display::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      why = "cannot register the window class: " + ErrorText(GetLastError());
      return false;
    }
    RECT work{};
    const bool known = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != 0;
    const FrameView shown = ShownFrame();
    const int fw = shown.width, fh = shown.height;
    const Decoration extra = Extra(shown, kStyle);
    const int work_w = static_cast<int>(work.right - work.left);
    const int work_h = static_cast<int>(work.bottom - work.top);
    // As the SDL window counts: the caption and borders in height, while the
    // thin side borders may reach past a screen exactly as wide as the picture.
    int fits = 1;
    if (known) fits = std::max(1, std::min(work_w / fw, (work_h - extra.cy) / fh));
    int scale = options.scale > 0 ? options.scale : std::min(fits, kDefaultMaxScale);
    if (known && scale > fits) {
      std::fprintf(stderr, "%s: --scale=%d does not fit the desktop (%d x %d): scale %d\n",
                   options.title.c_str(), scale, work_w, work_h, fits);
      scale = fits;
    }
    scale_ = scale;
    const int w = fw * scale + extra.cx;
    const int h = fh * scale + extra.cy;
    const int x = known ? static_cast<int>(work.left) + (work_w - w) / 2 : CW_USEDEFAULT;
    const int y =
        known ? static_cast<int>(work.top) + std::max(0, (work_h - h) / 2) : CW_USEDEFAULT;
    Pane* pane = CreatePane(options.title, x, y, w, h, shown);
    if (pane == nullptr) {
      // Without a reason the system has no desktop at all (Wine without an X
      // display, a service's session).
      const DWORD error = GetLastError();
      why = error != 0 ? "cannot open a window: " + ErrorText(error)
                       : "no desktop to open it on (the system has no display)";
      return false;
    }
    current_ = pane;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != 0 &&
        mode.dmDisplayFrequency >= 30 && mode.dmDisplayFrequency <= 360) {
      frame_period_ = 1'000'000 / static_cast<Micros>(mode.dmDisplayFrequency);
    }
    if (options.fullscreen) ToggleFullscreen(*pane);
    Present(RealNow());
    PumpMessages();
    ticker_ = std::make_unique<AttentionTicker>(frame_period_);
    return true;
  }

  // A shown window for frame, outer place and size x, y, w, h; nullptr when
  // the system gives none.
  Pane* CreatePane(const std::string& title, int x, int y, int w, int h, const FrameView& frame) {
    auto pane = std::make_unique<Pane>();
    pane->owner = this;
    pane->frame_w = frame.width;
    pane->frame_h = frame.height;
    const std::wstring wide = WideName(title).value_or(L"regionfx");
    pane->window = CreateWindowExW(0, kClassName, wide.c_str(), kStyle, x, y, w, h, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), pane.get());
    if (pane->window == nullptr) return nullptr;
    ShowWindow(pane->window, SW_SHOWNORMAL);
    // The BGI window is the program's active window, for programs that call
    // GetActiveWindow or MessageBox themselves.
    SetForegroundWindow(pane->window);
    SetActiveWindow(pane->window);
    panes_.push_back(std::move(pane));
    return panes_.back().get();
  }

  // A further dialect window, sized for the current frame at the scale chosen
  // at the start as far as the desktop allows (WindowOpened places it).
  Pane* NewPane(const std::string& title) {
    const FrameView frame = ShownFrame();
    const Decoration extra = Extra(frame, kStyle);
    const int scale = ScaleFor(frame, extra);
    return CreatePane(title, CW_USEDEFAULT, CW_USEDEFAULT, frame.width * scale + extra.cx,
                      frame.height * scale + extra.cy, frame);
  }

  static void Destroy(Pane& pane) {
    if (pane.window == nullptr) return;
    SetWindowLongPtrW(pane.window, GWLP_USERDATA, 0);
    DestroyWindow(pane.window);
    pane.window = nullptr;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* pane = reinterpret_cast<Pane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (pane == nullptr) return DefWindowProcW(window, message, w, l);
    return pane->owner->Handle(*pane, window, message, w, l);
  }

  // Closing a window is the break key when it was opened to end the program so,
  // else only a request the program can read.
  void NoteClosed(const Pane& pane) {
    if (&pane == current_ || pane.number < 0) return NoteWindowClosed();
    SetCloseEndsProgram(pane.close_ends_program);
    NoteWindowClosed();
    SetCloseEndsProgram(current_->close_ends_program);
  }

  LRESULT Handle(Pane& pane, HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CLOSE:
        // The window stays: the program ends through its own key read (or,
        // for a window opened without closeflag, only notes the request).
        NoteClosed(pane);
        key_since_hold_ = true;
        return 0;
      case WM_PAINT:
        Paint(pane, window);
        return 0;
      case WM_ERASEBKGND:
        return 1;  // painted whole, margins included
      case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_SYSKEYDOWN:
        if (w == VK_F4) break;  // Alt+F4 closes the window, through WM_CLOSE
        [[fallthrough]];
      case WM_KEYDOWN:
        if (KeyDown(pane, static_cast<uint16_t>(w), (l & (1 << 30)) != 0)) return 0;
        break;
      case WM_CHAR:
        if (auto code = CodeOfTypedUnit(static_cast<char16_t>(w))) {
          PushKey(*code);
          key_since_hold_ = true;
        }
        return 0;
      case WM_SYSCOMMAND:
        // Alt alone would open the (absent) window menu and take the next key.
        if ((w & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_SYSCHAR:
        return 0;  // no system menu by Alt and a letter: those keys are the program's
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK:
        Mouse(pane, message, l);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
  }

  // True when the key press means something in place of its character.
  bool KeyDown(Pane& pane, uint16_t vk, bool repeat) {
    Modifiers held;
    held.shift = GetKeyState(VK_SHIFT) < 0;
    held.ctrl = GetKeyState(VK_CONTROL) < 0;
    held.alt = GetKeyState(VK_MENU) < 0;
    const auto action = ActionOfVirtualKey(vk, held);
    if (!action) return false;
    if (DeliverToProgram(*action)) {
      key_since_hold_ = true;
    } else if (!repeat) {
      ToggleFullscreen(pane);
    }
    // The character the press also types (TranslateMessage has queued it by
    // now, ahead of any later key's) is not the program's.
    MSG typed;
    while (PeekMessageW(&typed, pane.window, WM_CHAR, WM_CHAR, PM_REMOVE) != 0 ||
           PeekMessageW(&typed, pane.window, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE) != 0) {
    }
    return true;
  }

  // The mouse in the pixels of the window it is in.
  static void Mouse(const Pane& pane, UINT message, LPARAM l) {
    const int cx = static_cast<int16_t>(LOWORD(l));
    const int cy = static_cast<int16_t>(HIWORD(l));
    const Placement p = PlacementIn(pane);
    // A drag that leaves the window keeps its button's events.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
      SetCapture(pane.window);
    } else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
      ReleaseCapture();
    }
    const MousePoint at =
        FramePixelAt(cx, cy, p.left, p.top, p.scale, FrameShownWidth(pane), FrameShownHeight(pane));
    DeliverMouseEvent(static_cast<int>(message), at.x, at.y);
  }

  struct Placement {
    int scale, left, top, width, height;
  };

  // The size of the frame as the window shows it (the size it was made for
  // before the first present).
  static int FrameShownWidth(const Pane& pane) {
    return pane.presented.width > 0 ? pane.presented.width : std::max(pane.frame_w, 1);
  }
  static int FrameShownHeight(const Pane& pane) {
    return pane.presented.height > 0 ? pane.presented.height : std::max(pane.frame_h, 1);
  }

  // The frame at the largest whole scale that fits the client area, centred.
  static Placement PlacementIn(const Pane& pane) {
    RECT client{};
    GetClientRect(pane.window, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const int fw = FrameShownWidth(pane), fh = FrameShownHeight(pane);
    const int scale = std::max(1, std::min(w / fw, h / fh));
    return {scale, (w - fw * scale) / 2, (h - fh * scale) / 2, w, h};
  }

  static void Paint(const Pane& pane, HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    const Placement p = PlacementIn(pane);
    // The margins around the picture, black.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const int fw = FrameShownWidth(pane), fh = FrameShownHeight(pane);
    const int right = p.left + fw * p.scale;
    const int bottom = p.top + fh * p.scale;
    const RECT margins[] = {{0, 0, p.width, p.top},
                            {0, bottom, p.width, p.height},
                            {0, p.top, p.left, bottom},
                            {right, p.top, p.width, bottom}};
    for (const RECT& m : margins) {
      if (m.right > m.left && m.bottom > m.top) FillRect(dc, &m, black);
    }
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[16];
    } info{};
    if (pane.presented.bytes.empty()) {
      EndPaint(window, &ps);
      return;
    }
    const bool rgb = pane.presented.kind == PixelKind::kRgb;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = fw;
    info.header.biHeight = -fh;  // top-down rows, as the frame holds them
    info.header.biPlanes = 1;
    // An RGB frame through its blue-green-red copy, an indexed one through the palette.
    info.header.biBitCount = rgb ? 32 : 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = rgb ? 0 : 16;
    for (size_t i = 0; i < 16; ++i) {
      const Rgb& c = pane.presented_palette[i];
      info.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
    }
    StretchDIBits(dc, p.left, p.top, fw * p.scale, fh * p.scale, 0, 0, fw, fh,
                  rgb ? static_cast<const void*>(pane.bgrx.data())
                      : static_cast<const void*>(pane.presented.bytes.data()),
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EndPaint(window, &ps);
  }

  void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Sleeps until a message comes or real time reaches wake, and handles what came.
  void WaitMessages(Micros now, Micros wake) {
    const Micros left = std::min(wake > now ? wake - now : 0, kQuietWait);
    timer_.WaitForMessage(std::max<Micros>(left, 1));
    PumpMessages();
  }

  static void ToggleFullscreen(Pane& pane) {
    if (!pane.full) {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      if (GetWindowPlacement(pane.window, &pane.windowed) == 0 ||
          GetMonitorInfoW(MonitorFromWindow(pane.window, MONITOR_DEFAULTTOPRIMARY), &monitor) ==
              0) {
        return;
      }
      pane.full = true;
      const LONG_PTR style = GetWindowLongPtrW(pane.window, GWL_STYLE);
      SetWindowLongPtrW(pane.window, GWL_STYLE,
                        style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
      // The monitor's whole area, over the task bar.
      const RECT& r = monitor.rcMonitor;
      SetWindowPos(pane.window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
      pane.full = false;
      const LONG_PTR style = GetWindowLongPtrW(pane.window, GWL_STYLE);
      SetWindowLongPtrW(pane.window, GWL_STYLE, style | WS_OVERLAPPEDWINDOW);
      SetWindowPlacement(pane.window, &pane.windowed);
      SetWindowPos(pane.window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    InvalidateRect(pane.window, nullptr, FALSE);
  }

  Micros WakeWhileWaiting(Micros now) const {
    Micros wake = now + kQuietWait;
    if (Changed()) wake = std::min(wake, next_frame_);
    if (auto stop = StopKeyTime()) wake = std::min(wake, base_ + *stop);
    return wake;
  }

  // The picture a window shows: the current frame, or the page another window
  // of the dialect left shown; false for a window graphics no longer has.
  bool Picture(const Pane& pane, FrameView& view, uint64_t& generation) const {
    if (&pane == current_ || pane.number < 0) {
      view = ShownFrame();
      generation = FrameGeneration();
      return true;
    }
    return WindowPicture(pane.number, view, generation);
  }

  bool Changed() const {
    return std::any_of(panes_.begin(), panes_.end(), [this](const auto& pane) {
      FrameView view;
      uint64_t generation = 0;
      return Picture(*pane, view, generation) && generation != pane->presented_generation;
    });
  }

  bool FrameDue(Micros now) const { return now >= next_frame_ && Changed(); }

  void SleepUntil(Micros target) {
    for (;;) {
      Micros now = RealNow();
      if (FrameDue(now)) {
        Present(now);
        continue;
      }
      if (now >= target) return;
      WaitMessages(now, Changed() ? std::min(target, next_frame_) : target);
    }
  }

  // The scale chosen at the start, as far as the work area allows for frame.
  int ScaleFor(const FrameView& frame, Decoration extra) const {
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) return scale_;
    const int fits = std::min(static_cast<int>(work.right - work.left) / frame.width,
                              static_cast<int>(work.bottom - work.top - extra.cy) / frame.height);
    return std::max(1, std::min(scale_, fits));
  }

  // A frame of another size (a dialect window after a classic mode, or back)
  // gets a window of its own size at the scale chosen at the start, as far as
  // the desktop allows.
  void FollowFrameSize(Pane& pane, const FrameView& frame) {
    if (frame.width == pane.frame_w && frame.height == pane.frame_h) return;
    pane.frame_w = frame.width;
    pane.frame_h = frame.height;
    if (pane.full) return;  // the new frame is placed in the whole screen
    const Decoration extra =
        Extra(frame, static_cast<DWORD>(GetWindowLongPtrW(pane.window, GWL_STYLE)));
    const int scale = ScaleFor(frame, extra);
    SetWindowPos(pane.window, nullptr, 0, 0, frame.width * scale + extra.cx,
                 frame.height * scale + extra.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
  }

  // Every window whose picture changed shows it, at one refresh.
  void Present(Micros now) {
    next_frame_ = now + frame_period_;
    for (auto& pane : panes_) {
      FrameView frame;
      uint64_t generation = 0;
      if (!Picture(*pane, frame, generation)) continue;
      if (!pane->first && generation == pane->presented_generation) continue;
      pane->presented_generation = generation;
      PresentPane(*pane, frame);
    }
  }

  // Copies what changed and has the window paint it: the changed rectangle,
  // or all of it after a new palette.
  void PresentPane(Pane& pane, const FrameView& frame) {
    FollowFrameSize(pane, frame);
    bool whole = pane.first || Palette() != pane.presented_palette;
    pane.first = false;
    if (!pane.presented.SameShape(frame)) {
      pane.presented.Reshape(frame);
      if (frame.kind == PixelKind::kRgb) pane.bgrx.assign(frame.Bytes() / 4, 0);
      whole = true;
    }
    const Rect changed =
        whole ? Rect{0, 0, frame.width, frame.height} : ChangedRect(frame, pane.presented.View());
    pane.presented_palette = Palette();
    if (changed.Empty()) return;
    CopyRect(frame, pane.presented, changed);
    if (frame.kind == PixelKind::kRgb) {
      for (int y = changed.y; y < changed.y + changed.h; ++y) {
        for (int x = changed.x; x < changed.x + changed.w; ++x) {
          const Rgb c = frame.ColourAt(x, y, pane.presented_palette);
          pane.bgrx[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                    static_cast<size_t>(x)] =
              uint32_t{c.b} | uint32_t{c.g} << 8 | uint32_t{c.r} << 16;
        }
      }
    }
    const Placement p = PlacementIn(pane);
    RECT area{p.left + changed.x * p.scale, p.top + changed.y * p.scale,
              p.left + (changed.x + changed.w) * p.scale,
              p.top + (changed.y + changed.h) * p.scale};
    InvalidateRect(pane.window, whole ? nullptr : &area, FALSE);
    UpdateWindow(pane.window);
  }

  std::vector<std::unique_ptr<Pane>> panes_;  // never empty once open
  Pane* current_ = nullptr;                   // the one showing the current frame
  int scale_ = 1;                             // the scale chosen at the start
  std::unique_ptr<SquareWave> audio_;
  PreciseTimer timer_;
  std::unique_ptr<AttentionTicker> ticker_;
  Micros base_;
  uint64_t last_clock_;
  Micros last_wait_;  // real time when the program last waited or polled
  int empty_polls_ = 0;
  uint64_t polled_generation_ = 0;
  Micros frame_period_ = kFramePeriod;
  Micros next_frame_ = 0;
  bool key_since_hold_ = false;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& options, std::string& why) {
  return Win32Display::Open(options, why);
}

bool WindowDesktopSize(int& width, int& height) {
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) return false;
  width = static_cast<int>(work.right - work.left);
  height = static_cast<int>(work.bottom - work.top);
  return true;
}

}  // namespace gfx::detail
