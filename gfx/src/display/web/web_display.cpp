// The web page's display: the frame buffer drawn into the page's canvas through
// the palette, keys from the page's keyboard events, the speaker as a square wave
// through Web Audio, and real time kept behind the virtual clock as in the window.
//
// A page cannot block: where the window would sleep, the program is suspended
// (Asyncify) and the page runs its events, draws and stays idle until a timer or
// a key resumes it. The program's own loops are unchanged.
//
// Pacing: real time t corresponds to virtual time t - base_, as in the window,
// and the picture is shown at the points the window shows it. Every wake of the
// program costs the page (Asyncify unwinds and rewinds its stack, the browser
// runs a timer), so the program is woken at most once a frame while it draws,
// seldom while a transfer changes nothing on screen, and not at all while it
// waits for a key.
//
// The page's part: a <canvas> given as Module.canvas. Each further window of the
// Windows dialect gets a canvas of its own beside it, in the order opened (their
// left and top are for a desktop and not used here); the mouse on any canvas
// comes in that window's pixels. Keys are taken from the whole window; leaving
// the page acts as the break key.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "display/display.h"
#include "display/web/canvas_pixels.h"
#include "display/web/web_key_mapping.h"
#include "display/window_list.h"
#include "graphics/frame_view.h"

// The page's side, in the program's own script (so any page with a canvas can
// load a program).
// clang-format off

// False when the page gave no canvas (or there is no page: Node).
EM_JS(bool, WebHasCanvas, (), {
  return typeof document !== 'undefined' && !!Module['canvas'];
});

