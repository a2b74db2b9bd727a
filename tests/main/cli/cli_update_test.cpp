#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "main/update/update_files.h"
#include "parse/cp932.h"
#include "parse/file_path.h"
#include "parse/page_lines.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::SiteAnswer;
using testing::TempDir;
using testing::TestData;

constexpr const char* kFacilityPath = "/sfkohyoout/COP020100E00.do?";
constexpr const char* kServicePath = "/sfkohyoout/COP020202E00.do?";
constexpr const char* kTelephoneOf0011 = "03-3251-4120";
constexpr std::chrono::hours kWeek{24 * 7};

// The detail links of the fixture site's three facilities with both pages.
const std::map<std::string, std::string> kLinks = {
    {"1310100011", "PREF_CD=13&JIGYOSYO_CD=1310100011&SERVICE_CD=46"},
    {"1310100029", "PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22"},
    {"1310300015", "PREF_CD=13&JIGYOSYO_CD=1310300015&SERVICE_CD=33"},
};

// What the site shows for 千代田区 in one week (other towns have no facility).
struct Week {
  std::vector<std::string> offices;          // listed, in order
  std::string telephone = kTelephoneOf0011;  // of 1310100011
  bool pagesFail = false;                    // the facility page of 1310300015 answers 500
};

// The fixture site's result page of 13101 listing the offices' links.
std::string ResultPage(const std::vector<std::string>& offices) {
  std::string page;
  bool listed = false;
  for (const std::string& line : SplitLines(ReadFileBytes(TestData("pages/site/result_13101.html")))) {
    if (line.find("detail-button") == std::string::npos) {
      page += line + "\n";
    } else if (!listed) {
      for (const std::string& office : offices) {
        page += "<a class=\"detail-button\" href=\"" + std::string(kFacilityPath) + kLinks.at(office) +
                "\">詳細を見る</a>\n";
      }
      listed = true;
    }
  }
  return page;
}

void ServeWeek(LoopbackSite& site, const Week& week) {
  const std::filesystem::path pages = TestData("pages/site");
  site.AddGet("/sfkohyoout/COP000100E0000.do", ReadFileBytes(pages / "entry.html"));
  site.AddPostFor("/sfkohyoout/COP000101E01.do", "&vo_headVO_townCode=13101&", ResultPage(week.offices));
  site.AddPost("/sfkohyoout/COP000101E01.do", ResultPage({}));  // every other town: no facility
  for (const auto& [office, link] : kLinks) {
    std::string facility = ReadFileBytes(pages / ("facility_" + office + ".html"));
    if (const auto at = facility.find(kTelephoneOf0011); at != std::string::npos) {
      facility.replace(at, std::string(kTelephoneOf0011).size(), week.telephone);
    }
    const bool fails = week.pagesFail && office == "1310300015";
    site.AddGet(kFacilityPath + link, fails ? SiteAnswer{.status = 500} : SiteAnswer{.body = facility});
    site.AddGet(kServicePath + link, ReadFileBytes(pages / ("service_" + office + ".html")));
  }
}

// A program folder with the tests' area database, and a master 一覧.csv kept
// current by kazerune-cli --update week after week.
struct UpdateFixture : ::testing::Test {
  TempDir folder;
  std::ostringstream out, err;
  FakeClock clock;
  const std::filesystem::path master = folder / "一覧.csv";
  const UpdateFiles files{master};

