/*
 * Tests ParseCliOptions through a Parse helper that supplies the program name, so each case lists
 * only the user's arguments. Every call returns either CliOptions to act on or a CliExit holding a
 * code and text. Two parameterised tables cover refusals: the first checks only that the exit code
 * is 2 and the text is non-empty, and the second pins the exact layout of the parser's own error
 * messages. The plain tests that follow check which fields each accepted command line fills in,
 * and the help and version texts.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "main/cli/cli_options.h"

namespace kazerune {
namespace {

// args is taken by value, so the insertion below changes only this copy. args.data() points into
// that copy, which lives until ParseCliOptions returns.
std::variant<CliOptions, CliExit> Parse(std::vector<const char*> args) {
  // Puts the program name at index 0, so the given options start at index 1 as in a real argv, and
  // argc is the enlarged size.
  args.insert(args.begin(), "kazerune-cli");
  return ParseCliOptions(static_cast<int>(args.size()), args.data());
}

// name is both the printed form of a case and its gtest name suffix. args leaves out the program
// name, because Parse adds it.
struct MistakeCase {
  const char* name;
  std::vector<const char*> args;
};

// gtest calls this overload to print a failing parameter, so a failure shows the case name instead
// of a dump of the pointer vector.
void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }

class CliMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

// Wording is not checked here; the table further down fixes it for the refusals that the parser
// itself raises.
TEST_P(CliMistakeTest, ExitsWithCode2AndAMessage) {
  const auto result = Parse(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  EXPECT_EQ(std::get<CliExit>(result).code, 2);
  EXPECT_FALSE(std::get<CliExit>(result).text.empty());
}

// The cases fall into a few groups: no output or no area; the two area modes mixed, or one used
// without its partner; more than one action; --merge or --changes with the wrong file count or no
// --out; --town without --check-site or without five digits; and --resume misused. The generator
// lambda turns each case name into the test name, so names must stay distinct and use only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMistakeTest,
    ::testing::Values(
        MistakeCase{"NoOutput", {"--prefectures", "1"}}, MistakeCase{"NoArea", {"--out", "x.csv"}},
        MistakeCase{"BothAreaModes",
                    {"--out", "x.csv", "--prefectures", "1", "--prefecture", "13", "--cities", "港区"}},
        MistakeCase{"PrefectureWithoutCities", {"--out", "x.csv", "--prefecture", "13"}},
        MistakeCase{"CitiesWithoutPrefecture", {"--out", "x.csv", "--prefectures", "13", "--cities", "港区"}},
        MistakeCase{"NewInfoWithOnePrefecture",
                    {"--out", "x.csv", "--prefecture", "13", "--cities", "港区", "--new-info"}},
        MistakeCase{"NewInfoWithServices", {"--out", "x.csv", "--prefectures", "13", "--new-info", "--services", "11"}},
        MistakeCase{"NotANumber", {"--out", "x.csv", "--prefectures", "1,x"}},
        MistakeCase{"UnknownOption", {"--bogus"}}, MistakeCase{"TwoActions", {"--list-areas", "--list-services"}},
        MistakeCase{"RefreshWithAnotherAction", {"--refresh-areas", "--list-services"}},
        MistakeCase{"MergeWithoutOut", {"--merge", "a.csv", "b.csv"}},
        MistakeCase{"MergeOfOneFile", {"--merge", "a.csv", "--out", "c.csv"}},
        MistakeCase{"MergeOfThreeFiles", {"--merge", "a.csv", "b.csv", "c.csv", "--out", "d.csv"}},
        MistakeCase{"MergeAndXlsx", {"--merge", "a.csv", "b.csv", "--out", "c.csv", "--xlsx", "a.csv"}},
        MistakeCase{"XlsxWithoutFile", {"--xlsx"}}, MistakeCase{"ChangesWithoutOut", {"--changes", "a.csv", "b.csv"}},
        MistakeCase{"ChangesOfOneFile", {"--changes", "a.csv", "--out", "c.csv"}},
        MistakeCase{"ChangesAndMerge", {"--changes", "a.csv", "b.csv", "--merge", "a.csv", "b.csv", "--out", "c.csv"}},
        MistakeCase{"CheckSiteWithAnotherAction", {"--check-site", "--list-services"}},
        MistakeCase{"TownWithoutCheckSite", {"--out", "x.csv", "--prefectures", "13", "--town", "13101"}},
        MistakeCase{"TownOfFourDigits", {"--check-site", "--town", "1310"}},
        MistakeCase{"TownNotADigit", {"--check-site", "--town", "1310x"}},
        MistakeCase{"ResumeAndRestart", {"--out", "x.csv", "--resume", "--restart"}},
        MistakeCase{"ResumeWithoutOutput", {"--resume"}},
        MistakeCase{"ResumeWithAListing", {"--list-services", "--resume"}},
        MistakeCase{"ResumeWithCitiesAlone", {"--out", "x.csv", "--resume", "--cities", "港区"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParserMistakeCase {
  const char* name;
  std::vector<const char*> args;
  const char* sentence;  // the Japanese first line, before the parser's own text
};

void PrintTo(const ParserMistakeCase& c, std::ostream* os) { *os << c.name; }

class CliParserMistakeTest : public ::testing::TestWithParam<ParserMistakeCase> {};

// When the text has no newline, find returns npos and substr keeps the whole text as the first
// line. A message passes only if it has the prefix plus the case's sentence on the first line, a
// later line starting with the details label, and the --help hint as its last line.
TEST_P(CliParserMistakeTest, SaysWhatIsWrongInJapaneseFirst) {
  const auto result = Parse(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  const std::string& text = std::get<CliExit>(result).text;
  const std::string firstLine = text.substr(0, text.find('\n'));
  EXPECT_EQ(firstLine, std::string("引数が正しくありません: ") + GetParam().sentence);
  EXPECT_NE(text.find("\n詳細: "), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n--help で使い方を表示します。")) << text;
}

// Different faults share one sentence. A backwards range such as "13-1", a range with no end such
// as "1-", and "x" in place of a number all count as unreadable values. Three files after --merge
// counts as a wrong number of values, while the first table only checks that this case exits with
// 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliParserMistakeTest,
    ::testing::Values(
        ParserMistakeCase{"UnknownOption", {"--bogus"}, "知らない指定か、余分な値があります。"},
        ParserMistakeCase{"StrayValue", {"--list-services", "extra"}, "知らない指定か、余分な値があります。"},
        ParserMistakeCase{"NotANumber",
                          {"--out", "x.csv", "--prefectures", "1,x"},
                          "指定の値を読み取れません (数を指定するところに数でないものがあるなど)。"},
        ParserMistakeCase{"PrefectureRangeBackwards",
                          {"--out", "x.csv", "--prefectures", "13-1"},
                          "指定の値を読み取れません (数を指定するところに数でないものがあるなど)。"},
        ParserMistakeCase{"PrefectureRangeWithoutEnd",
                          {"--out", "x.csv", "--prefectures", "1-"},
                          "指定の値を読み取れません (数を指定するところに数でないものがあるなど)。"},
        ParserMistakeCase{"PauseNotANumber",
                          {"--check-site", "--pause-ms", "abc"},
                          "指定の値を読み取れません (数を指定するところに数でないものがあるなど)。"},
        ParserMistakeCase{"OutWithoutFile", {"--out"}, "指定に続く値の数が違います (値の書き忘れや多すぎる値など)。"},
        ParserMistakeCase{"MergeOfThreeFiles",
                          {"--merge", "a.csv", "b.csv", "c.csv", "--out", "d.csv"},
                          "指定に続く値の数が違います (値の書き忘れや多すぎる値など)。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only --site is given here, so httpSite is expected to stay unset. A pause of 0 is accepted as a
// value.
TEST(CliOptionsTest, ReadsARunInAllPrefecturesMode) {
  const auto result = Parse({"--out", "x.csv", "--prefectures", "1,13", "--services", "11,15", "--site",
                             "127.0.0.1:8443", "--pause-ms", "0"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(result));
  const auto& options = std::get<CliOptions>(result);
  EXPECT_EQ(options.action, CliOptions::Action::Run);
  EXPECT_EQ(options.prefectures, (std::vector<int>{1, 13}));
  EXPECT_EQ(options.services, (std::vector<std::string>{"11", "15"}));
  EXPECT_EQ(options.site, "127.0.0.1:8443");
  EXPECT_EQ(options.pauseMs, 0);
  EXPECT_FALSE(options.httpSite);
}

// A national run is named without listing 47 numbers: a range, or "all".
TEST(CliOptionsTest, ReadsPrefectureRangesAndAll) {
  // every holds 1 through 47, the list that both "all" and "1-47" must expand to.
  std::vector<int> every;
  for (int number = 1; number <= 47; ++number) every.push_back(number);
  const struct {
    const char* given;
    std::vector<int> prefectures;
  } cases[] = {{"all", every}, {"1-47", every}, {"1-3,13", {1, 2, 3, 13}}, {"13,14-14", {13, 14}}};
  for (const auto& c : cases) {
    const auto result = Parse({"--out", "x.csv", "--prefectures", c.given});
    // The streamed message is built only when the assertion fails, so std::get<CliExit> runs only
    // when the result really is a CliExit, and the refusal text then shows up in the failure.
    ASSERT_TRUE(std::holds_alternative<CliOptions>(result)) << c.given << ": " << std::get<CliExit>(result).text;
    EXPECT_EQ(std::get<CliOptions>(result).prefectures, c.prefectures) << c.given;
  }
}

// --resume with --out needs no area options and also accepts --new-info. --restart with no
// selection is refused.
TEST(CliOptionsTest, ResumeNeedsNoSelection) {
  const auto result = Parse({"--out", "x.csv", "--resume"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(result));
  EXPECT_TRUE(std::get<CliOptions>(result).resume);
  EXPECT_TRUE(std::holds_alternative<CliOptions>(Parse({"--out", "x.csv", "--resume", "--new-info"})));
  EXPECT_TRUE(std::holds_alternative<CliExit>(Parse({"--out", "x.csv", "--restart"})))
      << "a restart needs its selection";
}

TEST(CliOptionsTest, ReadsCitiesOfOnePrefecture) {
  const auto result = Parse({"--out", "x.csv", "--prefecture", "13", "--cities", "千代田区,港区"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(result));
  EXPECT_EQ(std::get<CliOptions>(result).cities, (std::vector<std::string>{"千代田区", "港区"}));
}

// With no number after --list-areas, listAreasOf is 0; "13" sets it to 13.
TEST(CliOptionsTest, ListAreasTakesAnOptionalPrefecture) {
  const auto all = Parse({"--list-areas"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(all));
  EXPECT_EQ(std::get<CliOptions>(all).action, CliOptions::Action::ListAreas);
  EXPECT_EQ(std::get<CliOptions>(all).listAreasOf, 0);
  const auto one = Parse({"--list-areas", "13"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(one));
  EXPECT_EQ(std::get<CliOptions>(one).listAreasOf, 13);
}

// --refresh-areas accepts the site options --http-site, --pause-ms and --db; --db is stored in
// dbDir.
TEST(CliOptionsTest, RefreshAreasTakesTheSiteOptions) {
  const auto result = Parse({"--refresh-areas", "--http-site", "127.0.0.1:8080", "--pause-ms", "0", "--db", "d"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(result));
  const auto& options = std::get<CliOptions>(result);
  EXPECT_EQ(options.action, CliOptions::Action::RefreshAreas);
  EXPECT_EQ(options.httpSite, "127.0.0.1:8080");
  EXPECT_EQ(options.pauseMs, 0);
  EXPECT_EQ(options.dbDir, "d");
}

// --merge and --changes keep their two paths in the order given. --xlsx alone leaves out empty.
TEST(CliOptionsTest, ReadsMergeAndXlsx) {
  const auto merge = Parse({"--merge", "base.csv", "new.csv", "--out", "out.csv"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(merge));
  EXPECT_EQ(std::get<CliOptions>(merge).action, CliOptions::Action::Merge);
  EXPECT_EQ(std::get<CliOptions>(merge).merge, (std::vector<std::string>{"base.csv", "new.csv"}));
  EXPECT_EQ(std::get<CliOptions>(merge).out, "out.csv");
  const auto xlsx = Parse({"--xlsx", "list.csv"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(xlsx));
  EXPECT_EQ(std::get<CliOptions>(xlsx).action, CliOptions::Action::Workbook);
  EXPECT_EQ(std::get<CliOptions>(xlsx).xlsx, "list.csv");
  EXPECT_EQ(std::get<CliOptions>(xlsx).out, "");
  const auto changes = Parse({"--changes", "old.csv", "new.csv", "--out", "changes.xlsx"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(changes));
  EXPECT_EQ(std::get<CliOptions>(changes).action, CliOptions::Action::Changes);
  EXPECT_EQ(std::get<CliOptions>(changes).changes, (std::vector<std::string>{"old.csv", "new.csv"}));
  EXPECT_EQ(std::get<CliOptions>(changes).out, "changes.xlsx");
}

// Without --town the town is "13101"; a five-digit --town such as "13103" replaces it.
TEST(CliOptionsTest, CheckSiteSearchesChiyodaUnlessATownIsGiven) {
  const auto chiyoda = Parse({"--check-site", "--site", "127.0.0.1:8443"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(chiyoda));
  EXPECT_EQ(std::get<CliOptions>(chiyoda).action, CliOptions::Action::CheckSite);
  EXPECT_EQ(std::get<CliOptions>(chiyoda).town, "13101");
  EXPECT_EQ(std::get<CliOptions>(chiyoda).site, "127.0.0.1:8443");
  const auto minato = Parse({"--check-site", "--town", "13103"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(minato));
  EXPECT_EQ(std::get<CliOptions>(minato).town, "13103");
}

// Help is a CliExit with code 0, not an error. Only selected fragments are searched for, so other
// help wording can change without breaking this test.
TEST(CliOptionsTest, HelpIsJapaneseWithEnglishOptionNames) {
  const auto result = Parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  const auto& help = std::get<CliExit>(result);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.text.find("使い方"), std::string::npos);
  EXPECT_NE(help.text.find("--prefectures"), std::string::npos);
  EXPECT_NE(help.text.find("新着情報のみを取得する"), std::string::npos);
  EXPECT_NE(help.text.find("--merge BASE NEW "), std::string::npos);
  EXPECT_NE(help.text.find("--xlsx FILE "), std::string::npos);
  EXPECT_NE(help.text.find("一日がかりの取得を始める前に --check-site を実行し"), std::string::npos);
  EXPECT_NE(help.text.find("6 公表サイトのページを読み取れない"), std::string::npos);
  // The holes list of FILE NAME.csv is NAME.holes.txt, not FILE.holes.txt.
  EXPECT_NE(help.text.find("NAME.holes.txt (FILE が NAME.csv のとき)"), std::string::npos);
  // Checks that the holes-file name is taken from the part before ".csv", not from the whole FILE
  // argument.
  EXPECT_EQ(help.text.find("FILE.holes.txt"), std::string::npos);
}

// The version the window's バージョン情報 shows too.
TEST(CliOptionsTest, VersionIsTheProjectsVersion) {
  // KAZERUNE_VERSION is pasted into the adjacent string literals at compile time, so the expected
  // text is the program name, the version and a newline, with code 0.
  const auto result = Parse({"--version"});
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  EXPECT_EQ(std::get<CliExit>(result).text, "kazerune-cli " KAZERUNE_VERSION "\n");
  EXPECT_EQ(std::get<CliExit>(result).code, 0);
}

}  // namespace
}  // namespace kazerune
