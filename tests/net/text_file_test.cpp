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

}  // namespace
}  // namespace kazerune
