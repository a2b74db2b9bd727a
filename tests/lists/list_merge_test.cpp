#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lists/list_file.h"
#include "lists/list_merge.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/formula_value.h"
#include "parse/resume_journal.h"
#include "tests/support/test_files.h"
#include "tests/support/written_csv.h"

namespace kazerune {

void PrintTo(const MergeCounts& c, std::ostream* os) {
  *os << "kept " << c.kept << ", replaced " << c.replaced << ", added " << c.added << ", holes kept " << c.holesKept
      << ", formula values " << c.formulaValues << ", unfinished \"" << c.unfinished << "\"";
}

namespace {

using testing::Fields;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WrittenCsv;

constexpr const char* kSiteHost = "https://www.wam.go.jp";
constexpr const char* kLoopbackHost = "https://127.0.0.1:8443";

// A facility row: its name, its detail link reached through the host, and
// the new-information date.
FacilityFields Row(const std::string& name, const std::string& office, const char* host = kSiteHost,
                   const std::string& date = "") {
  return Fields({{0, name},
                 {12, office},
                 {kPageUrlField, std::string(host) + "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=" + office},
                 {kNewInfoDateField, date}});
}

struct MergeFixture : ::testing::Test {
  TempDir dir;
  std::filesystem::path base = dir / "base.csv", fresh = dir / "new.csv", out = dir / "out.csv";