EM_JS(void, WebOpen, (int width, int height, int scale), {
  const canvas = Module['canvas'];
  canvas.width = width;
  canvas.height = height;
  canvas.style.imageRendering = 'pixelated';
  const web = Module['regionfxWeb'] = {screens: {}, titles: {}, box: null, current: 0, tone: 0, audio: null, listeners: []};
  const listen = (target, type, fn, list) => {
    target.addEventListener(type, fn);
    (list || web.listeners).push([target, type, fn]);
  };
  web.unlisten = (list) => {
    for (const l of list) l[0].removeEventListener(l[1], l[2]);
    list.length = 0;
  };
  const shown = () => Object.values(web.screens).filter((s) => !s.hidden);
  // Whole multiples of the frame in device pixels, one scale for every canvas;
  // 0: the largest at which they all fit side by side (at least 1: past that
  // the row wraps).
  const fit = () => {
    const dpr = window.devicePixelRatio || 1;
    const screens = shown();
    let s = scale;
    if (s <= 0 && screens.length > 0) {
      const holder = web.box ? web.box.parentElement : canvas.parentElement;
      const several = screens.length > 1;
      const room = (holder ? holder.clientWidth : window.innerWidth) - (several ? 16 * (screens.length - 1) : 0);
      const tall = window.innerHeight - 160 - (several ? 24 : 0);
      const wide = screens.reduce((sum, one) => sum + one.canvas.width, 0);
      const high = Math.max(...screens.map((one) => one.canvas.height));
      s = Math.max(1, Math.floor(Math.min(room * dpr / wide, tall * dpr / high)));
    }
    for (const one of screens) {
      const c = one.canvas;
      c.style.width = (c.width * s / dpr) + 'px';
      c.style.height = (c.height * s / dpr) + 'px';
    }
  };
  web.fit = fit;
  // A title above each canvas while more than one is shown: a single window
  // looks as a classic program's screen.
  web.caption = () => {
    const several = shown().length > 1;
    for (const one of Object.values(web.screens)) {
      if (one.caption) {
        one.caption.textContent = web.titles[one.slot] || "";
        one.caption.style.display = several ? "block" : "none";
      }
    }
  };
  // The mouse in frame pixels of the canvas it is on, whatever size the page
  // shows it at. A second press of a double click is the double-click kind, as
  // Windows sends it.
  const firstKind = [0x0201, 0x0207, 0x0204];  // left, middle, right: their down kinds
  web.addScreen = (slot, c) => {
    // Desynchronized: the canvas is shown without waiting for the page's own
    // frames, which costs the browser a third less for every frame presented.
    const ctx = c.getContext('2d', {alpha: false, desynchronized: true});
    const one = web.screens[slot] = {slot: slot, canvas: c, ctx: ctx, image: null, listeners: [], hidden: false};
    const mouseAt = (e) => {
      const r = c.getBoundingClientRect();
      const clamp = (v, n) => Math.min(n - 1, Math.max(0, Math.floor(v)));
      return [clamp((e.clientX - r.left) * c.width / r.width, c.width),
              clamp((e.clientY - r.top) * c.height / r.height, c.height)];
    };
    const button = (e, up) => {
      const down = firstKind[e.button];
      if (down === undefined) return;
      const [x, y] = mouseAt(e);
      _regionfx_web_mouse(up ? down + 1 : (e.detail % 2 === 0 ? down + 2 : down), x, y);
    };
    listen(c, 'mousemove', (e) => {
      const [x, y] = mouseAt(e);
      _regionfx_web_mouse(0x0200, x, y);
    }, one.listeners);
    listen(c, 'mousedown', (e) => button(e, false), one.listeners);
    listen(c, 'mouseup', (e) => button(e, true), one.listeners);
    listen(c, 'contextmenu', (e) => e.preventDefault(), one.listeners);
    return one;
  };
  web.addScreen(0, canvas);
  fit();
  if (scale <= 0) listen(window, 'resize', fit);
  // Browsers start sound only after a key or a click on the page.
  const startAudio = () => {
    if (web.audio || !(window.AudioContext || window.webkitAudioContext)) return;
    try {
      const ac = new (window.AudioContext || window.webkitAudioContext)();
      const osc = ac.createOscillator();
      const gain = ac.createGain();
      osc.type = 'square';
      gain.gain.value = 0;
      osc.connect(gain);
      gain.connect(ac.destination);
      osc.start();
      web.audio = {ac: ac, osc: osc, gain: gain};
      Module['regionfxSetTone'](web.tone);
    } catch (e) {
      web.audio = false;  // no sound here: the tone is just not heard
    }
  };
  Module['regionfxSetTone'] = (hz) => {
    web.tone = hz;
    const a = web.audio;
    if (!a) return;
    const t = a.ac.currentTime;
    if (hz > 0) a.osc.frequency.setValueAtTime(hz, t);
    a.gain.gain.setTargetAtTime(hz > 0 ? 0.1 : 0, t, 0.002);  // no click
  };
  listen(window, 'keydown', (e) => {
    startAudio();
    const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    // Not ccall: while the program is suspended, ccall would wait for it to end.
    const key = _regionfx_web_key_buffer();
    stringToUTF8(e.key, key, 32);
    const r = _regionfx_web_key(mods);
    if (r === 0) return;
    e.preventDefault();
    if (r === 2) {
      if (document.fullscreenElement) document.exitFullscreen();
      else {
        // The current window's canvas.
        const one = web.screens[web.current] || web.screens[0];
        if (one && one.canvas.requestFullscreen) one.canvas.requestFullscreen().catch(() => {});
      }
    }
  });
  listen(window, 'pointerdown', startAudio);
  listen(window, 'pagehide', () => _regionfx_web_break());
});

