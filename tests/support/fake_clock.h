#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "net/clock.h"

namespace kazerune::testing {

// A clock that never waits: SleepFor moves its time on and records the
// duration (and calls onSleep first, so that a test can note what had
// happened by then). SleepUnless stands for a stop request that may come
// while it sleeps: it calls onSleep, and a stop requested there ends the
// sleep at once, with no time passed and nothing recorded.
class FakeClock final : public Clock {
 public:
  // The time of day when the fake clock starts: 2026-12-01 00:00 UTC.
  static constexpr std::chrono::system_clock::time_point kWallStart{std::chrono::seconds(1'796'083'200)};

  std::function<void(std::chrono::milliseconds)> onSleep;

  TimePoint Now() const override;
  // kWallStart once the fake time passed since the clock was made.
  std::chrono::system_clock::time_point WallNow() const override;
  void SleepFor(std::chrono::milliseconds duration) override;
  void SleepUnless(std::chrono::milliseconds duration, const StopPoll& stopped) override;
  std::vector<std::chrono::milliseconds> Sleeps() const;

 private:
  void Pass(std::chrono::milliseconds duration);

  mutable std::mutex mutex_;
  TimePoint now_{};
  std::vector<std::chrono::milliseconds> sleeps_;
};

// A fake clock for the tests that do not look at its time: the pauses of
// their runs pass at once.
FakeClock& NoWaitClock();

}  // namespace kazerune::testing
