// --resume and --restart against the loopback site, with a run killed as a
// user's run is killed (SIGKILL of the process).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "crawl/resume.h"
#include "crawl/start_over.h"
#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "parse/formula_value.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::SiteAnswer;
using testing::TempDir;
using testing::TestData;
using testing::WriteFileBytes;

constexpr const char* kFacilityOf13103 = "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300015&SERVICE_CD=33";

// A program folder with the delivered area database, and the fixture site.
// The run: 千代田区 (three rows), 中央区 (none) and 港区 (two rows).
struct CliResumeFixture : ::testing::Test {
  TempDir folder;
  LoopbackSite site;
  std::ostringstream out, err;
  testing::FakeClock clock;
  std::function<void(Worker*)> onWorker;
  std::string output = (folder / "out.csv").string();
  std::string host = site.HttpsHost(), ca = site.CaFile(), db = (folder / "db").string();

  CliResumeFixture() {
    std::filesystem::create_directories(folder / "db");
    std::filesystem::copy_file(KAZERUNE_AREA_DB, folder / "db" / "zrk_data.db");
    testing::ServeSitePages(site, TestData("pages/site"));
    // The facility page that the fixture site leaves out, and the search of
    // the towns without facilities, so that an unbroken run has no hole.
    site.AddGet("/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22",
                ReadFileBytes(TestData("pages/site/facility_1310300015.html")));
    site.AddPost("/sfkohyoout/COP000101E01.do", testing::kNoFacilitiesPage);
  }

  std::vector<const char*> Arguments(const std::string& file, std::vector<const char*> more) const {
    std::vector<const char*> args = {"kazerune-cli", "--out",      file.c_str(), "--site", host.c_str(), "--ca-file",
                                     ca.c_str(),     "--pause-ms", "0",          "--db",   db.c_str()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // The selection of the run, after the given options.
  static std::vector<const char*> Selection(std::vector<const char*> before = {}) {
    before.insert(before.end(), {"--prefecture", "13", "--cities", "千代田区,中央区,港区"});
    return before;
  }

  // kazerune-cli in this process.
  int Run(const std::string& file, std::vector<const char*> more) {
    const std::vector<const char*> args = Arguments(file, std::move(more));
    const auto parsed = ParseCliOptions(static_cast<int>(args.size()), args.data());
    if (const auto* exit = std::get_if<CliExit>(&parsed)) return exit->code;
    err.str("");
    const CliEnvironment environment{folder.path(), out, err, false, clock, [](Worker* worker) {
                                       if (watching) watching(worker);
                                     }};
    watching = onWorker;
    return RunCli(std::get<CliOptions>(parsed), environment);
  }
  inline static std::function<void(Worker*)> watching;

  std::string Unbroken() {
    const std::string file = (folder / "unbroken.csv").string();
    EXPECT_EQ(Run(file, Selection()), 0) << err.str();
    return ReadFileBytes(file);
  }
  std::string Journal() const { return ReadFileBytes(ResumeJournalPath(output)); }
};

// kazerune-cli as a child process of its own.
pid_t Spawn(const std::vector<const char*>& args, const std::filesystem::path& log) {
  return testing::SpawnProcess(KAZERUNE_CLI, args, log);
}

TEST_F(CliResumeFixture, KilledRunResumesIntoTheFileOfAnUnbrokenRun) {
  const std::string unbroken = Unbroken();
  // The first facility page of 港区 holds the killed run in that town.
  const std::string page = ReadFileBytes(TestData("pages/site/facility_1310300015.html"));
  site.Serve("GET", kFacilityOf13103,
             {SiteAnswer{.delivery = SiteAnswer::Delivery::StallBeforeAnswer}, SiteAnswer{.body = page}});
  const auto timesRequested = [this] {
    const auto requests = site.Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& request) { return request.target == kFacilityOf13103; });
  };
  const auto before = timesRequested();
  const auto requested = [&] { return timesRequested() > before; };

