/*
 * Runs SearchTown for two towns through the real HTTP client and ScratchFileSite, against a
 * loopback site that records each request. The entry page supplies both the form token and a
 * session cookie. Every later search post must carry these as an HTTP/1.0 request with a form body
 * built by SearchFormBody. The first town lists two facilities, and each has a facility page and a
 * service page fetched in turn. The second town's empty answer is searched a second time before it
 * counts as empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crawl/run_context.h"
#include "crawl/search.h"
#include "net/scratch_file_site.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using testing::FakeClock;
using ::testing::Field;
using testing::LoopbackSite;
using testing::RecordedRequest;
using testing::RecordingHost;
using testing::SiteAnswer;
using testing::TempDir;

constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

std::string DetailLine(const std::string& link) {
  return "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" + link + "\">詳細</a>";
}

// Two towns searched through the real fetcher against the loopback site.
TEST(SearchOverHttpsTest, TokenCookieAndFormBodyReachTheSiteForEveryTown) {
  LoopbackSite site;
  // The token line begins with <form and holds _TOKEN, so the token 31 can be cut from it. The
  // Set-Cookie header gives the session cookie that later requests send back.
  site.AddGet(kEntryPath, SiteAnswer{.body = "<html>\r\n<form method=\"post\"><input name=\"_TOKEN\" value=\"31\">\r\n",
                                     .headers = {{"Set-Cookie", "JSESSIONID=s1; Path=/; Secure"}}});
  // The search answer is chosen by the town code in the post body, so each town gets its own page.
  site.AddPostFor(kSearchPath, "townCode=01101", DetailLine("id=1") + "\r\n" + DetailLine("id=2") + "\r\n");
  site.AddPostFor(kSearchPath, "townCode=01102", testing::kNoFacilitiesPage);
  // Both ids get the same sample pages, because only the request order and count matter here.
  for (const char* id : {"1", "2"}) {
    site.AddGet(std::string("/sfkohyoout/COP020100E00.do?id=") + id,
                testing::ReadFileBytes(testing::TestData("pages/site/facility_1310100011.html")));
    site.AddGet(std::string("/sfkohyoout/COP020202E00.do?id=") + id,
                testing::ReadFileBytes(testing::TestData("pages/site/service_1310100011.html")));
  }

  TempDir dir;
  FakeClock clock;
  const SiteConfig config = site.Config();
  HttpClient client(config);
  // The fetcher writes its answers under the temporary directory and takes its time from the fake
  // clock.
  ScratchFileSite access(client, dir.path(), clock);
  RecordingHost host;
  RunState state;
  state.csv.Open(dir / "out.csv");
  state.statusCaption = "[町] 施設情報";
  const RunInputs inputs;
  const StopRequest stop;
  RunContext run{state, inputs, host.flags, host, access, config, stop};

  // Both towns share one RunContext and one state, so the second search starts where the first
  // left the state.
  SearchTown(run, "01101", "11%2C12");
  SearchTown(run, "01102", "11%2C12");

  const std::vector<RecordedRequest> requests = site.Requests();
  EXPECT_THAT(requests,
              ElementsAre(Field(&RecordedRequest::target, kEntryPath), Field(&RecordedRequest::target, kSearchPath),
                          Field(&RecordedRequest::target, "/sfkohyoout/COP020100E00.do?id=1"),
                          Field(&RecordedRequest::target, "/sfkohyoout/COP020202E00.do?id=1"),
                          Field(&RecordedRequest::target, "/sfkohyoout/COP020100E00.do?id=2"),
                          Field(&RecordedRequest::target, "/sfkohyoout/COP020202E00.do?id=2"),
                          Field(&RecordedRequest::target, kEntryPath), Field(&RecordedRequest::target, kSearchPath),
                          // an answer without facilities is confirmed by a second search
                          Field(&RecordedRequest::target, kEntryPath), Field(&RecordedRequest::target, kSearchPath)));
  // Indices 1, 7 and 9 are the three search posts in the list above. The cookie is sent without
  // the Path and Secure attributes of its Set-Cookie header.
  for (const std::size_t post : {1u, 7u, 9u}) {
    EXPECT_EQ(requests[post].version, "HTTP/1.0");
    EXPECT_EQ(requests[post].Header("Cookie"), "JSESSIONID=s1");
  }
  EXPECT_EQ(requests[1].body, SearchFormBody("31", "01101", "11%2C12"));
  EXPECT_EQ(requests[7].body, SearchFormBody("31", "01102", "11%2C12"));
  // The confirming search sends the same token and town as the first search of that town.
  EXPECT_EQ(requests[9].body, requests[7].body);
  // Only one status line appears for the second town, even though it was searched twice.
  EXPECT_THAT(host.Events(),
              ElementsAre("ShowStatus [町] 施設情報 取得中 1件/2件", "ShowStatus [町] 施設情報 取得中 2件/2件",
                          "ShowStatus [町] 施設情報 取得中 0件/0件"));
  // Ten responses were received, one for each request in the list.
  EXPECT_EQ(access.ResponsesReceived(), 10);
}

}  // namespace
}  // namespace kazerune
