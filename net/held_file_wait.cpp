/*
 * Waits for a held file across repeated TryAgain calls. The first call records the start and
 * announces the wait; each call then pauses and allows another try until the total wait runs out
 * or a stop is requested.
 */
#include "net/held_file_wait.h"

#include <chrono>

#include "net/file_trouble.h"
#include "net/policy.h"
#include "parse/file_path.h"

namespace kazerune {

HeldFileWait::HeldFileWait(Clock& clock, std::function<void(const std::string& text)> say)
    : clock_(clock), say_(std::move(say)) {}

std::string HeldFileWait::WaitText(const NamedFileFailure& failure) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(policy::kHeldFileWait).count();
  return Utf8Path(failure.File()) + "が他のプログラムで開かれています。閉じられるのを最大 " + std::to_string(minutes) +
         " 分待ちます。";
}

bool HeldFileWait::TryAgain(const NamedFileFailure& failure, const StopPoll& stopped) {
  // since_ is never cleared, so the limit counts from the first failure this object saw.
  if (!since_) {
    since_ = clock_.Now();
    say_(WaitText(failure));
  }
  // Checked before sleeping, so a call past the limit returns false with no pause.
  if (stopped() || clock_.Now() - *since_ >= policy::kHeldFileWait) return false;
  clock_.SleepUnless(policy::kHeldFileRetryPause, stopped);
  return !stopped();
}

}  // namespace kazerune
