/*
 * Builds benchmark pages of a chosen size from the site's fixture pages in the test data. Each
 * builder reads a fixture page and pads it with generated markup: head styles and scripts,
 * navigation, green-bar info rows, detail tables and a footer. Each block goes in at an anchor
 * found in the fixture, so the fields the readers look for keep their places. Find, LineAfter and
 * TagBefore locate the anchors and throw when a fixture lacks one. Fixed per-cent shares split the
 * missing bytes, and the detail tables take the rest; ResultPage instead rebuilds a result list
 * from the rows it is given.
 */
#include "bench/realistic_pages.h"

#include <functional>
#include <stdexcept>

#include "tests/support/test_files.h"

namespace kazerune::bench {

namespace {

using kazerune::testing::ReadFileBytes;
using kazerune::testing::TestData;

// Fixture names are relative to pages/site/ in the test data; the bytes come back unchanged, line
// ends included.
std::string SitePage(const std::string& name) { return ReadFileBytes(TestData("pages/site/" + name)); }

// Copies of the block, numbered from 1, until the text holds at least `bytes`.
std::string Repeated(std::size_t bytes, const std::function<std::string(int)>& block) {
  // The block's number is passed in so that each copy differs, for example in its class names,
  // script function names and figures.
  std::string text;
  // Stops at the first copy that reaches `bytes`, so the text can overshoot by up to one block;
  // for example, blocks of about 300 bytes with `bytes` 1000 give four copies, about 1200 bytes.
  // With `bytes` 0 the text is empty.
  for (int number = 1; text.size() < bytes; ++number) text += block(number);
  return text;
}

// Where the anchor first occurs. The fixture pages end their lines with
// LF or with CR LF, so anchors hold no line end.
std::size_t Find(const std::string& page, const std::string& anchor) {
  const std::size_t at = page.find(anchor);
  // Throwing here keeps npos from ever reaching insert as a position.
  if (at == std::string::npos) throw std::runtime_error("fixture page without \"" + anchor + "\"");
  return at;
}

// The start of the line after the one where the anchor first occurs.
std::size_t LineAfter(const std::string& page, const std::string& anchor) {
  // The search for the line end starts at the anchor, so a line end inside the anchor's own line
  // is the one found.
  const std::size_t end = page.find('\n', Find(page, anchor));
  // With no line end after the anchor, the position is the page's end, and an insert there
  // appends.
  return end == std::string::npos ? page.size() : end + 1;
}

// Where the last `tag` before the first occurrence of the anchor begins.
std::size_t TagBefore(const std::string& page, const std::string& tag, const std::string& anchor) {
  // rfind from the anchor's start also matches a tag that begins exactly at the anchor.
  const std::size_t at = page.rfind(tag, Find(page, anchor));
  if (at == std::string::npos)
    throw std::runtime_error("fixture page without \"" + tag + "\" before \"" + anchor + "\"");
  return at;
}

// Style rules and the scripts of the tabs, the print view and the map.
std::string HeadMarkup(std::size_t bytes) {
  // Numbering with k gives each copy its own file name, CSS class suffix and function names
  // (switchTab1, openMap1, and so on).
  return Repeated(bytes, [](int n) {
    const std::string k = std::to_string(n);
    return "<link rel=\"stylesheet\" href=\"/sfkohyoout/css/detail_" + k +
           ".css?v=20240401\" media=\"all\">\n"
           "<style type=\"text/css\">\n"
           ".tb04 td.tb04_td_up.col" +
           k +
           " { border-top: 1px solid #a6a6a6; background-color: #f2f2f2; padding: 4px 8px; }\n"
           ".tb04 td.tb04_td_down.col" +
           k +
           " { border-top: 1px dotted #bfbfbf; padding: 4px 8px; vertical-align: top; }\n"
           ".tab_menu li.tab" +
           k +
           " a { display: block; padding: 6px 12px; color: #333333; text-decoration: none; }\n"
           "@media print { .noprint.col" +
           k + " { display: none; } .print_only.col" + k +
           " { display: inline; } }\n"
           "</style>\n"
           "<script type=\"text/javascript\">\n"
           "function switchTab" +
           k +
           "(tabId) {\n"
           "  var tabs = document.querySelectorAll('.tab_menu li');\n"
           "  for (var i = 0; i < tabs.length; i++) { tabs[i].className = tabs[i].id === tabId ? 'tab_item active' : "
           "'tab_item'; }\n"
           "  var panes = document.querySelectorAll('.tab_pane');\n"
           "  for (var j = 0; j < panes.length; j++) { panes[j].style.display = panes[j].id === tabId + '_pane' ? "
           "'block' : 'none'; }\n"
           "  return false;\n"
           "}\n"
           "function openMap" +
           k +
           "(lat, lng) {\n"
           "  var url = '/sfkohyoout/COP020500E00.do?LAT=' + encodeURIComponent(lat) + '&LNG=' + "
           "encodeURIComponent(lng);\n"
           "  window.open(url, 'map', 'width=800,height=600,scrollbars=yes,resizable=yes');\n"
           "}\n"
           "</script>\n";
  });
}

// The breadcrumb and the tab menu at the top of the contents.
std::string NavigationMarkup(std::size_t bytes) {
  // The switchTab and openMap calls use the same numbering as HeadMarkup's functions.
  return Repeated(bytes, [](int n) {
    const std::string k = std::to_string(n);
    return "<ul class=\"breadcrumb\">\n"
           "<li><a href=\"/sfkohyoout/COP000100E0000.do\">トップ</a></li>\n"
           "<li><a href=\"/sfkohyoout/COP000101E01.do?back=" +
           k +
           "\">検索結果一覧</a></li>\n"
           "<li>事業所の詳細</li>\n"
           "</ul>\n"
           "<ul class=\"tab_menu\">\n"
           "<li class=\"tab_item active\" id=\"tab" +
           k + "\"><a href=\"javascript:void(0)\" onclick=\"return switchTab" + k + "('tab" + k +
           "');\">事業所の概要</a></li>\n"
           "<li class=\"tab_item\" id=\"tabs" +
           k + "\"><a href=\"javascript:void(0)\" onclick=\"return switchTab" + k + "('tabs" + k +
           "');\">運営状況</a></li>\n"
           "<li class=\"tab_item\" id=\"tabf" +
           k + "\"><a href=\"javascript:void(0)\" onclick=\"return switchTab" + k + "('tabf" + k +
           "');\">利用料金</a></li>\n"
           "<li class=\"tab_item\" id=\"tabm" +
           k + "\"><a href=\"javascript:void(0)\" onclick=\"openMap" + k +
           "('35.6995', '139.7712');\">地図を表示</a></li>\n"
           "</ul>\n";
  });
}

// Rows of the facility's data with their green bar, for labels that the
// facility page reader does not read.
std::string FacilityInfoRows(std::size_t bytes) {
  // These rows carry the green bar that the facility page reader looks at, under labels it does
  // not read.
  return Repeated(bytes, [](int n) {
    const std::string k = std::to_string(n);
    return "<tr>\n"
           "<td class=\"info_item\">\n"
           "<span style=\"border-left:8px solid #70ad47;padding-left:8px;font-weight:bold;\">営業時間</span><br>\n"
           "月曜日〜金曜日　9:00〜17:00<br>\n"
           "土曜日　9:00〜12:00（第" +
           k +
           "土曜日を除く）\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"info_item\">\n"
           "<span style=\"border-left:8px solid #70ad47;padding-left:8px;font-weight:bold;\">利用定員</span><br>\n"
           "２０名（うち短期入所" +
           k +
           "名）\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"info_item\">\n"
           "<span style=\"border-left:8px solid #70ad47;padding-left:8px;font-weight:bold;\">送迎の有無</span><br>\n"
           "<strong>あり</strong><br>\n"
           "送迎範囲：事業所から半径" +
           k +
           "km以内\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"info_item\">\n"
           "<span style=\"border-left:8px solid "
           "#70ad47;padding-left:8px;font-weight:bold;\">対象となる障害の種別</span><br>\n"
           "身体障害者・知的障害者・精神障害者・難病等対象者\n"
           "</td>\n"
           "</tr>\n";
  });
}

// Tables of the site's label cells ("tb04") for data that neither reader
// reads: staff, opening hours, fees, the running of the facility.
std::string DetailTables(std::size_t bytes) {
  // Every copy closes its own table, so inserted copies never leave a table open.
  return Repeated(bytes, [](int n) {
    const std::string k = std::to_string(n);
    return "<h3 class=\"title\">従業者の情報（" + k +
           "）</h3>\n"
           "<table class=\"tb04\">\n"
           "<tr>\n"
           "<td class=\"tb04_td_up title_string\" colspan=\"4\">従業者の勤務の体制及び勤務形態</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">職種</td>\n"
           "<td class=\"tb04_td_down\">常勤（人）</td>\n"
           "<td class=\"tb04_td_down\">非常勤（人）</td>\n"
           "<td class=\"tb04_td_down\">常勤換算後の人数（人）</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">サービス管理責任者</td>\n"
           "<td class=\"tb04_td_down\">1</td>\n"
           "<td class=\"tb04_td_down\">0</td>\n"
           "<td class=\"tb04_td_down\">1.0</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">生活支援員</td>\n"
           "<td class=\"tb04_td_down\">" +
           k +
           "</td>\n"
           "<td class=\"tb04_td_down\">3</td>\n"
           "<td class=\"tb04_td_down\">4.6</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">営業日</td>\n"
           "<td class=\"tb04_td_down\" colspan=\"3\">\n"
           "月曜日・火曜日・水曜日・木曜日・金曜日<br>\n"
           "（祝日は営業、年末年始は休業）\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">利用料（月額）</td>\n"
           "<td class=\"tb04_td_down\" colspan=\"3\">\n"
           "<span class=\"noprint\">食費　1日あたり" +
           k +
           "00円</span><br>\n"
           "<span class=\"noprint\">日用品費　実費</span><br>\n"
           "利用者負担は所得に応じて上限額があります。\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">苦情相談窓口</td>\n"
           "<td class=\"tb04_td_down\" colspan=\"3\">\n"
           "窓口担当者：生活支援員　電話 03-0000-00" +
           k +
           "<br>\n"
           "受付時間：平日 9:00〜17:00\n"
           "</td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td class=\"tb04_td_down title_string\">第三者評価の実施状況</td>\n"
           "<td class=\"tb04_td_down\" colspan=\"3\">なし</td>\n"
           "</tr>\n"
           "</table>\n";
  });
}

// Hidden dialogs and the scripts at the end of the body.
std::string FooterMarkup(std::size_t bytes) {
  // The dialog id and the script's getElementById use the same k, so each copy refers to its own
  // dialog.
  return Repeated(bytes, [](int n) {
    const std::string k = std::to_string(n);
    return "<div class=\"modal\" id=\"print_dialog" + k +
           "\" style=\"display:none;\">\n"
           "<p>このページを印刷します。よろしいですか。</p>\n"
           "<button type=\"button\" onclick=\"window.print();\">印刷する</button>\n"
           "</div>\n"
           "<script type=\"text/javascript\">\n"
           "(function () {\n"
           "  var links = document.querySelectorAll('a[target=_blank]');\n"
           "  for (var i = 0; i < links.length; i++) { links[i].setAttribute('rel', 'noopener noreferrer'); }\n"
           "  document.getElementById('print_dialog" +
           k +
           "').addEventListener('keydown', function (e) {\n"
           "    if (e.key === 'Escape') { this.style.display = 'none'; }\n"
           "  });\n"
           "})();\n"
           "</script>\n";
  });
}

// Shares of a page's padding, in per cent of what the fixture page lacks.
constexpr std::size_t kHeadShare = 25;
// The facility page uses all four shares (63 per cent in all) and the service page the first three
// (43 per cent); the detail tables get the remainder. For example, with 60,000 bytes missing on a
// facility page, the four blocks get 15,000, 4,800, 6,000 and 12,000, and the tables get 22,200.
constexpr std::size_t kNavigationShare = 8;
constexpr std::size_t kFooterShare = 10;
constexpr std::size_t kInfoRowShare = 20;  // the facility page's green-bar rows

// Integer division rounds down; for example, Part(999, 25) is 249.
std::size_t Part(std::size_t missing, std::size_t share) { return missing * share / 100; }

std::size_t Missing(const std::string& page, std::size_t bytes) {
  // A fixture already at or over `bytes` gives 0, so every block is empty and the page stays the
  // fixture as read.
  return bytes > page.size() ? bytes - page.size() : 0;
}

}  // namespace

const std::vector<FixtureFacility>& FixtureFacilities() {
  // Built once, on the first call, and shared after that; benchmarks take front(), the first
  // entry.
  static const std::vector<FixtureFacility> facilities = {
      {"1310100011", "46", "さくらの里　作業所"},
      {"1310100029", "22", "ワークセンター\"はばたき\"−第二"},
      {"1310300015", "33", "グループホーム　みなと"},
  };
  return facilities;
}

// The extra rows and tables come before the corporation table, where the
// facility page reader still examines every line; the footer comes after
// its last value.
std::string RealisticFacilityPage(const FixtureFacility& facility, std::size_t bytes) {
  // The fixture is chosen by the facility's code, so one exists for each entry of
  // FixtureFacilities.
  std::string page = SitePage("facility_" + facility.code + ".html");
  const std::size_t missing = Missing(page, bytes);
  // Both sides are unsigned; the subtraction cannot wrap, because the shares sum to under 100 per
  // cent.
  const std::size_t tables = missing - Part(missing, kHeadShare + kNavigationShare + kFooterShare + kInfoRowShare);
  const std::string corporationTable = "<h3 class=\"title\">運営法人の情報</h3>";
  // Each anchor is searched for again after the insert before it, so no stored offset goes stale
  // as the page grows.
  page.insert(Find(page, "</body>"), FooterMarkup(Part(missing, kFooterShare)));
  page.insert(Find(page, corporationTable), DetailTables(tables));
  // The rows go before the last "</table>" that comes before the corporation heading, which at
  // this point includes the tables inserted one line earlier.
  page.insert(TagBefore(page, "</table>", corporationTable), FacilityInfoRows(Part(missing, kInfoRowShare)));
  // The navigation goes on the line after the contents div opens, so the div's own line stays
  // intact.
  page.insert(LineAfter(page, "<div id=\"contents\">"), NavigationMarkup(Part(missing, kNavigationShare)));
  // The head markup is placed last, just before </head>.
  page.insert(Find(page, "</head>"), HeadMarkup(Part(missing, kHeadShare)));
  return page;
}

// The service page reader examines the whole page.
std::string RealisticServicePage(const FixtureFacility& facility, std::size_t bytes) {
  std::string page = SitePage("service_" + facility.code + ".html");
  const std::size_t missing = Missing(page, bytes);
  // Without info rows, this page's tables take 57 per cent of what is missing.
  const std::size_t tables = missing - Part(missing, kHeadShare + kNavigationShare + kFooterShare);
  page.insert(Find(page, "</body>"), FooterMarkup(Part(missing, kFooterShare)));
  // The tables go before the last </div> ahead of the footer div, which keeps them inside the
  // contents.
  page.insert(TagBefore(page, "</div>", "<div id=\"footer\">"), DetailTables(tables));
  page.insert(LineAfter(page, "<div id=\"contents\">"), NavigationMarkup(Part(missing, kNavigationShare)));
  page.insert(Find(page, "</head>"), HeadMarkup(Part(missing, kHeadShare)));
  return page;
}

std::string ResultPage(const std::vector<ResultRow>& rows) {
  // The head of the result list is taken from the fixture for district 13101.
  const std::string fixture = SitePage("result_13101.html");
  // The fixture's first data row begins at the last <tr> before the first name cell; everything
  // from there on is replaced.
  const std::size_t firstRow = TagBefore(fixture, "<tr>", "<td class=\"name\">");
  // Everything before that first row, including the table's header, is kept as it is.
  std::string page = fixture.substr(0, firstRow);
  for (const ResultRow& row : rows) {
    // Each row's name and link go into the markup exactly as given, and the link follows the
    // detail page's query mark.
    page += "<tr>\n<td class=\"name\">" + row.name +
            "</td>\n<td class=\"service\">障害福祉サービス</td>\n<td class=\"btn\">\n"
            "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" +
            row.link + "\">詳細を見る</a>\n</td>\n</tr>\n";
  }
  // The fixture resumes at its first </table>; an empty `rows` leaves the table with its header
  // only.
  return page + fixture.substr(Find(fixture, "</table>"));
}

// The entry page is used as the fixture stands, with no padding.
std::string EntryPage() { return SitePage("entry.html"); }

}  // namespace kazerune::bench
