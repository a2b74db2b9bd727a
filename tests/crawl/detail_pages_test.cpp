#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crawl/detail_pages.h"
#include "tests/parse/parser_fixture.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using testing::ParserFixture;
using DetailPagesTest = ParserFixture;

// The label cell of a row of the site's service page.
std::string ServiceLabel(const std::string& text) { return "<td class=\"tb04_td_up title_string\">" + text + "</td>"; }

TEST_F(DetailPagesTest, EmptiesTheRecordAndKeepsOnlyTheUrlWhenNoPageArrives) {
  state.fields.fill("left from the facility before");
  ParseFacilityDetail(run, kLink);
  EXPECT_THAT(site.Requests(), ElementsAre("GET " + FacilityUrl(kLink)));
  ExpectFields({{kPageUrlField, FacilityUrl(kLink)}});
}

TEST_F(DetailPagesTest, AFacilityPageThatNamesNoFacilityIsNotTheFacilitysPage) {
  for (const char* page : {"errors/busy.html", "errors/transition.html", "errors/plain.html", "maintenance.html"}) {
    site.AddGet(FacilityUrl(kLink), BrokenPage(page));
    state.fields.fill("left from the facility before");
    EXPECT_EQ(ParseFacilityDetail(run, kLink), PageArrival::NotThePage) << page;
    ExpectFields({{kPageUrlField, FacilityUrl(kLink)}});
  }
}

// The CSV row of the record as it stands.
std::string RowOf(const FacilityFields& fields) { return FacilityRowText(fields, kCsvColumns) + "\r\n"; }

TEST_F(DetailPagesTest, CompletesAnOrdinaryFacilityAndWritesItsRow) {
  site.AddGet(FacilityUrl(testing::kSakuraLink), SitePage("facility_1310100011.html"));
  site.AddGet(ServiceUrl(testing::kSakuraLink), SitePage("service_1310100011.html"));
  const PageArrival arrival = ParseFacilityDetail(run, testing::kSakuraLink);
  const FacilityFields facilityPage = state.fields;
  ParseServiceDetail(run, testing::kSakuraLink, arrival);

  FacilityFields expected = facilityPage;
  expected[1] = "さくらのさと さぎょうしょ";
  expected[4] = "〒101-0021";
  expected[14] = "info.sakura@sakura-no-sato.example.jp";
  expected[15] = "桜井 花子";
  expected[16] = "施設長";
  expected[17] = "2006/10/01";
  expected[18] = "2006/10/01";
  expected[19] = "2022/10/01";
  expected[20] = "JR山手線「秋葉原駅」電気街口から徒歩８分 東京メトロ銀座線「末広町駅」から徒歩３分";
  EXPECT_EQ(state.fields, expected);
  EXPECT_EQ(CsvText(), RowOf(expected));
  EXPECT_TRUE(flags.rowWritten);
}

// A facility with a detail page that did not arrive, or that came as another
// page (an error page sent with status 200), is a hole: its row has the page
// URL alone, never the values of the other page, while the record keeps what
// was read (the rule on pages no longer understood reads it).
struct HoleCase {
  const char* name;
  PageArrival facilityPage;
  const char* servicePage;  // the file that answers the service page; nullptr: no answer
  bool serviceRead;         // it is the service page, read into the record
};

void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class DetailPagesHoleTest : public ParserFixture, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(DetailPagesHoleTest, WritesAHoleWithItsUrlAlone) {
  state.fields[kNameField] = "さくらの里 作業所";
  state.fields[kPageUrlField] = FacilityUrl(testing::kSakuraLink);
  if (GetParam().servicePage) site.AddGet(ServiceUrl(testing::kSakuraLink), BrokenPage(GetParam().servicePage));
  const PageArrival servicePage = ParseServiceDetail(run, testing::kSakuraLink, GetParam().facilityPage);
  EXPECT_EQ(servicePage == PageArrival::Read, GetParam().serviceRead);
  EXPECT_EQ(state.fields[kNameField], "さくらの里 作業所");
  EXPECT_EQ(state.fields[kOfficeNumberField].empty(), !GetParam().serviceRead);
  FacilityFields hole{};
  hole[kPageUrlField] = FacilityUrl(testing::kSakuraLink);
  EXPECT_EQ(CsvText(), RowOf(hole));
  EXPECT_TRUE(flags.rowWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetailPagesHoleTest,
    ::testing::Values(HoleCase{"FacilityPageFailed", PageArrival::Failed, "site/service_1310100011.html", true},
                      HoleCase{"ServicePageFailed", PageArrival::Read, nullptr, false},
                      HoleCase{"BothFailed", PageArrival::Failed, nullptr, false},
                      HoleCase{"FacilityPageNotThePage", PageArrival::NotThePage, "site/service_1310100011.html", true},
                      HoleCase{"ServicePageABusySitesErrorPage", PageArrival::Read, "errors/busy.html", false},
                      HoleCase{"ServicePageAMaintenancePage", PageArrival::Read, "maintenance.html", false},
                      HoleCase{"ServicePageEmpty", PageArrival::Read, "errors/empty.html", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailPagesTest, StopRequestEndsTheScanAfterTheLineItCameInAndTheRowIsWritten) {
  site.AddGet(ServiceUrl(kLink),
              Joined({"<tr>", ServiceLabel("事業所の名称"), "<td>名前</td>", "</td>", "</tr>", "</html>"}));
  StopDuringRequestOf(ServiceUrl(kLink));
  ParseServiceDetail(run, kLink, PageArrival::Read);
  ExpectFields({});
  EXPECT_EQ(CsvText(), RowOf(state.fields));
  EXPECT_TRUE(flags.rowWritten);
}

TEST_F(DetailPagesTest, StopRequestInsideAValueKeepsWhatWasGatheredAndTheRowIsWritten) {
  site.AddGet(ServiceUrl(kLink), Joined({ServiceLabel("事業所の所在地"), "〒100-0001 東京都", "</td>",
                                         ServiceLabel("事業所の名称"), "名前", "</td>", "</html>"}));
  StopDuringRequestOf(ServiceUrl(kLink));
  state.fields[5] = "東京都千代田区";
  ParseServiceDetail(run, kLink, PageArrival::Read);
  // Polled before the value's first line: nothing was gathered, so no postal code.
  ExpectFields({{5, "東京都千代田区"}});
  EXPECT_EQ(CsvText(), RowOf(state.fields));
}

}  // namespace
}  // namespace kazerune
