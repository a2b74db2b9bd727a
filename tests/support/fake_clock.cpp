/*
 * The fake clock's time moves only through Pass, which records each duration passed; the mutex
 * lets tests read the time and the record while run threads sleep.
 */
#include "tests/support/fake_clock.h"

namespace kazerune::testing {

Clock::TimePoint FakeClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::chrono::system_clock::time_point FakeClock::WallNow() const {
  std::lock_guard lock(mutex_);
  // WallNow is kWallStart plus the fake time passed, converted to system_clock's duration.
  return kWallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch());
}

void FakeClock::SleepFor(std::chrono::milliseconds duration) {
  if (onSleep) onSleep(duration);
  Pass(duration);
}

void FakeClock::SleepUnless(std::chrono::milliseconds duration, const StopPoll& stopped) {
  if (stopped()) return;
  if (onSleep) onSleep(duration);
  // The stop is checked again after onSleep, so a stop requested there means no time passes and
  // nothing is recorded.
  if (!stopped()) Pass(duration);
}

void FakeClock::Pass(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  sleeps_.push_back(duration);
  now_ += duration;
}

std::vector<std::chrono::milliseconds> FakeClock::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

FakeClock& NoWaitClock() {
  // One shared static clock, whose time keeps growing across every test that uses it.
  static FakeClock clock;
  return clock;
}

}  // namespace kazerune::testing
