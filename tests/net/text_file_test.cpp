#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/text_file.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using Lines = std::vector<std::string>;

TEST(ReadLinesTest, ReadsTheWholeFileAsLines) {
  testing::TempDir dir;
  std::string text;
  Lines expected;
  for (int i = 0; text.size() < 300 * 1024; ++i) {  // longer than any read buffer
    expected.push_back("<td class=\"tb04_td_down\">行 " + std::to_string(i) + "</td>");
    text += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  testing::WriteFileBytes(dir / "tmp.dat", text);
  EXPECT_EQ(ReadLines(dir / "tmp.dat"), expected);

  testing::WriteFileBytes(dir / "empty.dat", "");
  EXPECT_EQ(ReadLines(dir / "empty.dat"), Lines{});
  EXPECT_EQ(ReadLines(dir / "missing.dat"), Lines{});
}

// A text read into again holds the file alone, never bytes of what it held.
TEST(ReadFileIntoTest, ReplacesWhatTheTextHeld) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "short.dat", "short");
  std::string text(300 * 1024, 'x');
  EXPECT_TRUE(ReadFileInto(dir / "short.dat", text));
  EXPECT_EQ(text, "short");
  EXPECT_FALSE(ReadFileInto(dir / "missing.dat", text));
  EXPECT_EQ(text, "");
}

// A write broken off leaves at most a part of the file beside it (".new");
// the file itself is the old one or the new one, never a mix.
TEST(WriteFileAtomicallyTest, ReplacesTheFileWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "out.csv.resume";
  std::filesystem::path aside = file;
  aside += ".new";
  testing::WriteFileBytes(file, "old");
  testing::WriteFileBytes(aside, "a part of a write that was killed");
  WriteFileAtomically(file, "new");
  EXPECT_EQ(testing::ReadFileBytes(file), "new");
  EXPECT_FALSE(std::filesystem::exists(aside));

  std::filesystem::create_directories(aside / "in the way");  // the aside file cannot be made
  EXPECT_THROW(WriteFileAtomically(file, "newer"), std::runtime_error);
  EXPECT_EQ(testing::ReadFileBytes(file), "new");
}

}  // namespace
}  // namespace kazerune
