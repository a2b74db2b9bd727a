/*
 * Checks the file names that UpdateFiles derives from one master path. Every name sits beside the
 * master and keeps its stem, and the history folder is a fixed name in the same directory. The
 * dated copies in that folder are listed only when their name has this master's exact form, sorted
 * oldest first.
 */
#include <gtest/gtest.h>

#include "main/update/update_files.h"
#include "parse/file_path.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(UpdateFilesTest, NamesTheFilesBesideTheMaster) {
  const UpdateFiles files(PathFromUtf8("/data/一覧.csv"));
  const struct {
    std::filesystem::path path;
    const char* expected;
  } cases[] = {
      {files.selection, "/data/一覧.update.ini"},
      {files.Working(UpdateKind::NewInfo), "/data/一覧.newinfo-run.csv"},
      {files.Working(UpdateKind::Full), "/data/一覧.full-run.csv"},
      {files.Ready(UpdateKind::NewInfo), "/data/一覧.newinfo-ready.csv"},
      {files.Ready(UpdateKind::Full), "/data/一覧.full-ready.csv"},
      {files.Workbook(), "/data/一覧.xlsx"},
      {files.Batch(), "/data/一覧.update.bat"},
      {files.TaskDefinition(), "/data/一覧.update-task.xml"},
      {files.Log(), "/data/一覧.update.log"},
      {files.HistoryFolder(), "/data/履歴"},
  };
  // Comparing as UTF-8 text keeps the Japanese stem readable in failure messages, whatever the
  // platform's native path encoding.
  for (const auto& [path, expected] : cases) EXPECT_EQ(Utf8Path(path), expected);
  // The names carry the local time; its digits are the clock's, whatever the zone.
  const std::string changes = Utf8Path(files.Changes(FakeClock::kWallStart));
  // The zone can shift the day and hour, but the year prefix and the total length stay fixed.
  EXPECT_TRUE(changes.starts_with("/data/一覧.changes-202")) << changes;
  // The stamp is fixed-width, YYYYMMDD-HHMMSS, so the byte length of this sample name must match
  // whatever time the zone gives.
  EXPECT_EQ(changes.size(), std::string("/data/一覧.changes-20261201-090000.csv").size()) << changes;
}

// Only this master's dated copies count: not another master's whose name
// begins the same, nor other files.
TEST(UpdateFilesTest, KeptCopiesAreThisMastersOldestFirst) {
  TempDir dir;
  const UpdateFiles files(dir / "一覧.csv");
  std::filesystem::create_directories(files.HistoryFolder());
  const auto later = FakeClock::kWallStart + std::chrono::hours(24 * 7);
  // The later copy is written first, so the expected order comes from the names and not from the
  // order the files were made.
  for (const auto& time : {later, FakeClock::kWallStart}) WriteFileBytes(files.KeptCopy(time), "copy");
  // Each of these differs from a dated copy in one way: an extra part after the stem, no time, a
  // seven-digit time, another extension, or another stem.
  for (const char* other : {"一覧-2-20261201-090000.csv", "一覧-20261201.csv", "一覧-20261201-0900000.csv",
                            "一覧-20261201-090000.txt", "メモ.txt"}) {
    WriteFileBytes(files.HistoryFolder() / PathFromUtf8(other), "other");
  }
  EXPECT_EQ(files.KeptCopies(),
            (std::vector<std::filesystem::path>{files.KeptCopy(FakeClock::kWallStart), files.KeptCopy(later)}));
}

}  // namespace
}  // namespace kazerune
