// Runs over the fixture site through the real fetcher on the fake clock: the
// site goes away and comes back as the fake time passes, or answers with
// errors; what the run writes, keeps in its journal and how it ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "net/file_replacement.h"
#include "net/file_trouble.h"
#include "crawl/resume.h"
#include "crawl/worker.h"
#include "net/scratch_file_site.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::FakeClock;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::SiteAnswer;
using testing::TempDir;
using testing::TestData;

constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
// The facility page that the fixture site leaves out; served here so that an
// unbroken run has no hole.
constexpr const char* kMissingPage = "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22";
// A facility page in the middle of the run, and its service page.
constexpr const char* kMiddlePage = "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";
constexpr const char* kMiddleServicePage =
    "/sfkohyoout/COP020202E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";
// The search and the form body part of each fixture town.
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kFirstTown = "&vo_headVO_townCode=13101&";
constexpr const char* kSecondTown = "&vo_headVO_townCode=13103&";

const std::string kPageBody = ReadFileBytes(TestData("pages/site/facility_1310100029.html"));

// The site's error pages, sent with status 200.
SiteAnswer ErrorPage(const std::string& name) { return {.body = ReadFileBytes(TestData("pages/errors/" + name))}; }
SiteAnswer FixturePage(const std::string& name) { return {.body = ReadFileBytes(TestData("pages/site/" + name))}; }

void ServeWholeSite(LoopbackSite& site) {
  testing::ServeSitePages(site, TestData("pages/site"));
  site.AddGet(kMissingPage, ReadFileBytes(TestData("pages/site/facility_1310300015.html")));
}

// The file with the site's host and port taken out: the page URLs of runs
// over different sites then match.
std::string WithoutHost(std::string csv, const std::string& host) {
  for (std::size_t at = csv.find(host); at != std::string::npos; at = csv.find(host, at))
    csv.replace(at, host.size(), "HOST");
  return csv;
}

struct RunResult {
  RunOutcome outcome;
  std::string csv;
  std::optional<ResumeJournal> journal;
  std::chrono::steady_clock::duration faked;  // the fake time the run took
  HoleReport holes;
  std::vector<std::string> events;  // of the window double
  std::string failure;              // FailureMessage(), empty unless failureAllowed
  bool failedOnHeldFile = false;
};

// One run of both fixture towns; the site may go down once it has received
// `downAfter` requests and listens again `downFor` of fake time later.
struct OutageRun {
  LoopbackSite& site;
  TempDir dir;
  FakeClock clock;
  int downAfter = 0;  // 0: never down
  std::chrono::steady_clock::duration downFor{};
  int outageMinutes = policy::kDefaultOutageMinutes;
  std::map<std::string, int> lastFacilityCounts;  // of the towns' last searches
  bool downFromTheStart = false;                  // never listening during the run
  std::optional<Clock::TimePoint> downSince;
  bool cameBack = false;
  // How the patched file takes the CSV file's place, and the answer of the
  // window double when it meets the CSV file held open.
  std::function<std::error_code(const std::filesystem::path&)> putAsideInPlace = PutAsideInPlace;
  std::function<bool(const NamedFileFailure&)> onHeldFile;
  bool failureAllowed = false;

  explicit OutageRun(LoopbackSite& site) : site(site) {
    clock.onSleep = [this](milliseconds) { MoveTheOutage(); };
  }

  void MoveTheOutage() {
    if (downAfter > 0 && !downSince && !cameBack && site.Requests().size() >= static_cast<std::size_t>(downAfter)) {
      site.StopListening();
      downSince = clock.Now();
    }
    if (downSince && clock.Now() - *downSince >= downFor) {
      site.ListenAgain();
      downSince.reset();
      cameBack = true;
    }
  }

