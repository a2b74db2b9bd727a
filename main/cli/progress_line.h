#pragma once

#include <optional>
#include <string>

#include "net/clock.h"

namespace kazerune {

// The command line's progress line: the town (i/n), the status text (its
// caption and the facility j/m), rows written, elapsed time and the run's
// estimate of the time left (crawl/time_left.h).
// On a terminal every change is shown (rewritten in place by the caller);
// otherwise at most one line every few seconds.
class ProgressLine {
 public:
  ProgressLine(const Clock& clock, bool everyChange);

  void InitTowns(int count);
  // A continued run: `done` towns were finished before it.
  void ResumeTowns(int done);
  void StepTown();
  void SetStatus(const std::string& status);
  // The seconds left; negative while there is no estimate.
  void SetSecondsLeft(int seconds) { secondsLeft_ = seconds; }

  // The line to show now, or nothing when it is too soon for another line.
  std::optional<std::string> Take(int rows);
  // The line as it stands, always.
  std::string Text(int rows) const;

  int TownsDone() const { return town_; }
  double ElapsedSeconds() const;

 private:
  const Clock& clock_;
  const bool everyChange_;
  const Clock::TimePoint start_;
  std::optional<Clock::TimePoint> lastShown_;
  int towns_ = 0;
  int town_ = 0;
  int secondsLeft_ = -1;
  std::string status_;
};

// "h:mm:ss"
std::string FormatDuration(double seconds);

}  // namespace kazerune