  // The names of the files in the folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

const FacilityFields kA = Row("あおば", "1310100011");
const FacilityFields kB = Row("ぶなの木", "1310100029");
const FacilityFields kC = Row("ちとせ", "1310300015");

TEST_F(MergeFixture, ReplacesRowsByTheirDetailLinkAndAppendsNewOnes) {
  WriteFileBytes(base, WrittenCsv(33, {kA, kB, kC}));
  const FacilityFields newB = Row("ぶなの木 (移転)", "1310100029", kLoopbackHost, "2026/12/02");
  const FacilityFields newD = Row("でんでん", "0110100011", kLoopbackHost, "2026/12/02");
  const FacilityFields newA = Row("あおば 改", "1310100011", kLoopbackHost, "2026/12/01");
  WriteFileBytes(fresh, WrittenCsv(34, {newB, newD, newA}));

  EXPECT_EQ(MergeListFiles(base, fresh, out), (MergeCounts{1, 2, 1}));
  // Full-list order, the 33-value row with an empty 34th, then the new facility.
  EXPECT_EQ(ReadFileBytes(out), WrittenCsv(34, {newA, newB, kC, newD}));
}

TEST_F(MergeFixture, TheFirstRowOfAKeyInTheNewFileWins) {
  WriteFileBytes(base, WrittenCsv(33, {kA, kB}));
  const FacilityFields newest = Row("ぶなの木 3", "1310100029", kSiteHost, "2026/12/03");
  const FacilityFields older = Row("ぶなの木 2", "1310100029", kSiteHost, "2026/12/02");
  const FacilityFields addedNewest = Row("でんでん 3", "0110100011", kSiteHost, "2026/12/03");
  const FacilityFields addedOlder = Row("でんでん 2", "0110100011", kSiteHost, "2026/12/02");
  WriteFileBytes(fresh, WrittenCsv(34, {newest, addedNewest, older, addedOlder}));

  EXPECT_EQ(MergeListFiles(base, fresh, out), (MergeCounts{1, 1, 1}));
  EXPECT_EQ(ReadFileBytes(out), WrittenCsv(34, {kA, newest, addedNewest}));
}

TEST_F(MergeFixture, MergesInPlaceAndAgainIntoItsOwnOutput) {
  WriteFileBytes(base, WrittenCsv(33, {kA, kB}));
  const FacilityFields newB = Row("ぶなの木 改", "1310100029", kSiteHost, "2026/12/02");
  const FacilityFields newC = Row("ちとせ", "1310300015", kSiteHost, "2026/12/02");
  WriteFileBytes(fresh, WrittenCsv(34, {newB, newC}));

  EXPECT_EQ(MergeListFiles(base, fresh, base), (MergeCounts{1, 1, 1}));
  const std::string merged = WrittenCsv(34, {kA, newB, newC});
  EXPECT_EQ(ReadFileBytes(base), merged);
  // The merged file, now of 34 values, takes the same new rows again.
  EXPECT_EQ(MergeListFiles(base, fresh, base), (MergeCounts{1, 2, 0}));
  EXPECT_EQ(ReadFileBytes(base), merged);
  EXPECT_EQ(Files(), (std::vector<std::string>{"base.csv", "new.csv"}));
}

TEST_F(MergeFixture, CopiesValuesByteForByte) {
  // Trail bytes 0x5C, half-width katakana and a code without a character:
  // anything but a copy of the bytes changes them.
  FacilityFields raw{};
  raw[0] = "\x83\x5C\x95\x5C \xB1\xB2 \x85\x40 \"";
  raw[kPageUrlField] = "https://www.wam.go.jp/x?k=1";
  const std::string header33 = ToShiftJis(CsvHeader(false)) + "\r\n";
  WriteFileBytes(base, header33 + FacilityRowText(raw, 33) + "\r\n");
  FacilityFields other = raw;
  other[kPageUrlField] = "https://www.wam.go.jp/x?k=2";
  other[kNewInfoDateField] = "2026/12/01";
  WriteFileBytes(fresh, ToShiftJis(CsvHeader(true)) + "\r\n" + FacilityRowText(other, 34) + "\r\n");

  MergeListFiles(base, fresh, out);
  EXPECT_EQ(ReadFileBytes(out), ToShiftJis(CsvHeader(true)) + "\r\n" + FacilityRowText(raw, 34) + "\r\n" +
                                    FacilityRowText(other, 34) + "\r\n");
}

TEST_F(MergeFixture, AFolderIsNoList) {
  std::filesystem::create_directory(base);
  WriteFileBytes(fresh, WrittenCsv(34, {}));
  try {
    MergeListFiles(base, fresh, out);
    FAIL() << "merged a folder";
  } catch (const BadListFile& error) {
    EXPECT_EQ(std::string(error.what()), base.string() + " を開けません");
  }
}

TEST_F(MergeFixture, AnOutputThatCannotBeMadeIsNamed) {
  WriteFileBytes(base, WrittenCsv(33, {kA}));
  WriteFileBytes(fresh, WrittenCsv(34, {}));
  const std::filesystem::path nowhere = dir / "missing-folder" / "out.csv";
  try {
    MergeListFiles(base, fresh, nowhere);
    FAIL() << "merged into a missing folder";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(
        std::string(error.what()).rfind(nowhere.string() + " を作れません\n保存先のフォルダが見つかりません。", 0), 0u)
        << error.what();
  }
}

// A hole that a run left (the page URL alone, with the new-information date
// in such a run) never blanks a row of the full list: the row stays as it
// was and the summary says how many; a hole the full list lacks is added.
FacilityFields Hole(const std::string& office, const std::string& date = "2026/12/02") {
  FacilityFields hole = Row("", office, kLoopbackHost, date);
  hole[12].clear();
  return hole;
}

struct HoleMergeCase {
  const char* name;
  std::vector<FacilityFields> base, newer, merged;
  MergeCounts counts;
  const char* summary;     // its first line
  std::string unfinished;  // the note on the list with holes, "{base}" and "{new}" for the files' names
};

// The text with "{base}" and "{new}" replaced by the names of the files.
std::string WithFileNames(std::string text, const MergeFixture& files) {
  for (const auto& [mark, file] :
       {std::pair{std::string("{base}"), files.base}, std::pair{std::string("{new}"), files.fresh}}) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), file.string());
  }
  return text;
}

// A list with holes and no journal beside it: fetched anew, it is whole.
std::string NoteOfHoles(const std::string& role, int holes) {
  return role + " は取得が終わっていない一覧です (取得できなかった事業所 " + std::to_string(holes) +
         " 件)。取得し直すと、すべての事業所がそろった一覧になります。";
}

