// The estimate of the time left (crawl/time_left.h) against a replayed
// national run: 1,892 towns whose facility counts and answer times are
// synthesised (a fixed seed), with a stretch in the middle where the site
// answers slowly. The run is replayed on a clock of its own, and at 10 %,
// 50 % and 90 % of its time the estimate is set against the time that the
// run really still took. Three cases: the towns' counts of the last run known
// (within 10 % of today's), 5 % of them unknown, and none known (the mean so far).
//
// kazerune_bench_time_left

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "crawl/time_left.h"
#include "net/clock.h"

namespace {

using namespace std::chrono;
using kazerune::Clock;
using kazerune::TimeLeftEstimate;

constexpr int kTowns = 1892;
constexpr int kMeanFacilities = 48;  // about 90,000 facilities over the country
constexpr milliseconds kPause{300};

class ReplayClock final : public Clock {
 public:
  TimePoint Now() const override { return now_; }
  void SleepFor(milliseconds duration) override { now_ += duration; }

 private:
  TimePoint now_{};
};

// What happened in the run: per town its facilities and the time of each request.
struct RecordedRun {
  std::vector<int> facilities;
  std::vector<std::vector<milliseconds>> requestTimes;  // per town: 2 for the search, then 2 a facility
  milliseconds total{0};
};

RecordedRun Synthesise() {
  std::mt19937 random(20261213);
  std::geometric_distribution<int> facilities(1.0 / kMeanFacilities);
  std::lognormal_distribution<double> answerSeconds(std::log(0.35), 0.5);
  RecordedRun run;
  for (int town = 0; town < kTowns; ++town) {
    const int count = facilities(random);
    run.facilities.push_back(count);
    // The site is slow between 40 % and 55 % of the towns.
    const double slowdown = (town > kTowns * 40 / 100 && town < kTowns * 55 / 100) ? 2.5 : 1.0;
    std::vector<milliseconds> times;
    for (int request = 0; request < 2 + 2 * count; ++request) {
      times.push_back(kPause + milliseconds(static_cast<long>(1000 * answerSeconds(random) * slowdown)));
      run.total += times.back();
    }
    run.requestTimes.push_back(std::move(times));
  }
  return run;
}

// The last run's counts: today's within 10 %, `unknownShare` of them missing.
std::vector<std::optional<int>> LastCounts(const RecordedRun& run, double unknownShare) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::optional<int>> counts;
  for (const int count : run.facilities) {
    if (unit(random) < unknownShare) {
      counts.push_back(std::nullopt);
    } else {
      counts.push_back(static_cast<int>(std::lround(count * (0.9 + 0.2 * unit(random)))));
    }
  }
  return counts;
}

// Replays the run and prints the estimate's error at the marks.
void Replay(const char* name, const RecordedRun& run, std::vector<std::optional<int>> lastCounts) {
  ReplayClock clock;
  TimeLeftEstimate estimate(clock, kPause);
  estimate.Plan(std::move(lastCounts));
  const Clock::TimePoint start = clock.Now();
  const double marks[] = {0.10, 0.50, 0.90};
  std::size_t next = 0;
  std::printf("%-34s", name);
  for (int town = 0; town < kTowns; ++town) {
    estimate.UnitStarted();
    const auto& times = run.requestTimes[town];
    for (std::size_t request = 0; request < times.size(); ++request) {
      clock.SleepFor(times[request]);
      if (request == 1) estimate.UnitListed(run.facilities[town]);
      if (request > 1 && request % 2 == 1) estimate.FacilityDone();
      const double done = duration<double>(clock.Now() - start).count() / duration<double>(run.total).count();
      if (next < std::size(marks) && done >= marks[next]) {
        const double actual = duration<double>(run.total).count() - duration<double>(clock.Now() - start).count();
        const std::optional<double> left = estimate.SecondsLeft();
        if (left) {
          std::printf("  %3.0f %%: %+6.1f %%", marks[next] * 100, 100 * (*left - actual) / actual);
        } else {
          std::printf("  %3.0f %%:   none  ", marks[next] * 100);
        }
        ++next;
      }
    }
  }
  std::printf("\n");
}

}  // namespace

int main() {
  const RecordedRun run = Synthesise();
  long facilities = 0;
  for (const int count : run.facilities) facilities += count;
  std::printf("Replayed run: %d towns, %ld facilities, %.1f hours (pause %lld ms, slow site from 40 %% to 55 %%)\n",
              kTowns, facilities, duration<double>(run.total).count() / 3600, static_cast<long long>(kPause.count()));
  std::printf(
      "Error of the time left (estimate - actual) / actual, at 10 %%, 50 %%, 90 %% of the run; goal within 20 %%\n");
  Replay("last run's counts known", run, LastCounts(run, 0.0));
  Replay("last run's counts, 5 % unknown", run, LastCounts(run, 0.05));
  Replay("no counts (mean so far)", run, LastCounts(run, 1.0));
  return 0;
}
