#include "net/scratch_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ScratchFilesIn;
using testing::TempDir;

TEST(ScratchFileTest, RunsSideBySideHoldFilesOfTheirOwnUntilTheyEnd) {
  TempDir dir;
  std::optional<ScratchFile> first(dir.path());
  {
    const ScratchFile second(dir.path());
    EXPECT_NE(first->Path(), second.Path());
    EXPECT_EQ(first->Path().parent_path(), dir.path());
    EXPECT_EQ(ScratchFilesIn(dir.path()).size(), 2u);
  }
  EXPECT_THAT(ScratchFilesIn(dir.path()), ElementsAre(first->Path().filename().string()));
  first.reset();
  EXPECT_TRUE(ScratchFilesIn(dir.path()).empty());
}

TEST(ScratchFileTest, AFolderWithoutRoomForOneNamesTheFolderAndTheReason) {
  TempDir dir;
  const std::filesystem::path missing = dir / "missing";
  try {
    const ScratchFile scratch(missing);
    FAIL() << "made " << scratch.Path();
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("一時ファイルを作れません: " + missing.string() + ": "));
    EXPECT_THAT(error.what(), HasSubstr("No such file or directory"));
  }
}

}  // namespace
}  // namespace kazerune
