/*
 * Runs the command-line program end to end against a temporary program folder that holds a copy of
 * the delivered area database. Each run goes through ParseCliOptions and then RunCli, with a
 * CliEnvironment built from the fixture: its own output and error streams, a fake clock, a worker
 * hook and a replaceable put-aside function. Loopback sites serve fixture pages, changed pages,
 * error statuses or cut-short answers over HTTPS or HTTP, so crawls, site checks and area
 * refreshes run without the network. The tests then check exit codes, the exact text written, the
 * bytes of the CSV file and its journal, and which scratch files are left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "areas/area_database.h"
#include "areas/area_list.h"
#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "net/policy.h"
#include "net/output_lock.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/page_lines.h"
#include "parse/file_path.h"
#include "tests/support/city_list_site.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::CityListTarget;
using testing::FakeClock;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::SiteAnswer;
using testing::TempDir;
using testing::TownObject;

// A program folder holding a copy of the delivered area database.
struct CliFixture : ::testing::Test {
  // Run passes this temporary folder as the program folder; the constructor gives it a db
  // subfolder with the database copy.
  TempDir folder;
  // The streams keep what every Run writes, so tests clear them with str("") before a run whose
  // text they check on its own.
  std::ostringstream out, err;
  // Tests hook onSleep to act during the program's pauses; Now moves on with the sleeps, so waits
  // are measured without real time passing.
  FakeClock clock;
  // Static so that the captureless lambda in Run can reach it; the constructor resets it so a hook
  // set in one test never reaches the next.
  inline static std::function<void(Worker*)> onWorker;
  // Copied into the environment on every Run, so a test that swaps it changes only the runs that
  // follow, until it puts PutAsideInPlace back.
  std::function<std::error_code(const std::filesystem::path&)> putAsideInPlace = PutAsideInPlace;

  CliFixture() {
    std::filesystem::create_directories(folder / "db");
    // Tests spoil, trim or add triggers to this copy, so the delivered database named by
    // KAZERUNE_AREA_DB is left unchanged.
    std::filesystem::copy_file(KAZERUNE_AREA_DB, folder / "db" / "zrk_data.db");
    onWorker = nullptr;
  }

  // The vector is taken by value, so putting the program name in front as argv[0] leaves the
  // caller's list alone.
  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "kazerune-cli");
    const auto parsed = ParseCliOptions(static_cast<int>(args.size()), args.data());
    // When parsing already decides the outcome, its code is returned and RunCli is never called.
    if (const auto* exit = std::get_if<CliExit>(&parsed)) return exit->code;
    const CliEnvironment environment{folder.path(),
                                     out,
                                     err,
                                     false,
                                     clock,
                                     [](Worker* worker) {
                                       // Looks the hook up at call time, so a hook set after Run
                                       // starts still applies; with no hook the worker is left
                                       // alone.
                                       if (onWorker) onWorker(worker);
                                     },
                                     putAsideInPlace};
    return RunCli(std::get<CliOptions>(parsed), environment);
  }
  // The journal of a run on this file is the same path with ".resume" added.
  std::string OutputPath() const { return (folder / "out.csv").string(); }
  // The area list of the program folder's database for a combo index.
  std::vector<std::string> LoadAreaNames(int comboIndex) const {
    // A new connection on each call reads the table as the last run left it; combo index 0 gives
    // the prefecture names in order.
    AreaDatabase database(folder / "db" / "zrk_data.db");
    return LoadAreaList(database, comboIndex);
  }
};

// Only the first line of each listing is compared: services as index, code and name; the cities of
// prefecture 13; and, with no number, prefectures as number and name.
TEST_F(CliFixture, ListsServicesAndAreas) {
  EXPECT_EQ(Run({"--list-services"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "0\t11\t居宅介護");
  // out keeps earlier runs' text, so it is emptied before the next first line is read.
  out.str("");
  EXPECT_EQ(Run({"--list-areas", "13"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "千代田区");
  out.str("");
  EXPECT_EQ(Run({"--list-areas"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "1\t北海道");
}

// Each bad input ends with code 2: a city from another prefecture, prefecture 0, service 10 and
// prefecture 48. None of them creates the output file.
TEST_F(CliFixture, UnknownCityServiceOrPrefectureWritesNothing) {
  const std::string path = OutputPath();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "1", "--cities", "千代田区"}), 2);
  // The message names the city that was not found.
  EXPECT_NE(err.str().find("千代田区"), std::string::npos);
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "0"}), 2);
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--services", "10"}), 2);
  EXPECT_EQ(Run({"--list-areas", "48"}), 2);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A second run on a CSV file that a run is writing (its lock held here) is
// refused before it touches the file or its journal, with a restart too.
TEST_F(CliFixture, ARunOnAFileThatAnotherRunWritesIsRefusedAndTouchesNothing) {
  const std::string path = OutputPath();
  testing::WriteFileBytes(path, "rows of the first run");
  testing::WriteFileBytes(path + ".resume", "journal of the first run");
  // Holding this lock for the whole loop makes the test act as the run already writing the file.
  const OutputLock firstRun(path);
  for (const char* start : {"--restart", "--resume"}) {
    SCOPED_TRACE(start);
    err.str("");
    // The site on port 1 is never reached, because the refusal comes before any request.
    EXPECT_EQ(Run({"--out", path.c_str(), start, "--prefectures", "13", "--site", "127.0.0.1:1"}), 2);
    // The whole error text is the OutputBusy message for this path, followed by a single newline.
    EXPECT_EQ(err.str(), std::string(OutputBusy(path).what()) + "\n");
    EXPECT_EQ(ReadFileBytes(path), "rows of the first run");
    EXPECT_EQ(ReadFileBytes(path + ".resume"), "journal of the first run");
  }
}

TEST_F(CliFixture, MissingDatabaseIsAnError) {
  std::filesystem::remove(folder / "db" / "zrk_data.db");
  // A missing database ends even a listing with code 5, and the message names the file.
  EXPECT_EQ(Run({"--list-areas"}), 5);
  EXPECT_NE(err.str().find("zrk_data.db"), std::string::npos);
}

// A run that cannot start leaves the earlier list, its journal and the
// folder as they were, however it was to start, and says in Japanese what is
// wrong with the area database, the engine's text last.
struct UnstartableRunCase {
  const char* name;
  // Damages the fixture's database copy before any run starts.
  std::function<void(const std::filesystem::path& database)> spoil;
  const char* message;  // how the error begins
};

// Makes the test output show the case's name rather than the bytes of the struct.
void PrintTo(const UnstartableRunCase& c, std::ostream* os) { *os << c.name; }

class CliUnstartableRunTest : public CliFixture, public ::testing::WithParamInterface<UnstartableRunCase> {};

TEST_P(CliUnstartableRunTest, LeavesTheEarlierListAsItWas) {
  // Applied once, so all three ways of starting meet the same damaged database.
  GetParam().spoil(folder / "db" / "zrk_data.db");
  const std::string path = OutputPath();
  // The empty string stands for a plain start with no option, where no journal is written
  // beforehand and none may appear.
  for (const char* start : {"--restart", "--continue", ""}) {
    SCOPED_TRACE(start);
    testing::WriteFileBytes(path, "rows of the earlier run");
    if (*start != '\0') testing::WriteFileBytes(path + ".resume", "journal of the earlier run");
    err.str("");
    std::vector<const char*> command = {"--out", path.c_str(), "--prefectures", "13", "--site", "127.0.0.1:1"};
    if (*start != '\0') command.push_back(start);
    EXPECT_EQ(Run(command), kExitFailure);
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the case's message.
    EXPECT_EQ(err.str().rfind(std::string("エラー: ") + GetParam().message, 0), 0u) << err.str();
    EXPECT_NE(err.str().find("\n詳細: "), std::string::npos) << err.str();
    EXPECT_EQ(ReadFileBytes(path), "rows of the earlier run");
    // Listing the whole folder shows that no journal or scratch file was created; sorting removes
    // the unspecified order of directory_iterator.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected = *start != '\0'
                                                  ? std::vector<std::string>{"db", "out.csv", "out.csv.resume"}
                                                  : std::vector<std::string>{"db", "out.csv"};
    EXPECT_EQ(files, expected);
    if (*start != '\0') EXPECT_EQ(ReadFileBytes(path + ".resume"), "journal of the earlier run");
    // Clears the journal so the next pass starts from what it writes itself; removing a file that
    // is missing only returns false.
    std::filesystem::remove(path + ".resume");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUnstartableRunTest,
                         ::testing::Values(UnstartableRunCase{"MissingDatabase",
                                                              [](const std::filesystem::path& database) {
                                                                // Without the file the database cannot be opened at
                                                                // all.
                                                                std::filesystem::remove(database);
                                                              },
                                                              "市区町村データのファイルを開けません: "},
                                           UnstartableRunCase{"DatabaseWithoutItsCityTable",
                                                              [](const std::filesystem::path& database) {
                                                                // Dropping the city table leaves a database that
                                                                // opens but cannot be read.
                                                                AreaDatabase(database).Command("DROP TABLE T01_CITY");
                                                              },
                                                              "市区町村データを読めません: "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFixture, CrawlsTheLoopbackSiteOverHttpsIntoTheGoldenFile) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  // The crawl ends with kExitIncomplete because one facility page is missing on the fixture site.
  const std::string path = OutputPath(), host = site.HttpsHost(), ca = site.CaFile();
  // The fixture site leaves out the facility page of 1310300023: a hole.
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区,港区", "--services", "22,33,46",
                 "--site", host.c_str(), "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            kExitIncomplete)
      << err.str();
  // The golden file was made for the site's real host; here it is the loopback site.
  std::string golden = ReadFileBytes(testing::TestData("golden/crawl_two_towns.csv"));
  // Each occurrence of the golden host prefix is swapped for the loopback host; the replaced
  // length leaves out the trailing slash, so the slash stays.
  for (std::size_t at; (at = golden.find("https://www.wam.go.jp/")) != std::string::npos;) {
    golden.replace(at, std::string("https://www.wam.go.jp").size(), "https://" + host);
  }
  EXPECT_EQ(ReadFileBytes(path), golden);
  // Two towns give five rows; both failed requests are page errors.
  EXPECT_NE(err.str().find("市区町村: 2  行: 5  失敗したリクエスト: 2 (ページのエラー 2)"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("取得し直した事業所: 0  取得できなかった事業所: 1\n"
                           "取得できなかった事業所が 1 件あります (ページのエラー 1)。"),
            std::string::npos)
      << err.str();
  // Scratch files kept in the database folder during the crawl are all removed by the end.
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "db").empty());
}

// The database, the CSV file, its scratch file and the CA file in folders of
// a user's desktop with Japanese names.
// A scratch file that can no longer be read back (a folder put in its place
// after the first answer) ends a run, a site check and a refresh as an error
// of that file, never as the site being unreachable.
TEST_F(CliFixture, AScratchFileThatCannotBeWrittenIsAnErrorOfThatFile) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  // City lists are served as well, so the refresh command gets as far as writing a scratch file.
  testing::ServeCityLists(site, [](int) { return SiteAnswer{.body = TownObject("町", "01000")}; });
  // At each pause every scratch file is replaced by a folder of the same name with a subfolder
  // inside, so reading it back fails with "Is a directory".
  clock.onSleep = [this](std::chrono::milliseconds) {
    for (const std::string& name : testing::ScratchFilesIn(folder / "db")) {
      // Already-replaced entries are skipped, because removing a non-empty folder would throw.
      if (!std::filesystem::is_regular_file(folder / "db" / name)) continue;
      std::filesystem::remove(folder / "db" / name);
      std::filesystem::create_directories(folder / "db" / name / "in the way");
    }
  };
  const std::string path = OutputPath(), host = site.HttpsHost(), httpHost = site.HttpHost(), ca = site.CaFile();
  // The three commands: a crawl of one town, a site check and an area refresh over HTTP.
  const std::vector<std::vector<const char*>> commands = {
      {"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区", "--site", host.c_str(), "--ca-file",
       ca.c_str()},
      {"--check-site", "--site", host.c_str(), "--ca-file", ca.c_str()},
      {"--refresh-areas", "--http-site", httpHost.c_str()},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    err.str("");
    EXPECT_EQ(Run(command), kExitFailure);
    // The scratch files sit in the db folder with names beginning "tmp-".
    EXPECT_NE(err.str().find("一時ファイルを読み込めません: " + (folder / "db").string() + "/tmp-"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(": Is a directory"), std::string::npos) << err.str();
    // The failure must not be reported as a connection problem.
    EXPECT_EQ(err.str().find("接続できません"), std::string::npos) << err.str();
  }
}

TEST_F(CliFixture, FoldersAndFilesWithJapaneseNames) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  // PathFromUtf8 and Utf8Path convert between UTF-8 text and paths, so the arguments arrive as
  // UTF-8 bytes, as a command line gives them.
  const std::filesystem::path desktop = folder.path() / PathFromUtf8("ユーザー") / PathFromUtf8("デスクトップ");
  const std::filesystem::path data = desktop / PathFromUtf8("地域データ");
  std::filesystem::create_directories(data);
  std::filesystem::copy_file(folder / "db" / "zrk_data.db", data / "zrk_data.db");
  std::filesystem::copy_file(site.CaFile(), desktop / PathFromUtf8("認証局.pem"));
  const std::string out = Utf8Path(desktop / PathFromUtf8("障害者福祉施設一覧.csv")), db = Utf8Path(data),
                    ca = Utf8Path(desktop / PathFromUtf8("認証局.pem")), host = site.HttpsHost();
  // --db points at the folder of the second copy, so the copy in the program folder is not the one
  // used.
  EXPECT_EQ(Run({"--out", out.c_str(), "--db", db.c_str(), "--prefecture", "13", "--cities", "千代田区,港区",
                 "--services", "22,33,46", "--site", host.c_str(), "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            kExitIncomplete)
      << err.str() << "the fixture site's hole";
  // Longer than the Shift JIS header plus CRLF, so at least one row was written.
  EXPECT_GT(ReadFileBytes(PathFromUtf8(out)).size(), ToShiftJis(CsvHeader(false)).size() + 2);
  // Scratch files belong to the folder given by --db, and none are left there.
  EXPECT_TRUE(testing::ScratchFilesIn(data).empty());
}

// What a new user meets first: a wrong host name, a closed port, a server
// whose certificate the machine does not trust. Each ends the run at the
// first town with code 3, the header alone, and its own cause.
TEST_F(CliFixture, UnreachableSiteEndsWithCode3TheHeaderAndTheCause) {
  LoopbackSite site;
  // A loopback port with nothing listening, so connecting is refused.
  const std::string closed = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  const struct {
    std::string site;
    std::string summary;
    std::vector<std::string> causeParts;
  } cases[] = {
      {"kazerune.invalid",
       "失敗したリクエスト: 1 (名前解決 1)",
       {"ホスト名 kazerune.invalid を解決できませんでした。", "libcurl のエラー 6: "}},
      {closed,
       "失敗したリクエスト: 1 (接続拒否 1)",
       {closed + " に接続できませんでした (接続を拒否されました)。", "libcurl のエラー 7: "}},
      {site.HttpsHost(),
       "失敗したリクエスト: 1 (証明書 1)",
       {site.HttpsHost() + " のサーバー証明書を検証できませんでした。", "db/zrk.ini の [Site] に CaFile=", "--ca-file",
        "libcurl のエラー 60: "}},
  };
  const std::string path = OutputPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    err.str("");
    // Each case leaves a journal; the next starts over.
    EXPECT_EQ(
        Run({"--out", path.c_str(), "--restart", "--prefectures", "13", "--site", c.site.c_str(), "--pause-ms", "0"}),
        3);
    // Only the Shift JIS header and its CRLF; not a single row.
    EXPECT_EQ(ReadFileBytes(path), ToShiftJis(CsvHeader(false)) + "\r\n");
    const std::string text = err.str();
    EXPECT_NE(text.find(c.summary), std::string::npos) << text;
    // The cause parts are searched only after the line saying the site could not be reached.
    const std::size_t end = text.find("公表サイトに接続できませんでした。\n");
    ASSERT_NE(end, std::string::npos) << text;
    for (const std::string& part : c.causeParts) EXPECT_NE(text.find(part, end), std::string::npos) << part;
  }
  // Even the certificate case makes no request, since the TLS handshake fails first.
  EXPECT_TRUE(site.Requests().empty()) << "no request got through the TLS handshake";
}

TEST_F(CliFixture, RunWithAFailedRequestNamesItsCauseAtTheEnd) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  // The missing facility's page answers 500 three times and then with another facility's page, so
  // the run still ends with code 0.
  site.Serve("GET", "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22",
             {SiteAnswer{.status = 500}, SiteAnswer{.status = 500}, SiteAnswer{.status = 500},
              SiteAnswer{.body = ReadFileBytes(testing::TestData("pages/site/facility_1310300015.html"))}});
  const std::string path = OutputPath(), host = site.HttpsHost(), ca = site.CaFile();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区,港区", "--site", host.c_str(),
                 "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            0)
      << err.str();
  EXPECT_NE(err.str().find("  失敗したリクエスト: 1 (サーバーエラー 1)  "), std::string::npos) << err.str();
  // The facility is counted as fetched again, and none is left unfetched.
  EXPECT_NE(err.str().find("取得し直した事業所: 1  取得できなかった事業所: 0\n"), std::string::npos) << err.str();
  // The last failed request is described at the end, with its status on its own line.
  EXPECT_NE(err.str().find("最後に失敗したリクエスト: " + host +
                           " がサーバーエラー (HTTP 500) を返しました。\n"
                           "HTTP ステータス: 500\n"),
            std::string::npos)
      << err.str();
}

// The list held open by another program (Excel) when the facility fetched
// again would be patched in: the command line says once that it waits, tries
// again for policy::kHeldFileWait, then ends with exit 8, the cause and how to
// finish; the facility counts as fetched again, and --resume finishes the
// list once the file is let go.
TEST_F(CliFixture, AListHeldOpenAtTheEndIsWaitedForThenLeftToTheResume) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  // A 404 first and a page after, so the facility is fetched again at the end and must be patched
  // into the list.
  site.Serve("GET", "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22",
             {SiteAnswer{.status = 404},
              SiteAnswer{.body = ReadFileBytes(testing::TestData("pages/site/facility_1310300015.html"))}});
  // Each attempt to put the list aside fails with EBUSY, as when another program holds the file
  // open.
  putAsideInPlace = [](const std::filesystem::path&) { return std::error_code(EBUSY, std::generic_category()); };
  const std::string path = OutputPath(), host = site.HttpsHost(), ca = site.CaFile();
  const auto start = clock.Now();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区,港区", "--site", host.c_str(),
                 "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            8)
      << err.str();
  const std::string text = err.str();
  // Names the path and a wait of at most five minutes.
  const std::string waiting = path + "が他のプログラムで開かれています。閉じられるのを最大 5 分待ちます。\n";
  ASSERT_NE(text.find(waiting), std::string::npos) << text;
  // Searching again from just after the first match finds nothing, so the waiting notice appears
  // once.
  EXPECT_EQ(text.find(waiting, text.find(waiting) + 1), std::string::npos) << "said once";
  // The fake clock moved forward by the whole wait through the program's sleeps, so the test takes
  // no real time.
  EXPECT_GE(clock.Now() - start, policy::kHeldFileWait);
  EXPECT_NE(text.find("取得し直した事業所: 1  取得できなかった事業所: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("エラー: " + path + " を置き換えられません\nこのファイルは Excel などの他のプログラムで"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("--resume"), std::string::npos) << text;

  putAsideInPlace = PutAsideInPlace;
  err.str("");
  // With the real put-aside back, --resume finishes the list and removes the journal.
  EXPECT_EQ(Run({"--out", path.c_str(), "--resume", "--site", host.c_str(), "--ca-file", ca.c_str()}), 0) << err.str();
  EXPECT_FALSE(std::filesystem::exists(path + ".resume"));
  // An undisturbed run into a second file gives the list to compare against; ASSERT stops the test
  // if it fails, since the comparison would mean nothing.
  const std::string unbroken = (folder / "unbroken.csv").string();
  ASSERT_EQ(Run({"--out", unbroken.c_str(), "--prefecture", "13", "--cities", "千代田区,港区", "--site", host.c_str(),
                 "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            0);
  EXPECT_TRUE(ReadFileBytes(path) == ReadFileBytes(unbroken)) << "the list of an unbroken run";
}

TEST_F(CliFixture, CancelEndsWithCode4) {
  // Terminates the worker as soon as it is handed to the hook; the null check covers a call
  // without a worker.
  onWorker = [](Worker* worker) {
    if (worker) worker->Terminate();
  };
  const std::string path = OutputPath();
  const std::string site = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  // Cancelling ends with code 4 whatever the site; here it is a closed port.
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--site", site.c_str(), "--pause-ms", "0"}), 4);
  // The output file is still created before the run is cancelled.
  EXPECT_TRUE(std::filesystem::exists(path));
}

// A page that breaks off halfway: it does not arrive.
const char* const kCutShortBody = "<html><body>a page that breaks off halfway</body></html>";

// The fixture's facility listed 20 times in 千代田区; from its fifth fetch on,
// its pages come otherwise.
struct ChangingSiteCase {
  const char* name;
  // What the facility and service pages become from the fifth fetch on.
  testing::SiteAnswer facilityPage, servicePage;
  int exitCode;
  const char* message;
  // Data rows expected in the file, the header not counted.
  int rows;
};

void PrintTo(const ChangingSiteCase& c, std::ostream* os) { *os << c.name; }

class CliChangingSiteTest : public CliFixture, public ::testing::WithParamInterface<ChangingSiteCase> {};

TEST_P(CliChangingSiteTest, StopsWithTheRowsBeforeTheChangeIntact) {
  LoopbackSite site;
  // The changing facility is listed 20 times, and its pages change from the fifth fetch on.
  testing::ServeSiteChangingFrom(site, 20, 5, GetParam().facilityPage, GetParam().servicePage);
  const std::string path = OutputPath(), host = site.HttpsHost(), ca = site.CaFile();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区", "--site", host.c_str(),
                 "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            GetParam().exitCode);
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();

  std::string golden = FromShiftJis(ReadFileBytes(testing::TestData("golden/crawl_two_towns.csv")));
  for (std::size_t at; (at = golden.find("https://www.wam.go.jp/")) != std::string::npos;) {
    golden.replace(at, std::string("https://www.wam.go.jp").size(), "https://" + host);
  }
  const std::vector<std::string> goldenLines = SplitLines(golden);
  const std::vector<std::string> lines = SplitLines(FromShiftJis(ReadFileBytes(path)));
  // The header line plus the case's count of data rows.
  ASSERT_EQ(lines.size(), 1u + GetParam().rows);
  FacilityFields urlOnly{};
  // A row with only the page URL filled in is the row of a facility whose page could not be read.
  urlOnly[kPageUrlField] = "https://" + host + "/sfkohyoout/COP020100E00.do?" + testing::kChangingFacilityLink;
  for (std::size_t row = 1; row < lines.size(); ++row) {
    // The four rows fetched before the change match the golden file's first data row; every row
    // after that carries only the URL.
    EXPECT_EQ(lines[row], row <= 4 ? goldenLines[1] : FacilityRowText(urlOnly, kCsvColumns)) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, CliChangingSiteTest,
    ::testing::Values(ChangingSiteCase{"MarkupChangedStopsAfterTenFacilitiesWithCode6",
                                       testing::RedesignedFacilityPage(), testing::RedesignedServicePage(), 6,
                                       "公表サイトのページを読み取れなくなったため、取得を中止しました。", 4 + 10},
                      ChangingSiteCase{"PagesThatNoLongerArriveEndWithCode3",
                                       {.body = kCutShortBody, .delivery = SiteAnswer::Delivery::CutShort},
                                       {.body = kCutShortBody, .delivery = SiteAnswer::Delivery::CutShort},
                                       3,
                                       "公表サイトに接続できませんでした。",
                                       4 + 5}),
    [](const auto& info) { return std::string(info.param.name); });

// --check-site against the loopback site; "{host}" in the expected lines
// stands for the site's host.
struct SiteCheckCase {
  const char* name;
  std::function<void(LoopbackSite&)> serve;
  // When set, the run gets --town with this code.
  const char* town;  // nullptr: the default
  // The expected code: 0 readable, 6 unreadable pages, 3 no answer.
  int exitCode;
  std::vector<std::string> lines;
};

void PrintTo(const SiteCheckCase& c, std::ostream* os) { *os << c.name; }

class CliSiteCheckTest : public CliFixture, public ::testing::WithParamInterface<SiteCheckCase> {};

TEST_P(CliSiteCheckTest, PrintsWhatEachStepUnderstood) {
  LoopbackSite site;
  GetParam().serve(site);
  const std::string host = site.HttpsHost(), ca = site.CaFile();
  std::vector<const char*> args = {"--check-site", "--site", host.c_str(), "--ca-file", ca.c_str(), "--pause-ms", "0"};
  if (GetParam().town) args.insert(args.end(), {"--town", GetParam().town});
  EXPECT_EQ(Run(args), GetParam().exitCode) << err.str();
  std::string expected = "公表サイト https://{host}/ のページを読み取れるか確かめます。\n";
  for (const std::string& line : GetParam().lines) expected += line + "\n";
  // Each "{host}", six characters long, is replaced by the loopback host.
  for (std::size_t at; (at = expected.find("{host}")) != std::string::npos;) expected.replace(at, 6, host);
  // Standard output must match line for line, the opening line included.
  EXPECT_EQ(out.str(), expected);
  // The site check's scratch files in the database folder are removed too.
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "db").empty());
}

const char* const kEntryUnderstood = "1. 検索の入口ページ: 受信し、検索に使うトークンを読み取りました。";
const char* const kPagesUnreadable =
    "結果: "
    "公表サイトのページを読み取れません。ページの形式が変わった可能性があります。プログラムの更新が必要かもしれません"
    "。";

INSTANTIATE_TEST_SUITE_P(
    Sites, CliSiteCheckTest,
    ::testing::Values(
        SiteCheckCase{"GoodSite",
                      [](LoopbackSite& site) { testing::ServeSitePages(site, testing::TestData("pages/site")); },
                      nullptr,
                      0,
                      {kEntryUnderstood, "2. 市区町村コード 13101 の検索: 受信し、施設 3 件のリンクを読み取りました。",
                       "3. 最初の施設の詳細ページ (https://{host}/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD="
                       "1310100011&SERVICE_CD=46): 受信し、事業所名「さくらの里 作業所」、事業所番号「1310100011」を"
                       "読み取りました (値のあった項目 32/32)。",
                       "結果: 公表サイトのページを読み取れます。"}},
        SiteCheckCase{"GoodSiteAnotherTown",
                      [](LoopbackSite& site) { testing::ServeSitePages(site, testing::TestData("pages/site")); },
                      "13103",
                      0,
                      {kEntryUnderstood, "2. 市区町村コード 13103 の検索: 受信し、施設 2 件のリンクを読み取りました。",
                       "3. 最初の施設の詳細ページ (https://{host}/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD="
                       "1310300015&SERVICE_CD=33): 受信し、事業所名「グループホーム みなと」、事業所番号「1310300015」"
                       "を読み取りました (値のあった項目 30/32)。",
                       "結果: 公表サイトのページを読み取れます。"}},
        SiteCheckCase{"ChangedDetailPages",
                      [](LoopbackSite& site) {
                        // A single listed facility whose pages are changed from its first fetch.
                        testing::ServeSiteChangingFrom(site, 1, 1, testing::RedesignedFacilityPage(),
                                                       testing::RedesignedServicePage());
                      },
                      nullptr,
                      6,
                      {kEntryUnderstood, "2. 市区町村コード 13101 の検索: 受信し、施設 1 件のリンクを読み取りました。",
                       "3. 最初の施設の詳細ページ (https://{host}/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD="
                       "1310100011&SERVICE_CD=46): 受信しましたが、事業所名も事業所番号も見つかりませんでした。",
                       kPagesUnreadable}},
        SiteCheckCase{
            "EntryPageWithoutAToken",
            [](LoopbackSite& site) {
              // An entry page without a token stops the check at its first step with code 6.
              site.AddGet("/sfkohyoout/COP000100E0000.do", "<html><body>メンテナンス中です</body></html>");
            },
            nullptr,
            6,
            {"1. 検索の入口ページ: 受信しましたが、検索に使うトークンが見つかりませんでした。", kPagesUnreadable}},
        SiteCheckCase{"NoResultList",
                      [](LoopbackSite& site) {
                        testing::ServeSitePages(site, testing::TestData("pages/site"));
                        // The search answers with a page listing no facilities, so step 2 asks for
                        // a town that has some.
                        site.AddPost("/sfkohyoout/COP000101E01.do", testing::kNoFacilitiesPage);
                      },
                      "13102",
                      6,
                      {kEntryUnderstood,
                       "2. 市区町村コード 13102 の検索: 受信しましたが、施設のリンクが見つかりませんでした "
                       "(施設のある市区町村を --town で指定してください)。",
                       kPagesUnreadable}},
        SiteCheckCase{"SiteThatDoesNotAnswer",
                      [](LoopbackSite& site) {
                        // The entry page is broken off, so the check ends at step 1 with code 3.
                        site.Serve("GET", "/sfkohyoout/COP000100E0000.do",
                                   {{.body = kCutShortBody, .delivery = SiteAnswer::Delivery::CutShort}});
                      },
                      nullptr,
                      3,
                      {"1. 検索の入口ページ: 応答がありませんでした。", "結果: 公表サイトに接続できませんでした。"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The city lists of the loopback site: one town per prefecture, "町n" with the
// code n000, and for 東京都 a second one that the database refuses.
struct CliRefreshFixture : CliFixture {
  LoopbackSite site;
  // Filled by onSleep, one entry for each folder holding exactly one scratch file at a pause.
  std::vector<std::string> scratchSeen;  // the folders that held a scratch file during the pauses

  CliRefreshFixture() {
    ServeCityLists(site, [](int areaId) {
      const std::string town = TownObject("町" + std::to_string(areaId), std::to_string(areaId) + "000");
      return SiteAnswer{.body = areaId == 13 ? town + TownObject("拒否村", "13999") : town};
    });
    AreaDatabase database(folder / "db" / "zrk_data.db");
    // With the table emptied there are no current cities to compare the fetched lists against.
    database.Command("DELETE FROM T01_CITY");  // one town a prefecture replaces no more than that
    // The trigger aborts only the insert of the refused town, so the refresh reports it on an NG
    // line and saves the other towns.
    database.Command(
        "CREATE TRIGGER refuse BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '拒否村' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // At each pause, records which of the program folder, its db folder and "other" holds exactly
    // one scratch file.
    clock.onSleep = [this](std::chrono::milliseconds) {
      for (const auto& place : {folder.path(), folder / "db", folder / "other"}) {
        if (std::filesystem::exists(place) && testing::ScratchFilesIn(place).size() == 1) {
          scratchSeen.push_back(place.lexically_relative(folder.path()).string());
        }
      }
    };
  }
  int Refresh(std::vector<const char*> more = {}) {
    const std::string host = site.HttpHost();
    // The refresh fetches the city lists over plain HTTP from the loopback site.
    std::vector<const char*> args = {"--refresh-areas", "--http-site", host.c_str(), "--pause-ms", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  // Raw bytes, so tests can prove that a failed refresh left the file exactly as it was.
  std::string DatabaseBytes() const { return ReadFileBytes(folder / "db" / "zrk_data.db"); }
};

// Lists as long as today's, but none for 北海道 and less than half for 青森県.
TEST_F(CliFixture, ARefreshThatWouldDropMostOfAPrefecturesCitiesIsRefused) {
  LoopbackSite site;
  testing::ServeCityLists(site, [this](int areaId) {
    const std::vector<std::string> names = LoadAreaNames(areaId);
    // 北海道 gets no towns and 青森県 gets half of its current names minus one (40 becomes 19); the
    // other prefectures keep all of theirs.
    const std::size_t kept = areaId == 1 ? 0 : areaId == 2 ? names.size() / 2 - 1 : names.size();
    std::string body;
    // Codes are areaId times 1000 plus 100 plus the position, so for 青森県 they run from 2100 to
    // 2118.
    for (std::size_t i = 0; i < kept; ++i) body += TownObject(names[i], std::to_string(areaId * 1000 + 100 + i));
    return SiteAnswer{.body = body};
  });
  const std::filesystem::path database = folder / "db" / "zrk_data.db";
  const std::string before = ReadFileBytes(database), host = site.HttpHost();
  EXPECT_EQ(Run({"--refresh-areas", "--http-site", host.c_str(), "--pause-ms", "0"}), kExitFailure);
  // Compared byte for byte: the refused refresh wrote nothing.
  EXPECT_TRUE(ReadFileBytes(database) == before) << "the database changed";
  EXPECT_NE(err.str().find("市区町村データを更新できませんでした: 市区町村が今の半分に満たない都道府県があります: "
                           "北海道 (今 188、取得 0)、青森県 (今 40、取得 19)\n市区町村データは更新前のままです。"),
            std::string::npos)
      << err.str();
}

TEST_F(CliRefreshFixture, RefreshAreasReplacesTheCityTableAndNamesEachPrefecture) {
  EXPECT_EQ(Refresh(), 0);

  std::string expectedErr;
  for (int areaId = 1; areaId <= 47; ++areaId) {
    // One progress line per prefecture, from 1/47 to 47/47, with its name from the prefecture
    // list.
    expectedErr += std::to_string(areaId) + "/47 " + LoadAreaNames(0)[areaId - 1] + "\n";
  }
  // The insert the trigger aborted is reported with its statement.
  expectedErr += "NG: INSERT INTO T01_CITY (AreaID, CityID, CityName) VALUES (13, '13999', '拒否村')\n";
  EXPECT_EQ(err.str(), expectedErr);
  // 47 towns are saved: 48 were served, less the refused one.
  EXPECT_EQ(out.str(), "市区町村 47 件を保存しました。\n");
  EXPECT_EQ(LoadAreaNames(13), std::vector<std::string>{"町13"});
  // Every one of the 47 pauses found a single scratch file, and always in the db folder.
  EXPECT_EQ(scratchSeen, std::vector<std::string>(47, "db"));
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "db").empty());
}

TEST_F(CliRefreshFixture, RefreshAreasKeepsItsScratchFileInTheFolderOfDb) {
  // Copies the whole db folder, so --db can point at a database somewhere else.
  std::filesystem::copy(folder / "db", folder / "other");
  EXPECT_EQ(Refresh({"--db", (folder / "other").c_str()}), 0);
  // The scratch file follows the database given by --db rather than the default folder.
  EXPECT_EQ(scratchSeen, std::vector<std::string>(47, "other"));
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "other").empty());
}

// A list answered with an error status is the site's error (exit 5), a site
// that gives no answer one that cannot be reached (exit 3); the table stays.
TEST_F(CliRefreshFixture, RefreshAreasThatMeetsAnErrorAnswerOrNoAnswerKeepsTheTable) {
  const std::string before = DatabaseBytes();
  // Prefecture 20's list answers 500, so the refresh fails partway through.
  site.Serve("GET", CityListTarget(20), {{.status = 500}});

  EXPECT_EQ(Refresh(), kExitFailure);

  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
  EXPECT_NE(err.str().find("20/47 長野県\n市区町村データを更新できませんでした (長野県): "), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("がサーバーエラー (HTTP 500) を返しました。\n市区町村データは更新前のままです。"),
            std::string::npos)
      << err.str();
  // An error status is the site's error, not a failure to connect.
  EXPECT_EQ(err.str().find("接続できません"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "db").empty());

  err.str("");
  const std::string closed = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  // A closed port fails at the first prefecture with code 3, and the message names the address.
  EXPECT_EQ(Run({"--refresh-areas", "--http-site", closed.c_str(), "--pause-ms", "0"}), 3);
  EXPECT_NE(err.str().find("1/47 北海道\n北海道の市区町村一覧を取得できませんでした (公表サイトに接続できません)。\n" +
                           closed + " に接続できませんでした (接続を拒否されました)。"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
}

TEST_F(CliRefreshFixture, RefreshAreasWithADatabaseFailureEndsWithCode5) {
  // RAISE(ROLLBACK) on the insert of 町20 undoes the write while the refresh is in progress, which
  // ends the run as a database failure with code 5.
  AreaDatabase(folder / "db" / "zrk_data.db")
      .Command(
          "CREATE TRIGGER undo BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '町20' "
          "BEGIN SELECT RAISE(ROLLBACK, 'undone'); END");
  const std::string before = DatabaseBytes();

  EXPECT_EQ(Refresh(), 5);

  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
  // The message names the prefecture being saved and the database file, and the engine's text
  // follows after 詳細.
  EXPECT_NE(err.str().find("市区町村データを更新できませんでした (長野県): 市区町村データに書き込めません: " +
                           (folder / "db" / "zrk_data.db").string() + "\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("\n詳細: undone\n市区町村データは更新前のままです。"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(testing::ScratchFilesIn(folder / "db").empty());
}

}  // namespace
}  // namespace kazerune
