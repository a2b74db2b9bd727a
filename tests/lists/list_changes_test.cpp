/*
 * Tests CompareListFiles, which reads an older and a newer facility list, writes one row per
 * difference to a CSV or workbook output and returns ChangeCounts. The inputs come from hand-made
 * files or from WrittenCsv with 33 or 34 columns. Hole rows (a page URL alone) and resume journals
 * beside a list mark runs that did not finish, and these feed the counts' unfetched number and
 * unfinished note. ChangesFixture gives each test a temporary folder with fixed paths for both
 * inputs and the output, and Files lets tests check that nothing stray was left. Parameterised
 * suites cover holes, unfinished journals and bad inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lists/list_changes.h"
#include "lists/list_file.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/formula_value.h"
#include "parse/resume_journal.h"
#include "tests/support/test_files.h"
#include "tests/support/workbook_view.h"
#include "tests/support/written_csv.h"

namespace kazerune {

// Lets gtest print a ChangeCounts when an EXPECT_EQ on counts fails, naming every field and
// quoting the unfinished note so an empty one is visible.
void PrintTo(const ChangeCounts& c, std::ostream* os) {
  *os << "added " << c.added << ", removed " << c.removed << ", changed " << c.changed << ", unchanged " << c.unchanged
      << ", duplicates " << c.duplicates << ", unfetched " << c.unfetched << ", formula values " << c.formulaValues
      << ", unfinished \"" << c.unfinished << "\"";
}

namespace {

using testing::Fields;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TestData;
using testing::WriteFileBytes;
using testing::WrittenCsv;

struct ChangesFixture : ::testing::Test {
  TempDir dir;
  // Fixed names inside the temporary folder; tests that compare the files under TestData pass
  // those paths instead of older and newer.
  std::filesystem::path older = dir / "old.csv", newer = dir / "new.csv", out = dir / "changes.csv";

  // Sorted names of everything in the folder, so the comparison with an expected list does not
  // depend on the order the directory yields.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The pair in tests/data/changes: an older list of 33 columns and a newer one
// of 34 in another order, with a facility unchanged, one reached through
// another host, one changed in one column and one in several, one closed,
// two opened (one with quotes in its name) and a duplicate key in each.
TEST_F(ChangesFixture, WritesTheExpectedChangesOfAHandMadePair) {
  const ChangeCounts counts = CompareListFiles(TestData("changes/old.csv"), TestData("changes/new.csv"), out);
  EXPECT_EQ(counts, (ChangeCounts{.added = 2, .removed = 1, .changed = 2, .unchanged = 2, .duplicates = 2}));
  // The output must match the expected file byte for byte, including its Shift JIS encoding and
  // line ends.
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(TestData("changes/changes.csv")));
}

TEST_F(ChangesFixture, WritesTheSameRowsIntoAWorkbook) {
  // An upper-case extension still selects workbook output, so the extension is matched without
  // regard to case.
  const std::filesystem::path xlsx = dir / "changes.XLSX";
  CompareListFiles(TestData("changes/old.csv"), TestData("changes/new.csv"), xlsx);
  const testing::WorkbookView view = testing::ReadWorkbook(xlsx);
  EXPECT_EQ(view.sheets, (std::vector<std::string>{"変更一覧"}));
  EXPECT_EQ(view.freeze, "A2");
  // The filter covers the seven columns and rows 1 to 6: the header and five change rows (2 added,
  // 1 removed, 2 changed), since unchanged facilities and duplicates get no row.
  EXPECT_EQ(view.filter, "A1:G6");
  ASSERT_NE(view.Cell(1, 5), nullptr);
  EXPECT_EQ(view.Cell(1, 5)->text, "変更された項目");
  EXPECT_TRUE(view.Cell(1, 5)->bold);
  // Cell indices are 1-based rows and columns. Several changed columns of one facility share a
  // single row: their names are joined by 、 and their old values by line breaks in the next cell.
  EXPECT_EQ(view.Cell(3, 5)->text, "住所、事業所 管理者氏名、法人等の名称");
  EXPECT_EQ(view.Cell(3, 6)->text, "〒101-0023 東京都千代田区神田松永町3\n千歳 太郎\n社会福祉法人ちとせ");
  // In a workbook cell the quotes of a name stay as they are, without the doubling a CSV field
  // needs.
  EXPECT_EQ(view.Cell(6, 2)->text, "\"ゆうひ\"の家");
  EXPECT_EQ(view.Cell(4, 5), nullptr);  // a closed facility has no changed columns
}

TEST_F(ChangesFixture, OneFileAgainstItselfHasNoChanges) {
  const ChangeCounts counts = CompareListFiles(TestData("changes/new.csv"), TestData("changes/new.csv"), out);
  // Comparing a file with itself: all six facilities are unchanged and its duplicate keys still
  // count, and only the header line is written.
  EXPECT_EQ(counts, (ChangeCounts{.unchanged = 6, .duplicates = 2}));
  EXPECT_EQ(ReadFileBytes(out),
            ToShiftJis("\"種別\",\"事業所名\",\"事業所番号\",\"住所\",\"変更された項目\",\"変更前\",\"変更後\"\r\n"));
}

TEST_F(ChangesFixture, RefusesToWriteOverAnInput) {
  WriteFileBytes(older, WrittenCsv(33, {Fields({{0, "あ"}, {kPageUrlField, "https://a/x?k=1"}})}));
  WriteFileBytes(newer, WrittenCsv(33, {}));
  const std::string before = ReadFileBytes(older);
  // Each target names an input, the last one through an extra "." component; every one must throw
  // BadListFile. Afterwards the older file is unchanged and no output file exists beside the two
  // inputs.
  for (const auto& target : {older, newer, dir / "." / "old.csv"}) {
    EXPECT_THROW(CompareListFiles(older, newer, target), BadListFile) << target;
  }
  EXPECT_EQ(ReadFileBytes(older), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"new.csv", "old.csv"}));
}

// A facility whose row in the newer list is a hole that the run left (its
// page URL alone): 「未取得」, never changed, gone nor new; named by the
// older row's key columns, with the page URL as its new value.
const std::string kUrl = "https://www.wam.go.jp/x?k=";

// A full row with the given name, the key as office number, an address and a page URL ending in
// the key, so Full and Hole of one key share a URL.
FacilityFields Full(const std::string& name, const std::string& key) {
  return Fields(
      {{kNameField, name}, {kOfficeNumberField, key}, {kAddressField, "東京都"}, {kPageUrlField, kUrl + key}});
}

// A hole row as a run leaves it: the page URL and a date field, with no name, office number or
// address.
FacilityFields Hole(const std::string& key) {
  return Fields({{kPageUrlField, kUrl + key}, {kNewInfoDateField, "2026/12/01"}});
}

struct HoleChangeCase {
  const char* name;
  std::vector<FacilityFields> older, newer;
  std::vector<std::vector<std::string>> rows;  // below the header, UTF-8
  ChangeCounts counts;
  int olderHoles = 0, newerHoles = 0;  // the lists' hole rows, which their notes count
};

// The note on a list with holes and no journal beside it.
std::string HolesNote(const std::string& role, const std::filesystem::path& list, int holes) {
  // The note expected for a list that has hole rows and no journal beside it, with its role, path
  // and hole count.
  return role + " (" + list.string() + ") は取得が終わっていない一覧です (取得できなかった事業所 " +
         std::to_string(holes) + " 件)。取得し直すと、すべての事業所がそろった一覧になります。";
}

void PrintTo(const HoleChangeCase& c, std::ostream* os) { *os << c.name; }

class HoleChangesTest : public ChangesFixture, public ::testing::WithParamInterface<HoleChangeCase> {};

TEST_P(HoleChangesTest, AHoleIsNotFetchedNeverChangedNorGone) {
  const HoleChangeCase& c = GetParam();
  WriteFileBytes(older, WrittenCsv(33, c.older));
  WriteFileBytes(newer, WrittenCsv(34, c.newer));
  const ChangeCounts counts = CompareListFiles(older, newer, out);
  ChangeCounts expectedCounts = c.counts;
  // One note per list with holes, the older list's first, joined by a newline when both lists have
  // holes.
  if (c.olderHoles > 0) expectedCounts.unfinished = HolesNote("古い一覧", older, c.olderHoles);
  if (c.newerHoles > 0) {
    expectedCounts.unfinished += (c.olderHoles > 0 ? "\n" : "") + HolesNote("新しい一覧", newer, c.newerHoles);
  }
  EXPECT_EQ(counts, expectedCounts);
  std::string expected =
      ToShiftJis("\"種別\",\"事業所名\",\"事業所番号\",\"住所\",\"変更された項目\",\"変更前\",\"変更後\"\r\n");
  for (const auto& row : c.rows) expected += ToShiftJis(QuotedRowText(row)) + "\r\n";
  EXPECT_EQ(ReadFileBytes(out), expected);
  // The summary text must carry the unfetched count, whatever the other counts are.
  EXPECT_NE(ChangeSummary(counts).find("未取得: " + std::to_string(c.counts.unfetched)), std::string::npos)
      << ChangeSummary(counts);
}

// A hole is reported as 未取得 with its page URL as the new value. Name, key and address come from
// the full row of the pair when there is one, and are empty when neither row is full or the key is
// in one list only. A hole is never counted as added, removed or changed, and the facility beside
// it is still compared as usual.
INSTANTIATE_TEST_SUITE_P(Cases, HoleChangesTest,
                         ::testing::Values(HoleChangeCase{"HoleOfAListedFacility",
                                                          {Full("あおば", "1"), Full("ぶなの木", "2")},
                                                          {Full("あおば", "1"), Hole("2")},
                                                          {{"未取得", "ぶなの木", "2", "東京都", "", "", kUrl + "2"}},
                                                          ChangeCounts{.unchanged = 1, .unfetched = 1},
                                                          0,
                                                          1},
                                           HoleChangeCase{"HoleBesideAChange",
                                                          {Full("あおば", "1"), Full("ぶなの木", "2")},
                                                          {Hole("1"), Full("ぶなの木 改", "2")},
                                                          {{"未取得", "あおば", "1", "東京都", "", "", kUrl + "1"},
                                                           {"変更", "ぶなの木 改", "2", "東京都", "事業所名",
                                                            "ぶなの木", "ぶなの木 改"}},
                                                          ChangeCounts{.changed = 1, .unfetched = 1},
                                                          0,
                                                          1},
                                           HoleChangeCase{"HoleInBothLists",
                                                          {Hole("1")},
                                                          {Hole("1")},
                                                          {{"未取得", "", "", "", "", "", kUrl + "1"}},
                                                          ChangeCounts{.unfetched = 1},
                                                          1,
                                                          1},
                                           HoleChangeCase{"HoleOfAFacilityNotInTheOlderList",
                                                          {Full("あおば", "1")},
                                                          {Full("あおば", "1"), Hole("3")},
                                                          {{"未取得", "", "", "", "", "", kUrl + "3"}},
                                                          ChangeCounts{.unchanged = 1, .unfetched = 1},
                                                          0,
                                                          1},
                                           HoleChangeCase{"HoleOfTheOlderListIsNotAChange",
                                                          {Full("あおば", "1"), Hole("2")},
                                                          {Full("あおば", "1"), Full("ぶなの木", "2")},
                                                          {{"未取得", "ぶなの木", "2", "東京都", "", "", kUrl + "2"}},
                                                          ChangeCounts{.unchanged = 1, .unfetched = 1},
                                                          1,
                                                          0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The values of a CSV output that Excel would calculate are counted (a
// workbook's cells are text): here the new name, in its own column and at
// the start of the new values.
TEST_F(ChangesFixture, CountsTheValuesOfACsvOutputThatExcelWouldCalculate) {
  // The older name is plain; the newer one starts with "=", which Excel would calculate in a CSV.
  WriteFileBytes(older, WrittenCsv(33, {Full("あおば", "1")}));
  WriteFileBytes(newer, WrittenCsv(34, {Full("=あおば", "1")}));
  const ChangeCounts counts = CompareListFiles(older, newer, out);
  // Two values counted: the name column and the same text at the start of the new-value cell.
  EXPECT_EQ(counts.formulaValues, 2);
  // The note on calculated values comes last in the summary, after a newline.
  EXPECT_TRUE(ChangeSummary(counts).ends_with("\n" + FormulaValuesText(2))) << ChangeSummary(counts);
  EXPECT_EQ(CompareListFiles(older, newer, dir / "changes.xlsx").formulaValues, 0);
}

// A list whose run is unfinished, by what its journal says: a facility
// missing from it is gone only when every town of the run was searched; a
// row the journal names as a hole (an earlier version wrote values of
// whichever page arrived into it) is never a change. The note names the list,
// what it lacks and how to finish it.
enum class Unfinished { Older, Newer };

struct UnfinishedCase {
  const char* name;
  // Which list the journal is written beside.
  Unfinished which;
  std::size_t done;                // units finished, of two
  std::vector<JournalHole> holes;  // of the journal
  std::string journalText;         // when not empty, written instead of the journal
  std::vector<std::vector<std::string>> rows;
  ChangeCounts counts;
  std::string gaps;  // what the note says the list lacks
};

void PrintTo(const UnfinishedCase& c, std::ostream* os) { *os << c.name; }

class UnfinishedListChangesTest : public ChangesFixture, public ::testing::WithParamInterface<UnfinishedCase> {};

// Builds journal text for a two-town run with `done` units finished and the given holes, through
// ResumeJournalText.
std::string JournalOf(std::size_t done, const std::vector<JournalHole>& holes) {
  ResumeJournal journal;
  journal.units = {{UnitKind::Town, "13101", "東京都千代田区"}, {UnitKind::Town, "13102", "東京都中央区"}};
  journal.done = done;
  journal.holes = holes;
  journal.sha256 = std::string(64, '0');
  return ResumeJournalText(journal);
}

TEST_P(UnfinishedListChangesTest, AMissingFacilityIsGoneOnlyWhenTheListIsWhole) {
  const UnfinishedCase& c = GetParam();
  // あおば stays, ぶなの木 is only in the older list, ちとせ changed its name
  // (in the newer list: a hole row of the earlier version), やまびこ is new.
  WriteFileBytes(older, WrittenCsv(33, {Full("あおば", "1"), Full("ぶなの木", "2"), Full("ちとせ", "3")}));
  WriteFileBytes(newer, WrittenCsv(34, {Full("あおば", "1"), Full("ちとせ 改", "3"), Full("やまびこ", "4")}));
  // The journal goes beside whichever list the case marks as unfinished; the other list has none.
  const std::filesystem::path& unfinished = c.which == Unfinished::Older ? older : newer;
  // A case's journalText, when set, replaces the built journal, to cover a journal that cannot be
  // read.
  WriteFileBytes(ResumeJournalPath(unfinished), c.journalText.empty() ? JournalOf(c.done, c.holes) : c.journalText);
  const ChangeCounts counts = CompareListFiles(older, newer, out);
  ChangeCounts expectedCounts = c.counts;
  const std::string role = c.which == Unfinished::Older ? "古い一覧" : "新しい一覧";
  // With a readable journal the note tells how to resume into the same output; with an unreadable
  // one it falls back to the same advice as a list with holes and no journal.
  const std::string how = c.journalText.empty() ? "続きは、同じ保存先で取得を始めるか kazerune-cli --resume --out \"" +
                                                      unfinished.string() + "\" で取得できます。"
                                                : "取得し直すと、すべての事業所がそろった一覧になります。";
  expectedCounts.unfinished =
      role + " (" + unfinished.string() + ") は取得が終わっていない一覧です (" + c.gaps + ")。" + how;
  EXPECT_EQ(counts, expectedCounts);
  std::string expected =
      ToShiftJis("\"種別\",\"事業所名\",\"事業所番号\",\"住所\",\"変更された項目\",\"変更前\",\"変更後\"\r\n");
  for (const auto& row : c.rows) expected += ToShiftJis(QuotedRowText(row)) + "\r\n";
  EXPECT_EQ(ReadFileBytes(out), expected);
  // The summary must contain the whole unfinished note on a line of its own.
  EXPECT_NE(ChangeSummary(counts).find("\n" + expectedCounts.unfinished), std::string::npos) << ChangeSummary(counts);
}

// Expected rows for the shared lists: key 2 is only in the older list, key 3 is renamed and key 4
// is only in the newer list.
const std::vector<std::string> kGone = {"廃止", "ぶなの木", "2", "東京都", "", "", ""};
const std::vector<std::string> kGoneUnfetched = {"未取得", "ぶなの木", "2", "東京都", "", "", kUrl + "2"};
const std::vector<std::string> kChanged = {"変更", "ちとせ 改", "3", "東京都", "事業所名", "ちとせ", "ちとせ 改"};
const std::vector<std::string> kAdded = {"新規", "やまびこ", "4", "東京都", "", "", ""};
const std::vector<std::string> kAddedUnfetched = {"未取得", "やまびこ", "4", "東京都", "", "", kUrl + "4"};

// If the newer list stopped before its last town, or a town's search failed, key 2's absence is
// 未取得 rather than 廃止, since the facility may sit in a town not searched; an unreadable journal is
// treated the same. When every town was searched but the journal names key 3's row as a hole, key
// 2 is gone and key 3 is 未取得 under its older name instead of changed. When the older list is
// unfinished, key 4 is 未取得 rather than 新規.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedListChangesTest,
    ::testing::Values(UnfinishedCase{"NewerStoppedBeforeItsLastTown",
                                     Unfinished::Newer,
                                     1,
                                     {},
                                     "",
                                     {kGoneUnfetched, kChanged, kAdded},
                                     ChangeCounts{.added = 1, .changed = 1, .unchanged = 1, .unfetched = 1},
                                     "まだ検索していない市区町村 1 件"},
                      UnfinishedCase{"NewerWithATownWhoseSearchFailed",
                                     Unfinished::Newer,
                                     2,
                                     {{1, 2, "", "", "ページのエラー"}},
                                     "",
                                     {kGoneUnfetched, kChanged, kAdded},
                                     ChangeCounts{.added = 1, .changed = 1, .unchanged = 1, .unfetched = 1},
                                     "検索できなかった市区町村 1 件"},
                      UnfinishedCase{"NewerWithAHoleRowOfTheEarlierVersion",
                                     Unfinished::Newer,
                                     2,
                                     {{0, 2, kUrl + "3", "", "ページのエラー"}},
                                     "",
                                     {kGone, {"未取得", "ちとせ", "3", "東京都", "", "", kUrl + "3"}, kAdded},
                                     ChangeCounts{.added = 1, .removed = 1, .unchanged = 1, .unfetched = 1},
                                     "取得できなかった事業所 1 件"},
                      UnfinishedCase{"NewerWithAJournalThatCannotBeRead",
                                     Unfinished::Newer,
                                     0,
                                     {},
                                     "[Resume]\nVersion=1\n",
                                     {kGoneUnfetched, kChanged, kAdded},
                                     ChangeCounts{.added = 1, .changed = 1, .unchanged = 1, .unfetched = 1},
                                     "読めない取得の記録"},
                      UnfinishedCase{"OlderStoppedBeforeItsLastTown",
                                     Unfinished::Older,
                                     1,
                                     {},
                                     "",
                                     {kGone, kChanged, kAddedUnfetched},
                                     ChangeCounts{.removed = 1, .changed = 1, .unchanged = 1, .unfetched = 1},
                                     "まだ検索していない市区町村 1 件"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad input: which file, its bytes ("" for a missing file) and what the
// message names after the file's name.
struct BadInputCase {
  const char* name;
  bool inOlder;
  std::string bytes;
  std::string whereNamed;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class ChangesBadInputTest : public ChangesFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(ChangesBadInputTest, NamesFileAndLineAndWritesNothing) {
  const BadInputCase& c = GetParam();
  const std::string good = WrittenCsv(33, {Fields({{0, "あ"}, {kPageUrlField, "https://a/x?k=1"}}),
                                           Fields({{0, "い"}, {kPageUrlField, "https://a/x?k=2"}})});
  // A missing input is made by not writing it: the bad side is written only when it has bytes, and
  // the good side is written every time.
  if (!c.inOlder || !c.bytes.empty()) WriteFileBytes(older, c.inOlder ? c.bytes : good);
  if (c.inOlder || !c.bytes.empty()) WriteFileBytes(newer, c.inOlder ? good : c.bytes);
  // An output already present must survive a failed compare untouched.
  WriteFileBytes(out, "the old changes");
  try {
    CompareListFiles(older, newer, out);
    FAIL() << "compared without complaint";
  } catch (const BadListFile& error) {
    const std::string expected = (c.inOlder ? older : newer).string() + c.whereNamed;
    // Only the start of the message is checked: the bad file's path and then where in it the fault
    // lies.
    EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
  }
  EXPECT_EQ(ReadFileBytes(out), "the old changes");
  // With a missing input the folder holds one input and the output, otherwise both inputs and the
  // output.
  EXPECT_EQ(Files().size(), c.bytes.empty() ? 2u : 3u);  // nothing beside the old output
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesBadInputTest,
    ::testing::Values(BadInputCase{"MissingOld", true, "", " を開けません"},
                      BadInputCase{"MissingNew", false, "", " を開けません"},
                      BadInputCase{"OtherHeader", false, "\"name\",\"url\"\r\n\"a\",\"b\"\r\n", " の 1 行目: "},
                      BadInputCase{"RowWithAnotherCountLateInOld", true,
                                   WrittenCsv(33, {Fields({{0, "あ"}}), Fields({{0, "い"}})}) +
                                       ToShiftJis(FacilityRowText(Fields({{0, "う"}}), 32)) + "\r\n",
                                   " の 4 行目: 値が 32 個"},
                      BadInputCase{"BrokenQuotingLateInNew", false,
                                   WrittenCsv(34, {Fields({{0, "あ"}})}) + "\"a\"\"b\r\n", " の 3 行目: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kazerune
