/*
 * Checks the page recognizers and text helpers against saved pages. IsFacilityPage and
 * IsServicePage are run over fixture pages and the site's error pages, PageTitle over pages with
 * and without a title, and PageText over pages that differ only in markup. PageOf reads a file
 * under the test data's pages folder and splits its bytes into PageLines.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/page_lines.h"
#include "parse/page_recognition.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

PageLines PageOf(const std::string& file) {
  return PageLines::OfText(testing::ReadFileBytes(testing::TestData("pages/" + file)));
}

// A page of the fixture or one of the site's error pages, and what it is
// taken for.
struct RecognitionCase {
  const char* file;
  bool facilityPage;
  bool servicePage;
};

// Names a failing case by its file.
void PrintTo(const RecognitionCase& c, std::ostream* os) { *os << c.file; }

class PageRecognitionTest : public ::testing::TestWithParam<RecognitionCase> {};

// Both recognizers see every page, so a facility page must not also pass as a service page, and
// the error, maintenance, result and entry pages must pass neither.
TEST_P(PageRecognitionTest, APageIsTakenOnlyForWhatItIs) {
  const PageLines page = PageOf(GetParam().file);
  EXPECT_EQ(IsFacilityPage(page), GetParam().facilityPage);
  EXPECT_EQ(IsServicePage(page), GetParam().servicePage);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRecognitionTest,
                         ::testing::Values(RecognitionCase{"site/facility_1310100011.html", true, false},
                                           RecognitionCase{"site/facility_1310300015.html", true, false},
                                           RecognitionCase{"site/facility_1310100029.html", true, false},
                                           RecognitionCase{"site/service_1310100011.html", false, true},
                                           RecognitionCase{"site/service_1310300023.html", false, true},
                                           RecognitionCase{"errors/busy.html", false, false},
                                           RecognitionCase{"errors/transition.html", false, false},
                                           RecognitionCase{"errors/plain.html", false, false},
                                           RecognitionCase{"errors/result_busy.html", false, false},
                                           RecognitionCase{"maintenance.html", false, false},
                                           RecognitionCase{"site/result_13101.html", false, false},
                                           RecognitionCase{"site/entry.html", false, false}));

// A default PageLines holds no lines and is refused by both recognizers.
TEST(PageRecognitionTest, AnEmptyAnswerIsNoPage) {
  EXPECT_FALSE(IsFacilityPage(PageLines()));
  EXPECT_FALSE(IsServicePage(PageLines()));
}

// PageTitle gives the text inside the title element, and an empty string when the page has none.
TEST(PageTitleTest, TheTitleElementsText) {
  EXPECT_EQ(PageTitle(PageOf("site/result_13101.html")), "検索結果｜障害福祉サービス等情報検索");
  EXPECT_EQ(PageTitle(PageOf("errors/plain.html")), "Error");
  EXPECT_EQ(PageTitle(PageOf("errors/transition.html")), "障害福祉サービス等情報検索");
  EXPECT_EQ(PageTitle(PageLines{"<html><body>該当なし</body></html>"}), "");
  EXPECT_EQ(PageTitle(PageLines{"<html><head><title>新着情報</title></head><body>ありません</body></html>"}),
            "新着情報");
}

// The hidden _TOKEN input, leading blanks and a trailing empty line leave nothing in PageText, so
// two answers that differ only there compare equal, while a change in visible text, like a receipt
// number, still tells them apart.
TEST(PageTextTest, SameTextWhateverTheMarkupCarries) {
  const PageLines first{"<form>", "<input type=\"hidden\" name=\"_TOKEN\" value=\"111\">", "  <p>該当なし</p>"};
  const PageLines second{"<form>", "<input type=\"hidden\" name=\"_TOKEN\" value=\"222\">", "<p>該当なし</p>", ""};
  EXPECT_EQ(PageText(first), PageText(second));
  // Lines left with no text once tags are removed are dropped, and each kept line ends with a
  // newline.
  EXPECT_EQ(PageText(first), "該当なし\n");
  EXPECT_NE(PageText(PageLines{"<p>受付番号：1</p>"}), PageText(PageLines{"<p>受付番号：2</p>"}));
}

}  // namespace
}  // namespace kazerune