// A further window: a canvas of its own after the others, left to right and
// wrapping, each with its title above it. The first such canvas moves the
// page's own into a row that holds them all.
EM_JS(void, WebAddWindow, (int slot), {
  const web = Module['regionfxWeb'];
  if (!web) return;
  const figure = (c) => {
    const f = document.createElement('div');
    f.className = 'regionfx-window';
    const caption = document.createElement('div');
    caption.className = 'regionfx-window-title';
    caption.style.display = 'none';
    f.appendChild(caption);
    f.appendChild(c);
    return [f, caption];
  };
  if (!web.box) {
    const first = web.screens[0];
    const box = document.createElement('div');
    box.className = 'regionfx-windows';
    box.style.display = 'flex';
    box.style.flexWrap = 'wrap';
    box.style.alignItems = 'flex-start';
    box.style.gap = '8px 16px';
    if (first.canvas.parentNode) first.canvas.parentNode.insertBefore(box, first.canvas);
    else document.body.appendChild(box);
    const [f, caption] = figure(first.canvas);
    box.appendChild(f);
    first.figure = f;
    first.caption = caption;
    web.box = box;
  }
  const c = document.createElement('canvas');
  c.className = 'regionfx-canvas';
  c.tabIndex = 0;
  c.style.imageRendering = 'pixelated';
  c.style.display = 'block';
  c.style.background = '#000';
  const [f, caption] = figure(c);
  web.box.appendChild(f);
  const one = web.addScreen(slot, c);
  one.figure = f;
  one.caption = caption;
  web.fit();
});

EM_JS(void, WebSetTitle, (int slot, const char* title), {
  const web = Module['regionfxWeb'];
  if (!web) return;
  web.titles[slot] = UTF8ToString(title);
  web.caption();
});

EM_JS(void, WebSetCurrent, (int slot), {
  const web = Module['regionfxWeb'];
  if (web) web.current = slot;
});

// A closed window's canvas leaves the page; the page's own one is only hidden,
// as the page holds it.
EM_JS(void, WebRemoveWindow, (int slot), {
  const web = Module['regionfxWeb'];
  const one = web && web.screens[slot];
  if (!one) return;
  web.unlisten(one.listeners);
  if (slot === 0) {
    one.hidden = true;
    if (one.figure) one.figure.style.display = 'none';
  } else {
    if (one.figure) one.figure.remove();
    delete web.screens[slot];
  }
  web.caption();
  web.fit();
});

// rgba holds the whole frame, width x height; the rectangle (x, y, w, h) of it is
// drawn into the canvas of slot. A frame of another size resizes the canvas first.
EM_JS(void, WebPresent, (int slot, const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
  const web = Module['regionfxWeb'];
  const one = web && web.screens[slot];
  if (!one || !one.ctx) return;
  const canvas = one.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    web.fit();
  }
  // A view of the program's memory, made again only when that memory has grown.
  if (!one.image || one.image.data.buffer !== HEAPU8.buffer || one.image.data.byteOffset !== rgba ||
      one.image.width !== width || one.image.height !== height) {
    one.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  }
  one.ctx.putImageData(one.image, 0, 0, x, y, w, h);
});

EM_JS(void, WebSetTone, (int hz), {
  if (Module['regionfxSetTone']) Module['regionfxSetTone'](hz);
});

EM_JS(void, WebClose, (), {
  const web = Module['regionfxWeb'];
  if (!web) return;
  web.unlisten(web.listeners);
  for (const one of Object.values(web.screens)) web.unlisten(one.listeners);
  if (web.audio) web.audio.ac.close();
  web.audio = false;
});

// Suspends the program until a key, the break key or the timeout (none when
// negative), whichever comes first. Not EM_ASYNC_JS: the program may end in the resumed call, and the
// end must reach the runtime's handler (callUserCallback), not a promise's.
// Listed in ASYNCIFY_IMPORTS.
EM_JS(void, WebWaitForInput, (int timeout_ms), {
  Asyncify.handleSleep((wakeUp) => {
    let woken = false;
    const wake = () => {
      if (woken) return;
      woken = true;
      clearTimeout(timer);
      Module['regionfxWake'] = null;
      callUserCallback(wakeUp);
    };
    const timer = timeout_ms >= 0 ? setTimeout(wake, timeout_ms) : 0;
    // Called from the program's key handler: resumes once that has returned.
    Module['regionfxWake'] = () => Promise.resolve().then(wake);
  });
});

