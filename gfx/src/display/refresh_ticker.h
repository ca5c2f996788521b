// For a window display: raises the attention flag once a refresh, so that a
// program that only draws comes back to the display (console/attention.h), and
// rests while the program waits for a key, so that a wait wakes nothing.
// Touches nothing else.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "console/attention.h"

namespace gfx::detail {

class RefreshTicker {
 public:
  explicit RefreshTicker(uint64_t period_micros)
      : thread_([this, period_micros] {
          std::unique_lock lock(mutex_);
          while (!stop_) {
            if (paused_) {
              woken_.wait(lock);
              continue;
            }
            woken_.wait_for(lock, std::chrono::microseconds(period_micros));
            if (!paused_) AskAttention();
          }
        }) {}
  ~RefreshTicker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }
  RefreshTicker(const RefreshTicker&) = delete;
  RefreshTicker& operator=(const RefreshTicker&) = delete;

  void Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
  }
  void Resume() {
    {
      std::lock_guard lock(mutex_);
      if (!paused_) return;
      paused_ = false;
    }
    woken_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stop_ = false;
  bool paused_ = false;
  std::thread thread_;  // last: starts once the rest is set up
};

// The ticker at rest for as long as the program waits for a key.
class TickerRest {
 public:
  explicit TickerRest(RefreshTicker* ticker) : ticker_(ticker) {
    if (ticker_ != nullptr) ticker_->Pause();
  }
  ~TickerRest() {
    if (ticker_ != nullptr) ticker_->Resume();
  }
  TickerRest(const TickerRest&) = delete;
  TickerRest& operator=(const TickerRest&) = delete;

 private:
  RefreshTicker* ticker_;
};

}  // namespace gfx::detail
