#include "crawl/time_left.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/fake_clock.h"

namespace kazerune {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::FakeClock;

// A unit searched in `searchSeconds` listing `facilities`, each read in
// `facilitySeconds`.
void Search(TimeLeftEstimate& estimate, FakeClock& clock, int facilities, int searchSeconds, int facilitySeconds) {
  estimate.UnitStarted();
  clock.SleepFor(seconds(searchSeconds));
  estimate.UnitListed(facilities);
  for (int i = 0; i < facilities; ++i) {
    clock.SleepFor(seconds(facilitySeconds));
    estimate.FacilityDone();
  }
}

TEST(TimeLeftTest, NothingBeforeThePlan) {
  FakeClock clock;
  const TimeLeftEstimate estimate(clock, milliseconds(300));
  EXPECT_FALSE(estimate.SecondsLeft());
}

TEST(TimeLeftTest, BeforeAnyRequestThePauseAndANominalAnswerPerRequest) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(500));
  estimate.Plan({10, 20});
  // (2 + 2 * 10) + (2 + 2 * 20) requests of 0.5 s pause and 0.5 s answer.
  ASSERT_TRUE(estimate.SecondsLeft());
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 64.0);
}

TEST(TimeLeftTest, UnknownTownsBeforeTheFirstSearchGiveNothing) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({std::nullopt, std::nullopt});
  EXPECT_FALSE(estimate.SecondsLeft());
}

TEST(TimeLeftTest, KnownCountsOfTheTownsAheadAtTheMeasuredPace) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({3, 5, 10});
  Search(estimate, clock, 3, 2, 2);  // 8 requests in 8 s: 1 s each
  // The two towns ahead: (2 + 10) + (2 + 20) requests.
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 34.0);
}

TEST(TimeLeftTest, TownsWithoutCountsGoByTheMeanSoFar) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({std::nullopt, std::nullopt, 1});
  Search(estimate, clock, 4, 2, 2);  // 10 requests in 10 s
  // The second town as the mean (4): 10 requests; the third as known: 4.
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 14.0);
}

TEST(TimeLeftTest, TheTownUnderWayCountsItsFacilitiesLeft) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({4});
  estimate.UnitStarted();
  clock.SleepFor(seconds(2));
  estimate.UnitListed(4);
  clock.SleepFor(seconds(2));
  estimate.FacilityDone();  // 4 requests in 4 s; 3 facilities left
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 6.0);
  clock.SleepFor(milliseconds(500));  // half of the next request has gone by
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 5.5);
  clock.SleepFor(seconds(60));  // a slow request counts as one
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 5.0);
}

TEST(TimeLeftTest, AStartedTownNotYetListedStillNeedsItsSearch) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({1, 1});
  Search(estimate, clock, 1, 2, 2);  // 4 requests in 4 s
  estimate.UnitStarted();
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 4.0);
}

TEST(TimeLeftTest, NothingLeftAtTheEnd) {
  FakeClock clock;
  TimeLeftEstimate estimate(clock, milliseconds(300));
  estimate.Plan({2});
  Search(estimate, clock, 2, 1, 1);
  EXPECT_DOUBLE_EQ(*estimate.SecondsLeft(), 0.0);
}

TEST(TimeLeftTest, TextInHoursAndMinutesRoundedUp) {
  EXPECT_EQ(TimeLeftText(0), "1分");
  EXPECT_EQ(TimeLeftText(61), "2分");
  EXPECT_EQ(TimeLeftText(59 * 60), "59分");
  EXPECT_EQ(TimeLeftText(2 * 3600 + 10 * 60), "2時間10分");
  EXPECT_EQ(TimeLeftText(26 * 3600 - 30), "26時間0分");
}

}  // namespace
}  // namespace kazerune
