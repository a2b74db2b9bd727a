/*
 * Tests OutputLock, which guards a path with a sibling lock file named after it plus ".lock" and
 * never touches the path itself. A second writer of the same path throws OutputBusy while another
 * path stays free. A lock file left without a holder does not block the next lock. Readers share a
 * path that a writer must hold alone. A lock that cannot be created throws a plain runtime_error
 * naming the lock path and the system's reason.
 */
#include "net/output_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::HasSubstr;
using testing::TempDir;

TEST(OutputLockTest, ASecondHolderOfTheSameFileIsRefusedUntilTheFirstLetsGo) {
  TempDir dir;
  const std::filesystem::path output = dir.path() / PathFromUtf8("一覧.csv");
  // std::optional lets the test release the first lock at a chosen point with reset() instead of
  // at scope end.
  std::optional<OutputLock> first(output);
  try {
    const OutputLock second(output);
    FAIL() << "two holders of one file";
  } catch (const OutputBusy& busy) {
    EXPECT_THAT(busy.what(), HasSubstr("このファイルには別の取得処理が書き込み中です: " + Utf8Path(output)));
  }
  const OutputLock other(dir / "other.csv");  // another file is free
  first.reset();
  // Releasing the only holder deletes the lock file, whose name is the output name with ".lock"
  // appended, non-ASCII characters included.
  EXPECT_FALSE(std::filesystem::exists(dir / "一覧.csv.lock"));
  const OutputLock again(output);
  EXPECT_FALSE(std::filesystem::exists(output)) << "the output itself is never touched";
}

TEST(OutputLockTest, ALockFileLeftByAKilledRunIsTakenOver) {
  TempDir dir;
  // An empty lock file with no live holder, as a killed run leaves it; its existence alone must
  // not make the path busy.
  testing::WriteFileBytes(dir / "out.csv.lock", "");
  std::optional<OutputLock> lock(dir / "out.csv");
  EXPECT_THROW(OutputLock(dir / "out.csv"), OutputBusy);
  lock.reset();
  EXPECT_FALSE(std::filesystem::exists(dir / "out.csv.lock"));
}

// Readers of a file (the list commands' inputs) go side by side and keep a
// writer (a run) out; a writer keeps readers out. The lock file goes with
// the last holder.
TEST(OutputLockTest, ReadersShareAFileThatAWriterHasAlone) {
  TempDir dir;
  const std::filesystem::path list = dir / "list.csv";
  std::optional<OutputLock> first(std::in_place, list, LockKind::Read);
  std::optional<OutputLock> second(std::in_place, list, LockKind::Read);
  EXPECT_THROW(OutputLock(list, LockKind::Write), OutputBusy);
  first.reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "list.csv.lock")) << "the second reader still holds it";
  EXPECT_THROW(OutputLock(list, LockKind::Write), OutputBusy);
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(dir / "list.csv.lock"));
  std::optional<OutputLock> writer(std::in_place, list, LockKind::Write);
  EXPECT_THROW(OutputLock(list, LockKind::Read), OutputBusy);
  writer.reset();
  const OutputLock reader(list, LockKind::Read);
}

TEST(OutputLockTest, AFolderWhereNoLockCanBeMadeNamesTheLockFileAndTheReason) {
  TempDir dir;
  try {
    const OutputLock lock(dir / "missing" / "out.csv");
    FAIL() << "locked in a missing folder";
  } catch (const OutputBusy&) {
    FAIL() << "taken for a busy file";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(),
                HasSubstr("出力ファイルのロックを作れません: " + (dir / "missing" / "out.csv.lock").string() +
                          "\n保存先のフォルダが見つかりません。"));
    EXPECT_THAT(error.what(), HasSubstr("\n詳細: No such file or directory"));
  }
}

}  // namespace
}  // namespace kazerune
