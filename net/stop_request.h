#pragma once

#include <atomic>

#include "parse/stop_poll.h"

namespace kazerune {

// The stop request of a run: the window (or a signal handler) sets it, the
// worker polls it at fixed points and ends the run normally from there.
class StopRequest {
 public:
  void Request() noexcept { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const noexcept { return requested_.load(std::memory_order_relaxed); }
  // The request as the page readers ask it.
  StopPoll Poll() const {
    return [this] { return Requested(); };
  }

 private:
  std::atomic<bool> requested_{false};
};

}  // namespace kazerune
