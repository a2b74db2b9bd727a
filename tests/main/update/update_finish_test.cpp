#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "main/update/update_finish.h"
#include "net/file_replacement.h"
#include "net/file_trouble.h"
#include "parse/cp932.h"
#include "parse/facility_columns.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_files.h"
#include "tests/support/written_csv.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::Fields;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WrittenCsv;

// A facility row: name, office number, telephone and its page.
FacilityFields Row(const std::string& name, const std::string& office, const std::string& telephone) {
  return Fields({{kNameField, name},
                 {kOfficeNumberField, office},
                 {kTelephoneField, telephone},
                 {kPageUrlField, "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=" + office}});
}

// A master of two facilities, and the run of a week later in which one has a
// new telephone number, one is closed and one is new.
struct TakeInFixture : ::testing::Test {
  TempDir dir;
  UpdateFiles files{dir / "一覧.csv"};
  FakeClock clock;
  const std::string oldMaster =
      WrittenCsv(33, {Row("さくら", "1310100011", "03-1111-0001"), Row("はばたき", "1310100029", "03-1111-0002")});
  const std::string fullRun =
      WrittenCsv(33, {Row("さくら", "1310100011", "03-2222-0001"), Row("ひまわり", "1310300015", "03-1111-0003")});
  // The new information of that week (34 columns) and the master it makes.
  const std::string newInfoRun =
      WrittenCsv(34, {Row("さくら", "1310100011", "03-2222-0001"), Row("ひまわり", "1310300015", "03-1111-0003")});
  const std::string mergedMaster =
      WrittenCsv(34, {Row("さくら", "1310100011", "03-2222-0001"), Row("はばたき", "1310100029", "03-1111-0002"),
                      Row("ひまわり", "1310300015", "03-1111-0003")});

  TakeInFixture() { WriteFileBytes(files.master, oldMaster); }

  const std::string& RunOf(UpdateKind kind) const { return kind == UpdateKind::Full ? fullRun : newInfoRun; }
  const std::string& NewMasterOf(UpdateKind kind) const { return kind == UpdateKind::Full ? fullRun : mergedMaster; }
  std::string ChangesText(const UpdateResult& result) const { return FromShiftJis(ReadFileBytes(result.changesFile)); }
};

TEST_F(TakeInFixture, AFullRunTakesTheMastersPlaceAndNamesWhatChanged) {
  WriteFileBytes(files.Ready(UpdateKind::Full), fullRun);
  const UpdateResult result = TakeInReadyRun(files, UpdateKind::Full, 5, false, clock);
  EXPECT_EQ(result.changes, (ChangeCounts{.added = 1, .removed = 1, .changed = 1}));
  EXPECT_EQ(ReadFileBytes(files.master), fullRun);
  EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::Full)));
  EXPECT_EQ(result.keptCopy, files.KeptCopy(FakeClock::kWallStart));
  EXPECT_EQ(ReadFileBytes(result.keptCopy), oldMaster);
  EXPECT_EQ(result.changesFile, files.Changes(FakeClock::kWallStart));
  const std::string changes = ChangesText(result);
  EXPECT_NE(changes.find("\"変更\",\"さくら\",\"1310100011\",\"\",\"電話番号\",\"03-1111-0001\",\"03-2222-0001\""),
            std::string::npos)
      << changes;
  EXPECT_NE(changes.find("\"廃止\",\"はばたき\",\"1310100029\""), std::string::npos) << changes;
  EXPECT_NE(changes.find("\"新規\",\"ひまわり\",\"1310300015\""), std::string::npos) << changes;
  EXPECT_EQ(UpdateCountsText(result.changes), "新規: 1  廃止: 1  変更: 1  未取得: 0");
}

// New information never names a facility closed: the master keeps every row
// the news does not touch.
TEST_F(TakeInFixture, ANewInformationRunIsMergedIntoTheMaster) {
  WriteFileBytes(files.Ready(UpdateKind::NewInfo), newInfoRun);
  const UpdateResult result = TakeInReadyRun(files, UpdateKind::NewInfo, 5, false, clock);
  EXPECT_EQ(result.changes, (ChangeCounts{.added = 1, .changed = 1, .unchanged = 1}));
  EXPECT_EQ(ReadFileBytes(files.master), mergedMaster);
  EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::NewInfo)));
  EXPECT_FALSE(std::filesystem::exists(AsidePath(files.master)));
  EXPECT_EQ(ReadFileBytes(result.keptCopy), oldMaster);
}

