#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "net/clock.h"

namespace kazerune::testing {

// A clock that never waits: SleepFor moves its time on and records the
// duration (and calls onSleep first, so that a test can note what had
// happened by then).
class FakeClock final : public Clock {
 public:
  std::function<void(std::chrono::milliseconds)> onSleep;

  TimePoint Now() const override;
  void SleepFor(std::chrono::milliseconds duration) override;
  std::vector<std::chrono::milliseconds> Sleeps() const;

 private:
  mutable std::mutex mutex_;
  TimePoint now_{};
  std::vector<std::chrono::milliseconds> sleeps_;
};

// A fake clock for the tests that do not look at its time: the pauses of
// their runs pass at once.
FakeClock& NoWaitClock();

}  // namespace kazerune::testing
