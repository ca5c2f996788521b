// One flag that drawing calls look at, so that a program that only draws still
// ends on the break and still has its picture shown. A signal handler or the
// break key raises it, and a window raises it once a refresh; looking costs
// one relaxed load, and only a raised flag costs more.
#pragma once

#include <atomic>

namespace gfx::detail {

// Files the program holds open (services/ provides it): a noted break waits
// until none is, so that no file is left half written.
int OpenFiles();

inline std::atomic<bool> g_attention{false};

// Safe in a signal handler and on any thread.
inline void AskAttention() { g_attention.store(true, std::memory_order_relaxed); }

// Lets the display handle its events and show a long drawing, then ends the
// program on a noted break, unless a file is open: then the end waits for a
// later call, so what the file was doing finishes first.
void Attend();

inline void AttendIfAsked() {
  if (g_attention.load(std::memory_order_relaxed)) [[unlikely]] {
    Attend();
  }
}

// Ends the program on a noted break ("^C", exit 255) unless a file is open.
void EndOnNotedBreakWhenSafe();

}  // namespace gfx::detail