  RunResult Run(const std::filesystem::path& csv, bool resume = false) {
    RecordingHost host;
    host.towns = {"13101,東京都千代田区", "13103,東京都港区"};
    host.onHeldFile = onHeldFile;
    RunInputs inputs;
    inputs.outputPath = csv;
    inputs.servicesChecked.assign(29, true);
    if (resume) inputs = *ResumeInputs(*LoadResumeJournal(csv), csv);
    inputs.lastFacilityCounts = lastFacilityCounts;
    SiteConfig config = site.Config();
    config.pauseMs = 5;
    config.outageMinutes = outageMinutes;
    HttpClient client(config, HttpTimeouts{milliseconds(2'000), seconds(2), milliseconds(5'000)});
    ScratchFileSite access(client, dir.path(), clock);
    const std::string siteHost = site.HttpsHost();
    if (downFromTheStart) site.StopListening();
    const Clock::TimePoint start = clock.Now();
    Worker worker(
        host, host.flags, inputs,
        RunEnvironment{.site = access, .config = config, .clock = &clock, .putAsideInPlace = putAsideInPlace});
    worker.Start();
    EXPECT_TRUE(host.WaitForEnd(60));
    worker.Wait();
    if (!failureAllowed) {
      EXPECT_EQ(worker.FailureMessage(), "");
    }
    if (downSince || downFromTheStart) site.ListenAgain();
    return {worker.Outcome(),        WithoutHost(ReadFileBytes(csv), siteHost),
            LoadResumeJournal(csv),  clock.Now() - start,
            worker.Holes(),          host.Events(),
            worker.FailureMessage(), worker.FailedOnHeldFile()};
  }
};

std::string UnbrokenCsv() {
  LoopbackSite site;
  ServeWholeSite(site);
  OutageRun run(site);
  const RunResult result = run.Run(run.dir / "out.csv");
  EXPECT_EQ(result.outcome, RunOutcome::RowsWritten);
  return result.csv;
}

struct OutageCase {
  const char* name;
  int downAfter;  // requests the site answers before it goes down
  std::chrono::steady_clock::duration downFor;
  int outageMinutes;
  RunOutcome outcome;
  bool journalKept;
};

struct OutageTest : ::testing::TestWithParam<OutageCase> {};

