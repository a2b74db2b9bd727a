// A file made anew beside its target and renamed into place: what stays when
// the rename meets a target held open by another program, and the tries
// again while the caller says so.
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>

#include "net/file_replacement.h"
#include "net/file_trouble.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

void WriteNew(const std::filesystem::path& aside) { WriteFileBytes(aside, "new"); }

struct HeldCase {
  const char* name;
  int failures;              // renames that fail before the real one is tried
  int reason;                // their errno
  std::deque<bool> answers;  // of the caller, asked after each failure of a held file
  bool recorded;             // a beforeRename recorded the file beside
  int asked;                 // how often the caller was asked
  std::string target;        // what the target holds after
  bool asideKept;            // the file beside is still there after
};

TEST(ReplaceFileTest, ATargetHeldOpenIsTriedAgainWhileTheCallerSaysSo) {
  const HeldCase cases[] = {
      {"closed after two tries", 2, EBUSY, {true, true}, false, 2, "new", false},
      {"given up", 2, EBUSY, {true, false}, false, 2, "old", false},
      {"given up after the record", 1, EBUSY, {false}, true, 1, "old", true},
      {"not held: never asked", 1, EIO, {true}, false, 0, "old", false},
  };
  for (const HeldCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const std::filesystem::path target = dir / "list.csv";
    WriteFileBytes(target, "old");
    int failuresLeft = test.failures;
    std::deque<bool> answers = test.answers;
    int asked = 0;
    const HeldFileHandling held{.tryAgain =
                                    [&](const NamedFileFailure& failure) {
                                      ++asked;
                                      EXPECT_EQ(failure.File(), target);
                                      EXPECT_EQ(failure.Trouble(), FileTrouble::HeldOpen);
                                      const bool again = answers.front();
                                      answers.pop_front();
                                      return again;
                                    },
                                .putInPlace = [&](const std::filesystem::path& file) -> std::error_code {
                                  if (failuresLeft-- > 0) return std::error_code(test.reason, std::generic_category());
                                  return PutAsideInPlace(file);
                                }};
    bool failed = false;
    try {
      ReplaceFile(target, WriteNew, test.recorded ? WriteNew : std::function<void(const std::filesystem::path&)>{},
                  held);
    } catch (const NamedFileFailure& failure) {
      failed = true;
      EXPECT_NE(std::string(failure.what()).find(target.string() + " を置き換えられません"), std::string::npos);
    }
    EXPECT_EQ(failed, test.target == "old");
    EXPECT_EQ(asked, test.asked);
    EXPECT_EQ(ReadFileBytes(target), test.target);
    EXPECT_EQ(std::filesystem::exists(AsidePath(target)), test.asideKept);
  }
}

// A file failure of the writing is named for the user, and the target stays.
TEST(ReplaceFileTest, AFailureOfTheWritingIsNamed) {
  TempDir dir;
  const std::filesystem::path target = dir / "list.csv";
  WriteFileBytes(target, "old");
  try {
    ReplaceFile(target, [](const std::filesystem::path& aside) {
      throw FileFailure("CSVファイルに書き込めません: list.csv", aside,
                        std::error_code(ENOSPC, std::generic_category()));
    });
    FAIL() << "no failure";
  } catch (const NamedFileFailure& failure) {
    EXPECT_EQ(failure.Trouble(), FileTrouble::DiskFull);
    EXPECT_NE(std::string(failure.what()).find("ディスクの空き容量が足りません"), std::string::npos) << failure.what();
  }
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_FALSE(std::filesystem::exists(AsidePath(target)));
}

// A folder that is gone: the target's name and the cause, nothing made.
TEST(ReplaceFileTest, AMissingFolderIsNamed) {
  TempDir dir;
  const std::filesystem::path target = dir / "gone" / "list.csv";
  try {
    ReplaceFile(target, WriteNew);
    FAIL() << "no failure";
  } catch (const NamedFileFailure& failure) {
    EXPECT_EQ(failure.Trouble(), FileTrouble::FolderGone);
    EXPECT_EQ(std::string(failure.what()).rfind(target.string() + " を作れません\n保存先のフォルダが見つかりません", 0),
              0u)
        << failure.what();
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A copy made in the file beside (which ReplaceFile made, empty) takes the
// target's place; a source that is gone is a file failure, the target kept
// and nothing left beside it.
TEST(ReplaceFileTest, ACopyOfAnotherFileTakesTheTargetsPlace) {
  TempDir dir;
  const std::filesystem::path target = dir / "list.csv";
  const std::filesystem::path source = dir / "ready.csv";
  const auto copy = [&source](const std::filesystem::path& aside) { CopyFileOver(source, aside); };
  WriteFileBytes(target, "old");
  WriteFileBytes(source, "new");
  ReplaceFile(target, copy);
  EXPECT_EQ(ReadFileBytes(target), "new");

  WriteFileBytes(target, "old");
  std::filesystem::remove(source);
  EXPECT_THROW(ReplaceFile(target, copy), NamedFileFailure);
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_FALSE(std::filesystem::exists(AsidePath(target)));
}

}  // namespace
}  // namespace kazerune
