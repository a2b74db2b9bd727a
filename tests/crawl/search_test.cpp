/*
 * Tests town searching: getting the form token, building the search body, collecting the detail
 * links of a result page, and SearchTown, which combines them. SearchTown fetches the token from
 * the entry page and posts the search. It then fetches each linked facility's facility page and
 * service page in page order, showing a count before each facility and writing a row for each one.
 * SearchTest gets its site, run, state, host, flags and stop from ParserFixture. Each test checks
 * the requests made, the status lines shown, the counts kept in the state, and how a stop request
 * cuts this path short.
 */
#include "crawl/search.h"
#include "parse/result_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/parse/parser_fixture.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ParserFixture;

constexpr const char* kEntryUrl = "https://site.test:8443/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kEntryPageWithToken = "<form name=\"f\"><input name=\"_TOKEN\" value=\"42\">\n";
constexpr const char* kCaption = "[北海道札幌市] 施設情報";

std::string DetailLine(const std::string& link) {
  return "    <a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" + link + "\">詳細</a>";
}

std::string Status(int index, int count) {
  return "ShowStatus " + std::string(kCaption) + " 取得中 " + std::to_string(index) + "件/" + std::to_string(count) +
         "件";
}

// A town's search over the fake site, its CSV file open.
struct SearchTest : ParserFixture {
  // Status lines begin with this caption, so Status() can build the expected text.
  SearchTest() { state.statusCaption = kCaption; }
  // The facility and service pages of a link, both answered (empty).
  void AnswerDetailPages(const std::string& link) {
    site.AddGet(FacilityUrl(link), SitePage("facility_1310100011.html"));
    site.AddGet(ServiceUrl(link), SitePage("service_1310100011.html"));
  }
  // Only the ShowStatus events are kept, because the other host events are not under test.
  std::vector<std::string> StatusEvents() const {
    std::vector<std::string> statuses;
    for (const std::string& event : host.Events()) {
      if (event.starts_with("ShowStatus ")) statuses.push_back(event);
    }
    return statuses;
  }
};

struct TokenCase {
  const char* name;
  std::string entryPage;
  std::string token;
};

struct TokenTest : SearchTest, ::testing::WithParamInterface<TokenCase> {};

// The token is taken from the first line that holds both a lowercase <form and _TOKEN. The
// character after the equals sign is skipped, and the value runs to the next quote. Only the entry
// page is requested.
TEST_P(TokenTest, CutsTheTokenOutOfTheFirstTokenLine) {
  site.AddGet(kEntryUrl, GetParam().entryPage);
  EXPECT_EQ(GetToken(run), GetParam().token);
  EXPECT_THAT(site.Requests(), ElementsAre(std::string("GET ") + kEntryUrl));
}