TEST_P(OutageTest, RidesOutWhatTheBudgetAllows) {
  static const std::string unbroken = UnbrokenCsv();
  const OutageCase& c = GetParam();
  LoopbackSite site;
  ServeWholeSite(site);
  OutageRun run(site);
  run.downAfter = c.downAfter;
  run.downFor = c.downFor;
  run.outageMinutes = c.outageMinutes;
  const RunResult result = run.Run(run.dir / "out.csv");

  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.journal.has_value(), c.journalKept);
  if (c.outcome == RunOutcome::RowsWritten) {
    EXPECT_TRUE(result.csv == unbroken) << "the file differs from an unbroken run's";
  } else {
    ASSERT_TRUE(result.journal);
    EXPECT_TRUE(unbroken.starts_with(result.csv.substr(0, result.journal->length)))
        << "the rows of the towns finished before the site went away";
    // Given up no later than the budget allows, and then at once.
    EXPECT_LT(result.faked, minutes(c.outageMinutes) + minutes(6));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outages, OutageTest,
    ::testing::Values(OutageCase{"HalfAMinuteAtTheEntryPage", 1, seconds(30), 30, RunOutcome::RowsWritten, false},
                      OutageCase{"FortyFiveSecondsMidRun", 5, seconds(45), 30, RunOutcome::RowsWritten, false},
                      OutageCase{"TwentyMinutesMidRun", 5, minutes(20), 30, RunOutcome::RowsWritten, false},
                      OutageCase{"BeforeTheLastPage", 13, minutes(3), 30, RunOutcome::RowsWritten, false},
                      OutageCase{"LongerThanTheBudget", 5, minutes(40), 30, RunOutcome::SiteUnreachable, true},
                      OutageCase{"BudgetOfNone", 5, seconds(45), 0, RunOutcome::SiteUnreachable, true},
                      OutageCase{"LongerThanALargerBudget", 9, minutes(100), 90, RunOutcome::SiteUnreachable, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that fails on its own while the site goes away and comes back: once
// the site answers again the page is a hole, not an outage that lasts,
// whether it fails with an error answer or without any answer.
TEST(OutageRunTest, APageThatStillFailsAfterAnOutageIsAHole) {
  for (const SiteAnswer& failing :
       {SiteAnswer{.status = 500}, SiteAnswer{.body = kPageBody, .delivery = SiteAnswer::Delivery::CutShort}}) {
    LoopbackSite site;
    ServeWholeSite(site);
    site.Serve("GET", kMiddlePage, {failing});
    OutageRun run(site);
    run.downFor = seconds(45);
    run.clock.onSleep = [&run](milliseconds) {
      const std::vector<testing::RecordedRequest> requests = run.site.Requests();
      if (run.downAfter == 0 && !requests.empty() && requests.back().target == kMiddlePage) {
        run.downAfter = static_cast<int>(requests.size());  // down right after the page's first answer
      }
      run.MoveTheOutage();
    };
    const RunResult result = run.Run(run.dir / "out.csv");
    EXPECT_TRUE(run.cameBack);
    EXPECT_EQ(result.outcome, RunOutcome::Incomplete) << failing.status;
    EXPECT_EQ(result.holes.Left(), 1);
    EXPECT_LT(result.faked, minutes(5));
  }
}

// A site that never answered is not waited for: its settings need fixing.
TEST(OutageRunTest, ASiteThatNeverAnsweredEndsWithinAMinute) {
  LoopbackSite site;
  ServeWholeSite(site);
  OutageRun run(site);
  run.downFromTheStart = true;
  const RunResult result = run.Run(run.dir / "out.csv");
  EXPECT_EQ(result.outcome, RunOutcome::SiteUnreachable);
  EXPECT_LT(result.faked, minutes(1));
}

struct AnswerCase {
  const char* name;
  const char* target;
  std::vector<SiteAnswer> answers;  // of the page in turn, the last repeating
  RunOutcome outcome;
  int holesFilled;
  const char* bodyPart = nullptr;  // a POST to the target whose form body holds it; nullptr: a GET
};

struct PageAnswerTest : ::testing::TestWithParam<AnswerCase> {};

TEST_P(PageAnswerTest, FailedPagesAreFetchedAgainAtTheEnd) {
  static const std::string unbroken = UnbrokenCsv();
  const AnswerCase& c = GetParam();
  LoopbackSite site;
  ServeWholeSite(site);
  if (c.bodyPart) {
    site.ServePostFor(c.target, c.bodyPart, c.answers);
  } else {
    site.Serve("GET", c.target, c.answers);
  }
  OutageRun run(site);
  const RunResult result = run.Run(run.dir / "out.csv");
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.holes.filled, c.holesFilled);
  EXPECT_EQ(result.csv == unbroken, c.outcome == RunOutcome::RowsWritten);
  EXPECT_EQ(result.journal.has_value(), c.outcome != RunOutcome::RowsWritten);
  if (c.holesFilled > 0) {  // the status counts the holes fetched again
    EXPECT_THAT(result.events, ::testing::Contains(::testing::HasSubstr("] 取得し直し 取得中 1件/1件")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PageAnswerTest,
    ::testing::Values(
        AnswerCase{"FourServerErrors",
                   kMiddlePage,
                   {{.status = 500}, {.status = 500}, {.status = 500}, {.status = 500}, {.body = kPageBody}},
                   RunOutcome::RowsWritten,
                   1},
        AnswerCase{"RateLimitedWithRetryAfter",
                   kMiddlePage,
                   {{.status = 429, .headers = {{"Retry-After", "2"}}}, {.body = kPageBody}},
                   RunOutcome::RowsWritten,
                   0},
        AnswerCase{
            "MaintenanceWithADate",
            kMiddlePage,
            {{.status = 503, .headers = {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}}, {.body = kPageBody}},
            RunOutcome::RowsWritten,
            0},
        AnswerCase{"EntryPageDownForFourRequests",
                   kEntryPath,
                   {{.status = 500},
                    {.status = 500},
                    {.status = 500},
                    {.status = 500},
                    {.body = ReadFileBytes(TestData("pages/site/entry.html"))}},
                   RunOutcome::RowsWritten,
                   0},
        AnswerCase{"NeverAnswers", kMiddlePage, {{.status = 500}}, RunOutcome::Incomplete, 0},
        AnswerCase{
            "Forbidden", kMiddlePage, {{.status = 403, .body = "<html>forbidden</html>"}}, RunOutcome::Incomplete, 0},
        // Error pages sent with status 200 in place of a facility's pages:
        // tried again as failed pages, then holes fetched again at the end.
        AnswerCase{"FacilityPageBusyOnce",
                   kMiddlePage,
                   {ErrorPage("busy.html"), {.body = kPageBody}},
                   RunOutcome::RowsWritten,
                   0},
        AnswerCase{"FacilityPageErrorPagesUntilTheEnd",
                   kMiddlePage,
                   {ErrorPage("busy.html"), ErrorPage("transition.html"), ErrorPage("plain.html"), {.body = kPageBody}},
                   RunOutcome::RowsWritten,
                   1},
        AnswerCase{
            "FacilityPageAlwaysAnErrorPage", kMiddlePage, {ErrorPage("transition.html")}, RunOutcome::Incomplete, 0},
        AnswerCase{
            "ServicePageAlwaysAnErrorPage", kMiddleServicePage, {ErrorPage("plain.html")}, RunOutcome::Incomplete, 0},
        AnswerCase{"ServicePageEmptyUntilTheEnd",
                   kMiddleServicePage,
                   {ErrorPage("empty.html"), ErrorPage("empty.html"), ErrorPage("empty.html"),
                    FixturePage("service_1310100029.html")},
                   RunOutcome::RowsWritten,
                   1},
        // Error pages in place of a town's result list: searched again at
        // once, then a hole searched again at the end.
        AnswerCase{"SearchBusyOnce",
                   kSearchPath,
                   {ErrorPage("result_busy.html"), FixturePage("result_13103.html")},
                   RunOutcome::RowsWritten,
                   0,
                   kSecondTown},
        AnswerCase{"SearchBusyUntilTheEnd",
                   kSearchPath,
                   {ErrorPage("busy.html"), ErrorPage("busy.html"), FixturePage("result_13103.html")},
                   RunOutcome::RowsWritten,
                   1,
                   kSecondTown},
        AnswerCase{"SearchAlwaysBusy", kSearchPath, {ErrorPage("busy.html")}, RunOutcome::Incomplete, 0, kSecondTown},
        AnswerCase{"FirstTownsSearchBusyUntilTheEnd",
                   kSearchPath,
                   {ErrorPage("plain.html"), ErrorPage("plain.html"), FixturePage("result_13101.html")},
                   RunOutcome::RowsWritten,
                   1,
                   kFirstTown},
        AnswerCase{"FirstTownsSearchAlwaysAnErrorPage",
                   kSearchPath,
                   {ErrorPage("transition.html")},
                   RunOutcome::Incomplete,
                   0,
                   kFirstTown}),
    [](const auto& info) { return std::string(info.param.name); });

// A town whose search shows the site's empty list ends empty in the same run,
// at once when the run has met a list and the town had no facility last
// time, else after it is searched once more at the end.
struct EmptyTownCase {
  const char* name;
  const char* town;  // the form body part of the town without facilities
  int lastCount;     // of the town's last search; -1: none kept
  int holesFilled;
};

struct EmptyTownTest : ::testing::TestWithParam<EmptyTownCase> {};

TEST_P(EmptyTownTest, ATownWithoutFacilitiesEndsEmptyInTheSameRun) {
  const EmptyTownCase& c = GetParam();
  LoopbackSite site;
  ServeWholeSite(site);
  site.AddPostFor(kSearchPath, c.town, testing::kNoFacilitiesPage);
  OutageRun run(site);
  if (c.lastCount >= 0) run.lastFacilityCounts = {{std::string(c.town).substr(20, 5), c.lastCount}};
  const RunResult result = run.Run(run.dir / "out.csv");
  EXPECT_EQ(result.outcome, RunOutcome::RowsWritten);
  EXPECT_FALSE(result.journal);
  EXPECT_EQ(result.holes.filled, c.holesFilled);
  EXPECT_EQ(result.holes.Left(), 0);
}

INSTANTIATE_TEST_SUITE_P(Towns, EmptyTownTest,
                         ::testing::Values(EmptyTownCase{"BeforeTheRunHasMetAList", kFirstTown, -1, 1},
                                           EmptyTownCase{"AfterAList", kSecondTown, -1, 0},
                                           EmptyTownCase{"AfterAListAndEmptyLastTime", kSecondTown, 0, 0},
                                           EmptyTownCase{"WithFacilitiesLastTime", kSecondTown, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Twelve facilities in a row whose pages answer 500 while the entry page
// answers: each is a hole and the run goes on, with no wait for an outage.
TEST(OutageRunTest, PagesFailingInARowOnASiteThatAnswersAreHoles) {
  LoopbackSite site;
  ServeWholeSite(site);
  std::string resultPage = ReadFileBytes(TestData("pages/site/result_13101.html"));
  for (int facility = 1; facility <= 12; ++facility) {
    const std::string link = "PREF_CD=13&JIGYOSYO_CD=13101999" + std::to_string(10 + facility) + "&SERVICE_CD=22";
    resultPage += "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" + link + "\">詳細</a>\n";
    site.Serve("GET", "/sfkohyoout/COP020100E00.do?" + link, {{.status = 500}});
  }
  site.AddPostFor(kSearchPath, kFirstTown, resultPage);
  OutageRun run(site);
  const RunResult result = run.Run(run.dir / "out.csv");
  EXPECT_EQ(result.outcome, RunOutcome::Incomplete);
  EXPECT_EQ(result.holes.Left(), 12);
  EXPECT_EQ(result.holes.causes, "サーバーエラー 12");
  EXPECT_THAT(result.events, ::testing::Not(::testing::Contains(::testing::HasSubstr("サイトの応答を待っています"))));
  EXPECT_LT(result.faked, minutes(10)) << "the outage budget of 30 minutes was waited";
}

TEST(OutageRunTest, RetryAfterIsWaitedAndCapped) {
  for (const auto& [header, wait] :
       std::vector<std::pair<std::string, milliseconds>>{{"2", seconds(2)},
                                                         {"86400", minutes(10)},
                                                         {"99999999999999999999", minutes(10)},
                                                         {"soon", seconds(15)},
                                                         {"-5", seconds(15)}}) {
    LoopbackSite site;
    ServeWholeSite(site);
    site.Serve("GET", kMiddlePage, {{.status = 429, .headers = {{"Retry-After", header}}}, {.body = kPageBody}});
    OutageRun run(site);
    run.Run(run.dir / "out.csv");
    milliseconds waited{0};
    for (const milliseconds sleep : run.clock.Sleeps()) {
      if (sleep > milliseconds(5)) waited += sleep;
    }
    EXPECT_EQ(waited, wait) << "Retry-After: " << header;
  }
}

TEST(OutageRunTest, AResumeFetchesOnlyTheHolesAndGivesTheUnbrokenFile) {
  const std::string unbroken = UnbrokenCsv();
  LoopbackSite site;
  ServeWholeSite(site);
  site.Serve("GET", kMiddlePage, {{.status = 404, .body = "<html>not found</html>"}});
  OutageRun run(site);
  const std::filesystem::path csv = run.dir / "out.csv";
  const RunResult first = run.Run(csv);
  ASSERT_EQ(first.outcome, RunOutcome::Incomplete);
  ASSERT_TRUE(first.journal);
  ASSERT_EQ(first.journal->holes.size(), 1u);
  EXPECT_EQ(first.journal->holes[0].row, 2u);
  EXPECT_EQ(first.journal->holes[0].cause, "ページのエラー");
  EXPECT_EQ(first.holes.Left(), 1);

  site.Serve("GET", kMiddlePage, {{.body = kPageBody}});
  const std::size_t before = site.Requests().size();
  const RunResult resumed = run.Run(csv, true);
  EXPECT_EQ(resumed.outcome, RunOutcome::RowsWritten);
  EXPECT_EQ(resumed.holes.filled, 1);
  EXPECT_FALSE(resumed.journal);
  EXPECT_TRUE(resumed.csv == unbroken);
  EXPECT_EQ(site.Requests().size() - before, 2u) << "the facility's two pages, nothing else";
  EXPECT_LT(resumed.faked, seconds(1)) << "no pause before the holes of a resume";
}

// The files that a kill leaves at each step of the patch of the holes: before
// the journal of the patch is written, between that journal and the rename
// of the patched file (the new journal, the old file, the new one beside),
// and after the rename. A resume from each goes on to the unbroken file.
TEST(OutageRunTest, AResumeAfterAKillAtAnyStepOfThePatchGivesTheUnbrokenFile) {
  const std::string unbroken = UnbrokenCsv();
  LoopbackSite site;
  ServeWholeSite(site);
  site.Serve("GET", kMiddlePage, {{.status = 404}});
  site.Serve("GET", kMissingPage, {{.status = 404}});
  OutageRun run(site);
  const std::filesystem::path csv = run.dir / "out.csv";
  const std::filesystem::path journal = ResumeJournalPath(csv);
  ASSERT_EQ(run.Run(csv).outcome, RunOutcome::Incomplete);
  const std::string csvBefore = ReadFileBytes(csv), journalBefore = ReadFileBytes(journal);
  site.Serve("GET", kMiddlePage, {{.body = kPageBody}});
  ASSERT_EQ(run.Run(csv, true).outcome, RunOutcome::Incomplete) << "one hole filled, one left";
  const std::string csvAfter = ReadFileBytes(csv), journalAfter = ReadFileBytes(journal);
  ASSERT_NE(csvAfter, csvBefore);
  site.Serve("GET", kMissingPage, {{.body = ReadFileBytes(TestData("pages/site/facility_1310300015.html"))}});

  struct Step {
    const char* name;
    const std::string& csv;
    const std::string& journal;
    std::optional<std::string> aside;
  };
  for (const Step& step :
       {Step{"before", csvBefore, journalBefore, csvAfter.substr(0, csvAfter.size() / 2)},
        Step{"between", csvBefore, journalAfter, csvAfter}, Step{"after", csvAfter, journalAfter, std::nullopt}}) {
    testing::WriteFileBytes(csv, step.csv);
    testing::WriteFileBytes(journal, step.journal);
    std::filesystem::remove(AsidePath(csv));
    if (step.aside) testing::WriteFileBytes(AsidePath(csv), *step.aside);
    const RunResult resumed = run.Run(csv, true);
    EXPECT_EQ(resumed.outcome, RunOutcome::RowsWritten) << step.name;
    EXPECT_TRUE(resumed.csv == unbroken) << step.name;
    EXPECT_FALSE(std::filesystem::exists(AsidePath(csv))) << step.name;
  }
}

// The CSV file held open by another program (Excel) when the patch of the
// holes would take its place: the host is asked whether to try again. Tried
// again until it is let go, the run ends as an unbroken one. Given up, the
// run fails naming the file held open, the facility fetched again still
// counts, and the journal and the patched file beside are kept, so that a
// resume once the file is let go gives the unbroken file (a resume before
// that says the file is held, and keeps both).
TEST(OutageRunTest, ACsvFileHeldOpenAtThePatchIsWaitedForOrLeftToTheResume) {
  const std::string unbroken = UnbrokenCsv();
  for (const bool givenUp : {false, true}) {
    SCOPED_TRACE(givenUp ? "given up" : "tried again");
    LoopbackSite site;
    ServeWholeSite(site);
    site.Serve("GET", kMiddlePage, {{.status = 404}, {.body = kPageBody}});
    OutageRun run(site);
    const std::filesystem::path csv = run.dir / "out.csv";
    int heldTries = 2;
    run.putAsideInPlace = [&](const std::filesystem::path& target) {
      return heldTries-- > 0 ? std::error_code(EBUSY, std::generic_category()) : PutAsideInPlace(target);
    };
    run.onHeldFile = [&](const NamedFileFailure&) { return !givenUp; };
    run.failureAllowed = givenUp;
    const RunResult result = run.Run(csv);
    const std::vector<std::string> asked(givenUp ? 1 : 2, "HeldOpen " + csv.string());
    EXPECT_THAT(result.events, ::testing::IsSupersetOf(asked));
    EXPECT_EQ(result.holes.filled, 1);
    if (!givenUp) {
      EXPECT_EQ(result.outcome, RunOutcome::RowsWritten);
      EXPECT_TRUE(result.csv == unbroken);
      continue;
    }
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.failedOnHeldFile);
    EXPECT_THAT(result.failure, ::testing::HasSubstr(csv.string() + " を置き換えられません\n" +
                                                     std::string(TroubleText(FileTrouble::HeldOpen))));
    EXPECT_TRUE(result.journal);
    EXPECT_TRUE(std::filesystem::exists(AsidePath(csv)));
    EXPECT_FALSE(result.csv == unbroken);

    // Resumed while the file is still held: said so, both files kept.
    heldTries = 1;
    const RunResult stillHeld = run.Run(csv, true);
    EXPECT_EQ(stillHeld.outcome, RunOutcome::Failed);
    EXPECT_TRUE(stillHeld.failedOnHeldFile) << stillHeld.failure;
    EXPECT_TRUE(stillHeld.csv == result.csv);
    EXPECT_TRUE(std::filesystem::exists(AsidePath(csv)));

    run.failureAllowed = false;
    const RunResult resumed = run.Run(csv, true);
    EXPECT_EQ(resumed.outcome, RunOutcome::RowsWritten);
    EXPECT_TRUE(resumed.csv == unbroken);
    EXPECT_FALSE(resumed.journal);
    EXPECT_FALSE(std::filesystem::exists(AsidePath(csv)));
  }
}

// A site that answers every detail page with 404 still answers: each
// facility is a hole, in the run and again in its resume, never a site that
// cannot be reached.
TEST(OutageRunTest, PagesAnsweringNotFoundAreHolesOfASiteThatAnswers) {
  LoopbackSite site;
  site.AddGet(kEntryPath, ReadFileBytes(TestData("pages/site/entry.html")));
  for (const char* town : {"13101", "13103"}) {
    site.AddPostFor("/sfkohyoout/COP000101E01.do", "&vo_headVO_townCode=" + std::string(town) + "&",
                    ReadFileBytes(TestData("pages/site/result_" + std::string(town) + ".html")));
  }
  OutageRun run(site);
  const std::filesystem::path csv = run.dir / "out.csv";
  for (const bool resume : {false, true}) {
    const RunResult result = run.Run(csv, resume);
    EXPECT_EQ(result.outcome, RunOutcome::Incomplete) << (resume ? "resumed" : "first run");
    EXPECT_EQ(result.holes.Left(), 5);
    EXPECT_EQ(result.holes.causes, "ページのエラー 5");
  }
}

// A journal that counts more rows than the file holds (its checksum covers
// bytes, not rows) describes another file: the patch refuses to write the
// rows it fetched again into it, and the file stays as it was.
TEST(OutageRunTest, ThePatchRefusesAFileWithFewerRowsThanItsJournalCounts) {
  LoopbackSite site;
  ServeWholeSite(site);
  site.Serve("GET", kMiddlePage, {{.status = 404}});
  OutageRun run(site);
  const std::filesystem::path csv = run.dir / "out.csv";
  ASSERT_EQ(run.Run(csv).outcome, RunOutcome::Incomplete);
  std::string journal = ReadFileBytes(ResumeJournalPath(csv));
  journal.replace(journal.find("Rows=5\n"), 7, "Rows=9\n");
  testing::WriteFileBytes(ResumeJournalPath(csv), journal);
  const std::string before = ReadFileBytes(csv);
  site.Serve("GET", kMiddlePage, {{.body = kPageBody}});

  RecordingHost host;
  const RunInputs inputs = *ResumeInputs(*LoadResumeJournal(csv), csv);
  SiteConfig config = site.Config();
  config.pauseMs = 0;
  HttpClient client(config);
  ScratchFileSite access(client, run.dir.path(), run.clock);
  Worker worker(host, host.flags, inputs, RunEnvironment{.site = access, .config = config, .clock = &run.clock});
  worker.Start();
  ASSERT_TRUE(host.WaitForEnd(60));
  worker.Wait();
  EXPECT_EQ(worker.Outcome(), RunOutcome::Failed);
  EXPECT_THAT(worker.FailureMessage(), ::testing::HasSubstr("行が記録より少ない"));
  EXPECT_EQ(ReadFileBytes(csv), before);
  EXPECT_FALSE(std::filesystem::exists(AsidePath(csv)));
}

}  // namespace
}  // namespace kazerune
