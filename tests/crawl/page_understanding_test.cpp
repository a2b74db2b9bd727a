#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crawl/page_understanding.h"
#include "crawl/resume.h"
#include "crawl/run_plan.h"
#include "parse/page_lines.h"
#include "tests/parse/parser_fixture.h"

namespace kazerune {
namespace {

using testing::ParserFixture;

// A series of pages as the run reads them, one character each: facilities
// 'R' readable, 'U' unreadable, 'x' whose facility page did not arrive;
// entry pages 'T' with a token, 'N' without, 'o' that did not arrive.
struct SeriesCase {
  const char* name;
  const char* pages;
  bool lost;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class PageUnderstandingTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(PageUnderstandingTest, LosesTrackOnlyAfterALongEnoughSeries) {
  PageUnderstanding understanding;
  for (const char page : std::string(GetParam().pages)) {
    EXPECT_FALSE(understanding.Lost()) << "lost before the last page";
    switch (page) {
      case 'R':
        understanding.FacilityRead(true, true);
        break;
      case 'U':
        understanding.FacilityRead(true, false);
        break;
      case 'x':
        understanding.FacilityRead(false, false);
        break;
      case 'T':
        understanding.EntryPageRead(true, true);
        break;
      case 'N':
        understanding.EntryPageRead(true, false);
        break;
      case 'o':
        understanding.EntryPageRead(false, false);
        break;
    }
  }
  EXPECT_EQ(understanding.Lost(), GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Series, PageUnderstandingTest,
    ::testing::Values(SeriesCase{"NineUnreadableFacilities", "RRUUUUUUUUU", false},
                      SeriesCase{"TenUnreadableFacilities", "RRUUUUUUUUUU", true},
                      SeriesCase{"AReadableFacilityEndsTheSeries", "UUUUUUUUURUUUUUUUU", false},
                      SeriesCase{"MissingPagesNeitherCountNorEndTheSeries", "UUUUUxxxxxxxxxxUUUUU", true},
                      SeriesCase{"OnlyMissingPages", "xxxxxxxxxxxxxxxxxxxxooooo", false},
                      SeriesCase{"SeriesGoesOnOverTheEntryPagesOfTheNextTowns", "UUUUUTUUUTUU", true},
                      SeriesCase{"TwoEntryPagesWithoutAToken", "TNN", false},
                      SeriesCase{"ThreeEntryPagesWithoutAToken", "TNNN", true},
                      SeriesCase{"ATokenEndsTheSeries", "NNTNN", false},
                      SeriesCase{"MissingEntryPagesNeitherCountNorEndTheSeries", "NoNooN", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A run over towns of the fake site whose facilities are given one character
// each, towns apart by '|': 'G' the fixture's facility, 'C' its pages with
// the markup changed, 'E' pages without any data, 'M' a facility page that
// does not arrive and a service page with the markup changed, 'X' neither
// page getting any answer, 'F' both pages answering 404.
struct RunCase {
  const char* name;
  const char* facilities;
  RunOutcome outcome;  // how the plan ended
  int rows;            // rows written: one per facility fetched
  int townsSearched;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kEntryUrl = "https://site.test:8443/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kEntryPageWithToken = "<form name=\"f\"><input name=\"_TOKEN\" value=\"42\">\n";

std::string DetailLine(int facility) {
  return "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?id=" + std::to_string(facility) + "\">\n";
}
std::string Link(int facility) { return "id=" + std::to_string(facility); }

struct UnreadableRunTest : ParserFixture {
  UnreadableRunTest() {
    inputs.outputPath = (dir / "run.csv").string();
    inputs.servicesChecked.assign(29, true);
  }

  // Serves the towns and facilities of the description.
  void ServeTowns(const std::string& facilities) {
    site.AddGet(kEntryUrl, kEntryPageWithToken);
    std::string resultPage;
    int facility = 0;
    const auto endTown = [&] {
      const std::string code = "0110" + std::to_string(host.towns.size() + 1);
      host.towns.push_back(code + ",町" + code);
      site.AddPostFor(kSearchPath, "townCode=" + code + "&", resultPage);
      resultPage.clear();
    };
    for (const char kind : facilities) {
      if (kind == '|') {
        endTown();
        continue;
      }
      resultPage += DetailLine(++facility);
      ServeFacility(Link(facility), kind);
    }
    endTown();
  }

  void ServeFacility(const std::string& link, char kind) {
    const std::string golden = "site/facility_1310100011.html", goldenService = "site/service_1310100011.html";
    const std::string facilityPage = kind == 'G'   ? golden
                                     : kind == 'E' ? "maintenance.html"
                                                   : "facility_redesigned.html";
    const std::string servicePage = kind == 'G'   ? goldenService
                                    : kind == 'E' ? "maintenance.html"
                                                  : "service_redesigned.html";
    if (kind == 'F') {
      site.AddGetError(FacilityUrl(link), 404);
      site.AddGetError(ServiceUrl(link), 404);
      return;
    }
    if (kind != 'M' && kind != 'X') site.AddGet(FacilityUrl(link), BrokenPage(facilityPage));
    if (kind != 'X') site.AddGet(ServiceUrl(link), BrokenPage(servicePage));
  }

  // The rows of the run's CSV file, the header left out.
  std::vector<std::string> Rows() const {
    std::vector<std::string> lines = SplitLines(FromShiftJis(testing::ReadFileBytes(inputs.outputPath)));
    lines.erase(lines.begin());
    return lines;
  }
  long TownsSearched() const {
    long searches = 0;
    for (const std::string& request : site.Requests()) searches += request.starts_with("POST ");
    return searches;
  }
};

class UnreadableRunCaseTest : public UnreadableRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(UnreadableRunCaseTest, StopsAfterTenUnreadableFacilitiesInARow) {
  const RunCase& c = GetParam();
  ServeTowns(c.facilities);
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), c.outcome);
  EXPECT_EQ(flags.rowCount, c.rows);
  EXPECT_EQ(TownsSearched(), c.townsSearched);
  // Every facility fetched has its row, the readable ones with their values,
  // the others with the page's URL alone.
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
  int facility = 0;
  for (const char kind : std::string(c.facilities)) {
    if (kind == '|') continue;
    if (++facility > c.rows) break;
    if (kind == 'G') {
      EXPECT_TRUE(rows[facility - 1].starts_with("\"さくらの里 作業所\",\"さくらのさと さぎょうしょ\",")) << facility;
    } else {
      FacilityFields urlOnly{};
      urlOnly[kPageUrlField] = FacilityUrl(Link(facility));
      EXPECT_EQ(rows[facility - 1], FacilityRowText(urlOnly, kCsvColumns)) << facility;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnreadableRunCaseTest,
    ::testing::Values(
        RunCase{"MarkupChangedFromTheFifthFacility", "GGGGCCCCCCCCCCCCCCCCGG", RunOutcome::PagesUnreadable, 14, 1},
        RunCase{"SeriesGoesOnInTheNextTown", "GCCCCCC|CCCCCCC|GG", RunOutcome::PagesUnreadable, 11, 2},
        // The run goes through its towns; the changed facilities are holes, and
        // fetched again at the end they make the series of ten.
        RunCase{"NineChangedFacilitiesAndOneReadable", "CCCCCCCCCGCCCCCCCCCG", RunOutcome::PagesUnreadable, 20, 1},
        RunCase{"LoneFacilityWithoutDataIsAHole", "GGEGG|GG", RunOutcome::Incomplete, 7, 2},
        RunCase{"FacilityPagesThatDoNotArriveNeitherCountNorBreakTheSeries", "CCCCCMMMMMCCCCCG",
                RunOutcome::PagesUnreadable, 15, 1},
        RunCase{"PagesThatDoNotArriveEndTheRunAsUnreachable", "GGXXXXXXXX", RunOutcome::SiteUnreachable, 7, 1},
        RunCase{"ChangedPagesThenNoneArriving", "CCCCCCCXXXXXXX", RunOutcome::SiteUnreachable, 12, 1},
        RunCase{"PagesAnsweringNotFoundAreHolesOfASiteThatAnswers", "GGFFFFFFFFFFFF|G", RunOutcome::Incomplete, 15, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A town of twelve facilities whose pages cannot be read, with the requests
// that start with failFirst failing the first time (status 0: no answer):
// the pages fetched again at the end count as the run's own, so the holes'
// pass gives the run up as the run would have, and fills no hole with them.
struct HolesPassCase {
  const char* name;
  const char* failFirst;
  long status;
  int rows;                // rows in the file at the end
  std::size_t holes;       // holes left in the journal
  const char* firstCause;  // of the first of them
};

void PrintTo(const HolesPassCase& c, std::ostream* os) { *os << c.name; }

class HolesPassTest : public UnreadableRunTest, public ::testing::WithParamInterface<HolesPassCase> {};

TEST_P(HolesPassTest, PagesThatCannotBeReadFillNoHole) {
  const HolesPassCase& c = GetParam();
  ServeTowns("CCCCCCCCCCCC");
  site.FailFirstTime(c.failFirst, c.status);
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::PagesUnreadable);
  EXPECT_EQ(Rows().size(), static_cast<std::size_t>(c.rows));
  EXPECT_EQ(flags.rowCount, c.rows);
  const std::optional<ResumeJournal> journal = LoadResumeJournal(inputs.outputPath);
  ASSERT_TRUE(journal) << "the journal of the holes was removed";
  ASSERT_EQ(journal->holes.size(), c.holes);
  EXPECT_EQ(journal->holes.front().cause, c.firstCause);
  EXPECT_EQ(state.holeReport.filled, 0);
}

INSTANTIATE_TEST_SUITE_P(Holes, HolesPassTest,
                         ::testing::Values(HolesPassCase{"TownSearchedAgain", "POST ", 0, 0, 1, "読み取れないページ"},
                                           HolesPassCase{"FacilitiesFetchedAgain",
                                                         "GET https://site.test:8443/sfkohyoout/COP020100E00.do", 404,
                                                         12, 12, "読み取れないページ"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same towns with an entry page that holds no token.
class TokenlessEntryPageTest : public UnreadableRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TokenlessEntryPageTest, StopsTheRunAfterThreeTownsInARow) {
  ServeTowns(GetParam().facilities);
  site.AddGet(kEntryUrl, "<html><body>メンテナンス中です</body></html>\n");
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), GetParam().outcome);
  EXPECT_EQ(flags.rowCount, GetParam().rows);
  EXPECT_EQ(TownsSearched(), GetParam().townsSearched);
}

// Nothing is searched without a token: each town is a hole.
INSTANTIATE_TEST_SUITE_P(Runs, TokenlessEntryPageTest,
                         ::testing::Values(RunCase{"OneTown", "G", RunOutcome::Incomplete, 0, 0},
                                           RunCase{"FourTowns", "G|G|G|G", RunOutcome::PagesUnreadable, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A maintenance page in place of the entry page (status 200) is no town
// without facilities: the town is a hole, named as the page's error, and
// stays one when its refetch meets the same page.
TEST_F(UnreadableRunTest, ATownWhoseEntryPageHasNoTokenIsAHoleOfThePageError) {
  ServeTowns("GG");
  site.AddGet(kEntryUrl, "<html><body>メンテナンス中です</body></html>\n");
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::Incomplete);
  const std::optional<ResumeJournal> journal = LoadResumeJournal(inputs.outputPath);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->holes, (std::vector<JournalHole>{{0, 0, "", "", "ページのエラー"}}));
  EXPECT_EQ(state.holeReport.causes, "ページのエラー 1");
}

TEST_F(UnreadableRunTest, NewInformationModeStopsAfterTenUnreadableFacilities) {
  inputs.newInfo = true;
  inputs.areas = {{"北海道", true}, {"青森県", true}};
  std::string page = "<td>2026/12/01</td>\n";
  for (int facility = 1; facility <= 12; ++facility) {
    page += DetailLine(facility);
    ServeFacility(Link(facility), facility <= 2 ? 'G' : 'C');
  }
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  site.AddPost("/sfkohyoout/COP000102E01.do", page);
  RunPlan(run);
  EXPECT_EQ(PlanOutcome(run), RunOutcome::PagesUnreadable);
  EXPECT_EQ(flags.rowCount, 12);
  EXPECT_EQ(TownsSearched(), 1) << "the second prefecture was searched";
}

}  // namespace
}  // namespace kazerune