// A stop after any step (a kill, a power cut) leaves the master as it was or
// as the run makes it, never a mix; the next update takes the ready run in
// and ends where an unbroken one does.
TEST_F(TakeInFixture, AStopAfterAnyStepLeavesTheOldOrTheNewMasterAndTheNextUpdateFinishes) {
  const UpdateStep steps[] = {UpdateStep::NewMasterWritten, UpdateStep::ChangesWritten, UpdateStep::CopyKept,
                              UpdateStep::MasterReplaced, UpdateStep::ReadyRemoved};
  for (UpdateKind kind : {UpdateKind::Full, UpdateKind::NewInfo}) {
    for (UpdateStep step : steps) {
      SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " step " << static_cast<int>(step));
      WriteFileBytes(files.master, oldMaster);
      std::filesystem::remove_all(files.HistoryFolder());
      WriteFileBytes(files.Ready(kind), RunOf(kind));
      EXPECT_THROW(TakeInReadyRun(files, kind, 5, false, clock, {},
                                  [step](UpdateStep reached) {
                                    if (reached == step) throw std::runtime_error("stopped");
                                  }),
                   std::runtime_error);
      const std::string master = ReadFileBytes(files.master);
      EXPECT_TRUE(master == oldMaster || master == NewMasterOf(kind));
      EXPECT_EQ(master == oldMaster, step < UpdateStep::MasterReplaced);

      std::error_code error;
      if (std::filesystem::exists(files.Ready(kind), error)) {
        TakeInReadyRun(files, kind, 5, false, clock);
      }
      EXPECT_EQ(ReadFileBytes(files.master), NewMasterOf(kind));
      EXPECT_FALSE(std::filesystem::exists(files.Ready(kind)));
      EXPECT_FALSE(std::filesystem::exists(AsidePath(files.master)));
      ASSERT_FALSE(files.KeptCopies().empty());
      EXPECT_EQ(ReadFileBytes(files.KeptCopies().front()), oldMaster);
    }
  }
}

// A master that cannot be replaced (here the merge cannot write beside it)
// stays as it was, and so does the ready run, for the next update.
TEST_F(TakeInFixture, AFailureKeepsTheMasterAndTheReadyRun) {
  WriteFileBytes(files.Ready(UpdateKind::NewInfo), newInfoRun);
  std::filesystem::create_directories(AsidePath(AsidePath(files.master)) / "in the way");
  EXPECT_THROW(TakeInReadyRun(files, UpdateKind::NewInfo, 5, false, clock), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(files.master), oldMaster);
  EXPECT_EQ(ReadFileBytes(files.Ready(UpdateKind::NewInfo)), newInfoRun);
  EXPECT_TRUE(files.KeptCopies().empty());
}

// A master held open by another program (Excel) is tried again as the
// caller says: replaced once it is let go, else left as it was with the
// ready run kept for the next update.
TEST_F(TakeInFixture, AMasterHeldOpenIsTriedAgainOrLeftAsItWas) {
  for (UpdateKind kind : {UpdateKind::Full, UpdateKind::NewInfo}) {
    for (bool waitedOut : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " waited out " << waitedOut);
      WriteFileBytes(files.master, oldMaster);
      WriteFileBytes(files.Ready(kind), RunOf(kind));
      int heldTries = 2, asked = 0;
      const HeldFileHandling held{.tryAgain =
                                      [&](const NamedFileFailure& failure) {
                                        EXPECT_EQ(failure.File(), files.master);
                                        return ++asked < 2 || waitedOut;
                                      },
                                  .putInPlace = [&](const std::filesystem::path& target) -> std::error_code {
                                    if (heldTries-- > 0) return std::error_code(EBUSY, std::generic_category());
                                    return PutAsideInPlace(target);
                                  }};
      if (waitedOut) {
        TakeInReadyRun(files, kind, 5, false, clock, held);
        EXPECT_EQ(ReadFileBytes(files.master), NewMasterOf(kind));
        EXPECT_FALSE(std::filesystem::exists(files.Ready(kind)));
      } else {
        EXPECT_THROW(TakeInReadyRun(files, kind, 5, false, clock, held), NamedFileFailure);
        EXPECT_EQ(ReadFileBytes(files.master), oldMaster);
        EXPECT_EQ(ReadFileBytes(files.Ready(kind)), RunOf(kind));
      }
      EXPECT_EQ(asked, 2);
      clock.SleepFor(std::chrono::hours(1));
    }
  }
}

