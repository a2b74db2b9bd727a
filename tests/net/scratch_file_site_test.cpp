/*
 * Tests ScratchFileSite, which fetches pages through an HttpClient into a scratch file in a
 * folder, splits the body into lines and returns a Page, pacing every request with waits on an
 * injected clock. The fixture runs it against a loopback site with a FakeClock whose sleep
 * callback records each wait. The tests check the pause after each attempt and the longer waits
 * between retries. They also check the counts of answered and unanswered requests and the tally of
 * failures by cause. A local scratch-file fault must be thrown, not retried, and a stop request
 * must end a wait at once.
 */
#include "net/scratch_file_site.h"

#include "net/stop_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeClock;
using ::testing::IsEmpty;
using testing::LoopbackSite;
using testing::SiteAnswer;
using testing::TempDir;
using testing::WriteFileBytes;

// Path of the POST search: Post is given this path, not a full URL, and the site serves POSTs
// under it.
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

// A 300 ms pause after every request, the value that appears as ":300" in the recorded waits.
SiteConfig PacedConfig(const LoopbackSite& site) {
  SiteConfig config = site.Config();
  config.pauseMs = 300;
  return config;
}

// Records every wait of the clock together with the number of requests the
// site had received by then: "2:300" is a pause of 300 ms after the second.
struct ScratchFileSiteTest : ::testing::Test {
  LoopbackSite site;
  TempDir dir;
  FakeClock clock;
  // Member order matters: site, dir and clock must be built before the client and the
  // ScratchFileSite that use them.
  HttpClient client{PacedConfig(site)};
  ScratchFileSite scratch{client, dir.path(), clock};
  std::vector<std::string> waits;

  ScratchFileSiteTest() {
    // Reading the site's request count inside the sleep callback ties each wait to how many
    // requests came before it.
    clock.onSleep = [this](std::chrono::milliseconds wait) {
      waits.push_back(std::to_string(site.Requests().size()) + ":" + std::to_string(wait.count()));
    };
  }
  // Full HTTPS URL on the loopback site, as Get needs; Post takes only a path.
  std::string Url(const std::string& target) const { return "https://" + site.HttpsHost() + target; }
};

struct RetryCase {
  const char* name;
  std::vector<int> statuses;  // of the answers in turn
  // Whether the request is a POST to the search path instead of a GET of /page.
  bool post;
  // Whether a page body is expected back.
  bool arrived;
  std::vector<std::string> waits;
};

struct RetryTest : ScratchFileSiteTest, ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, TriesAgainAfterServerErrorsAndPausesAfterEveryAttempt) {
  const RetryCase& c = GetParam();
  std::vector<SiteAnswer> answers;
  for (const int status : c.statuses) {
    // Each body ends its first line with CRLF, so a page that arrives must split into exactly two
    // lines with no "\r" left.
    answers.push_back({.status = status, .body = "answer " + std::to_string(status) + "\r\nline 2"});
  }
  // Serve gives the answers in turn and repeats the last one, as ThreeServerErrors shows with one
  // status and three attempts.
  site.Serve(c.post ? "POST" : "GET", c.post ? kSearchPath : "/page", answers);

  const Page page = c.post ? scratch.Post("&a=1", kSearchPath) : scratch.Get(Url("/page"));

  EXPECT_THAT(waits, ElementsAreArray(c.waits));
  EXPECT_EQ(page.arrived, c.arrived);
  if (c.arrived) {
    // Only the body of the last answer, the one with status 200, is kept.
    EXPECT_THAT(page.lines, ElementsAre("answer " + std::to_string(c.statuses.back()), "line 2"));
  } else {
    EXPECT_THAT(page.lines, IsEmpty());
  }
  // Every answer, an error status included, is an answer of the site.
  EXPECT_EQ(scratch.ResponsesReceived(), 1);
  EXPECT_EQ(scratch.UnansweredInARow(), 0);
}