EM_JS(void, WebWake, (), {
  if (Module['regionfxWake']) Module['regionfxWake']();
});
// clang-format on

namespace gfx::detail {
namespace {

using Micros = uint64_t;

constexpr Micros kFramePeriod = 1'000'000 / 60;
constexpr Micros kNoTimeout = ~Micros{0};
constexpr Micros kUnseenAhead = 100'000;

// What the page's keydown listener does with an event.
enum KeyResult : int { kIgnored = 0, kTaken = 1, kFullscreen = 2 };

Micros RealNow() { return static_cast<Micros>(emscripten_get_now() * 1000.0); }

// One canvas: a window of the Windows dialect, or (number -1) the page's own,
// showing whatever frame is current, a classic mode's.
struct WebScreen {
  int number = -1;
  int slot = 0;  // the page's name for its canvas; 0 is the page's own
  uint64_t presented_generation = ~uint64_t{0};
  CanvasPixels pixels;  // the frame as the canvas shows it
};

class WebDisplay final : public Display {
 public:
  explicit WebDisplay(const DisplayOptions& options)
      : base_(RealNow() - ClockNow()),
        last_clock_(ClockNow()),
        last_yield_(RealNow()),
        last_wait_(RealNow()) {
    screens_.push_back(std::make_unique<WebScreen>());
    current_ = screens_.front().get();
    const FrameView frame = ShownFrame();
    WebOpen(frame.width, frame.height, options.scale);
    Present(RealNow(), /*whole=*/true);
  }

  // The canvas keeps the last picture after the program has ended.
  ~WebDisplay() override {
    try {
      if (Changed()) Present(RealNow(), false);
    } catch (...) {
      // A frame of a new size without the memory to show it: the canvas keeps
      // what it showed.
    }
    WebSetTone(0);
    WebClose();
  }

  WebDisplay(const WebDisplay&) = delete;
  WebDisplay& operator=(const WebDisplay&) = delete;

  // As in the window: a changed picture is shown at most once a frame period,
  // and real time may run behind the clock by less than a frame while the
  // program draws, so that a paced transition wakes the page once a frame, not
  // once a strip. A wait is slept in full.
  void Sync(SyncPoint point) override {
    Micros now = RealNow();
    Micros due = base_ + last_clock_;
    if (now > due) ClockAdvance(now - due);  // drawing time the clock did not see
    // After a stretch that showed nothing the clock may be well ahead: what
    // changed since is shown no earlier than the window, never more than a
    // frame behind the clock, would have drawn it. Resting to the next frame as
    // well (still behind the clock) lets one wake show it.
    if (Changed() && due > now + kFramePeriod) {
      Rest(std::max(due - kFramePeriod, std::min(next_frame_, due)));
      now = RealNow();
    }
    TypeStopKeyIfDue(ClockNow());
    const bool waits = point != SyncPoint::kDraw;
    if (FrameDue(now) && (waits || DrawnLong(now))) {
      Present(now, false);
    } else if (now >= next_frame_ && !Changed()) {
      next_frame_ = now + kFramePeriod;  // frames passed with nothing to show
    }
    const Micros target = base_ + ClockNow();
    if (point == SyncPoint::kWait) SleepUntil(target, true);
    if (point == SyncPoint::kDraw) PaceDrawing(target);
    // A program that draws or polls without waiting still lets the page run its
    // events (keys, the Break button) once a frame period.
    if (RealNow() - last_yield_ >= kFramePeriod) Suspend(0);
    if (waits) last_wait_ = RealNow();
    last_clock_ = ClockNow();
  }

  // Nothing runs while the program waits for a key: the page wakes it for a key,
  // the break key, or the stop key's time when one is to come.
  void WaitForKey() override {
    if (Changed()) Present(RealNow(), false);
    while (!HasKey() && !BreakPending()) {
      TypeStopKeyIfDue(RealNow() - base_);  // --stop-after, on the real clock
      if (HasKey()) break;
      Micros timeout = kNoTimeout;
      if (auto stop = StopKeyTime()) {
        const Micros at = base_ + *stop;
        const Micros now = RealNow();
        timeout = at > now ? (at - now + 999) / 1000 : 0;
      }
      WebWaitForInput(timeout == kNoTimeout ? -1
                                            : static_cast<int>(std::min<Micros>(timeout, 1 << 30)));
      last_yield_ = RealNow();
    }
    last_wait_ = RealNow();
  }

