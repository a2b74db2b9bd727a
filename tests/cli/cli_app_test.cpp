/*
 * Runs the command-line program in-process against a temporary program folder that holds a copy of
 * the delivered database, and checks exit codes, the text on both streams and the files left
 * behind. Arguments go through ParseCliOptions first, where a CliExit ends the run with its code.
 * Otherwise RunCli gets the folder, streams, fake clock and a hook called with each worker. Crawls
 * use a loopback HTTPS site serving stored pages. The refresh fixture serves one town per
 * prefecture over HTTP and adds a trigger that refuses one name. The codes seen are 0 for success,
 * 2 for bad input, 3 for an unreachable site, 4 for a cancel and 5 for a database failure.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "areas/area_database.h"
#include "areas/area_list.h"
#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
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
  TempDir folder;
  std::ostringstream out, err;
  FakeClock clock;
  // Static so the capture-free lambda in Run can reach it; cleared in each constructor so one
  // test's hook cannot carry over into the next.
  inline static std::function<void(TMyThread*)> onWorker;

  CliFixture() {
    std::filesystem::create_directories(folder / "db");
    std::filesystem::copy_file(KAZERUNE_AREA_DB, folder / "db" / "zrk_data.db");
    onWorker = nullptr;
  }

  int Run(std::vector<const char*> args) {
    // Argument 0 is the program name, as in a real argv.
    args.insert(args.begin(), "kazerune-cli");
    const auto parsed = ParseCliOptions(static_cast<int>(args.size()), args.data());
    if (const auto* exit = std::get_if<CliExit>(&parsed)) return exit->code;
    // The hook forwards each worker to onWorker only when a test has set one.
    const CliEnvironment environment{folder.path(), out, err, false, clock, [](TMyThread* worker) {
                                       if (onWorker) onWorker(worker);
                                     }};
    return RunCli(std::get<CliOptions>(parsed), environment);
  }
  std::string OutputPath() const { return (folder / "out.csv").string(); }
  // The area list of the program folder's database for a combo index.
  std::vector<std::string> LoadAreaNames(int comboIndex) const {
    AreaDatabase database(folder / "db" / "zrk_data.db");
    return LoadAreaList(database, comboIndex);
  }
};

TEST_F(CliFixture, ListsServicesAndAreas) {
  EXPECT_EQ(Run({"--list-services"}), 0);
  // Tab-separated: index, service code and name.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "0\t11\t居宅介護");
  out.str("");
  EXPECT_EQ(Run({"--list-areas", "13"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "千代田区");
  out.str("");
  EXPECT_EQ(Run({"--list-areas"}), 0);
  // Without a prefecture number, the list gives the numbered prefectures.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "1\t北海道");
}

TEST_F(CliFixture, UnknownCityServiceOrPrefectureWritesNothing) {
  const std::string path = OutputPath();
  // 千代田区 is in 東京都, not 北海道, so the city is rejected and named in the error.
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "1", "--cities", "千代田区"}), 2);
  EXPECT_NE(err.str().find("千代田区"), std::string::npos);
  // 0 is not a prefecture number, and 48 below is past the last one.
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "0"}), 2);
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--services", "10"}), 2);
  EXPECT_EQ(Run({"--list-areas", "48"}), 2);
  // None of the rejected runs created the output file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CliFixture, MissingDatabaseIsAnError) {
  std::filesystem::remove(folder / "db" / "zrk_data.db");
  // A missing database gives code 5, and the message names the file.
  EXPECT_EQ(Run({"--list-areas"}), 5);
  EXPECT_NE(err.str().find("zrk_data.db"), std::string::npos);
}

TEST_F(CliFixture, CrawlsTheLoopbackSiteOverHttpsIntoTheGoldenFile) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  const std::string path = OutputPath(), host = site.HttpsHost(), ca = site.CaFile();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "13", "--cities", "千代田区,港区", "--services", "22,33,46",
                 "--site", host.c_str(), "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            0)
      << err.str();
  // The golden file was made for the site's real host; here it is the loopback site.
  std::string golden = ReadFileBytes(testing::TestData("golden/crawl_two_towns.csv"));
  // Each pass replaces the first remaining occurrence, until none is left.
  for (std::size_t at; (at = golden.find("https://www.wam.go.jp/")) != std::string::npos;) {
    golden.replace(at, std::string("https://www.wam.go.jp").size(), "https://" + host);
  }
  EXPECT_EQ(ReadFileBytes(path), golden);
  // The summary goes to stderr: two towns, five rows, no failed requests.
  EXPECT_NE(err.str().find("町: 2  行: 5  失敗したリクエスト: 0"), std::string::npos) << err.str();
  // The scratch file in the database folder is gone after the crawl.
  EXPECT_FALSE(std::filesystem::exists(folder / "db" / "tmp.dat"));
}

// The database, the CSV file, its scratch file and the CA file in folders of
// a user's desktop with Japanese names.
TEST_F(CliFixture, FoldersAndFilesWithJapaneseNames) {
  LoopbackSite site;
  testing::ServeSitePages(site, testing::TestData("pages/site"));
  const std::filesystem::path desktop = folder.path() / PathFromUtf8("ユーザー") / PathFromUtf8("デスクトップ");
  const std::filesystem::path data = desktop / PathFromUtf8("地域データ");
  std::filesystem::create_directories(data);
  std::filesystem::copy_file(folder / "db" / "zrk_data.db", data / "zrk_data.db");
  std::filesystem::copy_file(site.CaFile(), desktop / PathFromUtf8("認証局.pem"));
  const std::string out = Utf8Path(desktop / PathFromUtf8("障害者福祉施設一覧.csv")), db = Utf8Path(data),
                    ca = Utf8Path(desktop / PathFromUtf8("認証局.pem")), host = site.HttpsHost();
  EXPECT_EQ(Run({"--out", out.c_str(), "--db", db.c_str(), "--prefecture", "13", "--cities", "千代田区,港区",
                 "--services", "22,33,46", "--site", host.c_str(), "--ca-file", ca.c_str(), "--pause-ms", "0"}),
            kExitRowsWritten)
      << err.str();
  // Longer than the header plus its CRLF, so at least one row was written.
  EXPECT_GT(ReadFileBytes(PathFromUtf8(out)).size(), ToShiftJis(CsvHeader(false)).size() + 2);
  EXPECT_FALSE(std::filesystem::exists(data / "tmp.dat"));
}

TEST_F(CliFixture, UnreachableSiteEndsWithCode3AndTheHeader) {
  const std::string path = OutputPath();
  const std::string site = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--site", site.c_str(), "--pause-ms", "0"}), 3);
  // Even on failure, the file holds the Shift_JIS header line.
  EXPECT_EQ(ReadFileBytes(path), ToShiftJis(CsvHeader(false)) + "\r\n");
}

TEST_F(CliFixture, CancelEndsWithCode4) {
  onWorker = [](TMyThread* worker) {
    // Asks each worker passed to the hook to stop; a null worker is ignored.
    if (worker) worker->Terminate();
  };
  const std::string path = OutputPath();
  const std::string site = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--site", site.c_str(), "--pause-ms", "0"}), 4);
  // A cancelled run still leaves its output file.
  EXPECT_TRUE(std::filesystem::exists(path));
}

// The city lists of the loopback site: one town per prefecture, "町n" with the
// code n000, and for 東京都 a second one that the database refuses.
struct CliRefreshFixture : CliFixture {
  LoopbackSite site;
  std::vector<std::string> scratchSeen;  // where tmp.dat was during the pauses

  CliRefreshFixture() {
    ServeCityLists(site, [](int areaId) {
      const std::string town = TownObject("町" + std::to_string(areaId), std::to_string(areaId) + "000");
      // 東京都 answers with two towns, but the trigger refuses 拒否村, so 47 towns are stored in all.
      return SiteAnswer{.body = areaId == 13 ? town + TownObject("拒否村", "13999") : town};
    });
    AreaDatabase(folder / "db" / "zrk_data.db")
        .Command("CREATE TRIGGER refuse BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '拒否村' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // At each pause, records which tmp.dat paths exist, relative to the folder, to show where the
    // scratch file lives while lists are fetched.
    clock.onSleep = [this](std::chrono::milliseconds) {
      for (const auto& place : {folder / "tmp.dat", folder / "db" / "tmp.dat", folder / "other" / "tmp.dat"}) {
        if (std::filesystem::exists(place)) scratchSeen.push_back(place.lexically_relative(folder.path()).string());
      }
    };
  }
  int Refresh(std::vector<const char*> more = {}) {
    const std::string host = site.HttpHost();
    // Even with --pause-ms 0, the pauses reach the fake clock, as the 47 scratch entries below
    // show.
    std::vector<const char*> args = {"--refresh-areas", "--http-site", host.c_str(), "--pause-ms", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  std::string DatabaseBytes() const { return ReadFileBytes(folder / "db" / "zrk_data.db"); }
};

TEST_F(CliRefreshFixture, RefreshAreasReplacesTheCityTableAndNamesEachPrefecture) {
  EXPECT_EQ(Refresh(), 0);

  std::string expectedErr;
  for (int areaId = 1; areaId <= 47; ++areaId) {
    // Progress goes to stderr as "n/47 name" for each prefecture, followed by the refused insert.
    expectedErr += std::to_string(areaId) + "/47 " + LoadAreaNames(0)[areaId - 1] + "\n";
  }
  expectedErr += "NG: INSERT INTO T01_CITY (AreaID, CityID, CityName) VALUES (13, '13999', '拒否村')\n";
  EXPECT_EQ(err.str(), expectedErr);
  EXPECT_EQ(out.str(), "市区町村 47 件を保存しました。\n");
  EXPECT_EQ(LoadAreaNames(13), std::vector<std::string>{"町13"});
  // One entry per pause, every one in the program folder itself rather than in its db folder.
  EXPECT_EQ(scratchSeen, std::vector<std::string>(47, "tmp.dat")) << "tmp.dat in the program folder";
  EXPECT_FALSE(std::filesystem::exists(folder / "tmp.dat"));
}

TEST_F(CliRefreshFixture, RefreshAreasKeepsItsScratchFileInTheFolderOfDb) {
  std::filesystem::copy(folder / "db", folder / "other");
  // When --db points to another folder, the scratch file moves there with it.
  EXPECT_EQ(Refresh({"--db", (folder / "other").c_str()}), 0);
  EXPECT_EQ(scratchSeen, std::vector<std::string>(47, "other/tmp.dat"));
  EXPECT_FALSE(std::filesystem::exists(folder / "other" / "tmp.dat"));
}

TEST_F(CliRefreshFixture, RefreshAreasThatCannotReachTheSiteEndsWithCode3AndKeepsTheTable) {
  const std::string before = DatabaseBytes();
  // A 503 for 長野県 stops the refresh at prefecture 20 with code 3.
  site.Serve("GET", CityListTarget(20), {{.status = 503}});

  EXPECT_EQ(Refresh(), 3);

  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
  EXPECT_NE(err.str().find("20/47 長野県\n長野県の市区町村一覧を取得できませんでした"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("市区町村データは更新前のままです。"), std::string::npos);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "tmp.dat"));

  err.str("");
  const std::string closed = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  // A closed port fails already at 北海道, the first prefecture.
  EXPECT_EQ(Run({"--refresh-areas", "--http-site", closed.c_str(), "--pause-ms", "0"}), 3);
  EXPECT_NE(err.str().find("1/47 北海道\n北海道の市区町村一覧を取得できませんでした"), std::string::npos) << err.str();
  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
}

TEST_F(CliRefreshFixture, RefreshAreasWithADatabaseFailureEndsWithCode5) {
  AreaDatabase(folder / "db" / "zrk_data.db")
      .Command("CREATE TRIGGER undo BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '町20' "
               "BEGIN SELECT RAISE(ROLLBACK, 'undone'); END");
  const std::string before = DatabaseBytes();

  EXPECT_EQ(Refresh(), 5);

  EXPECT_TRUE(DatabaseBytes() == before) << "the database changed";
  EXPECT_NE(err.str().find("市区町村データを更新できませんでした (長野県): undone\n市区町村データは更新前のままです。"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "tmp.dat"));
}

}  // namespace
}  // namespace kazerune