  UpdateFixture() {
    std::filesystem::create_directories(folder / "db");
    std::filesystem::copy_file(KAZERUNE_AREA_DB, folder / "db" / "zrk_data.db");
  }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "kazerune-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const auto parsed = ParseCliOptions(static_cast<int>(argv.size()), argv.data());
    if (const auto* exit = std::get_if<CliExit>(&parsed)) {
      err << exit->text;
      return exit->code;
    }
    const CliEnvironment environment{folder.path(), out, err, false, clock, [](Worker*) {}};
    return RunCli(std::get<CliOptions>(parsed), environment);
  }

  // An update against a site that shows the week.
  int UpdateWeek(const Week& week, std::vector<std::string> options) {
    LoopbackSite site;
    ServeWeek(site, week);
    err.str("");
    options.insert(options.begin(), {"--update", Utf8Path(master), "--site", site.HttpsHost(), "--ca-file",
                                     site.CaFile(), "--pause-ms", "0"});
    return Run(options);
  }

  // The master's rows (program text), the header left out.
  std::vector<std::string> MasterRows() const {
    std::vector<std::string> rows = SplitLines(FromShiftJis(ReadFileBytes(master)));
    rows.erase(rows.begin());
    return rows;
  }
  std::vector<std::filesystem::path> ChangesFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (Utf8Path(entry.path().filename()).starts_with("一覧.changes-")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Whether a row is the facility's, with its telephone number when one is given.
bool RowOf(const std::string& row, const std::string& office, const std::string& telephone = "") {
  return row.find("JIGYOSYO_CD=" + office) != std::string::npos &&
         row.find(",\"" + office + "\",") != std::string::npos &&
         (telephone.empty() || row.find(",\"" + telephone + "\",") != std::string::npos);
}

// Three weeks of a list of 千代田区 kept current with full updates: the first
// makes the master; the second finds a new facility, a changed telephone
// number and a closed facility; the third stops with a facility unfetched and
// leaves the master as it was; the fourth finishes that run.
TEST_F(UpdateFixture, ThreeWeeksChangeTheMasterOnlyWithCompleteRuns) {
  ASSERT_EQ(UpdateWeek({.offices = {"1310100011", "1310100029"}},
                       {"--prefecture", "13", "--cities", "千代田区", "--services", "22,33,46"}),
            kExitRowsWritten)
      << err.str();
  EXPECT_NE(err.str().find("一覧がまだないため、全件を取得して作ります: " + Utf8Path(master)), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("この一覧の更新の条件を記録しました (" + Utf8Path(files.selection) +
                           "): 都道府県 13 の 千代田区  サービス 22,33,46"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("一覧を作りました: " + Utf8Path(master)), std::string::npos) << err.str();
  const std::string firstMaster = ReadFileBytes(master);
  ASSERT_EQ(MasterRows().size(), 2u);
  EXPECT_TRUE(RowOf(MasterRows()[0], "1310100011", kTelephoneOf0011));
  EXPECT_TRUE(RowOf(MasterRows()[1], "1310100029"));

  // The remembered selection: the command of a scheduled task is one short line.
  clock.SleepFor(kWeek);
  ASSERT_EQ(UpdateWeek({.offices = {"1310300015", "1310100011"}, .telephone = "03-3251-9999"}, {"--full"}),
            kExitRowsWritten)
      << err.str();
  EXPECT_NE(err.str().find("新規: 1  廃止: 1  変更: 1  未取得: 0"), std::string::npos) << err.str();
  const std::string secondMaster = ReadFileBytes(master);
  ASSERT_EQ(MasterRows().size(), 2u);
  EXPECT_TRUE(RowOf(MasterRows()[0], "1310300015"));
  EXPECT_TRUE(RowOf(MasterRows()[1], "1310100011", "03-3251-9999"));
  ASSERT_EQ(ChangesFiles().size(), 1u);
  const std::string changes = FromShiftJis(ReadFileBytes(ChangesFiles()[0]));
  EXPECT_NE(changes.find("\"変更\",\"さくらの里 作業所\",\"1310100011\""), std::string::npos) << changes;
  EXPECT_NE(changes.find("\"電話番号\",\"03-3251-4120\",\"03-3251-9999\""), std::string::npos) << changes;
  EXPECT_NE(changes.find("\"廃止\",\"ワークセンター\"\"はばたき\"\"-第二\",\"1310100029\""), std::string::npos)
      << changes;
  EXPECT_NE(changes.find("\"1310300015\""), std::string::npos) << changes;
  ASSERT_EQ(files.KeptCopies().size(), 1u);
  EXPECT_EQ(ReadFileBytes(files.KeptCopies()[0]), firstMaster);

  // A run that stops with a hole: the master, the history and the changes
  // stay as they were, and the next update continues that run.
  const Week third = {.offices = {"1310300015", "1310100011"}, .telephone = "03-3251-0000", .pagesFail = true};
  clock.SleepFor(kWeek);
  EXPECT_EQ(UpdateWeek(third, {}), kExitIncomplete) << err.str();
  EXPECT_NE(err.str().find("新着情報は都道府県ごと、全サービスの分だけが公表されるため、この一覧 (都道府県 13 の "
                           "千代田区  サービス 22,33,46) は全件を取得して更新します。"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("一覧 (" + Utf8Path(master) + ") は変えていません。"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("もう一度同じ --update を実行すると続きから取得します"), std::string::npos) << err.str();
  EXPECT_EQ(ReadFileBytes(master), secondMaster);
  EXPECT_EQ(files.KeptCopies().size(), 1u);
  EXPECT_EQ(ChangesFiles().size(), 1u);

  // Within a day, the holes are fetched again and the run is taken in; the
  // history keeps the one copy asked for.
  clock.SleepFor(std::chrono::hours(1));
  ASSERT_EQ(UpdateWeek({.offices = third.offices, .telephone = third.telephone}, {"--keep", "1"}), kExitRowsWritten)
      << err.str();
  EXPECT_NE(err.str().find("新規: 0  廃止: 0  変更: 1  未取得: 0"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("履歴に残す前の一覧の数を記録しました (" + Utf8Path(files.selection) + "): 1\n"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("この一覧の更新の条件を記録しました"), std::string::npos) << err.str();
  ASSERT_EQ(MasterRows().size(), 2u);
  EXPECT_TRUE(RowOf(MasterRows()[0], "1310300015"));
  EXPECT_TRUE(RowOf(MasterRows()[1], "1310100011", "03-3251-0000"));
  EXPECT_EQ(ChangesFiles().size(), 2u);
  ASSERT_EQ(files.KeptCopies().size(), 1u);
  EXPECT_EQ(ReadFileBytes(files.KeptCopies()[0]), secondMaster);
  EXPECT_FALSE(std::filesystem::exists(files.Working(UpdateKind::Full)));
  EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::Full)));
}

// A list of 東京都 with every service: the first update makes it with a full
// run, the weekly one merges the new information (a new facility and a
// changed one) and finds no facility closed.
TEST_F(UpdateFixture, AWeeklyUpdateMergesTheNewInformation) {
  ASSERT_EQ(UpdateWeek({.offices = {"1310100011", "1310100029"}}, {"--prefectures", "13"}), kExitRowsWritten)
      << err.str();
  const std::string firstMaster = ReadFileBytes(master);
  ASSERT_EQ(MasterRows().size(), 2u);

  clock.SleepFor(kWeek);
  LoopbackSite site;
  ServeWeek(site, {.offices = {}, .telephone = "03-3251-9999"});
  site.AddPostFor("/sfkohyoout/COP000102E01.do", "vo_headVO_prefCode=13",
                  ReadFileBytes(TestData("pages/new_info/prefecture_13.html")));
  err.str("");
  ASSERT_EQ(
      Run({"--update", Utf8Path(master), "--site", site.HttpsHost(), "--ca-file", site.CaFile(), "--pause-ms", "0"}),
      kExitRowsWritten)
      << err.str();
  EXPECT_NE(err.str().find("新規: 1  廃止: 0  変更: 1  未取得: 0"), std::string::npos) << err.str();
  ASSERT_EQ(MasterRows().size(), 3u);
  EXPECT_TRUE(RowOf(MasterRows()[0], "1310100011", "03-3251-9999"));
  EXPECT_TRUE(RowOf(MasterRows()[1], "1310100029"));
  EXPECT_TRUE(RowOf(MasterRows()[2], "1310300015"));
  ASSERT_EQ(files.KeptCopies().size(), 1u);
  EXPECT_EQ(ReadFileBytes(files.KeptCopies()[0]), firstMaster);
  EXPECT_FALSE(std::filesystem::exists(files.Working(UpdateKind::NewInfo)));
  EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::NewInfo)));
}

