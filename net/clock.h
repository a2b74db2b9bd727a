#pragma once

#include <chrono>

namespace kazerune {

// Time and sleeping, behind an interface so that pauses, retries and
// time estimates can be tested without waiting.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

// The real clock: steady time and a real sleep of the calling thread.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override;
  void SleepFor(std::chrono::milliseconds duration) override;
};

// The process-wide real clock.
Clock& DefaultClock();

}  // namespace kazerune