  const pid_t child = Spawn(Arguments(output, Selection()), folder / "child.log");
  ASSERT_GT(child, 0);
  for (int waited = 0; !requested() && waited < 2000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(requested()) << ReadFileBytes(folder / "child.log");
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_TRUE(ResumeJournalExists(output)) << ReadFileBytes(folder / "child.log");
  const std::optional<ResumeJournal> journal = ReadResumeJournal(Journal());
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->done, 2u) << "千代田区 and 中央区";
  EXPECT_EQ(journal->rows, 3u);
  // As if the kill had come while the journal was being written aside.
  WriteFileBytes(ResumeJournalPath(output).string() + ".new", Journal().substr(0, 100));

  EXPECT_EQ(Run(output, {"--resume"}), 0) << err.str();
  EXPECT_TRUE(ReadFileBytes(output) == unbroken);
  EXPECT_FALSE(ResumeJournalExists(output));
  EXPECT_FALSE(std::filesystem::exists(ResumeJournalPath(output).string() + ".new"));
  EXPECT_NE(err.str().find("市区町村: 3  行: 5"), std::string::npos) << err.str();
}

TEST_F(CliResumeFixture, CancelKeepsTheJournalAndSaysHowToGoOn) {
  const std::string unbroken = Unbroken();
  onWorker = [](Worker* worker) {
    if (worker) worker->Terminate();
  };
  EXPECT_EQ(Run(output, Selection()), 4);
  EXPECT_TRUE(ResumeJournalExists(output));
  EXPECT_NE(err.str().find("--resume"), std::string::npos) << err.str();

  onWorker = nullptr;
  // Selection options given with --resume must be those of the journal.
  EXPECT_EQ(Run(output, {"--resume", "--prefecture", "13", "--cities", "千代田区,港区"}), 2);
  EXPECT_NE(err.str().find("条件"), std::string::npos) << err.str();
  EXPECT_EQ(Run(output, {"--resume", "--services", "22"}), 2);
  EXPECT_EQ(Run(output, {"--resume", "--new-info"}), 2);
  EXPECT_TRUE(ResumeJournalExists(output));
  EXPECT_EQ(Run(output, Selection({"--resume"})), 0) << err.str();
  EXPECT_TRUE(ReadFileBytes(output) == unbroken);
}

// Refusals leave the file and its journal exactly as they were.
TEST_F(CliResumeFixture, RefusalsChangeNothing) {
  Unbroken();
  onWorker = [](Worker* worker) {
    if (worker) worker->Terminate();
  };
  EXPECT_EQ(Run(output, Selection()), 4);
  onWorker = nullptr;
  const std::string journal = Journal();
  const std::string written = ReadFileBytes(output) + "a half row";
  WriteFileBytes(output, written);

  EXPECT_EQ(Run(output, Selection()), 2) << "a plain run over a journal";
  EXPECT_NE(err.str().find("--resume"), std::string::npos);
  EXPECT_NE(err.str().find("--restart"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(output), written);

  WriteFileBytes(output, "X" + written.substr(1));
  EXPECT_EQ(Run(output, {"--resume"}), 2) << "a changed file";
  EXPECT_NE(err.str().find("続きからは再開できません"), std::string::npos) << err.str();
  EXPECT_EQ(ReadFileBytes(output), "X" + written.substr(1));
  EXPECT_EQ(Journal(), journal);

  WriteFileBytes(ResumeJournalPath(output), journal.substr(0, journal.size() / 2));
  EXPECT_EQ(Run(output, {"--resume"}), 2) << "a journal cut short";
  EXPECT_NE(err.str().find("読めません"), std::string::npos) << err.str();

  const std::string other = (folder / "other.csv").string();
  EXPECT_EQ(Run(other, {"--resume"}), 2) << "no journal";
  EXPECT_FALSE(std::filesystem::exists(other));

  EXPECT_EQ(Run(output, Selection({"--restart"})), 0) << err.str();
  EXPECT_FALSE(ResumeJournalExists(output));
  EXPECT_TRUE(ReadFileBytes(output) == ReadFileBytes(folder / "unbroken.csv")) << "started over";
}

// --continue resumes a run that has units left, whatever its age, when the
// selection and the file are still those of its journal; otherwise it starts
// over and says so.
struct ContinueCase {
  const char* name;
  std::vector<const char*> options;  // of the --continue run
  bool resumed;
};

void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }

