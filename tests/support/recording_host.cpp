/*
 * Implements the window double: each host callback becomes a text event appended under
 * eventsMutex_, and after that the onEvent hook runs outside that lock. EndRun flags the end and
 * wakes WaitForEnd, where a test blocks until the worker finishes. Synchronize runs calls under a
 * recursive lock, so a synchronised call made from inside another one on the same thread does not
 * block.
 */
#include "tests/support/recording_host.h"

#include <chrono>

#include "net/file_trouble.h"
#include "parse/file_path.h"

namespace kazerune::testing {

void RecordingHost::Synchronize(const std::function<void()>& call) {
  std::lock_guard lock(uiThread_);
  call();
}

std::vector<std::string> RecordingHost::BuildTownList(const RunInputs& inputs) {
  townListInputs = inputs;
  Record("BuildTownList");
  return towns;
}

void RecordingHost::InitProgress(int max) { Record("InitProgress " + std::to_string(max)); }
void RecordingHost::ResumeProgress(int done) { Record("ResumeProgress " + std::to_string(done)); }
void RecordingHost::StepProgress() { Record("StepProgress"); }
void RecordingHost::ShowStatus(const std::string& text) { Record("ShowStatus " + text); }

bool RecordingHost::TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll&) {
  Record("HeldOpen " + Utf8Path(failure.File()));
  // With no handler set, the answer is no.
  return onHeldFile && onHeldFile(failure);
}

void RecordingHost::EndRun(Worker& sender) {
  Record("EndRun");
  if (onEndRun) onEndRun(sender);
  std::lock_guard lock(eventsMutex_);
  hasEnded_ = true;
  ended_.notify_all();
}

bool RecordingHost::WaitForEnd(int seconds) {
  std::unique_lock lock(eventsMutex_);
  // The predicate also covers an EndRun that ran before the wait began; the wait then returns true
  // at once.
  return ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return hasEnded_; });
}

std::vector<std::string> RecordingHost::Events() const {
  std::lock_guard lock(eventsMutex_);
  return events_;
}

void RecordingHost::Record(std::string event) {
  {
    std::lock_guard lock(eventsMutex_);
    events_.push_back(event);
  }
  // Called only after the lock is released, so the hook may itself call Events().
  if (onEvent) onEvent(event);
}

}  // namespace kazerune::testing