// Every attempt is followed by the 300 ms pause. After a server error, 2000 ms pass before the
// second attempt and 5000 ms before the third, and three attempts are the limit. A 404 or 429 is
// not retried. ThirdAnswer traces as: request 1 gets 500, then 1:300 and 1:2000; request 2 gets
// 502, then 2:300 and 2:5000; request 3 gets 200, then 3:300.
INSTANTIATE_TEST_SUITE_P(
    Answers, RetryTest,
    ::testing::Values(
        RetryCase{"FirstAnswer", {200}, false, true, {"1:300"}},
        RetryCase{"NotFoundFailsAtOnce", {404}, false, false, {"1:300"}},
        RetryCase{"RateLimitFailsAtOnceWithoutOutagesRiddenOut", {429}, false, false, {"1:300"}},
        RetryCase{"SecondAnswer", {502, 200}, false, true, {"1:300", "1:2000", "2:300"}},
        RetryCase{"ThirdAnswer", {500, 502, 200}, false, true, {"1:300", "1:2000", "2:300", "2:5000", "3:300"}},
        RetryCase{"ThreeServerErrors", {500}, false, false, {"1:300", "1:2000", "2:300", "2:5000", "3:300"}},
        RetryCase{"PostRetried", {504, 200}, true, true, {"1:300", "1:2000", "2:300"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchFileSiteTest, NoResponseIsTriedThreeTimesAndNeverGivesAnEarlierAnswer) {
  // A file left at the scratch path by an earlier request must not be read back as the answer to a
  // failed one.
  WriteFileBytes(scratch.ScratchPath(), "<html>the answer to an earlier request</html>");
  const std::string closed = "https://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort()) + "/page";
  const Page page = scratch.Get(closed);
  EXPECT_FALSE(page.arrived);
  EXPECT_THAT(page.lines, IsEmpty());
  // A refused connection follows the same schedule as a server error: three attempts, each with
  // its pause, and waits of 2000 and 5000 ms between them.
  EXPECT_THAT(clock.Sleeps(), ElementsAre(std::chrono::milliseconds(300), std::chrono::milliseconds(2000),
                                          std::chrono::milliseconds(300), std::chrono::milliseconds(5000),
                                          std::chrono::milliseconds(300)));
}

TEST_F(ScratchFileSiteTest, CountsRequestsWithoutAnAnswerUntilAnAnswerComes) {
  site.AddGet("/page", "ok");
  site.AddGet("/gone", SiteAnswer{.status = 404});
  const std::string closed = "https://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort()) + "/page";
  scratch.Get(closed);
  scratch.Get(closed);
  // Each Get that never reached the site adds one to the run of unanswered requests, once its
  // retries are spent.
  EXPECT_EQ(scratch.UnansweredInARow(), 2);
  EXPECT_EQ(scratch.ResponsesReceived(), 0);
  EXPECT_TRUE(scratch.Get(Url("/page")).arrived);
  EXPECT_EQ(scratch.UnansweredInARow(), 0);
  EXPECT_EQ(scratch.ResponsesReceived(), 1);
  scratch.Get(closed);
  EXPECT_EQ(scratch.UnansweredInARow(), 1);
  EXPECT_EQ(scratch.ResponsesReceived(), 1);
  EXPECT_FALSE(scratch.Get(Url("/gone")).arrived);
  EXPECT_EQ(scratch.UnansweredInARow(), 0) << "a page the site does not have is an answer";
  EXPECT_EQ(scratch.ResponsesReceived(), 2);
  // Four failed Gets are tallied: three to the closed port and the 404; the pages that arrived add
  // nothing.
  EXPECT_EQ(scratch.Failures().Total(), 4);
}

TEST_F(ScratchFileSiteTest, FailedRequestsAreCountedByCauseAfterTheirRetries) {
  site.Serve("GET", "/busy", {SiteAnswer{.status = 500}, SiteAnswer{.status = 502}});
  site.AddGet("/page", "ok");
  EXPECT_FALSE(scratch.LastFailure());
  scratch.Get("https://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort()) + "/page");
  scratch.Get(Url("/busy"));
  scratch.Get(Url("/page"));

  // The busy page fails only after its retries yet counts once, and the page that arrived adds
  // nothing.
  EXPECT_EQ(scratch.Failures().CountsText(), "接続拒否 1, サーバーエラー 1");
  const std::optional<RequestFailure> last = scratch.LastFailure();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->cause, FailureCause::ServerError);
  EXPECT_EQ(last->status, 502) << "the status of the last attempt";
  EXPECT_EQ(last->host, site.HttpsHost());
}

// Each page holds its own body: a page kept by its reader stays as it
// arrived while the next ones are read.
TEST_F(ScratchFileSiteTest, APageKeptStaysAsItArrivedWhileTheNextIsRead) {
  // A 200 KiB line followed by a short one; the short page read next must not change what kept
  // holds.
  site.AddGet("/long", std::string(200 * 1024, 'x') + "\nlong end");
  site.AddGet("/short", "short\r\nend");
  const Page kept = scratch.Get(Url("/long"));
  const Page next = scratch.Get(Url("/short"));
  ASSERT_EQ(kept.lines.size(), 2u);
  EXPECT_EQ(kept.lines[0], std::string(200 * 1024, 'x'));
  EXPECT_EQ(kept.lines[1], "long end");
  EXPECT_THAT(next.lines, ElementsAre("short", "end"));

  // Reading the short page again and then the long one still gives the same lines, so nothing of a
  // longer earlier body is left behind.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(scratch.Get(Url("/short")).lines, ElementsAre("short", "end"));
  }
  EXPECT_EQ(scratch.Get(Url("/long")).lines.size(), 2u);
}

// A scratch file that cannot be replaced (here a folder in its place) is
// this side's failure: named with the system's reason, never counted as the
// site's and never tried again.
TEST_F(ScratchFileSiteTest, AScratchFileThatCannotBeWrittenIsNamedAndNeverTakenForTheSite) {
  site.AddGet("/page", "answer");
  site.AddPost(kSearchPath, "answer");
  // A non-empty folder at the scratch path makes any attempt to replace it fail with "Directory
  // not empty".
  std::filesystem::remove(scratch.ScratchPath());
  std::filesystem::create_directories(scratch.ScratchPath() / "in the way");
  for (const bool post : {false, true}) {
    try {
      // GET and POST alike must throw before any request goes out.
      post ? scratch.Post("&a=1", kSearchPath) : scratch.Get(Url("/page"));
      ADD_FAILURE() << "a request without a scratch file came back";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), ::testing::StartsWith("一時ファイルに書き込めません: " +
                                                      scratch.ScratchPath().string() + ": Directory not empty"));
    }
  }
  // Nothing reached the site, no failure was tallied, and the unanswered run stays at 0.
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(scratch.Failures().Total(), 0);
  EXPECT_EQ(scratch.UnansweredInARow(), 0);
}

