#include "tests/support/fake_clock.h"

namespace kazerune::testing {

Clock::TimePoint FakeClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void FakeClock::SleepFor(std::chrono::milliseconds duration) {
  if (onSleep) onSleep(duration);
  std::lock_guard lock(mutex_);
  sleeps_.push_back(duration);
  now_ += duration;
}

std::vector<std::chrono::milliseconds> FakeClock::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

FakeClock& NoWaitClock() {
  static FakeClock clock;
  return clock;
}

}  // namespace kazerune::testing