void PrintTo(const HoleMergeCase& c, std::ostream* os) { *os << c.name; }

class HoleMergeTest : public MergeFixture, public ::testing::WithParamInterface<HoleMergeCase> {};

TEST_P(HoleMergeTest, AHoleNeverReplacesARow) {
  const HoleMergeCase& c = GetParam();
  WriteFileBytes(base, WrittenCsv(33, c.base));
  WriteFileBytes(fresh, WrittenCsv(34, c.newer));
  const MergeCounts counts = MergeListFiles(base, fresh, out);
  MergeCounts expected = c.counts;
  expected.unfinished = WithFileNames(c.unfinished, *this);
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(MergeSummary(counts), c.summary + ("\n" + expected.unfinished));
  EXPECT_EQ(ReadFileBytes(out), WrittenCsv(34, c.merged));
}

const FacilityFields kNewB = Row("ぶなの木 (移転)", "1310100029", kLoopbackHost, "2026/12/02");
// A second row of the same office in the full list.
const FacilityFields kB2 = Row("ぶなの木 2", "1310100029");

INSTANTIATE_TEST_SUITE_P(
    Cases, HoleMergeTest,
    ::testing::Values(
        HoleMergeCase{"HoleKeepsTheFullRow",
                      {kA, kB, kC},
                      {Hole("1310100029"), Row("ちとせ 改", "1310300015", kSiteHost, "2026/12/02")},
                      {kA, kB, Row("ちとせ 改", "1310300015", kSiteHost, "2026/12/02")},
                      MergeCounts{1, 1, 0, 1},
                      "そのまま: 1  置き換え: 1  取得できなかった行: 1（元の行のまま）  追加: 0  計: 3 行",
                      NoteOfHoles("新着情報の一覧 ({new})", 1)},
        HoleMergeCase{"HoleKeepsEveryRowOfItsOffice",
                      {kB, kB2},
                      {Hole("1310100029")},
                      {kB, kB2},
                      MergeCounts{0, 0, 0, 2},
                      "そのまま: 0  置き換え: 0  取得できなかった行: 2（元の行のまま）  追加: 0  計: 2 行",
                      NoteOfHoles("新着情報の一覧 ({new})", 1)},
        HoleMergeCase{"HoleOfAFacilityNotInTheListIsAdded",
                      {kA},
                      {Hole("0110100011")},
                      {kA, Hole("0110100011")},
                      MergeCounts{1, 0, 1, 0},
                      "そのまま: 1  置き換え: 0  追加: 1  計: 2 行",
                      NoteOfHoles("新着情報の一覧 ({new})", 1)},
        HoleMergeCase{"FullRowReplacesAHole",
                      {kA, Hole("1310100029", "")},
                      {kNewB},
                      {kA, kNewB},
                      MergeCounts{1, 1, 0, 0},
                      "そのまま: 1  置き換え: 1  追加: 0  計: 2 行",
                      NoteOfHoles("元の一覧 ({base})", 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// A row of the new-information list that its journal names as a hole (an
// earlier version wrote whichever page arrived into it) never replaces the
// full list's row; the summary names the unfinished list and how to finish it.
TEST_F(MergeFixture, ARowTheJournalNamesAsAHoleNeverReplacesARow) {
  FacilityFields halfWritten = Row("", "1310100029", kSiteHost, "2026/12/02");
  halfWritten[1] = "サービスのページの値だけ";
  WriteFileBytes(base, WrittenCsv(33, {kA, kB}));
  WriteFileBytes(fresh, WrittenCsv(34, {halfWritten}));
  ResumeJournal journal;
  journal.newInfo = true;
  journal.units = {{UnitKind::Prefecture, "13", "東京都"}};
  journal.done = 1;
  journal.holes = {{0, 1, halfWritten[kPageUrlField], "2026/12/02", "ページのエラー"}};
  journal.sha256 = std::string(64, '0');
  WriteFileBytes(ResumeJournalPath(fresh), ResumeJournalText(journal));

  const MergeCounts counts = MergeListFiles(base, fresh, out);
  EXPECT_EQ(ReadFileBytes(out), WrittenCsv(34, {kA, kB}));
  EXPECT_EQ(counts.holesKept, 1);
  EXPECT_EQ(counts.replaced, 0);
  EXPECT_EQ(counts.unfinished,
            "新着情報の一覧 (" + fresh.string() +
                ") は取得が終わっていない一覧です (取得できなかった事業所 1 件)。続きは、同じ保存先で取得を"
                "始めるか kazerune-cli --resume --out \"" +
                fresh.string() + "\" で取得できます。");
}

// The values of the output that Excel would calculate are counted, as a run
// counts those of its file.
TEST_F(MergeFixture, CountsTheValuesOfTheOutputThatExcelWouldCalculate) {
  FacilityFields fax = Row("=あおば", "1310100011");
  fax[kFaxField] = "+81-3-5280-0001";
  WriteFileBytes(base, WrittenCsv(33, {fax, kB}));
  WriteFileBytes(fresh, WrittenCsv(34, {Row("@ちとせ", "1310300015", kSiteHost, "2026/12/02")}));
  const MergeCounts counts = MergeListFiles(base, fresh, out);
  EXPECT_EQ(counts.formulaValues, 3);
  EXPECT_TRUE(MergeSummary(counts).ends_with("\n" + FormulaValuesText(3))) << MergeSummary(counts);
}

struct BadInputCase {
  const char* name;
  bool inBase;             // the bad file is the full list (else the new-information one)
  std::string bytes;       // empty: the file is missing
  const char* whereNamed;  // what the message says after the file name
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class MergeBadInputTest : public MergeFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(MergeBadInputTest, NamesFileAndLineAndWritesNothing) {
  const BadInputCase& c = GetParam();
  const std::string good33 = WrittenCsv(33, {kA, kB});
  const std::string good34 = WrittenCsv(34, {Row("ちとせ", "1310300015", kSiteHost, "2026/12/02")});
  if (!c.inBase || !c.bytes.empty()) WriteFileBytes(base, c.inBase ? c.bytes : good33);
  if (c.inBase || !c.bytes.empty()) WriteFileBytes(fresh, c.inBase ? good34 : c.bytes);
  WriteFileBytes(out, "the old list");

  try {
    MergeListFiles(base, fresh, out);
    FAIL() << "merged without complaint";
  } catch (const BadListFile& error) {
    const std::string expected = (c.inBase ? base : fresh).string() + c.whereNamed;
    EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
  }
  EXPECT_EQ(ReadFileBytes(out), "the old list");
  EXPECT_EQ(Files().size(), c.bytes.empty() ? 2u : 3u);  // nothing beside the old list
}

std::string Header33() { return ToShiftJis(CsvHeader(false)) + "\r\n"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeBadInputTest,
    ::testing::Values(
        BadInputCase{"MissingBase", true, "", " を開けません"}, BadInputCase{"MissingNew", false, "", " を開けません"},
        BadInputCase{"OtherHeader", false, "\"name\",\"url\"\r\n\"a\",\"b\"\r\n", " の 1 行目: "},
        BadInputCase{"HeaderInUtf8", true, CsvHeader(false) + "\r\n", " の 1 行目: "},
        BadInputCase{"RowWithAnotherCountLateInBase", true,
                     WrittenCsv(33, {kA, kB}) + ToShiftJis(FacilityRowText(kC, 32)) + "\r\n", " の 4 行目: 値が 32 個"},
        BadInputCase{"BrokenQuotingInNew", false, Header33() + "\"a\"\"b\r\n", " の 2 行目: "},
        BadInputCase{"LfLineEndsInBase", true, ToShiftJis(CsvHeader(false)) + "\n", " の 1 行目: 行が CR LF"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kazerune
