// Ctrl+C and SIGTERM outside a run: the command line ends at once instead of
// waiting for the site (during a run they cancel it, see cli_resume_test).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/loopback_site.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::LoopbackSite;
using testing::SiteAnswer;

constexpr const char* kEntryPage = "/sfkohyoout/COP000100E0000.do";

TEST(CliSignalTest, StopSignalEndsASiteCheckThatWaitsForTheSite) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    LoopbackSite site;
    // The entry page stalls before answering, so the child stays blocked in its site check until
    // the signal arrives.
    site.Serve("GET", kEntryPage, {SiteAnswer{.delivery = SiteAnswer::Delivery::StallBeforeAnswer}});
    testing::TempDir folder;
    const std::string host = site.HttpsHost(), ca = site.CaFile();
    const pid_t child = testing::SpawnProcess(
        KAZERUNE_CLI, {"kazerune-cli", "--check-site", "--site", host.c_str(), "--ca-file", ca.c_str()},
        folder / "child.log");
    ASSERT_GT(child, 0);
    // The loop polls every 10 ms, up to 2000 times (about 20 s), until the site has seen a
    // request. That way the signal lands while the child waits on the site, not while it is still
    // starting.
    const auto asked = [&site] { return !site.Requests().empty(); };
    for (int waited = 0; !asked() && waited < 2000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(asked()) << testing::ReadFileBytes(folder / "child.log");
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Ending by the signal itself, rather than with an exit code, shows the command line stopped
    // at once instead of catching the signal and waiting for the site.
    ASSERT_TRUE(WIFSIGNALED(status)) << testing::ReadFileBytes(folder / "child.log");
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

}  // namespace
}  // namespace kazerune
