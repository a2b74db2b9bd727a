/*
 * Checks that PathFromUtf8 and Utf8Path turn a Japanese path into a filesystem path and back
 * without loss, and that OpenFile can create a file under such a path.
 */
#include "parse/file_path.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(FilePathTest, JapaneseNamesGoBothWaysAndOpen) {
  TempDir dir;
  const std::string name = "ユーザー/デスクトップ/障害者福祉施設一覧 (1).csv";
  const std::filesystem::path path = dir.path() / PathFromUtf8(name);
  EXPECT_EQ(path.filename(), PathFromUtf8("障害者福祉施設一覧 (1).csv"));
  EXPECT_EQ(PathFromUtf8(Utf8Path(path)), path);
  EXPECT_TRUE(Utf8Path(path).ends_with(name));

  std::filesystem::create_directories(path.parent_path());
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_GE(std::fputs("一覧", file), 0);
  std::fclose(file);
  EXPECT_EQ(ReadFileBytes(path), "一覧");
  // The folder 無い was never created, so OpenFile must return null for a file inside it.
  EXPECT_EQ(OpenFile(dir.path() / PathFromUtf8("無い/フォルダ.csv"), "wb"), nullptr);
}

}  // namespace
}  // namespace kazerune
