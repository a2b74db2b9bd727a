/*
 * Checks the conversion of a written CSV list into a workbook by writing a CSV with WrittenCsv,
 * calling WriteListWorkbook and reading the result back through ReadWorkbook, sheet 0 being the
 * list and sheet 1 the summary. The fixture gives each test a temporary folder holding list.csv
 * and list.xlsx, and its helpers compare every sheet cell with the CSV read again through
 * ListFile. The tests cover text cells, HYPERLINK formulas, column widths, the prefecture and
 * service tables with their chart, and hole rows and journals. They also check that bad input
 * names the file and line, while the old workbook stays and no .part file is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lists/list_file.h"
#include "lists/list_workbook.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/resume_journal.h"
#include "tests/support/test_files.h"
#include "tests/support/workbook_view.h"
#include "tests/support/written_csv.h"

namespace kazerune {
namespace {

using testing::Fields;
using testing::ReadFileBytes;
using testing::ReadWorkbook;
using testing::TempDir;
using testing::WorkbookCell;
using testing::WorkbookView;
using testing::WriteFileBytes;
using testing::WrittenCsv;

// Shared page URL; the hole tests append "&n=" and the row index so every row's URL differs.
constexpr const char* kPageUrl =
    "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=1&JIGYOSYO_CD=0110100011&SERVICE_CD=11";

// Values that a spreadsheet program reading a CSV file turns into numbers,
// dates, formulas or truth values, or that XML must escape.
FacilityFields TrickyRow() {
  // Each value here would turn into a number, date, formula or truth value if a spreadsheet
  // guessed its type, or it carries characters that XML must escape, such as the quotes, & and < >
  // in the name, the leading zeros of field 12 and the 13 digits of field 24; every one must come
  // out as text.
  return Fields({{0, "名前 \"本店\" & <支店>"},
                 {1, "ｶﾀｶﾅ ﾃﾞｽ"},
                 {3, "  前後の空白  "},
                 {4, "〒060-0001"},
                 {7, "011-123-4567"},
                 {9, "①地区 ㈱"},
                 {12, "0110100011"},
                 {14, "=SUM(A1:A2)"},
                 {15, "1.5E+3"},
                 {16, "TRUE"},
                 {17, "2006/10/01"},
                 {18, "令和2年4月1日"},
                 {24, "1234567890123"},
                 {26, "100%"},
                 {31, "-1"},
                 {kPageUrlField, kPageUrl},
                 {kNewInfoDateField, "2026/12/01"}});
}

// dir is declared before csv and xlsx so that it is constructed first, since both paths are built
// from it.
struct WorkbookFixture : ::testing::Test {
  TempDir dir;
  std::filesystem::path csv = dir / "list.csv", xlsx = dir / "list.xlsx";

  // Checks that every value of the CSV file is a text cell holding its text
  // and that nothing else is on the sheet.
  void ExpectCellsEqualTheCsv(const WorkbookView& view) {
    // Reads the same CSV again with ListFile, so the comparison goes by the reader's rows and not
    // by the values the test wrote.
    ListFile file(csv);
    int row = 1;
    // Starts at the column count because the header row adds one cell per column; each non-empty
    // value then adds one, so 33 columns and 20 non-empty values expect 53 cells.
    std::size_t values = file.ValueCount();
    for (int column = 0; column < file.ValueCount(); ++column) {
      // Row 1 must hold each column's name, and ExpectText also checks that it is bold.
      ExpectText(view, row, column, std::string(ColumnName(column)));
    }
    FacilityFields fields;
    while (file.Next(fields)) {
      ++row;
      for (int column = 0; column < file.ValueCount(); ++column) {
        // Fields hold Shift JIS bytes, and the sheet's text is compared with their decoded form.
        const std::string text = FromShiftJis(fields[column]);
        if (text.empty()) {
          // An empty value must leave no cell at all; view columns count from 1 while fields count
          // from 0, hence column + 1.
          EXPECT_EQ(view.Cell(row, column + 1), nullptr) << "row " << row << " column " << column;
        } else {
          ExpectText(view, row, column, text);
          ++values;
        }
      }
    }
    // Equal totals prove that no cell exists beyond the header and the non-empty values.
    EXPECT_EQ(view.cells.size(), values);
  }

  // Checks the cell's text; a cell other than a page URL below the header
  // holds no formula (a value beginning with "=" is text, too).
  static void ExpectText(const WorkbookView& view, int row, int column, const std::string& text) {
    const WorkbookCell* cell = view.Cell(row, column + 1);
    ASSERT_NE(cell, nullptr) << "row " << row << " column " << column;
    // Type "s" marks a text cell, so values such as "1.5E+3" or "TRUE" are not stored as numbers
    // or truth values.
    EXPECT_EQ(cell->type, "s") << "row " << row << " column " << column;
    EXPECT_EQ(cell->text, text) << "row " << row << " column " << column;
    EXPECT_EQ(cell->bold, row == 1) << "row " << row << " column " << column;
    // Page URL cells below the header are left to ExpectLink, which allows them a formula and the
    // Hyperlink style.
    if (row == 1 || column != kPageUrlField) {
      EXPECT_EQ(cell->formula, "") << "row " << row << " column " << column;
      EXPECT_EQ(cell->style, "Normal") << "row " << row << " column " << column;
    }
  }

  // Checks that the page URL of the row is a link, shown as Excel shows
  // links, with the formula (empty: that it is a plain text cell).
  static void ExpectLink(const WorkbookView& view, int row, const std::string& formula) {
    const WorkbookCell* cell = view.Cell(row, kPageUrlField + 1);
    ASSERT_NE(cell, nullptr) << "row " << row;
    EXPECT_EQ(cell->formula, formula) << "row " << row;
    // A non-empty formula must come with the Hyperlink style, and an empty one with Normal.
    EXPECT_EQ(cell->style, formula.empty() ? "Normal" : "Hyperlink") << "row " << row;
  }
};

// Expected formula text, written without a leading "=".
std::string LinkTo(const std::string& url) { return "HYPERLINK(\"" + url + "\")"; }

class WorkbookColumnsTest : public WorkbookFixture, public ::testing::WithParamInterface<int> {};

TEST_P(WorkbookColumnsTest, EveryValueIsATextCellWithTheCsvText) {
  const int valueCount = GetParam();
  FacilityFields second = Fields({{0, "二つ目"}, {12, "1310100011"}, {kPageUrlField, "https://www.wam.go.jp/x?k=2"}});
  // Run with 33 and with 34 values, the 34th being the new-information date.
  WriteFileBytes(csv, WrittenCsv(valueCount, {TrickyRow(), second}));

  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  EXPECT_EQ(counts.rows, 2);
  EXPECT_EQ(counts.links, 2);
  const WorkbookView view = ReadWorkbook(xlsx);
  EXPECT_EQ(view.sheets, (std::vector<std::string>{"事業所一覧", "集計"}));
  EXPECT_EQ(view.freeze, "A2");
  // The filter covers the header and both rows, up to row 3, across AG for 33 columns and AH for
  // 34.
  EXPECT_EQ(view.filter, valueCount == 33 ? "A1:AG3" : "A1:AH3");
  ExpectCellsEqualTheCsv(view);
  ExpectLink(view, 2, LinkTo(kPageUrl));
  ExpectLink(view, 3, LinkTo("https://www.wam.go.jp/x?k=2"));
}

INSTANTIATE_TEST_SUITE_P(ValueCounts, WorkbookColumnsTest, ::testing::Values(33, 34));

// A page URL is a HYPERLINK formula (whose text Excel allows 255
// characters) unless it is no plain http or https URL.
TEST_F(WorkbookFixture, AUrlThatCannotBeALinkStaysText) {
  // 255 characters in all become a link and 256 stay text; quotes in a URL are doubled inside the
  // formula string; non-ASCII, a space, a relative path and ftp stay text, which gives 3 links and
  // 5 URLs as text.
  const std::string prefix = "https://www.wam.go.jp/x?k=";
  const std::vector<std::pair<std::string, std::string>> urls = {
      {prefix + std::string(255 - prefix.size(), 'a'), LinkTo(prefix + std::string(255 - prefix.size(), 'a'))},
      {prefix + std::string(256 - prefix.size(), 'a'), ""},
      {"http://www.wam.go.jp/x?k=1", LinkTo("http://www.wam.go.jp/x?k=1")},
      {"https://www.wam.go.jp/x?q=\"a\"&r=<b>", "HYPERLINK(\"https://www.wam.go.jp/x?q=\"\"a\"\"&r=<b>\")"},
      {"https://www.wam.go.jp/施設?k=1", ""},
      {"https://www.wam.go.jp/x y", ""},
      {"COP020100E00.do?k=2", ""},
      {"ftp://www.wam.go.jp/x", ""},
  };
  std::vector<FacilityFields> rows;
  for (const auto& [url, formula] : urls) rows.push_back(Fields({{kNameField, "あ"}, {kPageUrlField, url}}));
  WriteFileBytes(csv, WrittenCsv(33, rows));

  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  EXPECT_EQ(counts.links, 3);
  EXPECT_EQ(counts.urlsAsText, 5);
  const WorkbookView view = ReadWorkbook(xlsx);
  ExpectCellsEqualTheCsv(view);
  // The sheet's row is the index plus 2 because row 1 is the header.
  for (std::size_t row = 0; row < urls.size(); ++row) ExpectLink(view, static_cast<int>(row + 2), urls[row].second);
}

// Excel holds 65,530 hyperlinks of a sheet; links written as formulas are as
// many as the rows.
TEST_F(WorkbookFixture, LinksAreNotLimitedToTheHyperlinksOfASheet) {
  std::vector<FacilityFields> rows;
  // One row more than 65,530, so a cap on the sheet's hyperlinks would show up in the last row.
  for (int row = 0; row < 65531; ++row) {
    rows.push_back(Fields({{kNameField, "あ"}, {kPageUrlField, "https://www.wam.go.jp/x?k=" + std::to_string(row)}}));
  }
  WriteFileBytes(csv, WrittenCsv(33, rows));

  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  EXPECT_EQ(counts.links, 65531);
  EXPECT_EQ(counts.urlsAsText, 0);
  const WorkbookView view = ReadWorkbook(xlsx);
  // The last data row is 65532 (the header plus 65531 rows) and holds k=65530.
  ExpectLink(view, 65532, LinkTo("https://www.wam.go.jp/x?k=65530"));
  EXPECT_EQ(view.Cell(65532, kPageUrlField + 1)->text, "https://www.wam.go.jp/x?k=65530");
}

TEST_F(WorkbookFixture, ColumnsFitTheirLongestTextUpToACap) {
  WriteFileBytes(csv, WrittenCsv(33, {Fields({{0, "あ"}, {4, "〒100-0001"}, {5, std::string(300, 'x')}}),
                                      Fields({{4, "〒100-0001 東京都千代田区千代田1-1"}})}));
  WriteListWorkbook(csv, xlsx);
  const WorkbookView view = ReadWorkbook(xlsx);
  // Widths are keyed by 1-based column: 1 is field 0, 5 is field 4 and 6 is field 5, whose
  // 300-character value must stay under the cap.
  const double name = view.widths.at(1), postCode = view.widths.at(5), address = view.widths.at(6);
  EXPECT_GT(name, 8.0);       // the header 事業所名 is wider than the value
  EXPECT_GT(postCode, 30.0);  // the longest value of the column counts
  EXPECT_LE(address, 51.0);
  EXPECT_GT(address, postCode);
}

// The summary sheet counts facilities by the prefecture their municipality
// (or else their address) begins with, and by service type, most first.
TEST_F(WorkbookFixture, SummarySheetCountsByPrefectureAndServiceTypeWithABarChart) {
  const auto row = [](const std::string& municipality, const std::string& address, const std::string& service) {
    return Fields({{kMunicipalityField, municipality}, {kAddressField, address}, {kServiceTypeField, service}});
  };
  WriteFileBytes(csv, WrittenCsv(34, {row("東京都千代田区", "", "生活介護"), row("北海道札幌市", "", "共同生活援助"),
                                      row("", "〒060-0001 北海道札幌市中央区", "生活介護"),
                                      row("京都府京都市", "", "生活介護"), row("", "", ""),
                                      row("東京都港区", "〒105-0011 東京都港区芝公園4-2-8", "就労継続支援Ｂ型")}));
  WriteListWorkbook(csv, xlsx);
  const WorkbookView view = ReadWorkbook(xlsx, 1);
  // The prefecture comes from the municipality, or else from the address after its postal code;
  // the all-empty row counts as 不明 and (なし). 京都府京都市 counts under 京都府, not under 東京都. Empty strings
  // mark cells that must not exist, such as column C between the two tables and all of row 6.
  const std::vector<std::vector<std::string>> expected = {
      {"都道府県", "事業所数", "", "サービスの種類", "事業所数"},
      {"北海道", "2", "", "生活介護", "3"},
      {"東京都", "2", "", "(なし)", "1"},
      {"京都府", "1", "", "共同生活援助", "1"},
      {"不明", "1", "", "就労継続支援Ｂ型", "1"},
      {},
      {"取得できなかった行", "0"},
  };
  std::size_t cells = 0;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    for (std::size_t c = 0; c < expected[r].size(); ++c) {
      const WorkbookCell* cell = view.Cell(static_cast<int>(r + 1), static_cast<int>(c + 1));
      if (expected[r][c].empty()) {
        EXPECT_EQ(cell, nullptr) << r << "," << c;
        continue;
      }
      ++cells;
      ASSERT_NE(cell, nullptr) << r << "," << c;
      EXPECT_EQ(cell->text, expected[r][c]) << r << "," << c;
      // Only columns B and E below the header hold counts, numeric cells included; the hole count
      // "0" in row 7 is one too.
      EXPECT_EQ(cell->type, r > 0 && c % 3 == 1 ? "n" : "s") << r << "," << c;
      EXPECT_EQ(cell->bold, r == 0) << r << "," << c;
    }
  }
  EXPECT_EQ(view.cells.size(), cells);
  ASSERT_EQ(view.charts.size(), 1u);
  EXPECT_EQ(view.charts[0].type, "barChart");
  EXPECT_EQ(view.charts[0].direction, "bar");
  EXPECT_EQ(view.charts[0].title, "都道府県別の事業所数");
  // The chart's series span rows 2 to 5, the four prefecture rows of column A and their counts in
  // column B.
  EXPECT_EQ(view.charts[0].series,
            (std::vector<std::pair<std::string, std::string>>{{"'集計'!$A$2:$A$5", "'集計'!$B$2:$B$5"}}));
}

// A list with holes that a run left (rows with their page URL alone): each
// marked with a fill across its row, left out of the counts by prefecture
// and service type, and counted on the summary sheet and in the summary.
struct HoleCase {
  const char* name;
  int valueCount;
  std::vector<bool> holes;  // per row: a hole, else a full row
};

void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class WorkbookHoleTest : public WorkbookFixture, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(WorkbookHoleTest, HoleRowsAreFilledAndCounted) {
  const HoleCase& c = GetParam();
  std::vector<FacilityFields> rows;
  int holes = 0;
  for (std::size_t index = 0; index < c.holes.size(); ++index) {
    const std::string url = std::string(kPageUrl) + "&n=" + std::to_string(index);
    FacilityFields row = Fields({{kPageUrlField, url}, {kNewInfoDateField, "2026/12/01"}});
    // Full rows get a name and a municipality, while holes keep only the page URL and the date.
    if (!c.holes[index]) {
      row[kNameField] = "あおば";
      row[kMunicipalityField] = "東京都千代田区";
    }
    holes += c.holes[index] ? 1 : 0;
    rows.push_back(row);
  }
  WriteFileBytes(csv, WrittenCsv(c.valueCount, rows));
  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  EXPECT_EQ(counts.holes, holes);
  const std::string summary = WorkbookSummary(counts, xlsx);
  // The summary states the hole count with (色付き) only when the list has holes.
  EXPECT_EQ(summary.find("取得できなかった行: " + std::to_string(holes) + " (色付き)") != std::string::npos, holes > 0)
      << summary;

  const WorkbookView list = ReadWorkbook(xlsx);
  for (std::size_t index = 0; index < c.holes.size(); ++index) {
    const int row = static_cast<int>(index) + 2;
    // Hole rows carry the fill both on the row and on the URL cell; full rows have neither.
    const std::string fill = c.holes[index] ? "FCE4D6" : "";
    EXPECT_EQ(list.rowFills.contains(row) ? list.rowFills.at(row) : "", fill) << "row " << row;
    const WorkbookCell* url = list.Cell(row, kPageUrlField + 1);
    ASSERT_NE(url, nullptr) << "row " << row;
    EXPECT_EQ(url->fill, fill) << "row " << row;
    // A hole's URL is still written as a link.
    EXPECT_EQ(url->formula, LinkTo(url->text)) << "row " << row;
  }
  const WorkbookView summarySheet = ReadWorkbook(xlsx, 1);
  const int full = static_cast<int>(c.holes.size()) - holes;
  // With full rows, row 1 is the header, row 2 is 東京都 and row 3 is empty, so holes go on row 4;
  // with only holes the tables keep just their header, so holes go on row 3.
  const int holesRow = full > 0 ? 4 : 3;  // below the tables and an empty row
  ASSERT_NE(summarySheet.Cell(holesRow, 1), nullptr);
  EXPECT_EQ(summarySheet.Cell(holesRow, 1)->text, "取得できなかった行");
  EXPECT_EQ(summarySheet.Cell(holesRow, 2)->text, std::to_string(holes));
  if (full > 0) {
    // Cell B2 is 東京都, whose count must leave the holes out.
    EXPECT_EQ(summarySheet.Cell(2, 2)->text, std::to_string(full)) << "東京都 counts the full rows alone";
  }
  // A list with holes is unfinished: the note below, in bold, and in the summary.
  const WorkbookCell* note = summarySheet.Cell(holesRow + 2, 1);
  // The note sits two rows below the hole count and appears only when the list has holes.
  if (holes == 0) {
    EXPECT_EQ(note, nullptr);
    EXPECT_EQ(counts.unfinished, "");
    return;
  }
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, counts.unfinished);
  EXPECT_TRUE(note->bold);
  EXPECT_NE(counts.unfinished.find("(取得できなかった事業所 " + std::to_string(holes) + " 件)"), std::string::npos)
      << counts.unfinished;
  EXPECT_TRUE(summary.ends_with("\n" + counts.unfinished)) << summary;
}

// A list whose run stopped before its last town, a row of which the journal
// names as a hole though it holds values (as an earlier version wrote them):
// the row is marked as a hole and the summary sheet says what the list lacks
// and how to finish it.
TEST_F(WorkbookFixture, AListOfAnUnfinishedRunSaysSoOnItsSummarySheet) {
  const std::string holeUrl = std::string(kPageUrl) + "&n=2";
  FacilityFields full =
      Fields({{kNameField, "あおば"}, {kMunicipalityField, "東京都千代田区"}, {kPageUrlField, kPageUrl}});
  FacilityFields halfWritten = Fields({{kNameField, "ぶなの木"}, {kPageUrlField, holeUrl}});
  WriteFileBytes(csv, WrittenCsv(33, {full, halfWritten}));
  ResumeJournal journal;
  // Two towns were listed and one was done, so one town is still unsearched, and the hole names
  // the second row's URL though that row holds a name.
  journal.units = {{UnitKind::Town, "13101", "東京都千代田区"}, {UnitKind::Town, "13102", "東京都中央区"}};
  journal.done = 1;
  journal.holes = {{0, 2, holeUrl, "", "ページのエラー"}};
  journal.sha256 = std::string(64, '0');
  WriteFileBytes(ResumeJournalPath(csv), ResumeJournalText(journal));

  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  EXPECT_EQ(counts.holes, 1);
  // The note counts both the unsearched town and the hole, and gives the command that continues
  // the run into the same CSV.
  EXPECT_EQ(counts.unfinished,
            "一覧 (" + csv.string() +
                ") は取得が終わっていない一覧です (まだ検索していない市区町村 1 件、取得できなかった事業所 "
                "1 件)。続きは、同じ保存先で取得を始めるか kazerune-cli --resume --out \"" +
                csv.string() + "\" で取得できます。");
  EXPECT_TRUE(WorkbookSummary(counts, xlsx).ends_with("\n" + counts.unfinished));
  const WorkbookView list = ReadWorkbook(xlsx);
  // Row 3 is the second data row, the one the journal names, and it is filled though it holds a
  // name.
  EXPECT_EQ(list.rowFills.contains(3) ? list.rowFills.at(3) : "", "FCE4D6") << "the row the journal names";
  const WorkbookView summarySheet = ReadWorkbook(xlsx, 1);
  // With one full row the hole count is on row 4, so the note is on row 6.
  ASSERT_NE(summarySheet.Cell(6, 1), nullptr);
  EXPECT_EQ(summarySheet.Cell(6, 1)->text, counts.unfinished);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookHoleTest,
                         ::testing::Values(HoleCase{"NoHole", 33, {false, false}},
                                           HoleCase{"HoleBetweenFullRows", 33, {false, true, false}},
                                           HoleCase{"HolesOfANewInformationRun", 34, {true, false, true}},
                                           HoleCase{"OnlyHoles", 34, {true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadInputCase {
  const char* name;
  std::string bytes;  // empty: the file is missing
  const char* whereNamed;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class WorkbookBadInputTest : public WorkbookFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(WorkbookBadInputTest, NamesFileAndLineAndWritesNothing) {
  // An empty bytes value writes no CSV, which makes the Missing case.
  if (!GetParam().bytes.empty()) WriteFileBytes(csv, GetParam().bytes);
  WriteFileBytes(xlsx, "the old workbook");
  try {
    WriteListWorkbook(csv, xlsx);
    FAIL() << "converted without complaint";
  } catch (const BadListFile& error) {
    const std::string expected = csv.string() + GetParam().whereNamed;
    EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
  }
  EXPECT_EQ(ReadFileBytes(xlsx), "the old workbook");
  // No partial file may be left beside the output.
  EXPECT_FALSE(std::filesystem::exists(dir / "list.xlsx.part"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkbookBadInputTest,
    ::testing::Values(BadInputCase{"Missing", "", " を開けません"},
                      BadInputCase{"OtherHeader", "\"a\",\"b\"\r\n", " の 1 行目: "},
                      BadInputCase{"RowWithAnotherCount", WrittenCsv(34, {TrickyRow()}) + WrittenCsv(33, {TrickyRow()}),
                                   " の 3 行目: 値が 33 個"},
                      BadInputCase{"BrokenQuoting", WrittenCsv(33, {TrickyRow()}) + "\"a\"x\r\n", " の 3 行目: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbookFixture, AValueTooLongForACellIsAnError) {
  WriteFileBytes(csv, WrittenCsv(33, {TrickyRow(), Fields({{3, std::string(32768, 'x')}})}));
  try {
    WriteListWorkbook(csv, xlsx);
    FAIL() << "converted without complaint";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(" の 3 行目: 「施設特徴」"), std::string::npos) << error.what();
  }
  // No workbook existed before, and none may be made.
  EXPECT_FALSE(std::filesystem::exists(xlsx));
  EXPECT_FALSE(std::filesystem::exists(dir / "list.xlsx.part"));
}

}  // namespace
}  // namespace kazerune
