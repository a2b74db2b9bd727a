/*
 * Checks ReadServicePage, which fills facility fields from the labelled rows of a service page.
 * Label, Row and Page build the site's table markup from label and value text. Each ServiceCase
 * writes its before values into the fixture's state.fields, reads the page, and compares every
 * field with the expected map, where each unnamed field must stay empty. Further tests read a
 * saved page cut short, poll a stop request, and build one row for each label in kFacilityColumns.
 */
#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "parse/page_lines.h"
#include "parse/service_page.h"
#include "tests/parse/parser_fixture.h"

namespace kazerune {
namespace {

using testing::FieldValues;
using testing::ParserFixture;

// The label cell of a row of the site's service page.
std::string Label(const std::string& text) { return "<td class=\"tb04_td_up title_string\">" + text + "</td>"; }

// A row of the service page: the label cell, then the value cell over its lines.
std::vector<std::string> Row(const std::string& label, const std::vector<std::string>& valueLines) {
  // The value cell opens on a line of its own, so the value lines sit between it and the closing
  // </td>.
  std::vector<std::string> lines{"<tr>", Label(label), "<td class=\"tb04_td_up\">"};
  lines.insert(lines.end(), valueLines.begin(), valueLines.end());
  lines.insert(lines.end(), {"</td>", "</tr>"});
  return lines;
}

// The page ends in </html>, which never becomes part of a value because the last line is never
// read.
std::vector<std::string> Page(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines{"<table class=\"tb04\">"};
  for (const auto& row : rows) lines.insert(lines.end(), row.begin(), row.end());
  lines.insert(lines.end(), {"</table>", "</html>"});
  return lines;
}

// Labels match only as whole strings that differ at most in letter case: full-width brackets or an
// ideographic space in place of the ASCII ones give -1, as do the shorter 事業所番号 and the empty
// label.
TEST(ServiceLabelIndexTest, ComparesWholeLabelsIgnoringLetterCaseOnly) {
  const std::pair<std::string, int> cases[] = {
      {"事業所の名称(ふりがな)", 1},
      {"事業所の名称（ふりがな）", -1},
      {"事業所の名称", 0},
      {"事業所の所在地", 5},
      {"事業所の連絡先 電話番号", 7},
      {"事業所の連絡先 電子メールアドレス", 14},
      {"事業所の連絡先 ホームページ", 10},
      {"事業所の連絡先　ホームページ", -1},
      {"指定事業所番号", 12},
      {"事業所 管理者氏名", 15},
      {"事業所 管理者職名", 16},
      {"事業の開始(予定)年月日", 17},
      {"指定の年月日", 18},
      {"指定の更新年月日(直近)", 19},
      {"事業所までの主な利用交通手段", 20},
      {"事業所番号", -1},
      {"", -1},
  };
  for (const auto& [label, field] : cases) EXPECT_EQ(ServiceLabelIndex(label), field) << label;
}

// The fields the facility page left, a service page, and the fields after it.
struct ServiceCase {
  // Becomes the test's name, so it holds only letters, digits and underscores.
  const char* name;
  FieldValues before;
  std::vector<std::string> lines;
  FieldValues expected;
};

void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

// A field that is already filled keeps its value, except the postal code, which each address
// holding an ASCII blank overwrites with the part before it: 〒100-0001 東京都 gives 〒100-0001. The
// location never fills the address itself. The first row of a label whose text is not empty wins.
// Ideographic spaces in values become blanks, and a wave dash comes out as ?. A label cell needs
// title_string together with a tb04_td_up or tb04_td_down class. A mail address joins only its
// noprint pieces.
const ServiceCase kServiceCases[] = {
    {"FacilityPageNameWins",
     {{0, "さくらの里 作業所"}},
     Page({Row("事業所の名称", {"さくらの里作業所（本体）"})}),
     {{0, "さくらの里 作業所"}}},
    {"EmptyNameIsFilled", {}, Page({Row("事業所の名称", {"さくらの里\u3000作業所"})}), {{0, "さくらの里 作業所"}}},
    {"EmptyTelephoneIsFilled",
     {{5, "東京都"}},
     Page({Row("事業所の連絡先 電話番号", {"03-1234-5678"})}),
     {{5, "東京都"}, {7, "03-1234-5678"}}},
    {"FirstOccurrenceWithTextWins",
     {},
     Page({Row("事業所 管理者氏名", {"<br>"}), Row("事業所 管理者氏名", {"山田\u3000花子"}),
           Row("事業所 管理者氏名", {"別人"})}),
     {{15, "山田 花子"}}},
    {"AddressGivesThePostalCodeOnly",
     {{5, "東京都千代田区1-2-3"}},
     Page({Row("事業所の所在地", {"〒100-0001 東京都千代田区"})}),
     {{4, "〒100-0001"}, {5, "東京都千代田区1-2-3"}}},
    {"AddressOverTwoLinesGivesItsFirstLine",
     {},
     Page({Row("事業所の所在地", {"〒100-0001<br>", "東京都千代田区"})}),
     {{4, "〒100-0001"}}},
    {"AddressWithoutASpaceGivesNothing", {}, Page({Row("事業所の所在地", {"〒１００－０００１\u3000東京都"})}), {}},
    {"EveryAddressWithASpaceOverwritesThePostalCode",
     {{4, "〒999-9999"}},
     Page({Row("事業所の所在地", {"〒100-0001 東京都"}), Row("事業所の所在地", {"〒100-0002 東京都"}),
           Row("事業所の所在地", {"東京都"})}),
     {{4, "〒100-0002"}}},
    {"ValuesAreNeitherNormalizedNorRepaired",
     {},
     Page({Row("事業所までの主な利用交通手段", {"JR「田町駅」から徒歩１０分\u301c１５分"})}),
     {{20, "JR「田町駅」から徒歩１０分?１５分"}}},
    {"HomepageIsTheCellText",
     {},
     Page({Row("事業所の連絡先 ホームページ",
               {"<a href=\"https://a.example.jp/\" target=\"_blank\">トップページ</a>"})}),
     {{10, "トップページ"}}},
    {"OfficeNumberFillsTheEmptyField", {}, Page({Row("指定事業所番号", {"1310100011"})}), {{12, "1310100011"}}},
    {"LabelLineNeedsTitleString",
     {},
     Page(
         {{"<tr>", "<td class=\"tb04_td_up\">指定の年月日</td>", "<td class=\"tb04_td_up\">2010/04/01</td>", "</tr>"}}),
     {}},
    {"LabelLineNeedsTheTableMarker",
     {},
     Page({{"<tr>", "<td class=\"title_string\">指定の年月日</td>", "<td>2010/04/01</td>", "</tr>"}}),
     {}},
    {"LabelLineMarkedDown",
     {},
     Page({{"<tr>", "<td class=\"tb04_td_down title_string\">指定の年月日</td>", "<td>2010/04/01</td>", "</tr>"}}),
     {{18, "2010/04/01"}}},
    {"ValueHasNoLineLimit",
     {},
     Page({Row("事業所までの主な利用交通手段", {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                                "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22"})}),
     {{20, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22"}}},
    {"ValueEndsAtRowStart",
     {},
     {Label("事業の開始(予定)年月日"), "2006/10/01", "<tr>", "<td>注記</td>", "</table>", "</html>"},
     {{17, "2006/10/01"}}},
    {"ValueNeverTakesTheLastLine", {}, {Label("指定の年月日"), "2010/04/01", "2011/04/01"}, {{18, "2010/04/01"}}},
    {"LinesOfAValueAreExaminedAgain",
     {},
     {Label("事業所 管理者職名"), "施設長", Label("事業所 管理者氏名"), "桜井", "</td>", "</html>"},
     {{16, "施設長 事業所 管理者氏名 桜井"}, {15, "桜井"}}},
    {"MailAddressJoinsItsNoprintPieces",
     {},
     Page(
         {Row("事業所の連絡先 電子メールアドレス",
              {"<!--", "--><span class=\"noprint\">info.sakura</span><!--",
               "--><span class=\"print_only\">（画像）</span><!--", "<span class=\"noprint\">x</span>",
               "--><span class=\"noprint\">@</span><!--", "--><span class=\"noprint\">example.jp</span><!--", "-->"})}),
     {{14, "info.sakura@example.jp"}}},
    {"MailAddressAfterBlankOnesIsTaken",
     {},
     {Label("事業所の連絡先 電子メールアドレス"), "--><span class=\"noprint\">\u3000</span><!--",
      Label("事業所の連絡先 電子メールアドレス"), "--><span class=\"noprint\"> </span><!--", "</td>",
      Label("事業所の連絡先 電子メールアドレス"), "--><span class=\"noprint\">a@b.jp</span><!--", "</td>", "</html>"},
     {{14, "a@b.jp"}}},
    {"MailAddressKeepsTheFacilityPageValue",
     {{14, "a@b.jp"}},
     Page({Row("事業所の連絡先 電子メールアドレス", {"--><span class=\"noprint\">c@d.jp</span><!--"})}),
     {{14, "a@b.jp"}}},
};

// ParserFixture supplies state.fields, and the case arrives as the test parameter.
class ServicePageTest : public ParserFixture, public ::testing::WithParamInterface<ServiceCase> {};

// A value runs until a line starting with <tr> or the page's last line, with no line limit, and
// its lines are examined again as labels; so 施設長's value runs on through the next label and 桜井.
TEST_P(ServicePageTest, FillsTheFieldsOfThePage) {
  for (const auto& [field, value] : GetParam().before) state.fields[field] = value;
  ReadServicePage(GetParam().lines, state.fields);
  ExpectFields(GetParam().expected);
}

// The case name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ServicePageTest, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ServicePageReaderTest = ParserFixture;

// The page breaks off inside the mail address, so only the pieces read before the cut,
// info.sakura@, are kept.
TEST_F(ServicePageReaderTest, ReadsABrokenOffPageUpToItsLastLine) {
  ReadServicePage(SplitLines(BrokenPage("service_truncated.html")), state.fields);
  ExpectFields({{0, "さくらの里作業所"},
                {1, "さくらのさと さぎょうしょ"},
                {4, "〒101-0021"},
                {7, "03-3251-4120（代表）"},
                {14, "info.sakura@"}});
}

// The stop callback answers true from its first poll, so no field is filled, not even the name
// whose value sits on the next line.
TEST_F(ServicePageReaderTest, StopEndsTheScanAfterTheLineItCameIn) {
  ReadServicePage({"<tr>", Label("事業所の名称"), "<td>名前</td>", "</td>", "</tr>", "</html>"}, state.fields,
                  [] { return true; });
  ExpectFields({});
}

TEST_F(ServicePageReaderTest, StopInsideAValueKeepsWhatWasGathered) {
  // The address is set beforehand to show that a stop leaves it untouched while no postal code is
  // taken.
  state.fields[5] = "東京都千代田区";
  ReadServicePage(
      {Label("事業所の所在地"), "〒100-0001 東京都", "</td>", Label("事業所の名称"), "名前", "</td>", "</html>"},
      state.fields, [] { return true; });
  // Polled before the value's first line: nothing was gathered, so no postal code.
  ExpectFields({{5, "東京都千代田区"}});
}

// A page with every label the column table gives the service page: the reader
// fills exactly those columns, each from its own label, and the location gives
// the postal code alone.
TEST_F(ServicePageReaderTest, FillsExactlyTheColumnsTheTableGivesTheServicePage) {
  std::vector<std::vector<std::string>> rows;
  std::vector<int> expected;
  for (const FacilityColumn& column : kFacilityColumns) {
    // A column placed at kServiceLocation is filled from the location row, not from a label of its
    // own.
    if (column.place == ColumnPlace::kServiceLocation) expected.push_back(column.number);
    if (column.serviceLabel.empty()) continue;
    // The blank splits the value, so the location's postal code is only the part before it: the
    // address row's value 値5 続き gives 値5.
    const std::string value = "値" + std::to_string(column.number) + " 続き";
    // The mail address is read from the pieces that are not hidden in print.
    rows.push_back(
        Row(std::string(column.serviceLabel),
            {column.number == kMailAddressField ? "--><span class=\"noprint\">" + value + "</span><!--" : value}));
    // The address column itself stays empty, since the location gives only the postal code.
    if (column.number != kAddressField) expected.push_back(column.number);
  }
  ReadServicePage(Page(rows), state.fields);
  std::vector<int> filled;
  for (int field = 0; field < kFacilityFieldCount; ++field) {
    if (!state.fields[field].empty()) filled.push_back(field);
  }
  // Columns were pushed in table order, while filled is built in field order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filled, expected);
  EXPECT_EQ(state.fields[kPostalCodeField], "値" + std::to_string(kAddressField));
  for (int field : expected) {
    // The postal code holds only the cut value checked above.
    if (field != kPostalCodeField) {
      EXPECT_EQ(state.fields[field], "値" + std::to_string(field) + " 続き") << field;
    }
  }
}

}  // namespace
}  // namespace kazerune
