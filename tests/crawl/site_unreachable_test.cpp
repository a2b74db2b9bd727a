/*
 * Runs a three-town plan against a fake site that answers only the pages each test registers, and
 * checks how the run ends. It ends as SiteUnreachable when nothing is answered or failures come in
 * a row, and as Incomplete or RowsWritten otherwise. Each test registers pages on the fixture's
 * site, then calls RunPlan directly or starts a Worker thread. It counts the host's StepProgress
 * events to see how many towns were begun.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "crawl/run_plan.h"
#include "crawl/worker.h"
#include "tests/parse/parser_fixture.h"
#include "tests/support/fake_clock.h"

namespace kazerune {
namespace {

using testing::ParserFixture;

constexpr const char* kEntryUrl = "https://site.test:8443/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kEntryPageWithToken = "<form name=\"f\"><input name=\"_TOKEN\" value=\"42\">\n";

// Builds a result list with one detail link per facility, numbered from 1; ResultPage(8) links
// id=1 to id=8 and ResultPage(0) gives an empty page.
std::string ResultPage(int facilities) {
  std::string page;
  for (int i = 1; i <= facilities; ++i) {
    page += "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?id=" + std::to_string(i) + "\">\n";
  }
  return page;
}

// A run of three towns over the fake site.
struct SiteUnreachableTest : ParserFixture {
  SiteUnreachableTest() {
    inputs.outputPath = (dir / "run.csv").string();
    inputs.servicesChecked.assign(29, true);
    host.towns = {"01101,北海道札幌市中央区", "01102,北海道札幌市北区", "01103,北海道札幌市東区"};
  }
  // Counts the recorded StepProgress events, one per town the run began, as the expected 1 and 3
  // in the tests below show.
  long StepsTaken() const {
    const std::vector<std::string> events = host.Events();
    return std::count(events.begin(), events.end(), "StepProgress");
  }
};

TEST_F(SiteUnreachableTest, FirstTownWithoutAnyResponseEndsTheRunWithStatusNine) {
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::SiteUnreachable);
  EXPECT_EQ(site.Requests().size(), 1u);  // the entry page of the first town; no search without it
  EXPECT_EQ(StepsTaken(), 1);
}

TEST_F(SiteUnreachableTest, TenFailuresInARowEndTheRunWithStatusNine) {
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  site.AddPost(kSearchPath, ResultPage(8));  // no detail page answers
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::SiteUnreachable);
  // The entry page and the search answer, then ten detail requests fail in a row and the run ends
  // there, before any second town is begun.
  EXPECT_EQ(site.Requests().size(), 2u + 10u);
  EXPECT_EQ(StepsTaken(), 1);
}

TEST_F(SiteUnreachableTest, SiteThatAnswersSomeRequestsKeepsTheRunGoing) {
  site.AddGet(kEntryUrl, kEntryPageWithToken);  // every search fails, every entry page answers
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::Incomplete) << "each town's search is a hole";
  // Each town's failed search leaves one hole, so all three are still left at the end.
  EXPECT_EQ(run.state.holeReport.Left(), 3);
  EXPECT_EQ(StepsTaken(), 3);
}

TEST_F(SiteUnreachableTest, SiteThatAnsweredAndWroteRowsStaysAtOne) {
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  site.AddPost(kSearchPath, ResultPage(1));
  site.AddGet(FacilityUrl("id=1"), SitePage("facility_1310100011.html"));
  site.AddGet(ServiceUrl("id=1"), SitePage("service_1310100011.html"));
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::RowsWritten);
  EXPECT_EQ(StepsTaken(), 3);
}

TEST_F(SiteUnreachableTest, WorkerEndsThroughItsNormalPathAndReportsStatusNine) {
  RunOutcome reported = RunOutcome::Failed;
  bool runningAtEnd = true;
  // Captures the outcome and the running flag while the host handles the end of the run, to show
  // the flag is already cleared by that call.
  host.onEndRun = [&](Worker& ended) {
    reported = ended.Outcome();
    runningAtEnd = flags.running;
  };
  Worker worker(host, flags, inputs, RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
  worker.Start();
  ASSERT_TRUE(host.WaitForEnd());
  worker.Wait();
  EXPECT_EQ(reported, RunOutcome::SiteUnreachable);
  EXPECT_FALSE(runningAtEnd);
  EXPECT_TRUE(worker.FailureMessage().empty());
  EXPECT_TRUE(std::filesystem::exists(inputs.outputPath));
}

}  // namespace
}  // namespace kazerune