// A run's list that is not finished is never made ready, whatever its run
// said: with a hole row, or with its journal beside it.
TEST_F(TakeInFixture, AnUnfinishedRunIsNeverMadeReady) {
  const std::filesystem::path run = files.Working(UpdateKind::Full);
  const struct {
    const char* what;
    std::string list;
    bool journal;
  } cases[] = {
      {"a hole row",
       WrittenCsv(33,
                  {Row("さくら", "1310100011", "03-1111-0001"),
                   Fields({{kPageUrlField,
                            "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029"}})}),
       false},
      {"a journal", fullRun, true},
  };
  for (const auto& [what, list, journal] : cases) {
    SCOPED_TRACE(what);
    WriteFileBytes(run, list);
    std::filesystem::remove(run.string() + ".resume");
    if (journal) WriteFileBytes(run.string() + ".resume", "[Resume]\n");
    EXPECT_THROW(MarkRunReady(files, UpdateKind::Full), UnfinishedRun);
    EXPECT_EQ(ReadFileBytes(run), list);
    EXPECT_FALSE(std::filesystem::exists(files.Ready(UpdateKind::Full)));
  }
  std::filesystem::remove(run.string() + ".resume");
  MarkRunReady(files, UpdateKind::Full);
  EXPECT_EQ(ReadFileBytes(files.Ready(UpdateKind::Full)), fullRun);
  EXPECT_FALSE(std::filesystem::exists(run));
}

// The history keeps the newest copies up to the limit; 0 keeps none.
TEST_F(TakeInFixture, TheHistoryKeepsTheNewestCopiesUpToTheLimit) {
  const struct {
    int limit;
    std::size_t kept;
  } cases[] = {{2, 2}, {1, 1}, {0, 0}};
  for (const auto& [limit, kept] : cases) {
    SCOPED_TRACE(limit);
    std::filesystem::remove_all(files.HistoryFolder());
    std::vector<std::string> masters;
    for (int week = 0; week < 3; ++week) {
      masters.push_back(ReadFileBytes(files.master));
      WriteFileBytes(files.Ready(UpdateKind::Full), week % 2 == 0 ? fullRun : oldMaster);
      TakeInReadyRun(files, UpdateKind::Full, limit, false, clock);
      clock.SleepFor(std::chrono::hours(24 * 7));
    }
    const std::vector<std::filesystem::path> copies = files.KeptCopies();
    ASSERT_EQ(copies.size(), kept);
    for (std::size_t at = 0; at < kept; ++at) EXPECT_EQ(ReadFileBytes(copies[at]), masters[3 - kept + at]);
  }
}

// A master without an earlier one (the first full update) is the run itself;
// a workbook beside the master is made again.
TEST_F(TakeInFixture, TheFirstFullRunBecomesTheMasterAndAKeptWorkbookIsMadeAgain) {
  std::filesystem::remove(files.master);
  WriteFileBytes(files.Workbook(), "the workbook of last week");
  WriteFileBytes(files.Ready(UpdateKind::Full), fullRun);
  const UpdateResult result = TakeInReadyRun(files, UpdateKind::Full, 5, false, clock);
  EXPECT_TRUE(result.masterMade);
  EXPECT_EQ(ReadFileBytes(files.master), fullRun);
  EXPECT_TRUE(result.keptCopy.empty());
  ASSERT_TRUE(result.workbook.has_value());
  EXPECT_EQ(result.workbook->rows, 2);
  EXPECT_NE(ReadFileBytes(files.Workbook()), "the workbook of last week");
  EXPECT_NE(UpdateSummary(files, result).find("一覧を作りました: "), std::string::npos);
}

}  // namespace
}  // namespace kazerune