struct ContinueTest : CliResumeFixture, ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTest, ResumesAnUnfinishedRunOfTheSameSelection) {
  const ContinueCase& c = GetParam();
  const std::string unbroken = Unbroken();
  onWorker = [](Worker* worker) {
    if (worker) worker->Terminate();
  };
  ASSERT_EQ(Run(output, Selection()), 4);
  onWorker = nullptr;
  clock.SleepFor(std::chrono::hours(30));
  EXPECT_EQ(Run(output, c.options), 0) << err.str();
  EXPECT_EQ(err.str().find("最初から取得します") == std::string::npos, c.resumed) << err.str();
  EXPECT_FALSE(ResumeJournalExists(output));
  if (c.resumed) {
    EXPECT_TRUE(ReadFileBytes(output) == unbroken);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Journals, ContinueTest,
    ::testing::Values(ContinueCase{"SameSelection", CliResumeFixture::Selection({"--continue"}), true},
                      ContinueCase{
                          "OtherSelection", {"--continue", "--prefecture", "13", "--cities", "千代田区"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that finished with a hole is fetched again for a day from its start
// (a resume does not renew it); after that the run starts over, and the
// hole is listed beside the file.
TEST_F(CliResumeFixture, AFinishedRunWithHolesIsResumedForADayFromItsStart) {
  const std::string unbroken = Unbroken();
  site.Serve("GET", kFacilityOf13103, {SiteAnswer{.status = 404}});
  ASSERT_EQ(Run(output, Selection()), kExitIncomplete) << err.str();
  clock.SleepFor(std::chrono::hours(20));
  const std::size_t requestsBefore = site.Requests().size();
  EXPECT_EQ(Run(output, Selection({"--continue"})), kExitIncomplete) << err.str();
  EXPECT_EQ(site.Requests().size() - requestsBefore, 1u) << "only the hole fetched again";

  site.Serve("GET", kFacilityOf13103,
             {SiteAnswer{.body = ReadFileBytes(TestData("pages/site/facility_1310300015.html"))}});
  clock.SleepFor(std::chrono::hours(5));
  EXPECT_EQ(Run(output, Selection({"--continue"})), 0) << err.str();
  EXPECT_NE(err.str().find("最初から取得します"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("前回取得できなかった事業所: 1 件"), std::string::npos) << err.str();
  EXPECT_EQ(ReadFileBytes(folder / "out.holes.txt"),
            "東京都港区  https://" + host + kFacilityOf13103 + "  ページのエラー\n");
  EXPECT_TRUE(ReadFileBytes(output) == unbroken);
}

// A journal of an earlier version, without the time its run started, is
// aged by when its file was last written, and keeps that start once a resume
// writes it anew: a day after, the run starts over instead of resuming on.
TEST_F(CliResumeFixture, AJournalWithoutItsStartAgesFromWhenItWasWritten) {
  site.Serve("GET", kFacilityOf13103, {SiteAnswer{.status = 404}});
  ASSERT_EQ(Run(output, Selection()), kExitIncomplete) << err.str();
  std::string journal = Journal();
  const std::size_t started = journal.find("Started=");
  ASSERT_NE(started, std::string::npos) << journal;
  journal.erase(started, journal.find('\n', started) + 1 - started);
  WriteFileBytes(ResumeJournalPath(output), journal);
  std::filesystem::last_write_time(ResumeJournalPath(output),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(20));

  EXPECT_EQ(Run(output, Selection({"--continue"})), kExitIncomplete) << err.str();
  EXPECT_EQ(err.str().find("最初から取得します"), std::string::npos) << err.str();
  const std::optional<ResumeJournal> resumed = LoadResumeJournal(output);
  ASSERT_TRUE(resumed && resumed->started) << Journal();
  const auto sinceStart =
      clock.WallNow() - std::chrono::system_clock::time_point(std::chrono::seconds(*resumed->started));
  EXPECT_GE(sinceStart, std::chrono::hours(20));
  EXPECT_LT(sinceStart, std::chrono::hours(21));

  clock.SleepFor(std::chrono::hours(5));
  EXPECT_EQ(Run(output, Selection({"--continue"})), kExitIncomplete) << err.str();
  EXPECT_NE(err.str().find("最初から取得します"), std::string::npos) << err.str();
}

// The values Excel would calculate are counted over the whole file: those of
// the rows written before a resume too (the fax number of 千代田区's first
// facility here).
TEST_F(CliResumeFixture, TheCountOfValuesExcelWouldCalculateSurvivesAResume) {
  std::string page = ReadFileBytes(TestData("pages/site/facility_1310100029.html"));
  page.replace(page.find("03-5280-0001"), std::string("03-5280-0001").size(), "+81-3-5280-0001");
  site.AddGet("/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22", page);
  site.Serve("GET", kFacilityOf13103, {SiteAnswer{.status = 404}});
  ASSERT_EQ(Run(output, Selection()), kExitIncomplete) << err.str();
  EXPECT_NE(err.str().find(FormulaValuesText(1)), std::string::npos) << err.str();

  site.AddGet(kFacilityOf13103, ReadFileBytes(TestData("pages/site/facility_1310300015.html")));
  EXPECT_EQ(Run(output, {"--resume"}), 0) << err.str();
  EXPECT_NE(err.str().find(FormulaValuesText(1)), std::string::npos) << err.str();
}

// The end of a run with holes says what the file holds in their place: a
// facility's row with its page URL only, and no rows of a town whose search
// failed (中央区 is searched without the fixture's own answer).
TEST_F(CliResumeFixture, TheMessageOfTheHolesLeftSaysWhatTheFileHoldsInTheirPlace) {
  struct Case {
    const char* name;
    bool facilityFails, townFails;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"facility", true, false,
       "取得できなかった事業所が 1 件あります (ページのエラー 1)。出力ファイルのその行はページの URL だけです。"},
      {"town", false, true,
       "取得できなかった事業所が 1 件あります (ページのエラー 1)。検索できなかった市区町村は、出力ファイルにその市区"
       "町村の行がありません。"},
      {"both", true, true,
       "取得できなかった事業所が 2 件あります (ページのエラー 2)。検索できなかった市区町村 (1 件) は出力ファイルにそ"
       "の市区町村の行がなく、ほかの事業所の行はページの URL だけです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = ReadFileBytes(TestData("pages/site/facility_1310300015.html"));
    site.Serve("GET", kFacilityOf13103, {c.facilityFails ? SiteAnswer{.status = 404} : SiteAnswer{.body = page}});
    site.Serve("POST", "/sfkohyoout/COP000101E01.do",
               {c.townFails ? SiteAnswer{.status = 404} : SiteAnswer{.body = testing::kNoFacilitiesPage}});
    const std::string file = (folder / (std::string(c.name) + ".csv")).string();
    EXPECT_EQ(Run(file, Selection()), kExitIncomplete) << err.str();
    EXPECT_NE(err.str().find(c.message + "\n"), std::string::npos) << err.str();
  }
}

// A file changed since its journal is never deleted by --continue: it is
// kept under a new name and the run starts over.
TEST_F(CliResumeFixture, AFileChangedSinceItsJournalIsKeptUnderANewName) {
  const std::string unbroken = Unbroken();
  onWorker = [](Worker* worker) {
    if (worker) worker->Terminate();
  };
  ASSERT_EQ(Run(output, Selection()), 4);
  onWorker = nullptr;
  const std::string edited = "X" + ReadFileBytes(output).substr(1);
  WriteFileBytes(output, edited);
  const std::filesystem::path backup = BackupPath(output, clock.WallNow());
  EXPECT_EQ(Run(output, Selection({"--continue"})), 0) << err.str();
  EXPECT_NE(err.str().find("別名で残しました: " + backup.string()), std::string::npos) << err.str();
  EXPECT_EQ(ReadFileBytes(backup), edited);
  EXPECT_TRUE(ReadFileBytes(output) == unbroken);
}

}  // namespace
}  // namespace kazerune