// An update that stopped after its run was complete (a kill, the list held
// open) left the run ready beside the list: the next update takes it in
// first, then makes its own run.
TEST_F(UpdateFixture, ARunLeftReadyIsTakenInBeforeTheNextRun) {
  ASSERT_EQ(UpdateWeek({.offices = {"1310100011", "1310100029"}},
                       {"--prefecture", "13", "--cities", "千代田区", "--services", "22,33,46"}),
            kExitRowsWritten)
      << err.str();
  const std::string ready = ReadFileBytes(master);
  std::filesystem::copy_file(master, files.Ready(UpdateKind::Full));
  // The list before that run: 1310100029 was not in it yet.
  std::string earlier;
  for (const std::string& line : SplitLines(ready)) {
    if (line.find("JIGYOSYO_CD=1310100029") == std::string::npos) earlier += line + "\r\n";
  }
  testing::WriteFileBytes(master, earlier);

  clock.SleepFor(kWeek);
  ASSERT_EQ(UpdateWeek({.offices = {"1310300015", "1310100011"}, .telephone = "03-3251-9999"}, {}), kExitRowsWritten)
      << err.str();
  const std::string said = err.str();
  const auto taken = said.find("前回の更新で取得を終えた一覧を反映します: " + Utf8Path(files.Ready(UpdateKind::Full)));
  const auto first = said.find("新規: 1  廃止: 0  変更: 0  未取得: 0");
  const auto second = said.find("新規: 1  廃止: 1  変更: 1  未取得: 0");
  EXPECT_NE(taken, std::string::npos) << said;
  EXPECT_TRUE(taken < first && first < second && second != std::string::npos) << said;
  ASSERT_EQ(files.KeptCopies().size(), 2u);
  EXPECT_EQ(ReadFileBytes(files.KeptCopies()[0]), earlier);
  EXPECT_EQ(ReadFileBytes(files.KeptCopies()[1]), ready);
  EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::Full)));
  EXPECT_TRUE(RowOf(MasterRows()[1], "1310100011", "03-3251-9999"));
}

