// The command line's wait for a file held open by another program, on the
// fake clock.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "net/file_trouble.h"
#include "net/held_file_wait.h"
#include "net/policy.h"
#include "tests/support/fake_clock.h"

namespace kazerune {
namespace {

using std::chrono::milliseconds;

NamedFileFailure HeldFailure() {
  return NamedFileFailure(FileFailure("/tmp/一覧.csv を置き換えられません", "/tmp/一覧.csv",
                                      std::error_code(EBUSY, std::generic_category())),
                          FileTrouble::HeldOpen);
}

// It says once why it waits, pauses before each try, and gives up once the
// wait's time has passed.
TEST(HeldFileWaitTest, SaysOnceAndGivesUpAfterItsTime) {
  testing::FakeClock clock;
  std::vector<std::string> said;
  HeldFileWait wait(clock, [&](const std::string& text) { said.push_back(text); });
  int tries = 0;
  while (wait.TryAgain(HeldFailure())) ++tries;
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "/tmp/一覧.csvが他のプログラムで開かれています。閉じられるのを最大 5 分待ちます。");
  EXPECT_EQ(tries, policy::kHeldFileWait / policy::kHeldFileRetryPause);
  for (const milliseconds sleep : clock.Sleeps()) EXPECT_EQ(sleep, policy::kHeldFileRetryPause);
}

// A stop (Ctrl+C) ends the wait at once.
TEST(HeldFileWaitTest, AStopEndsTheWait) {
  testing::FakeClock clock;
  HeldFileWait wait(clock, [](const std::string&) {});
  bool stopped = false;
  clock.onSleep = [&](milliseconds) { stopped = true; };
  EXPECT_FALSE(wait.TryAgain(HeldFailure(), [&] { return stopped; }));
  EXPECT_FALSE(wait.TryAgain(HeldFailure(), [&] { return stopped; }));
  EXPECT_TRUE(clock.Sleeps().empty());
}

}  // namespace
}  // namespace kazerune
