// Web Locks are asynchronous: the program is suspended (Asyncify) until the
// browser has answered, which it does at once with ifAvailable.
#include "services/page_lock.h"

#include <emscripten.h>

// clang-format off
EM_JS(bool, WebHasLocks, (), {
  return typeof navigator !== 'undefined' && !!navigator.locks;
});

// 0: held from now on, 1: another tab holds it, 2: no lock to be had. Listed
// in ASYNCIFY_IMPORTS.
EM_JS(int, WebLockDirectory, (const char* dir), {
  const name = 'regionfx:' + UTF8ToString(dir);
  return Asyncify.handleSleep((wakeUp) => {
    let answered = false;
    const answer = (result) => {
      if (answered) return;
      answered = true;
      // Resumed from a callback of its own, so that the program's end, should it
      // come in the resumed run, reaches the runtime's handler.
      Promise.resolve().then(() => callUserCallback(() => wakeUp(result)));
    };
    navigator.locks.request(name, {ifAvailable: true}, (lock) => {
      if (!lock) {
        answer(1);
        return undefined;
      }
      return new Promise((release) => {
        (Module['regionfxHeldLocks'] = Module['regionfxHeldLocks'] || []).push(release);
        answer(0);
      });
    }).catch(() => answer(2));
  });
});

EM_JS(void, WebReleaseLocks, (), {
  for (const release of Module['regionfxHeldLocks'] || []) release();
  Module['regionfxHeldLocks'] = [];
});
// clang-format on

namespace gfx::detail {

LockResult LockDirectoryInPage(const std::string& absolute_dir) {
  if (!WebHasLocks()) return LockResult::kUnavailable;
  switch (WebLockDirectory(absolute_dir.c_str())) {
    case 0:
      return LockResult::kHeld;
    case 1:
      return LockResult::kInUse;
    default:
      return LockResult::kUnavailable;
  }
}

void ReleasePageLocks() { WebReleaseLocks(); }

}  // namespace gfx::detail
