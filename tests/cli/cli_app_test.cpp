#include <gtest/gtest.h>

#include <sstream>

#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::TempDir;

// A program folder holding a copy of the delivered area database.
struct CliFixture : ::testing::Test {
  TempDir folder;
  std::ostringstream out, err;
  FakeClock clock;
  inline static std::function<void(TMyThread*)> onWorker;

  CliFixture() {
    std::filesystem::create_directories(folder / "db");
    std::filesystem::copy_file(KAZERUNE_AREA_DB, folder / "db" / "zrk_data.db");
    onWorker = nullptr;
  }

  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "kazerune-cli");
    const auto parsed = ParseCliOptions(static_cast<int>(args.size()), args.data());
    if (const auto* exit = std::get_if<CliExit>(&parsed)) return exit->code;
    const CliEnvironment environment{folder.path(), out, err, false, clock, [](TMyThread* worker) {
                                       if (onWorker) onWorker(worker);
                                     }};
    return RunCli(std::get<CliOptions>(parsed), environment);
  }
  std::string OutputPath() const { return (folder / "out.csv").string(); }
};

TEST_F(CliFixture, ListsServicesAndAreas) {
  EXPECT_EQ(Run({"--list-services"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "0\t11\t居宅介護");
  out.str("");
  EXPECT_EQ(Run({"--list-areas", "13"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "千代田区");
  out.str("");
  EXPECT_EQ(Run({"--list-areas"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "1\t北海道");
}

TEST_F(CliFixture, UnknownCityServiceOrPrefectureWritesNothing) {
  const std::string path = OutputPath();
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefecture", "1", "--cities", "千代田区"}), 2);
  EXPECT_NE(err.str().find("千代田区"), std::string::npos);
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "0"}), 2);
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--services", "10"}), 2);
  EXPECT_EQ(Run({"--list-areas", "48"}), 2);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CliFixture, MissingDatabaseIsAnError) {
  std::filesystem::remove(folder / "db" / "zrk_data.db");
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
  for (std::size_t at; (at = golden.find("https://www.wam.go.jp/")) != std::string::npos;) {
    golden.replace(at, std::string("https://www.wam.go.jp").size(), "https://" + host);
  }
  EXPECT_EQ(ReadFileBytes(path), golden);
  EXPECT_NE(err.str().find("町: 2  行: 5  失敗したリクエスト: 0"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder / "db" / "tmp.dat"));
}

TEST_F(CliFixture, UnreachableSiteEndsWithCode3AndTheHeader) {
  const std::string path = OutputPath();
  const std::string site = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--site", site.c_str(), "--pause-ms", "0"}), 3);
  EXPECT_EQ(ReadFileBytes(path), ToShiftJis(CsvHeader(false)) + "\r\n");
}

TEST_F(CliFixture, CancelEndsWithCode4) {
  onWorker = [](TMyThread* worker) {
    if (worker) worker->Terminate();
  };
  const std::string path = OutputPath();
  const std::string site = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  EXPECT_EQ(Run({"--out", path.c_str(), "--prefectures", "13", "--site", site.c_str(), "--pause-ms", "0"}), 4);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kazerune