// An answer the client refuses would be refused again: it fails at once,
// under its own cause.
TEST_F(ScratchFileSiteTest, RefusedAnswerFailsWithoutRetries) {
  // An HTTPS page that redirects to the plain HTTP listener, which the client refuses to follow.
  site.AddGet("/secure", SiteAnswer{.status = 302, .headers = {{"Location", "http://" + site.HttpHost() + "/page"}}});
  site.AddGet("/page", "in the clear");
  const Page page = scratch.Get(Url("/secure"));
  EXPECT_FALSE(page.arrived);
  EXPECT_THAT(page.lines, IsEmpty());
  // Only the first request is made: the redirect is neither followed nor retried, so a single 300
  // ms pause follows.
  EXPECT_EQ(site.Requests().size(), 1u);
  EXPECT_THAT(clock.Sleeps(), ElementsAre(std::chrono::milliseconds(300)));
  EXPECT_EQ(scratch.Failures().CountsText(), "http への転送 1");
  // The refused answer counts as unanswered, unlike the 404 that arrived in an earlier test.
  EXPECT_EQ(scratch.UnansweredInARow(), 1);
}

// A stop that comes during a wait (the clock's onSleep stands for the
// moment) ends it at once: no more time passes and no request follows.
struct StopCase {
  const char* name;
  std::vector<SiteAnswer> answers;   // of the page in turn
  bool rideOut;                      // outages are ridden out
  std::chrono::milliseconds stopIn;  // the first wait of this length
};

// Prints each case by its name in test output instead of as raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

struct StopTest : ScratchFileSiteTest, ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, AStopEndsTheWaitItComesInAtOnce) {
  const StopCase& c = GetParam();
  StopRequest stop;
  scratch.WatchStopRequest(stop);
  site.AddGet("/probe", "up");
  // Riding out outages is switched on with a probe URL that the site always answers; the second
  // argument is left null.
  if (c.rideOut) scratch.RideOutOutages(Url("/probe"), nullptr);
  site.Serve("GET", "/page", c.answers);
  std::optional<Clock::TimePoint> stoppedAt;
  std::size_t requestsAtStop = 0;
  // Stops at the first wait whose length matches the case, noting the fake clock's time and the
  // request count at that moment.
  clock.onSleep = [&](std::chrono::milliseconds wait) {
    if (stoppedAt || wait != c.stopIn) return;
    stop.Request();
    stoppedAt = clock.Now();
    requestsAtStop = site.Requests().size();
  };
  scratch.Get(Url("/page"));
  ASSERT_TRUE(stoppedAt) << "no wait of that length";
  // The fake clock must not move past the stop, so the wait that was cut takes no time, and no
  // request may follow it.
  EXPECT_EQ(clock.Now(), *stoppedAt);
  EXPECT_EQ(site.Requests().size(), requestsAtStop);
}

// Three waits a stop can fall into: the 300 ms pause after an answer, the 2000 ms before the first
// retry of a 500, and a 1000 ms wait while outages are ridden out after a 503 that carries
// Retry-After.
INSTANTIATE_TEST_SUITE_P(
    Waits, StopTest,
    ::testing::Values(
        StopCase{"PauseAfterAnAnswer", {SiteAnswer{}}, false, std::chrono::milliseconds(300)},
        StopCase{"WaitBeforeAQuickRetry", {SiteAnswer{.status = 500}}, false, std::chrono::milliseconds(2'000)},
        StopCase{"WaitOfAnOutage",
                 {SiteAnswer{.status = 503, .headers = {{"Retry-After", "120"}}}},
                 true,
                 std::chrono::milliseconds(1'000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kazerune
