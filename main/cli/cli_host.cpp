/*
 * Implements the worker host for the command line. The worker calls it to build the town list from
 * the area database, to drive the progress line on standard error, to store each town's facility
 * count and to wait for a file held open by another program. Each progress method updates
 * ProgressLine and then calls Show, which writes over the line on a terminal and writes a new line
 * otherwise. EndRun writes the last line and then sets a flag under a mutex, which releases a
 * caller blocked in WaitForEnd.
 */
#include "main/cli/cli_host.h"

#include "areas/area_list.h"
#include "areas/town_facility_counts.h"

namespace kazerune {

CliHost::CliHost(AreaDatabase& database, RunFlags& flags, std::ostream& err, Clock& clock, bool terminal)
    : database_(database),
      flags_(flags),
      err_(err),
      terminal_(terminal),
      progress_(clock, terminal),
      heldFileWait_(clock, [this](const std::string& text) { Say(text); }) {}

void CliHost::Synchronize(const std::function<void()>& call) {
  // The mutex is recursive, so a call made under Synchronize can call Synchronize again on the
  // same thread without deadlocking.
  std::lock_guard lock(callMutex_);
  call();
}

std::vector<std::string> CliHost::BuildTownList(const RunInputs& inputs) {
  return kazerune::BuildTownList(database_, inputs.areaMode, inputs.areas);
}

void CliHost::InitProgress(int max) {
  progress_.InitTowns(max);
  Show();
}

void CliHost::ResumeProgress(int done) {
  progress_.ResumeTowns(done);
  Show();
}

void CliHost::StepProgress() {
  progress_.StepTown();
  Show();
}

void CliHost::ShowStatus(const std::string& text) {
  progress_.SetStatus(text);
  Show();
}

// The count only helps the next estimate: a database that cannot keep it
// does not stop the run.
void CliHost::TownSearched(const std::string& townCode, const std::string& services, int facilities) {
  try {
    StoreFacilityCount(database_, townCode, services, facilities);
  } catch (const DatabaseError&) {
  }
}

bool CliHost::TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll& stopped) {
  return heldFileWait_.TryAgain(failure, stopped);
}

void CliHost::EndRun(Worker&) {
  // The final line is written before the flag is set, so by the time WaitForEnd returns, the
  // terminal's progress output is complete.
  if (terminal_) err_ << "\r" << progress_.Text(flags_.rowCount) << "\x1b[K\n" << std::flush;
  std::lock_guard lock(endMutex_);
  ended_ = true;
  endSignal_.notify_all();
}

void CliHost::WaitForEnd() {
  std::unique_lock lock(endMutex_);
  // The predicate covers an EndRun that finished before this wait began, as well as spurious
  // wakeups.
  endSignal_.wait(lock, [this] { return ended_; });
}

void CliHost::Say(const std::string& text) {
  // On a terminal, the carriage return and erase-to-end-of-line remove the partial progress line,
  // so the message does not mix with it.
  if (terminal_) err_ << "\r\x1b[K";
  err_ << text << "\n" << std::flush;
}

void CliHost::Show() {
  progress_.SetSecondsLeft(flags_.secondsLeft);
  const auto line = progress_.Take(flags_.rowCount);
  // When Take yields no line, nothing is written.
  if (!line) return;
  if (terminal_) {
    err_ << "\r" << *line << "\x1b[K" << std::flush;
  } else {
    err_ << *line << "\n" << std::flush;
  }
}

}  // namespace kazerune
