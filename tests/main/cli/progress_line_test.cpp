/*
 * Tests ProgressLine, which builds one status line from a town counter, a status text, a row
 * count, the time elapsed on the FakeClock and an optional time left. Its Take method decides
 * whether a line is shown now. The constructor's second argument chooses terminal output, which
 * shows every change, over plain output, which is throttled.
 */
#include <gtest/gtest.h>

#include "main/cli/progress_line.h"
#include "tests/support/fake_clock.h"

namespace kazerune {
namespace {

using std::chrono::seconds;
using testing::FakeClock;

TEST(ProgressLineTest, ShowsTownStatusRowsElapsedAndTimeLeft) {
  FakeClock clock;
  ProgressLine progress(clock, true);
  progress.InitTowns(4);
  progress.StepTown();
  progress.SetStatus("[東京都千代田区] 施設情報 取得中 3件/25件");
  clock.SleepFor(seconds(60));
  // One StepTown makes 1/4. The elapsed time is the 60 s slept, and time left is shown only after
  // SetSecondsLeft.
  EXPECT_EQ(progress.Text(7), "市区町村 1/4 [東京都千代田区] 施設情報 取得中 3件/25件 | 7行 | 経過 0:01:00");
  progress.StepTown();
  progress.SetSecondsLeft(180);
  EXPECT_EQ(progress.Text(7),
            "市区町村 2/4 [東京都千代田区] 施設情報 取得中 3件/25件 | 7行 | 経過 0:01:00 | 残り約 0:03:00");
}

TEST(ProgressLineTest, PlainOutputShowsALineEveryFewSecondsAtMost) {
  FakeClock clock;
  ProgressLine progress(clock, false);
  EXPECT_TRUE(progress.Take(0));
  clock.SleepFor(seconds(1));
  // One second after a shown line is too soon; six seconds after it, a line is shown again.
  EXPECT_FALSE(progress.Take(0));
  clock.SleepFor(seconds(5));
  EXPECT_TRUE(progress.Take(0));
}

TEST(ProgressLineTest, TerminalOutputShowsEveryChange) {
  FakeClock clock;
  ProgressLine progress(clock, true);
  EXPECT_TRUE(progress.Take(0));
  EXPECT_TRUE(progress.Take(0));
}

TEST(ProgressLineTest, FormatsDurations) {
  EXPECT_EQ(FormatDuration(0), "0:00:00");
  // 3725.4 s is 1 h 2 min 5.4 s, shown with the fraction dropped, and a negative duration shows as
  // zero.
  EXPECT_EQ(FormatDuration(3725.4), "1:02:05");
  EXPECT_EQ(FormatDuration(-3), "0:00:00");
}

}  // namespace
}  // namespace kazerune
