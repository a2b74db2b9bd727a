#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/clock.h"
#include "parse/stop_poll.h"

namespace kazerune {

class NamedFileFailure;

// The command line's answer to a file held open by another program that the
// work must replace (HeldFileHandling::tryAgain, net/file_replacement.h): the
// first time it says, through `say`, that it waits and why; then it pauses
// policy::kHeldFileRetryPause before each try, until policy::kHeldFileWait
// has passed since the first failure or the stop poll says so.
class HeldFileWait {
 public:
  HeldFileWait(Clock& clock, std::function<void(const std::string& text)> say);

  // True when the file is to be tried again (after the pause).
  bool TryAgain(const NamedFileFailure& failure, const StopPoll& stopped = NeverStop);

  // What the wait says first: 「C:\…\一覧.csvが他のプログラムで開かれています。…」.
  static std::string WaitText(const NamedFileFailure& failure);

 private:
  Clock& clock_;
  std::function<void(const std::string& text)> say_;
  std::optional<Clock::TimePoint> since_;  // the first failure
};

}  // namespace kazerune