  void SetTone(uint16_t hz) override { WebSetTone(hz); }

  // The page keeps showing the canvas: nothing to wait for.
  void HoldPicture() override {
    if (Changed()) Present(RealNow(), false);
  }

  bool IsWindow() const override { return true; }

  // The first window of the Windows dialect takes over the page's canvas; every
  // further one gets a canvas of its own.
  void WindowOpened(int n, const WindowLook& look) override {
    WebScreen* screen = current_;
    if (current_->number >= 0) {
      screens_.push_back(std::make_unique<WebScreen>());
      screen = screens_.back().get();
      screen->slot = next_slot_++;
      WebAddWindow(screen->slot);
    }
    screen->number = n;
    current_ = screen;
    WebSetTitle(screen->slot, look.title.c_str());
    WebSetCurrent(screen->slot);
  }

  void WindowClosed(int n) override {
    if (window_list::Close(screens_, current_, n, RemoveCanvas)) WebSetCurrent(current_->slot);
  }

  void WindowChosen(int n) override {
    window_list::Choose(screens_, current_, n);
    WebSetCurrent(current_->slot);
  }

  // What stays is the current window's canvas, showing what comes next.
  void WindowsClosed() override {
    window_list::CloseAllButCurrent(screens_, current_, RemoveCanvas);
  }

 private:
  static void RemoveCanvas(const WebScreen& s) { WebRemoveWindow(s.slot); }

  // The picture a canvas shows: the current frame, or the page another window
  // left shown; false for a window graphics no longer has.
  bool Picture(const WebScreen& s, FrameView& view, uint64_t& generation) const {
    if (&s == current_ || s.number < 0) {
      view = ShownFrame();
      generation = FrameGeneration();
      return true;
    }
    return WindowPicture(s.number, view, generation);
  }

  // Asked at every sync point: the current canvas by its generation alone, as
  // a single window costs.
  bool Changed() const {
    for (const auto& screen : screens_) {
      if (screen.get() == current_ || screen->number < 0) {
        if (FrameGeneration() != screen->presented_generation) return true;
        continue;
      }
      FrameView view;
      uint64_t generation = 0;
      if (Picture(*screen, view, generation) && generation != screen->presented_generation) {
        return true;
      }
    }
    return false;
  }
  bool FrameDue(Micros now) const { return Changed() && now >= next_frame_; }

  // A paced transfer: what starts before the next frame is drawn now and shown
  // with it, as in the window. While the picture stays as shown (a getimage),
  // the clock may run up to kUnseenAhead ahead of real time, so that pacing
  // that shows nothing wakes the page seldom.
  void PaceDrawing(Micros target) {
    while (target > next_frame_ && !BreakNoted()) {
      if (!Changed()) {
        if (target <= RealNow() + kUnseenAhead) return;
        Rest(target - kFramePeriod);
        continue;
      }
      SleepUntil(next_frame_, false);
      const Micros now = RealNow();
      if (Changed() && DrawnLong(now)) {
        Present(now, false);
      } else if (now >= next_frame_) {
        next_frame_ = now + kFramePeriod;
      }
    }
  }

  // Sleeps until real time reaches until, showing nothing; the break key ends
  // the rest.
  void Rest(Micros until) {
    for (Micros now = RealNow(); now < until && !BreakNoted(); now = RealNow()) {
      Suspend(static_cast<unsigned>((until - now + 999) / 1000));
    }
  }

  // Longer than two frame periods since the program last waited: drawing
  // alone then shows the picture, as in the window.
  bool DrawnLong(Micros now) const { return now - last_wait_ > 2 * kFramePeriod; }

