#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/clock.h"

namespace kazerune {

// The time a run still needs, from what the run has measured so far.
//
// A unit (a town; a prefecture in new-information mode) costs two requests
// (the search entry page and the search), a facility two more (its two
// detail pages). A request takes as long as the run's requests took on
// average so far (pauses, retries and the site's answers included); before
// the first one has ended, the pause plus a nominal answer time. The
// facilities of the units ahead are those that the last search of each
// found, where known, else the mean of the units searched so far (before the
// first, the mean of the known counts).
class TimeLeftEstimate {
 public:
  TimeLeftEstimate(const Clock& clock, std::chrono::milliseconds pause);

  // The units this run searches, in order, each with the facility count of
  // its last search (nothing where unknown). The measuring starts here.
  void Plan(std::vector<std::optional<int>> lastCounts);
  // The next unit of the plan is searched.
  void UnitStarted();
  // Its search listed this many facilities.
  void UnitListed(int facilities);
  // A facility's pages were read.
  void FacilityDone();

  // Seconds still needed; nothing before the plan, or while nothing tells
  // how many facilities the units ahead have.
  std::optional<double> SecondsLeft() const;

 private:
  std::optional<double> ExpectedFacilities(std::size_t unit) const;
  double SecondsPerRequest() const;

  const Clock* clock_;
  double pauseSeconds_;
  std::vector<std::optional<int>> lastCounts_;
  std::optional<Clock::TimePoint> start_;
  Clock::TimePoint lastEnded_{};  // when the last request counted ended
  std::size_t started_ = 0;       // units started, the current one included
  bool currentListed_ = false;
  int currentLeft_ = 0;  // facilities of the current unit not yet read
  int requestsDone_ = 0;
  int unitsListed_ = 0;
  long facilitiesListed_ = 0;
};

// "2時間10分", "5分": the time rounded up to whole minutes, at least one.
std::string TimeLeftText(double seconds);

}  // namespace kazerune
