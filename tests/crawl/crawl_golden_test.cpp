/*
 * Drives whole Worker runs against a FakeSite that serves the fixture pages, then checks the CSV
 * against a golden file, the exact order of requests and how the run ended. The fixture ticks
 * three services, uses two towns, sets no pause and uses a clock that never waits, so each run
 * finishes at once. Run starts the worker, waits for the host's end signal, joins the worker and
 * requires an empty failure message. Get, Search, Detail and ServicePage build the request strings
 * that FakeSite records, so a test can list the order it expects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crawl/worker.h"
#include "parse/cp932.h"
#include "parse/page_lines.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::ElementsAreArray;
using testing::FakeSite;
using testing::ReadFileBytes;
using testing::RecordingHost;
using ::testing::SizeIs;
using testing::TempDir;
using testing::TestData;

// Service list positions of 生活介護 (22), 共同生活援助 (33) and 就労継続支援Ｂ型 (46).
constexpr int kCheckedServices[] = {6, 9, 16};

// A whole run over the fixture site: two towns, four facilities, one of them
// listed twice, one whose facility page does not arrive (a hole).
struct CrawlFixture : ::testing::Test {
  TempDir dir;
  RecordingHost host;
  FakeSite site;
  RunInputs inputs;
  SiteConfig config;
  std::unique_ptr<Worker> worker;

  CrawlFixture() {
    host.towns = {"13101,東京都千代田区", "13103,東京都港区"};
    inputs.outputPath = (dir / "out.csv").string();
    // The flags are indexed by position in the site's service list, all 29 false except the
    // positions in kCheckedServices.
    inputs.servicesChecked.assign(29, false);
    for (int index : kCheckedServices) inputs.servicesChecked[index] = true;
    config.pauseMs = 0;
    testing::ServeSitePages(site, config, TestData("pages/site"));
    // Declared last, so it is destroyed before the host, site, inputs and config it was built
    // from.
    worker = std::make_unique<Worker>(host, host.flags, inputs,
                                      RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
  }

  // Start, the end signal, Wait, then the failure check; an ASSERT failing here returns from Run
  // only, and the test body goes on.
  void Run() {
    worker->Start();
    ASSERT_TRUE(host.WaitForEnd());
    worker->Wait();
    ASSERT_EQ(worker->FailureMessage(), "");
  }

  std::string Csv() const { return ReadFileBytes(inputs.outputPath); }
  static std::string Golden() { return ReadFileBytes(TestData("golden/crawl_two_towns.csv")); }
  // Decodes Shift_JIS before splitting, so lines compare as program text.
  static std::vector<std::string> TextLines(const std::string& shiftJis) { return SplitLines(FromShiftJis(shiftJis)); }
};

std::string Get(const std::string& path) { return "GET https://www.wam.go.jp/sfkohyoout/" + path; }
std::string Search(const std::string& townCode) {
  // The selectService value lists the site codes of the three ticked services.
  return "POST /sfkohyoout/COP000101E01.do &_FRAMEID=root&_TARGETID=root&_TOKEN=7f3a9c1e5b2d48a6&_FORMID=COP000101"
         "&vo_headVO_townCode=" +
         townCode + "&vo_headVO_searchKbn=1&vo_headVO_selectService=22%2C33%2C46&sort=_asc";
}
std::string Detail(const std::string& facility, const std::string& service) {
  return Get("COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=" + facility + "&SERVICE_CD=" + service);
}
std::string ServicePage(const std::string& facility, const std::string& service) {
  return Get("COP020202E00.do?PREF_CD=13&JIGYOSYO_CD=" + facility + "&SERVICE_CD=" + service);
}

TEST_F(CrawlFixture, WritesTheGoldenFile) {
  Run();
  // Compared line by line as text for a readable difference, then byte for byte.
  const std::vector<std::string> rows = TextLines(Csv());
  const std::vector<std::string> golden = TextLines(Golden());
  ASSERT_EQ(rows.size(), golden.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], golden[i]) << "line " << i + 1;
  // Line text can match while the bytes differ, for example CRLF against LF.
  EXPECT_TRUE(Csv() == Golden()) << "the bytes differ: encoding or line ends";
  EXPECT_TRUE(host.flags.rowWritten);
  EXPECT_EQ(host.flags.rowCount, 5);
  EXPECT_EQ(host.flags.formulaValues, 0) << "「ワークセンター\"はばたき\"-第二」 begins with no formula sign";
  EXPECT_THAT(
      site.Requests(),
      ElementsAreArray({Get("COP000100E0000.do"), Search("13101"), Detail("1310100011", "46"),
                        ServicePage("1310100011", "46"), Detail("1310100029", "22"), ServicePage("1310100029", "22"),
                        Detail("1310100011", "46"), ServicePage("1310100011", "46"), Get("COP000100E0000.do"),
                        Search("13103"), Detail("1310300015", "33"), ServicePage("1310300015", "33"),
                        Detail("1310300023", "22"), ServicePage("1310300023", "22"), Detail("1310300023", "22")}))
      << "the facility page that did not arrive is asked for again at the end";
  // Incomplete because the retried facility page of 1310300023 still did not arrive, leaving one
  // hole.
  EXPECT_EQ(worker->Outcome(), RunOutcome::Incomplete);
  EXPECT_EQ(worker->Holes().Left(), 1);
}

// Values of the site that Excel would calculate when it opens the CSV file
// are counted for the run's summary and written as they are.
TEST_F(CrawlFixture, CountsTheValuesThatASpreadsheetWouldCalculate) {
  const auto replaced = [](const std::string& page, const std::string& from, const std::string& to) {
    std::string bytes = ReadFileBytes(TestData("pages/site/" + page));
    // Searching again from at + to.size() skips the inserted text; "=2010/04/01" contains
    // "2010/04/01", and restarting at `at` would loop forever.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
      bytes.replace(at, from.size(), to);
    }
    return bytes;
  };
  const std::string pages = "https://www.wam.go.jp/sfkohyoout/";
  const std::string link = "?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";
  // The fax number, and the start and designation dates.
  site.AddGet(pages + "COP020100E00.do" + link,
              replaced("facility_1310100029.html", "03-5280-0001", "+81-3-5280-0001"));
  // Both service-page dates gain a leading "=", and the fax number gains "+": three formula-like
  // values in all.
  site.AddGet(pages + "COP020202E00.do" + link, replaced("service_1310100029.html", "2010/04/01", "=2010/04/01"));
  Run();
  EXPECT_EQ(host.flags.formulaValues, 3);
  // Index 0 is the header, so 2 is the row of the second facility, 1310100029.
  const std::string row = TextLines(Csv()).at(2);
  EXPECT_NE(row.find(",\"+81-3-5280-0001\","), std::string::npos) << row;
  // The values stay unescaped inside their quotes; only the count changes.
  EXPECT_NE(row.find("\"=2010/04/01\",\"=2010/04/01\""), std::string::npos) << row;
}

TEST_F(CrawlFixture, CancelDuringAServicePageKeepsTheRowsOfEveryServicePageRequested) {
  site.OnRequest([this](const std::string& request) {
    // Terminate is called from within the request, so the service page is still delivered and
    // scanned until the stop is seen.
    if (request == ServicePage("1310100029", "22")) worker->Terminate();
  });
  Run();
  const std::vector<std::string> golden = TextLines(Golden());
  const std::vector<std::string> rows = TextLines(Csv());
  // The header, the first facility's full row and the second facility's partial row; nothing of
  // the second town.
  ASSERT_THAT(rows, SizeIs(3));
  EXPECT_EQ(rows[0], golden[0]);
  EXPECT_EQ(rows[1], golden[1]);
  // The second facility's row holds what its facility page gave; its service
  // page was scanned no further than its first line.
  EXPECT_THAT(rows[2], ::testing::StartsWith("\"ワークセンター\"\"はばたき\"\"-第二\",\"\",\"生活介護\",\"\",\"\","));
  EXPECT_TRUE(host.flags.rowWritten);
}

}  // namespace
}  // namespace kazerune
