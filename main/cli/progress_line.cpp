/*
 * Builds the progress line's text from the town counters, the status, and the elapsed and
 * remaining time, and limits how often it is given out. Take gives a line on every call when every
 * change is to be shown; otherwise the first call always gets one, and later calls get one only
 * five seconds after the last. Elapsed time counts from the clock's reading at construction.
 */
#include "main/cli/progress_line.h"

#include <chrono>
#include <cstdio>

namespace kazerune {

namespace {
constexpr std::chrono::seconds kPlainLineInterval{5};
}

ProgressLine::ProgressLine(const Clock& clock, bool everyChange)
    : clock_(clock), everyChange_(everyChange), start_(clock.Now()) {}

void ProgressLine::InitTowns(int count) {
  towns_ = count;
  town_ = 0;
}

void ProgressLine::ResumeTowns(int done) { town_ = done; }

void ProgressLine::StepTown() { ++town_; }

void ProgressLine::SetStatus(const std::string& status) { status_ = status; }

double ProgressLine::ElapsedSeconds() const { return std::chrono::duration<double>(clock_.Now() - start_).count(); }

std::optional<std::string> ProgressLine::Take(int rows) {
  const Clock::TimePoint now = clock_.Now();
  // Example: a line shown at 0 s and another asked for at 3 s gives nothing; at 5 s a line comes
  // and the next interval counts from 5 s.
  if (!everyChange_ && lastShown_ && now - *lastShown_ < kPlainLineInterval) return std::nullopt;
  lastShown_ = now;
  return Text(rows);
}

std::string ProgressLine::Text(int rows) const {
  const double elapsed = ElapsedSeconds();
  std::string line = "市区町村 " + std::to_string(town_) + "/" + std::to_string(towns_);
  if (!status_.empty()) line += " " + status_;
  line += " | " + std::to_string(rows) + "行 | 経過 " + FormatDuration(elapsed);
  if (secondsLeft_ >= 0) line += " | 残り約 " + FormatDuration(secondsLeft_);
  return line;
}

std::string FormatDuration(double seconds) {
  // Rounds to the nearest second and treats negatives as zero: 3725.6 s becomes 3726, shown as
  // 1:02:06.
  const long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

}  // namespace kazerune
