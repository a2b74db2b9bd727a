#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "parse/facility_page.h"
#include "parse/page_lines.h"
#include "tests/parse/parser_fixture.h"

namespace kazerune {
namespace {

using testing::FieldValues;
using testing::ParserFixture;

// Lines of the site's facility detail page.
const std::string kNameCell = "<td style=\"background-color:#ff8181;color:#ffffff;width:120px;\">事業所名</td>";
const std::string kServiceCell = "<td style=\"background-color:#767171;color:#ffffff;width:120px;\">サービス</td>";
const std::string kFeatureBox = "<div style=\"background-color:#d9d9d9;border:2px solid #a6a6a6;padding:10px;\">";

std::string Label(const std::string& text) {
  return "<span style=\"border-left:8px solid #70ad47;padding-left:8px;font-weight:bold;\">" + text + "</span><br>";
}
std::string CorporationLabel(const std::string& text) {
  return "<td class=\"tb04_td_up title_string\">" + text + "</td>";
}

TEST(FacilityLabelIndexTest, ComparesWholeLabelsIgnoringLetterCaseOnly) {
  const std::pair<std::string, int> cases[] = {
      {"住所", 5},          {"定休日", 6},    {"電話", 7},        {"FAX", 8},
      {"fax", 8},           {"Fax", 8},       {"ＦＡＸ", -1},     {"サービスを提供する地域", 9},
      {"ホームページ", 10}, {"自治体名", 11}, {"事業所番号", 12}, {"主たる・従たる事業所", 13},
      {"電話番号", -1},     {"住", -1},       {" 住所", -1},      {"", -1},
  };
  for (const auto& [label, field] : cases) EXPECT_EQ(FacilityLabelIndex(label), field) << label;
}

// The comparison ends equal where both texts end or turn malformed together.
TEST(FacilityLabelIndexTest, MalformedTextEndsTheComparison) {
  const std::pair<std::string, int> cases[] = {
      {"FAX\x80", 8}, {"FAX\x80X", 8}, {"住所\xE6\x9D", 5}, {"FA\x80", -1}, {"FAXX", -1}, {"\x80", -1},
  };
  for (const auto& [label, field] : cases) EXPECT_EQ(FacilityLabelIndex(label), field) << label;
}

TEST(CorporationLabelIndexTest, ComparesWholeLabelsIgnoringLetterCaseOnly) {
  const std::pair<std::string, int> cases[] = {
      {"法人等の種類", 21},
      {"法人等の名称（ふりがな）", 22},
      {"法人等の名称(ふりがな)", -1},
      {"法人等の名称", 23},
      {"法人番号", 24},
      {"法人等の主たる事務所の所在地", 25},
      {"法人等の連絡先 電話番号", 26},
      {"法人等の連絡先　電話番号", -1},
      {"法人等の連絡先 FAX番号", 27},
      {"法人等の連絡先 fax番号", 27},
      {"ホームページ(ＵＲＬ)", 28},
      {"ホームページ(ｕｒｌ)", 28},
      {"ホームページ(URL)", -1},
      {"ホームページ（ＵＲＬ）", -1},
      {"法人等代表者の氏名", 29},
      {"法人等代表者の職名", 30},
      {"法人等の設立年月日", 31},
      {"住所", -1},
  };
  for (const auto& [label, field] : cases) EXPECT_EQ(CorporationLabelIndex(label), field) << label;
}

// A small facility page and the fields it gives (field 32, the URL, aside).
struct PageCase {
  const char* name;
  std::vector<std::string> lines;
  FieldValues expected;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> NumberLines(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("<p>" + std::to_string(k) + "</p>");
  return lines;
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& middle,
                              const std::vector<std::string>& tail) {
  head.insert(head.end(), middle.begin(), middle.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const PageCase kPageCases[] = {
    {"NameTakesHyphensForUnmappedCharactersAndSpacesForIdeographicOnes",
     {kNameCell, "<td class=\"jigyosyo_name\">\u3000さくら\u2212の里\u3000作業所?</td>", "</tr>"},
     {{0, "さくら-の里 作業所-"}}},
    {"NameCellOnTheLastLineFillsNothing", {"<tr>", kNameCell}, {}},
    {"NameCellOnTheSecondToLastLineReadsTheLastLine", {kNameCell, "<td>名前</td>"}, {{0, "名前"}}},
    {"NameMarkerComesBeforeTheServiceMarker",
     {"<td style=\"background-color:#ff8181;border-color:#767171;\">", "<td>名前</td>", "</tr>"},
     {{0, "名前"}}},
    {"ServiceTypeIsTheNextLineUnchanged",
     {kServiceCell, "<td>生活介護\u3000?\u2212</td>", "</tr>"},
     {{2, "生活介護\u3000??"}}},
    {"MarkersAreCaseSensitive", {"<td style=\"background-color:#FF8181;\">", "<td>名前</td>", "</tr>"}, {}},
    {"PrefixIsTakenFromTheTrimmedLine", {" \t" + kNameCell, "<td>名前</td>", "</tr>"}, {{0, "名前"}}},
    {"PrefixIsCaseSensitive", {"<TD style=\"background-color:#ff8181;\">事業所名</TD>", "<td>名前</td>", "</tr>"}, {}},
    {"FeatureBoxReadsAtMostFourLines", With({kFeatureBox}, NumberLines(6), {"</div>", "</html>"}), {{3, "1 2 3 4"}}},
    {"FeatureBoxEndsAtClosingDiv",
     {kFeatureBox, "<p>パンの製造</p>", "<br>", "</div>", "<p>外</p>", "</html>"},
     {{3, "パンの製造"}}},
    {"FeatureBoxEndsAtClosingCell", {kFeatureBox, "<p>a</p>", "</td><td>b", "<p>c</p>", "</html>"}, {{3, "a"}}},
    {"FeatureBoxKeepsIdeographicSpaces",
     {kFeatureBox, "<p>定員\u3000２０名</p>", "</div>", "</html>"},
     {{3, "定員\u3000２０名"}}},
    {"FeatureBoxNeedsBothMarkers",
     {"<div style=\"background-color:#d9d9d9;border:1px solid;\">", "<p>a</p>", "</div>", "</html>"},
     {}},
    {"AddressIsNormalized",
     {Label("住所"), "東京都千代田区１－２－３", "</td>", "</html>"},
     {{5, "東京都千代田区1-2-3"}}},
    {"AddressTakesHyphensForUnmappedMinusSigns",
     {Label("住所"), "〒105-0011<br>", "東京都港区芝公園４\u2212２\u2212８\u3000芝ビル", "</td>", "</html>"},
     {{5, "〒105-0011 東京都港区芝公園4-2-8 芝ビル"}}},
    {"OtherValuesAreNotNormalized",
     {Label("電話"), "０３－１２３４－５６７８\u3000（代表）", "</td>", Label("定休日"), "12/29\u301c1/3", "</td>",
      "</html>"},
     {{7, "０３－１２３４－５６７８ （代表）"}, {6, "12/29?1/3"}}},
    {"ValueOverThreeLinesWithTagsBetween",
     {Label("定休日"), "<strong>土曜日</strong><br>", "<br>", "日曜日<br>", "  祝日  ", "</td>", "</html>"},
     {{6, "土曜日 日曜日 祝日"}}},
    {"ValueEndsAtRowStart", {Label("定休日"), "土曜日", "<tr>", "日曜日", "</td>", "</html>"}, {{6, "土曜日"}}},
    {"ValueReadsAtMostNineteenLines",
     With({Label("サービスを提供する地域")}, NumberLines(21), {"</td>", "</html>"}),
     {{9, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"}}},
    {"ValueNeverTakesTheLastLine", {Label("定休日"), "土曜日", "日曜日"}, {{6, "土曜日"}}},
    {"LabelAmongTheLastTwoLinesGivesNothing", {"<tr>", Label("定休日"), "土曜日"}, {}},
    {"LowerCaseFaxLabelFillsTheFaxNumber", {Label("fax"), "03-5280-0001", "</td>", "</html>"}, {{8, "03-5280-0001"}}},
    {"FullWidthFaxLabelIsNoLabel", {Label("ＦＡＸ"), "03-5280-0001", "</td>", "</html>"}, {}},
    {"LabelNeedsTheGreenBarWithItsPadding",
     {"<span style=\"color:#70ad47; padding-left:8px;\">住所</span>", "東京都", "</td>", "</html>"},
     {}},
    {"LabelMustBeginItsLine", {"<p>" + Label("住所") + "</p>", "東京都", "</td>", "</html>"}, {}},
    {"LinesOfAValueAreExaminedAgain",
     {Label("定休日"), "土曜日<br>", Label("電話"), "03-1111-2222", "</td>", "</html>"},
     {{6, "土曜日 電話 03-1111-2222"}, {7, "03-1111-2222"}}},
    {"ALabelReadAgainTakesTheLaterValue",
     {Label("電話"), "03-1111-1111", "</td>", Label("電話"), "03-2222-2222", "</td>", "</html>"},
     {{7, "03-2222-2222"}}},
    {"HomepageIsTheLinkTargetTwoLinesDown",
     {Label("ホームページ"), "<img src=\"/img/link.png\" alt=\"\">",
      "<a href=\"https://sakura.example.jp/?a=1&amp;b=2\" target=\"_blank\">サイト</a>", "</td>", "</html>"},
     {{10, "https://sakura.example.jp/?a=1&amp;b=2"}}},
    {"HomepageIsTheFirstQuotedTextEvenWithoutTags",
     {Label("ホームページ"), "<br>", "URL: \" http://a.example.jp/\u3000\" (旧)", "</td>", "</html>"},
     {{10, "http://a.example.jp/"}}},
    {"HomepageWithoutQuotesIsEmpty", {Label("ホームページ"), "<br>", "なし", "</td>", "</html>"}, {}},
    {"HomepageWithOneQuoteIsEmpty", {Label("ホームページ"), "<br>", "<a href=\"http://a.jp/>", "</td>"}, {}},
    {"HomepageLabelOnTheSecondToLastLineIsEmpty", {Label("ホームページ"), "<a href=\"http://a.jp/\">"}, {}},
    {"CorporationValueFromTheNextLine",
     {CorporationLabel("法人等の種類"), "<td class=\"tb04_td_up\">社会福祉法人</td>", "</tr>"},
     {{21, "社会福祉法人"}}},
    {"CorporationValueFromTheLineAfterATagsOnlyLine",
     {CorporationLabel("法人番号"), "<td class=\"tb04_td_up\">", "6010005001234", "</td>"},
     {{24, "6010005001234"}}},
    {"CorporationValueWithBothLinesEmpty", {CorporationLabel("法人番号"), "<td>", "</td>", "</tr>"}, {}},
    {"CorporationLabelOnTheSecondToLastLineIsEmpty", {CorporationLabel("法人番号"), "<td>6010005001234</td>"}, {}},
    {"CorporationLabelMarkedDown",
     {"<td class=\"tb04_td_down\">法人等代表者の職名</td>", "<td>理事長</td>", "</tr>"},
     {{30, "理事長"}}},
    {"CorporationLabelLetterCase",
     {CorporationLabel("ホームページ(ｕｒｌ)"), "<td>https://a.jp/</td>", "</tr>"},
     {{28, "https://a.jp/"}}},
    {"CorporationNameTakesHyphensForQuestionMarks",
     {CorporationLabel("法人等の名称"), "<td>はばたき\u2212ワークス\u3000本部</td>", "</tr>"},
     {{23, "はばたき-ワークス 本部"}}},
    {"OtherCorporationValuesKeepQuestionMarks",
     {CorporationLabel("法人等代表者の氏名"), "<td>\U00020BB7田\u3000一郎</td>", "</tr>"},
     {{29, "?田 一郎"}}},
    {"CorporateAddressJoinsItsLinesWithNothing",
     {CorporationLabel("法人等の主たる事務所の所在地"), "<td class=\"tb04_td_up\">", "〒105-0014<br>", "東京都港区芝",
      "１丁目２\u2212３\u3000芝ビル", "</td>", "</tr>"},
     {{25, "〒105-0014東京都港区芝1丁目2-3 芝ビル"}}},
    {"CorporateAddressIsNotLimitedToNineteenLines",
     With({CorporationLabel("法人等の主たる事務所の所在地")}, NumberLines(25), {"</td>", "</tr>"}),
     {{25, "12345678910111213141516171819202122232425"}}},
    {"ALaterCorporateAddressLabelTakesItsValue",
     {CorporationLabel("法人等の主たる事務所の所在地"), "東京都", CorporationLabel("法人等の主たる事務所の所在地"),
      "大阪府", "</td>", "</tr>"},
     {{25, "大阪府"}}},
    {"CorporateAddressLabelAfterTheFoundationDateIsNotRead",
     {CorporationLabel("法人等の主たる事務所の所在地"), "東京都", "</td>", CorporationLabel("法人等の設立年月日"),
      "<td>2003/07/15</td>", "</tr>", CorporationLabel("法人等の主たる事務所の所在地"), "大阪府", "</td>", "</tr>"},
     {{25, "東京都"}, {31, "2003/07/15"}}},
    {"ColspanCellIsNoLabel",
     {"<td class=\"tb04_td_down\" colspan=\"2\">法人番号</td>", "<td>（13桁）</td>", "</tr>"},
     {}},
    {"CellWithoutTableMarkerIsNoLabel", {"<td class=\"title_string\">法人番号</td>", "<td>1</td>", "</tr>"}, {}},
    {"ScanEndsAtTheFoundationDate",
     {CorporationLabel("法人等の設立年月日"), "<td>2003/07/15</td>", "</tr>", kNameCell, "<td>名前</td>", Label("電話"),
      "03-1111-1111", "</td>", "</html>"},
     {{31, "2003/07/15"}}},
};

// Reads a page as a facility page into an empty record.
struct FacilityPageFixture : ParserFixture {
  void ExpectFieldsOfPage(const std::string& page, const FieldValues& expected, const StopPoll& stopped = NeverStop) {
    ReadFacilityPage(SplitLines(page), state.fields, stopped);
    ExpectFields(expected);
  }
};

class FacilityPageTest : public FacilityPageFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(FacilityPageTest, ReadsTheFieldsOfThePage) { ExpectFieldsOfPage(Joined(GetParam().lines), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, FacilityPageTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

using FacilityParserTest = FacilityPageFixture;

TEST_F(FacilityParserTest, ReadsAnOrdinaryPage) {
  ExpectFieldsOfPage(
      SitePage("facility_1310100011.html"),
      {
          {0, "さくらの里 作業所"},
          {2, "就労継続支援Ｂ型"},
          {3,
           "パン・焼き菓子の製造販売と、公園清掃の受託作業を行っています。 平均工賃\u3000月額\\15,000（出席率98%s） "
           "見学・体験利用は随時受け付けています。"},
          {5, "〒101-0021 東京都千代田区外神田3-16-8 さくらビル1階"},
          {6, "土曜日 日曜日・祝日 年末年始（12/29?1/3）"},
          {7, "03-3251-4120"},
          {8, "０３－３２５１－４１２１"},
          {9, "千代田区 中央区 文京区"},
          {10, "https://www.sakura-no-sato.example.jp/"},
          {11, "東京都千代田区"},
          {12, "1310100011"},
          {13, "主たる事業所"},
          {21, "社会福祉法人（社会福祉協議会以外）"},
          {22, "しゃかいふくしほうじん さくらふくしかい"},
          {23, "社会福祉法人 さくら福祉会"},
          {24, "6010005001234"},
          {25, "〒101-0021東京都千代田区外神田3-16-8"},
          {26, "03-3251-4100"},
          {27, "03-3251-4101"},
          {28, "https://www.sakura-fukushi.example.jp/"},
          {29, "桜井 太郎"},
          {30, "理事長"},
          {31, "1985/04/01"},
      });
}

TEST_F(FacilityParserTest, ReadsAPageOfUnusualValues) {
  ExpectFieldsOfPage(
      SitePage("facility_1310100029.html"),
      {
          {0, "ワークセンター\"はばたき\"-第二"},
          {2, "生活介護"},
          {5, "〒101-0062 東京都千代田区神田駿河台2-5-12"},
          {6, "日曜日, 祝日"},
          {8, "03-5280-0001"},
          {9,
           "千代田区 中央区 港区 新宿区 文京区 台東区 墨田区 江東区 品川区 目黒区 大田区 世田谷区 渋谷区 中野区 "
           "杉並区 豊島区 北区 荒川区 板橋区"},
          {11, "東京都千代田区"},
          {12, "1310100029"},
          {13, "従たる事業所"},
          {21, "特定非営利活動法人"},
          {22, "とくていひえいりかつどうほうじん はばたきわーくす"},
          {23, "特定非営利活動法人 はばたき-ワークス"},
          {24, "3010005012345"},
          {25, "〒101-0062東京都千代田区神田駿河台2-5-12駿河台ハイツ 301"},
          {26, "03-5280-0000（平日9:00?17:00）"},
          {29, "?田 一郎"},
          {30, "代表理事"},
          {31, "2003/07/15"},
      });
}

// A broken page and the fields it still gives (field 32, the URL, aside).
struct BrokenPageCase {
  const char* file;
  FieldValues expected;
};

void PrintTo(const BrokenPageCase& c, std::ostream* os) { *os << c.file; }

class FacilityBrokenPageTest : public FacilityPageFixture, public ::testing::WithParamInterface<BrokenPageCase> {};

TEST_P(FacilityBrokenPageTest, ReadsWhatThePageHolds) {
  ExpectFieldsOfPage(BrokenPage(GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FacilityBrokenPageTest,
    ::testing::Values(BrokenPageCase{"maintenance.html", {}},
                      // The markup of a redesign: other colours and class names.
                      BrokenPageCase{"facility_redesigned.html", {}},
                      BrokenPageCase{"facility_labels_at_end.html", {{2, "生活介護"}}},
                      // Broken off inside the area list: its last, cut line is not read.
                      BrokenPageCase{
                          "facility_truncated.html",
                          {{0, "さくらの里 作業所"},
                           {2, "就労継続支援Ｂ型"},
                           {3,
                            "パン・焼き菓子の製造販売と、公園清掃の受託作業を行っています。 平均工賃\u3000月額\\15,000"
                            "（出席率98%s） 見学・体験利用は随時受け付けています。"},
                           {5, "〒101-0021 東京都千代田区外神田3-16-8 さくらビル1階"},
                           {6, "土曜日 日曜日・祝日 年末年始（12/29?1/3）"},
                           {7, "03-3251-4120"},
                           {8, "０３－３２５１－４１２１"},
                           {9, "千代田区 中央区"}}},
                      // Lines sent in Shift-JIS give no text: the name, the second address
                      // line, the closing-day label and the corporation's name are lost.
                      BrokenPageCase{"facility_malformed_utf8.html",
                                     {{2, "共同生活援助"},
                                      {3, "定員\u3000１０名（男性５名・女性５名）"},
                                      {5, "〒108-0023"},
                                      {8, "03-5400-0001"},
                                      {9, "港区"},
                                      {11, "東京都港区"},
                                      {13, "主たる事業所"},
                                      {21, "営利法人"},
                                      {22, "かぶしきがいしゃ みなとけあ"},
                                      {24, "8010401098765"},
                                      {25, "〒105-0014東京都港区芝1丁目2-3 芝ビル5Ｆ"},
                                      {26, "０３－５４００－１０００"},
                                      {27, "０３－５４００－１００１"},
                                      {28, "https://minato-care.example.co.jp/"},
                                      {29, "港 一"},
                                      {30, "代表取締役"},
                                      {31, "2015/04/01"}}}),
    [](const auto& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST_F(FacilityParserTest, StopEndsTheScanAfterTheLineItCameIn) {
  ExpectFieldsOfPage(Joined({kNameCell, "<td>名前</td>", "</tr>", Label("電話"), "03-1111-1111", "</td>", "</html>"}),
                     {{0, "名前"}}, [] { return true; });
}

TEST_F(FacilityParserTest, StopInsideAValueKeepsWhatWasGatheredAndEndsTheScan) {
  // The stop request is polled before the value's first line: nothing of it
  // was gathered, and that is what the field holds.
  ExpectFieldsOfPage(Joined({Label("定休日"), "土曜日", "</td>", kNameCell, "<td>名前</td>", "</tr>"}), {},
                     [] { return true; });
}

// A page with every value the column table places on the facility page: the
// reader fills exactly those columns, each from its own label.
TEST_F(FacilityParserTest, FillsExactlyTheColumnsTheTableGivesTheFacilityPage) {
  std::vector<std::string> lines{kNameCell,   "<td>名前</td>", kServiceCell, "<td>種類</td>",
                                 kFeatureBox, "<p>特徴</p>",   "</div>"};
  std::vector<int> expected{kNameField, kServiceTypeField, kFeatureField};
  for (const FacilityColumn& column : kFacilityColumns) {
    if (column.place == ColumnPlace::kFacilityLabel) {
      lines.insert(lines.end(),
                   {Label(std::string(column.label)), "<br>", "\"値" + std::to_string(column.number) + "\"", "</td>"});
    } else if (column.place == ColumnPlace::kCorporationLabel) {
      lines.insert(lines.end(), {CorporationLabel(std::string(column.label)),
                                 "<td>値" + std::to_string(column.number) + "</td>", "</tr>"});
    } else {
      continue;
    }
    expected.push_back(column.number);
  }
  lines.push_back("</html>");
  ReadFacilityPage(SplitLines(Joined(lines)), state.fields);
  std::vector<int> filled;
  for (int field = 0; field < kFacilityFieldCount; ++field) {
    if (!state.fields[field].empty()) filled.push_back(field);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filled, expected);
  for (int field : expected) {
    if (field > kFeatureField) {
      EXPECT_THAT(state.fields[field], ::testing::HasSubstr("値" + std::to_string(field))) << field;
    }
  }
}

}  // namespace
}  // namespace kazerune
