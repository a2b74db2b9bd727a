/*
 * Tests the new-information mode. IsNewInfoDate recognises date forms, NewInfoFormBody builds the
 * prefecture search body, and DatedDetailLinks pairs each detail link with the last date above it.
 * Whole Worker runs then post one search per ticked prefecture to the fixture site. They check
 * that each row equals the town search's golden row plus a date column, and they check the order
 * of searches, the status events, a cancel, an empty list, error pages and a list that never
 * answers. The Tokyo list is registered in the constructor. The Hokkaido list is registered in
 * Run, so a test can substitute it or leave it out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "areas/prefectures.h"
#include "crawl/new_info.h"
#include "parse/new_info_list.h"
#include "net/stop_request.h"
#include "crawl/worker.h"
#include "parse/facility_record.h"
#include "parse/cp932.h"
#include "parse/page_lines.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeSite;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::TempDir;
using testing::TestData;

constexpr const char* kNewInfoPath = "/sfkohyoout/COP000102E01.do";

TEST(IsNewInfoDateTest, RecognisesTheDateForms) {
  // Half-width and full-width digits are both accepted; trailing text, a two-digit year, a
  // three-digit month, mixed separators and a kanji form without 日 are rejected.
  const std::pair<const char*, bool> cases[] = {
      {"2026/12/01", true},
      {"2026/1/5", true},
      {"2026-12-01", true},
      {"2026年1月5日", true},
      {"２０２６年１１月３０日", true},
      {"２０２６/１２/０１", true},
      {"2026/12/01 現在", false},
      {"26/12/01", false},
      {"2026/123/01", false},
      {"2026-12/01", false},
      {"2026年12月1", false},
      {"", false},
      {"更新日", false},
  };
  for (const auto& [text, isDate] : cases) EXPECT_EQ(IsNewInfoDate(text), isDate) << text;
}

TEST(NewInfoFormBodyTest, PutsTheTokenAndTwoDigitPrefectureCode) {
  // The prefecture number is zero-padded to two digits, 1 becoming "01", and the token is
  // percent-encoded, a space becoming %20.
  EXPECT_EQ(NewInfoFormBody("123", 1),
            "&_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=123&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=01");
  EXPECT_EQ(NewInfoFormBody("a b", 47),
            "&_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=a%20b&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=47");
}

TEST(DatedDetailLinksTest, LinksTakeTheLastDateAbove) {
  const auto links = DatedDetailLinks(SplitLines(ReadFileBytes(TestData("pages/new_info/prefecture_13.html"))));
  // Three links in the fixture list; the first two fall under the same date, and the third under a
  // later full-width one.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].date, "2026/12/01");
  EXPECT_EQ(links[1].date, "2026/12/01");
  EXPECT_EQ(links[2].date, "２０２６年１１月３０日");
  EXPECT_EQ(links[2].link, "PREF_CD=13&JIGYOSYO_CD=1310300015&SERVICE_CD=33");
}

// A new-information run over the fixture site with 北海道 and 東京都 ticked.
struct NewInfoFixture : ::testing::Test {
  TempDir dir;
  RecordingHost host;
  FakeSite site;
  RunInputs inputs;
  SiteConfig config;
  std::unique_ptr<Worker> worker;

  NewInfoFixture() {
    inputs.outputPath = (dir / "out.csv").string();
    inputs.newInfo = true;
    inputs.servicesChecked.assign(29, false);
    // The areas follow PrefectureNames order with none ticked, so index 0 is 北海道 and index 12 is
    // 東京都.
    for (std::string_view name : PrefectureNames()) inputs.areas.push_back({std::string(name), false});
    // Ticked 13 before 01, yet searches go 01 then 13: list order, not tick order.
    inputs.areas[12].checked = true;
    inputs.areas[0].checked = true;
    config.pauseMs = 0;
    testing::ServeSitePages(site, config, TestData("pages/site"));
    site.AddPostFor(kNewInfoPath, "vo_headVO_prefCode=13",
                    ReadFileBytes(TestData("pages/new_info/prefecture_13.html")));
    worker = std::make_unique<Worker>(host, host.flags, inputs,
                                      RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
  }

  // The default reads the fixture Hokkaido list; the error-page and empty-list tests pass their
  // own body.
  void Run(const std::string& hokkaidoPage = ReadFileBytes(TestData("pages/new_info/prefecture_01.html"))) {
    site.AddPostFor(kNewInfoPath, "vo_headVO_prefCode=01", hokkaidoPage);
    worker->Start();
    ASSERT_TRUE(host.WaitForEnd());
    worker->Wait();
    ASSERT_EQ(worker->FailureMessage(), "");
  }

  // The lines of the output file, as program text.
  std::vector<std::string> CsvLines() const { return SplitLines(FromShiftJis(ReadFileBytes(inputs.outputPath))); }

  // The normal run's row of the facility (from the golden file of the town
  // search) with the new-information date as its 34th value.
  static std::string RowWithDate(const std::string& facility, const std::string& date) {
    // Finds the golden row holding the facility code and appends the date as a quoted extra
    // column; an empty date gives "".
    for (const std::string& row : SplitLines(FromShiftJis(ReadFileBytes(TestData("golden/crawl_two_towns.csv"))))) {
      if (row.find("JIGYOSYO_CD=" + facility) != std::string::npos) return row + ",\"" + date + "\"";
    }
    // Non-fatal, so the comparison runs against an empty string and fails visibly.
    ADD_FAILURE() << "no golden row for " << facility;
    return {};
  }
};

TEST_F(NewInfoFixture, WritesTheListedFacilitiesWithTheirDates) {
  Run();
  const auto lines = CsvLines();
  // A header plus four rows: one from the 北海道 list, with an empty date, and three from the 東京都
  // list; 1310300015 appears in both, and each listing writes its own row.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], CsvHeader(true));
  EXPECT_EQ(lines[1], RowWithDate("1310300015", ""));
  EXPECT_EQ(lines[2], RowWithDate("1310100011", "2026/12/01"));
  EXPECT_EQ(lines[3], RowWithDate("1310100029", "2026/12/01"));
  EXPECT_EQ(lines[4], RowWithDate("1310300015", "２０２６年１１月３０日"));
  EXPECT_TRUE(host.flags.rowWritten);
}

TEST_F(NewInfoFixture, SearchesTheTickedPrefecturesInListOrder) {
  Run();
  const std::string search =
      "POST /sfkohyoout/COP000102E01.do &_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=7f3a9c1e5b2d48a6"
      "&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=";
  std::vector<std::string> searches;
  for (const std::string& request : site.Requests()) {
    if (request.starts_with("POST")) searches.push_back(request);
  }
  EXPECT_THAT(searches, ElementsAre(search + "01", search + "13"));
  const auto events = host.Events();
  // The counts in these statuses equal each list's number of entries: one for 北海道, three for 東京都.
  EXPECT_THAT(events, Contains("ShowStatus [北海道] 新着情報 取得中 1件/1件"));
  EXPECT_THAT(events, Contains("ShowStatus [東京都] 新着情報 取得中 3件/3件"));
  // One progress step per ticked prefecture; no town list is built in this mode.
  EXPECT_EQ(events.front(), "InitProgress 2");
  EXPECT_THAT(events, ::testing::Not(Contains("BuildTownList")));
}

TEST_F(NewInfoFixture, CancelBetweenEntriesKeepsTheRowsWritten) {
  host.onEvent = [this](const std::string& event) {
    // Stopping as the second 東京都 entry begins leaves the header, the 北海道 row and the first 東京都
    // row.
    if (event == "ShowStatus [東京都] 新着情報 取得中 2件/3件") worker->Terminate();
  };
  Run();
  const auto lines = CsvLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], RowWithDate("1310100011", "2026/12/01"));
}

// Searched before the run has met a list, the empty list is searched once
// more at the end, and then believed: the run ends whole.
TEST_F(NewInfoFixture, PrefectureWithoutEntriesAddsNoRow) {
  Run("<html><head><title>新着情報｜障害福祉サービス等情報検索</title></head><body>新着情報はありません</body></html>");
  // The header plus the three 東京都 rows; the empty list is searched once more at the end and then
  // trusted, so it leaves no hole.
  EXPECT_EQ(CsvLines().size(), 4u);
  EXPECT_EQ(worker->Outcome(), RunOutcome::RowsWritten);
  EXPECT_EQ(worker->Holes().Left(), 0);
}

// The site's error pages, sent with status 200 in place of the list, are no
// prefecture without new information.
class NewInfoErrorPageTest : public NewInfoFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewInfoErrorPageTest, APrefectureWhoseListIsAnErrorPageIsAHole) {
  Run(ReadFileBytes(TestData(std::string("pages/errors/") + GetParam())));
  EXPECT_EQ(worker->Outcome(), RunOutcome::Incomplete);
  EXPECT_EQ(worker->Holes().Left(), 1);
  // One hole, counted under the cause for pages that cannot be read; the three 東京都 rows are still
  // written.
  EXPECT_EQ(worker->Holes().causes, "読み取れないページ 1");
  EXPECT_EQ(CsvLines().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(ErrorPages, NewInfoErrorPageTest,
                         ::testing::Values("busy.html", "transition.html", "plain.html"));

// A prefecture whose list never answers is a hole without rows, and the
// message of the holes left names it as such.
TEST_F(NewInfoFixture, APrefectureWhoseListNeverAnswersIsAHoleWithoutRows) {
  // Run is not called here, so no answer is registered for the 北海道 search, and that list never
  // arrives.
  worker->Start();
  ASSERT_TRUE(host.WaitForEnd());
  worker->Wait();
  EXPECT_EQ(worker->Outcome(), RunOutcome::Incomplete);
  EXPECT_EQ(CsvLines().size(), 4u);
  // The note tells the user that a prefecture which could not be searched has no rows in the file.
  EXPECT_EQ(worker->Holes().rowsNote, "検索できなかった都道府県は、出力ファイルにその都道府県の行がありません。");
}

}  // namespace
}  // namespace kazerune
