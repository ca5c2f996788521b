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
// The page's part: a <canvas> given as Module.canvas. Keys are taken from the
// whole window; leaving the page acts as the break key.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "display/display.h"
#include "display/web/canvas_pixels.h"
#include "display/web/web_key_mapping.h"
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
  // Desynchronized: the canvas is shown without waiting for the page's own
  // frames, which costs the browser a third less for every frame presented.
  const ctx = canvas.getContext('2d', {alpha: false, desynchronized: true});
  const web = Module['regionfxWeb'] = {ctx: ctx, image: null, tone: 0, audio: null, listeners: []};
  // Whole multiples of the frame in device pixels; 0: the largest that fits.
  const fit = () => {
    const dpr = window.devicePixelRatio || 1;
    let s = scale;
    if (s <= 0) {
      const room = canvas.parentElement ? canvas.parentElement.clientWidth : window.innerWidth;
      s = Math.max(1, Math.floor(Math.min(room * dpr / canvas.width,
                                          (window.innerHeight - 160) * dpr / canvas.height)));
    }
    canvas.style.width = (canvas.width * s / dpr) + 'px';
    canvas.style.height = (canvas.height * s / dpr) + 'px';
  };
  web.fit = fit;
  fit();
  const listen = (target, type, fn) => {
    target.addEventListener(type, fn);
    web.listeners.push([target, type, fn]);
  };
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
      else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
    }
  });
  listen(window, 'pointerdown', startAudio);
  // The mouse in frame pixels, whatever size the page shows the canvas at. A
  // second press of a double click is the double-click kind, as Windows sends it.
  const mouseAt = (e) => {
    const r = canvas.getBoundingClientRect();
    const clamp = (v, n) => Math.min(n - 1, Math.max(0, Math.floor(v)));
    return [clamp((e.clientX - r.left) * canvas.width / r.width, canvas.width),
            clamp((e.clientY - r.top) * canvas.height / r.height, canvas.height)];
  };
  const firstKind = [0x0201, 0x0207, 0x0204];  // left, middle, right: their down kinds
  const button = (e, up) => {
    const down = firstKind[e.button];
    if (down === undefined) return;
    const [x, y] = mouseAt(e);
    _regionfx_web_mouse(up ? down + 1 : (e.detail % 2 === 0 ? down + 2 : down), x, y);
  };
  listen(canvas, 'mousemove', (e) => {
    const [x, y] = mouseAt(e);
    _regionfx_web_mouse(0x0200, x, y);
  });
  listen(canvas, 'mousedown', (e) => button(e, false));
  listen(canvas, 'mouseup', (e) => button(e, true));
  listen(canvas, 'contextmenu', (e) => e.preventDefault());
  listen(window, 'pagehide', () => _regionfx_web_break());
});

// rgba holds the whole frame, width x height; the rectangle (x, y, w, h) of it is
// drawn. A frame of another size resizes the canvas first.
EM_JS(void, WebPresent, (const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
  const web = Module['regionfxWeb'];
  if (!web || !web.ctx) return;
  const canvas = web.ctx.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    web.fit();
  }
  // A view of the program's memory, made again only when that memory has grown.
  if (!web.image || web.image.data.buffer !== HEAPU8.buffer || web.image.data.byteOffset !== rgba ||
      web.image.width !== width || web.image.height !== height) {
    web.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  }
  web.ctx.putImageData(web.image, 0, 0, x, y, w, h);
});

EM_JS(void, WebSetTone, (int hz), {
  if (Module['regionfxSetTone']) Module['regionfxSetTone'](hz);
});

EM_JS(void, WebClose, (), {
  const web = Module['regionfxWeb'];
  if (!web) return;
  for (const l of web.listeners) l[0].removeEventListener(l[1], l[2]);
  web.listeners = [];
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

class WebDisplay final : public Display {
 public:
  explicit WebDisplay(const DisplayOptions& options)
      : base_(RealNow() - ClockNow()),
        last_clock_(ClockNow()),
        last_yield_(RealNow()),
        last_wait_(RealNow()) {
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

 private:
  bool Changed() const { return FrameGeneration() != presented_generation_; }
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

  // Hands the canvas what changed since the last present (everything when
  // whole).
  void Present(Micros now, bool whole) {
    presented_generation_ = FrameGeneration();
    next_frame_ = now + kFramePeriod;
    if (whole) canvas_.Invalidate();
    const FrameView frame = ShownFrame();
    const Rect changed = canvas_.Update(frame, Palette());
    if (changed.Empty()) return;
    WebPresent(canvas_.rgba(), frame.width, frame.height, changed.x, changed.y, changed.w,
               changed.h);
  }

  Micros base_;          // real time at virtual time 0
  uint64_t last_clock_;  // the clock when the last sync point returned
  Micros last_yield_;    // when the page last ran its events
  Micros last_wait_;     // when the program last waited (a delay, a key check or read)
  Micros next_frame_ = 0;
  uint64_t presented_generation_ = ~uint64_t{0};
  CanvasPixels canvas_;  // the frame as the canvas shows it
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
