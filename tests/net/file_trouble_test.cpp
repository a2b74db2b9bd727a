// The cause of a failed file call in the user's terms, as Linux shows it, and
// how the message puts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "net/file_trouble.h"
#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::HasSubstr;
using testing::TempDir;

std::error_code Errno(int code) { return std::error_code(code, std::generic_category()); }

TEST(FileTroubleTest, TheReasonAndTheFolderNameTheCause) {
  struct Case {
    const char* name;
    int reason;
    bool folderMissing;
    FileTrouble trouble;
  };
  const Case cases[] = {
      {"no room", ENOSPC, false, FileTrouble::DiskFull},
      {"over the quota", EDQUOT, false, FileTrouble::DiskFull},
      {"a share gone", ENOTCONN, false, FileTrouble::ShareGone},
      {"a stale share", ESTALE, false, FileTrouble::ShareGone},
      {"a folder gone", ENOENT, true, FileTrouble::FolderGone},
      // The folder's absence outweighs a reason that says nothing of it.
      {"a folder gone, refused", EACCES, true, FileTrouble::FolderGone},
      {"a file in use", EBUSY, false, FileTrouble::HeldOpen},
      {"a read-only file system", EROFS, false, FileTrouble::ReadOnlyFolder},
      // Refused although the file and its folder allow writing: a file held
      // on a Windows share.
      {"refused, writable", EACCES, false, FileTrouble::HeldOpen},
      {"something else", EIO, false, FileTrouble::Unknown},
  };
  TempDir dir;
  testing::WriteFileBytes(dir / "list.csv", "old");
  for (const Case& test : cases) {
    const std::filesystem::path file = test.folderMissing ? dir / "gone" / "list.csv" : dir / "list.csv";
    EXPECT_EQ(TroubleOf(file, Errno(test.reason)), test.trouble) << test.name;
  }
}

// What failed, the cause with what to do, and the system's text on a line
// of its own; a cause that cannot be named leaves the message on one line.
TEST(FileTroubleTest, TheMessageNamesTheFileTheCauseAndTheSystemsText) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / PathFromUtf8("一覧.csv");
  const FileFailure failure(Utf8Path(file) + " を置き換えられません", file, Errno(EBUSY));
  const NamedFileFailure named(failure);
  EXPECT_EQ(named.Trouble(), FileTrouble::HeldOpen);
  EXPECT_EQ(std::string(named.what()), Utf8Path(file) + " を置き換えられません\n" +
                                           std::string(TroubleText(FileTrouble::HeldOpen)) +
                                           "\n詳細: " + Errno(EBUSY).message());
  EXPECT_THAT(named.what(), HasSubstr("Excel などの他のプログラムで開かれています"));
  EXPECT_EQ(named.File(), file);

  const NamedFileFailure unknown(FileFailure("CSVファイルを作成できません: x.csv", file, Errno(EIO)));
  EXPECT_EQ(unknown.Trouble(), FileTrouble::Unknown);
  EXPECT_EQ(std::string(unknown.what()), "CSVファイルを作成できません: x.csv: " + Errno(EIO).message());
}

// A failure named once keeps its cause: the file may have changed since.
TEST(FileTroubleTest, ANamedFailureIsNotNamedAgain) {
  TempDir dir;
  const NamedFileFailure held(FileFailure("x を置き換えられません", dir / "x", Errno(EIO)), FileTrouble::HeldOpen);
  const FileFailure& asPlain = held;
  EXPECT_EQ(Named(asPlain).Trouble(), FileTrouble::HeldOpen);
  EXPECT_EQ(std::string(Named(asPlain).what()), held.what());
}

}  // namespace
}  // namespace kazerune