// What an update refuses before it fetches anything, leaving every file as
// it was: the remembered selection is missing, unreadable or not what the
// options say; options that do not go with an update.
TEST_F(UpdateFixture, RefusalsFetchAndWriteNothing) {
  testing::WriteFileBytes(master, "the master");
  const std::string masterPath = Utf8Path(master);
  const struct {
    const char* selectionFile;  // nullptr: none
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {nullptr, {"--update", masterPath}, "この一覧の更新の条件がありません ("},
      {"[Update]\nPrefectures=48\n", {"--update", masterPath}, "更新の条件を読み取れません (Prefectures=): "},
      {"[Update]\nPrefectures=13\n",
       {"--update", masterPath, "--prefectures", "1"},
       "指定した条件がこの一覧の更新の条件 ("},
      {nullptr, {"--update", masterPath, "--out", "x.csv", "--prefectures", "13"}, "--update では --out は使えません"},
      {nullptr, {"--update", masterPath, "--continue", "--prefectures", "13"}, "--update では --resume, --restart"},
      {nullptr, {"--update", masterPath, "--new-info", "--prefectures", "13"}, "--update では --new-info は使えません"},
      {nullptr, {"--update", masterPath, "--keep", "101", "--prefectures", "13"}, "--keep には 0〜100 を指定"},
      {nullptr, {"--out", "x.csv", "--full", "--prefectures", "13"}, "--full と --keep は --update と一緒に"},
  };
  for (const auto& [selectionFile, args, message] : cases) {
    SCOPED_TRACE(message);
    std::filesystem::remove(files.selection);
    if (selectionFile) testing::WriteFileBytes(files.selection, selectionFile);
    err.str("");
    EXPECT_EQ(Run(args), kExitBadArguments);
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    EXPECT_EQ(ReadFileBytes(master), "the master");
    EXPECT_EQ(std::filesystem::exists(files.selection), selectionFile != nullptr);
    EXPECT_FALSE(std::filesystem::exists(files.Working(UpdateKind::Full)));
  }
}

}  // namespace
}  // namespace kazerune
