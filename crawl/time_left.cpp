#include "crawl/time_left.h"

#include <algorithm>
#include <cmath>

namespace kazerune {

namespace {

constexpr int kRequestsPerUnit = 2;      // the search entry page and the search
constexpr int kRequestsPerFacility = 2;  // the facility's two detail pages
// The time of an answer before the run has measured one.
constexpr double kNominalAnswerSeconds = 0.5;

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

TimeLeftEstimate::TimeLeftEstimate(const Clock& clock, std::chrono::milliseconds pause)
    : clock_(&clock), pauseSeconds_(std::chrono::duration<double>(pause).count()) {}

void TimeLeftEstimate::Plan(std::vector<std::optional<int>> lastCounts) {
  lastCounts_ = std::move(lastCounts);
  start_ = clock_->Now();
  lastEnded_ = *start_;
}

void TimeLeftEstimate::UnitStarted() {
  ++started_;
  currentListed_ = false;
  currentLeft_ = 0;
}

void TimeLeftEstimate::UnitListed(int facilities) {
  currentListed_ = true;
  currentLeft_ = facilities;
  requestsDone_ += kRequestsPerUnit;
  ++unitsListed_;
  facilitiesListed_ += facilities;
  lastEnded_ = clock_->Now();
}

void TimeLeftEstimate::FacilityDone() {
  if (currentLeft_ > 0) --currentLeft_;
  requestsDone_ += kRequestsPerFacility;
  lastEnded_ = clock_->Now();
}

std::optional<double> TimeLeftEstimate::ExpectedFacilities(std::size_t unit) const {
  if (unit < lastCounts_.size() && lastCounts_[unit]) return *lastCounts_[unit];
  if (unitsListed_ > 0) return static_cast<double>(facilitiesListed_) / unitsListed_;
  double known = 0;
  int count = 0;
  for (const std::optional<int>& last : lastCounts_) {
    if (!last) continue;
    known += *last;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return known / count;
}

double TimeLeftEstimate::SecondsPerRequest() const {
  if (requestsDone_ == 0) return pauseSeconds_ + kNominalAnswerSeconds;
  return Seconds(lastEnded_ - *start_) / requestsDone_;
}

std::optional<double> TimeLeftEstimate::SecondsLeft() const {
  if (!start_) return std::nullopt;
  double requests = 0;
  // The current unit, then those ahead; a unit not yet listed still needs its search.
  const std::size_t firstAhead = currentListed_ ? started_ : (started_ > 0 ? started_ - 1 : 0);
  if (currentListed_) requests += static_cast<double>(currentLeft_) * kRequestsPerFacility;
  for (std::size_t unit = firstAhead; unit < lastCounts_.size(); ++unit) {
    const std::optional<double> facilities = ExpectedFacilities(unit);
    if (!facilities) return std::nullopt;
    requests += kRequestsPerUnit + *facilities * kRequestsPerFacility;
  }
  // The request under way has done part of its time; a slow one counts as one request done.
  const double perRequest = SecondsPerRequest();
  const double underWay = std::min(Seconds(clock_->Now() - lastEnded_), perRequest);
  return std::max(0.0, requests * perRequest - underWay);
}

std::string TimeLeftText(double seconds) {
  const long minutes = std::max(1L, static_cast<long>(std::ceil(seconds / 60)));
  if (minutes < 60) return std::to_string(minutes) + "分";
  return std::to_string(minutes / 60) + "時間" + std::to_string(minutes % 60) + "分";
}

}  // namespace kazerune