INSTANTIATE_TEST_SUITE_P(
    EntryPages, TokenTest,
    ::testing::Values(
        TokenCase{"HiddenField",
                  "<html>\r\n<body>\r\n<form name=\"f\" method=\"post\"><input type=\"hidden\" name=\"_TOKEN\" "
                  "value=\"4821093\">\r\n</form>",
                  "4821093"},
        TokenCase{"LeadingBlanksAndTabs", "\t  <form><input name=\"_TOKEN\" value=\"77\"></form>", "77"},
        TokenCase{"FirstTokenLineAfterOtherFormLines",
                  "<form id=\"a\">\n<form action=\"x\">\n<form><input name=\"_TOKEN\" value=\"5\">\n"
                  "<form><input name=\"_TOKEN\" value=\"6\">",
                  "5"},
        TokenCase{"TokenOutsideAFormLineIsPassedOver",
                  "<input name=\"_TOKEN\" value=\"9\">\n<form><input name=\"_TOKEN\" value=\"10\">", "10"},
        TokenCase{"UpperCaseFormIsNoTokenLine", "<FORM><input name=\"_TOKEN\" value=\"1\">", ""},
        TokenCase{"NoEqualsSignEndsTheScan", "<form _TOKEN>\n<form><input name=\"_TOKEN\" value=\"6\">", ""},
        TokenCase{"NoClosingQuote", "<form><input name=\"_TOKEN\" value=\"12", ""},
        TokenCase{"CharacterAfterTheEqualsSignIsDropped", "<form _TOKEN=abc\">", "bc"},
        TokenCase{"LineThatIsNotUtf8", "<form><input name=\"_TOKEN\" value=\"12\">\xFF", ""},
        TokenCase{"NoTokenLine", "<html><body>メンテナンス中</body></html>", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With no answer at all the result is nullopt. A page without a token line gives an empty string
// instead.
TEST_F(SearchTest, NoEntryPageGivesNoToken) { EXPECT_EQ(GetToken(run), std::nullopt); }

TEST_F(SearchTest, TokenScanStopsAfterTheFirstOtherLineOnceCancelled) {
  site.AddGet(kEntryUrl, "<html>\n<form><input name=\"_TOKEN\" value=\"5\">");
  stop.Request();
  // Once a stop is requested, only the first line is read, and here it holds no token.
  EXPECT_EQ(GetToken(run), "");
  site.AddGet(kEntryUrl, "<form><input name=\"_TOKEN\" value=\"5\">\n<html>");
  // The same token line read first is still found after the stop.
  EXPECT_EQ(GetToken(run), "5");
}

TEST(SearchFormBodyTest, KeepsTheFieldOrderAndEncodesOnlyUnusualTokenCharacters) {
  EXPECT_EQ(SearchFormBody("4821093", "01101", "11%2C12"),
            "&_FRAMEID=root&_TARGETID=root&_TOKEN=4821093&_FORMID=COP000101&vo_headVO_townCode=01101"
            "&vo_headVO_searchKbn=1&vo_headVO_selectService=11%2C12&sort=_asc");
  // Unreserved characters pass unchanged, and every other byte is percent-encoded. Even % itself
  // is encoded, so an already-encoded %2C becomes %252C. The non-ASCII character is encoded as its
  // three UTF-8 bytes.
  const std::pair<std::string, std::string> tokens[] = {
      {"az-AZ_09.~", "az-AZ_09.~"},
      {"a b+c/d=e&f", "a%20b%2Bc%2Fd%3De%26f"},
      {"%2C", "%252C"},
      {"頁", "%E9%A0%81"},
      {"", ""},
  };
  for (const auto& [token, sent] : tokens) {
    // The town code and the service value are inserted as given, and an empty service value still
    // leaves its field name in the body.
    EXPECT_EQ(SearchFormBody(token, "13101", ""),
              "&_FRAMEID=root&_TARGETID=root&_TOKEN=" + sent +
                  "&_FORMID=COP000101&vo_headVO_townCode=13101&vo_headVO_searchKbn=1&vo_headVO_selectService="
                  "&sort=_asc");
  }
}

struct LinkCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> links;
};

struct DetailLinksTest : ::testing::TestWithParam<LinkCase> {};

// Each link is the text between the ? and the next quote on a matching line.
TEST_P(DetailLinksTest, CollectsTheLinksOfDetailLinesInPageOrder) {
  EXPECT_THAT(DetailLinks(GetParam().lines), ElementsAreArray(GetParam().links));
}

INSTANTIATE_TEST_SUITE_P(
    ResultPages, DetailLinksTest,
    ::testing::Values(
        LinkCase{"LeadingBlanksAndTabs",
                 {" \t <a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?a=1&b=2\">詳細</a>"},
                 {"a=1&b=2"}},
        LinkCase{"PageOrderWithDuplicatesKept",
                 {"<html>", DetailLine("id=2"), "<td>x</td>", DetailLine("id=1"), DetailLine("id=2")},
                 {"id=2", "id=1", "id=2"}},
        LinkCase{"NoDetailButton", {"<a class=\"detail\" href=\"?id=1\">"}, {}},
        LinkCase{"DetailButtonInAnotherTag",
                 {"<div class=\"detail-button\" href=\"?id=1\">", "<A Class=\"detail-button\" href=\"?id=2\">",
                  "<a  class=\"detail-button\" href=\"?id=3\">"},
                 {}},
        LinkCase{"AnyFirstCharacter", {"xa c detail-button ?id=4\""}, {"id=4"}},
        LinkCase{"NoQuestionMarkOrNoQuoteAfterIt",
                 {"<a class=\"detail-button\" href=\"/page.do\">", "<a class=\"detail-button\" href=?id=5>"},
                 {}},
        LinkCase{"EmptyLink", {"<a class=\"detail-button\" href=\"/page.do?\">"}, {""}},
        LinkCase{"LinksThatCouldLeaveTheirAddressArePassedOver",
                 {DetailLine("id=1 x"), DetailLine("id=1#top"), DetailLine("id=1\tx"), DetailLine("id=1\x7F"),
                  DetailLine("id=6")},
                 {"id=6"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetailLinksStopTest, ScanEndsAfterTheLineAtWhichAStopIsRequested) {
  // The stop check is made after each line, so the first line's link is kept even though the stop
  // is set from the start.
  EXPECT_THAT(DetailLinks({DetailLine("id=1"), DetailLine("id=2")}, [] { return true; }), ElementsAre("id=1"));
}

TEST_F(SearchTest, PostsTheSearchAndFetchesEveryFacilityInPageOrder) {
  site.AddGet(kEntryUrl, "<form><input name=\"_TOKEN\" value=\"4821\">");
  site.AddPost(kSearchPath, "<html>\n" + DetailLine("id=2") + "\n" + DetailLine("id=1") + "\n" + DetailLine("id=2"));
  AnswerDetailPages("id=1");
  AnswerDetailPages("id=2");

  SearchTown(run, "01101", "11%2C12");

  // The duplicate id=2 is fetched a second time. For every facility, its facility page comes
  // before its service page.
  EXPECT_THAT(site.Requests(),
              ElementsAre(std::string("GET ") + kEntryUrl,
                          std::string("POST ") + kSearchPath + " " + SearchFormBody("4821", "01101", "11%2C12"),
                          "GET " + FacilityUrl("id=2"), "GET " + ServiceUrl("id=2"), "GET " + FacilityUrl("id=1"),
                          "GET " + ServiceUrl("id=1"), "GET " + FacilityUrl("id=2"), "GET " + ServiceUrl("id=2")));
  // Each status is shown before that facility is fetched, and counts from 1 up to the number of
  // links.
  EXPECT_THAT(StatusEvents(), ElementsAre(Status(1, 3), Status(2, 3), Status(3, 3)));
  EXPECT_EQ(state.facilityIndex, 3);
  EXPECT_EQ(state.facilityCount, 3);
  // Each of the three listed facilities gets its own row, the duplicate included.
  EXPECT_EQ(flags.rowCount, 3);
}

TEST_F(SearchTest, TwentyFiveFacilitiesShowEveryCount) {
  std::string resultPage;
  std::vector<std::string> expected;
  for (int i = 1; i <= 25; ++i) {
    resultPage += DetailLine("id=" + std::to_string(i)) + "\r\n";
    AnswerDetailPages("id=" + std::to_string(i));
    expected.push_back(Status(i, 25));
  }
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  site.AddPost(kSearchPath, resultPage);
  SearchTown(run, "01101", "");
  // Every facility from 1 to 25 is shown, with none skipped, and the CRLF line ends are read the
  // same as LF.
  EXPECT_THAT(StatusEvents(), ElementsAreArray(expected));
  EXPECT_EQ(flags.rowCount, 25);
}

TEST_F(SearchTest, TownWithoutFacilitiesShowsZeroOfZero) {
  // Values from an earlier town must not leak into this one's status.
  state.facilityIndex = 7;
  state.facilityCount = 9;
  const char* resultPages[] = {nullptr, "<html><body>該当なし</body></html>"};  // nullptr: no answer
  for (const char* resultPage : resultPages) {
    SCOPED_TRACE(resultPage ? "result page without detail lines" : "no result page");
    site.AddGet(kEntryUrl, kEntryPageWithToken);
    if (resultPage) site.AddPost(kSearchPath, resultPage);
    SearchTown(run, "01101", "");
    EXPECT_EQ(state.facilityIndex, 0);
    EXPECT_EQ(state.facilityCount, 0);
  }
  // Both cases, no answer and a page without detail lines, reset the counts and show 0 of 0.
  EXPECT_THAT(StatusEvents(), ElementsAre(Status(0, 0), Status(0, 0)));
  EXPECT_EQ(flags.rowCount, 0);
}

// Without its token the search would not be answered: nothing is posted,
// and a cancelled run records no hole.
TEST_F(SearchTest, CancelDuringTheTokenRequestSendsNoSearch) {
  site.AddGet(kEntryUrl, "<html>\n<form><input name=\"_TOKEN\" value=\"5\">");
  site.AddPost(kSearchPath, DetailLine("id=1") + "\n" + DetailLine("id=2"));
  // The stop is requested while the entry page is being fetched, so the token arrives after the
  // run was cancelled.
  site.OnRequest([this](const std::string& request) {
    if (request.starts_with("GET " + std::string(kEntryUrl))) stop.Request();
  });
  SearchTown(run, "01101", "");
  EXPECT_THAT(site.Requests(), ElementsAre(std::string("GET ") + kEntryUrl));
  // 0 of 0 is still shown, and because the run was cancelled, no unit hole is recorded.
  EXPECT_THAT(StatusEvents(), ElementsAre(Status(0, 0)));
  EXPECT_TRUE(state.unitHoles.empty());
}

TEST_F(SearchTest, CancelBetweenTheTwoPagesOfAFacilityLeavesItWithoutARow) {
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  site.AddPost(kSearchPath, DetailLine("id=1") + "\n" + DetailLine("id=2") + "\n" + DetailLine("id=3"));
  for (const char* link : {"id=1", "id=2", "id=3"}) AnswerDetailPages(link);
  site.OnRequest([this](const std::string& request) {
    // The stop comes as id=2's facility page is requested, so its service page is never fetched.
    if (request == "GET " + FacilityUrl("id=2")) stop.Request();
  });
  SearchTown(run, "01101", "");
  EXPECT_EQ(site.Requests().back(), "GET " + FacilityUrl("id=2"));
  // 2 of 3 was already shown for id=2, but only id=1 got a row, and id=3 is never reached.
  EXPECT_THAT(StatusEvents(), ElementsAre(Status(1, 3), Status(2, 3)));
  EXPECT_EQ(flags.rowCount, 1);
}

TEST_F(SearchTest, SiteThatStopsAnsweringEndsTheFacilitiesOfTheTown) {
  site.AddGet(kEntryUrl, kEntryPageWithToken);
  std::string resultPage;
  for (int i = 1; i <= 8; ++i) resultPage += DetailLine("id=" + std::to_string(i)) + "\n";
  site.AddPost(kSearchPath, resultPage);  // no detail page answers
  SearchTown(run, "01101", "");
  // Besides the token and search requests, ten detail requests are made over the first five
  // facilities, and then the town's remaining three are given up.
  EXPECT_EQ(site.Requests().size(), 2u + 10u);
  EXPECT_THAT(StatusEvents(), ElementsAre(Status(1, 8), Status(2, 8), Status(3, 8), Status(4, 8), Status(5, 8)));
}

}  // namespace
}  // namespace kazerune
