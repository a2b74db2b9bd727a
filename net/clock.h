#pragma once

#include <chrono>

#include "parse/stop_poll.h"

namespace kazerune {

// Time and sleeping, behind an interface so that pauses, retries and
// time estimates can be tested without waiting.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  // The time of day, for what is kept past the process (a run's start).
  virtual std::chrono::system_clock::time_point WallNow() const { return std::chrono::system_clock::now(); }
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
  // A sleep that ends early once `stopped` says so (at once for the fake
  // clocks of the tests, which do not wait anyway).
  virtual void SleepUnless(std::chrono::milliseconds duration, const StopPoll& stopped) {
    if (!stopped()) SleepFor(duration);
  }
};

// The real clock: steady time and a real sleep of the calling thread.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override;
  void SleepFor(std::chrono::milliseconds duration) override;
  void SleepUnless(std::chrono::milliseconds duration, const StopPoll& stopped) override;
};

// The process-wide real clock.
Clock& DefaultClock();

}  // namespace kazerune
