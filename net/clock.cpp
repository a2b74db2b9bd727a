#include "net/clock.h"

#include <algorithm>
#include <thread>

namespace kazerune {

Clock::TimePoint SystemClock::Now() const { return std::chrono::steady_clock::now(); }

void SystemClock::SleepFor(std::chrono::milliseconds duration) {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

void SystemClock::SleepUnless(std::chrono::milliseconds duration, const StopPoll& stopped) {
  // In short steps, so that a stop request ends the sleep at once for the user.
  constexpr std::chrono::milliseconds kStep(50);
  const TimePoint end = Now() + duration;
  for (TimePoint now = Now(); now < end && !stopped(); now = Now()) {
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kStep, end - now));
  }
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace kazerune
