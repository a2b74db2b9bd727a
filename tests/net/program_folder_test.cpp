/*
 * Tests the helpers that find the running program's folder, check whether a folder accepts a new
 * file, and build the message shown when it does not.
 */
#include "net/program_folder.h"

#include <gtest/gtest.h>

#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::TempDir;

TEST(ProgramFolderTest, IsTheFolderOfTheRunningProgram) { EXPECT_TRUE(std::filesystem::is_directory(ProgramFolder())); }

TEST(ProgramFolderTest, AFolderIsWritableWhenAFileCanBeMadeInIt) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / PathFromUtf8("デスクトップ");
  // A folder that does not exist counts as unwritable, since no probe file can be made in it.
  EXPECT_FALSE(FolderIsWritable(folder)) << "missing";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(FolderIsWritable(folder));
  // The probe file made by FolderIsWritable must be deleted again, leaving the new folder empty.
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the probe is removed";
}

// A folder that cannot be written (root writes anywhere on Linux, so the
// probe is given).
TEST(ProgramFolderTest, AnUnwritableFolderIsNamedWithWhereToPutTheProgram) {
  const std::filesystem::path folder = PathFromUtf8("C:/Program Files/Kazerune/db");
  // The writability check is passed in as a function, so the message is built whatever the test
  // process may write.
  const std::string message = UnwritableFolderMessage(folder, [](const std::filesystem::path&) { return false; });
  EXPECT_NE(message.find("プログラムのフォルダに書き込めません: " + Utf8Path(folder)), std::string::npos);
  EXPECT_NE(message.find("書き込みのできるフォルダに ZIP ファイルを展開し直してください"), std::string::npos);
  EXPECT_EQ(UnwritableFolderMessage(folder, [](const std::filesystem::path&) { return true; }), "");
}

}  // namespace
}  // namespace kazerune