  // Sleeps until real time reaches target, showing a changed picture at the
  // next frame on the way when the program waits or has drawn long.
  void SleepUntil(Micros target, bool waiting) {
    for (Micros now = RealNow(); now < target; now = RealNow()) {
      const bool show = waiting || DrawnLong(now);
      Micros until = target;
      if (Changed()) {
        until = std::min(until, show ? next_frame_ : last_wait_ + 2 * kFramePeriod + 1);
      }
      until = std::max(until, now + 1);
      Suspend(static_cast<unsigned>((until - now + 999) / 1000));
      now = RealNow();
      if ((waiting || DrawnLong(now)) && FrameDue(now)) Present(now, false);
    }
  }

  void Suspend(unsigned ms) {
    emscripten_sleep(ms);
    last_yield_ = RealNow();
  }

  // Hands each canvas what changed since the last present (everything when
  // whole).
  void Present(Micros now, bool whole) {
    next_frame_ = now + kFramePeriod;
    for (auto& screen : screens_) {
      FrameView frame;
      uint64_t generation = 0;
      if (!Picture(*screen, frame, generation)) continue;
      if (!whole && generation == screen->presented_generation) continue;
      screen->presented_generation = generation;
      if (whole) screen->pixels.Invalidate();
      const Rect changed = screen->pixels.Update(frame, Palette());
      if (changed.Empty()) continue;
      WebPresent(screen->slot, screen->pixels.rgba(), frame.width, frame.height, changed.x,
                 changed.y, changed.w, changed.h);
    }
  }

  Micros base_;          // real time at virtual time 0
  uint64_t last_clock_;  // the clock when the last sync point returned
  Micros last_yield_;    // when the page last ran its events
  Micros last_wait_;     // when the program last waited (a delay, a key check or read)
  Micros next_frame_ = 0;
  std::vector<std::unique_ptr<WebScreen>> screens_;  // in the order opened
  WebScreen* current_ = nullptr;                     // the one showing the current frame
  int next_slot_ = 1;
};

}  // namespace

// Without a canvas, auto runs headless and --video=window finds no display.
std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& options, std::string& why) {
  if (!WebHasCanvas()) {
    why = "the page has no canvas";
    return nullptr;
  }
  return std::make_unique<WebDisplay>(options);
}

// The page decides the canvas's room itself: the headless default stands.
bool WindowDesktopSize(int& /*width*/, int& /*height*/) { return false; }

}  // namespace gfx::detail

namespace {
// The DOM key value of the event being handed over, as UTF-8 (the longest DOM key
// name is shorter).
std::array<char, 32> g_web_key{};
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* regionfx_web_key_buffer() { return g_web_key.data(); }

// The page's mouse listeners: one event of a mouse kind at (x, y) in frame pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void regionfx_web_mouse(int kind, int x, int y) {
  gfx::detail::DeliverMouseEvent(kind, x, y);
}

// The page's keyboard listener: one keydown event, its key value in the buffer
// above and its modifiers (WebModifier). Returns a KeyResult.
extern "C" EMSCRIPTEN_KEEPALIVE int regionfx_web_key(int modifiers) {
  using namespace gfx::detail;
  g_web_key.back() = '\0';
  bool taken = false;
  bool fullscreen = false;
  for (const KeyAction& action : MapWebKey(g_web_key.data(), static_cast<uint8_t>(modifiers))) {
    if (DeliverToProgram(action)) {
      taken = true;
    } else if (action.kind == KeyAction::kToggleFullscreen) {
      fullscreen = true;
    }
  }
  if (taken) WebWake();
  if (fullscreen) return kFullscreen;
  return taken ? kTaken : kIgnored;
}

// The page's Break button, and leaving the page.
extern "C" EMSCRIPTEN_KEEPALIVE void regionfx_web_break() {
  gfx::detail::NoteBreak();
  WebWake();
}
