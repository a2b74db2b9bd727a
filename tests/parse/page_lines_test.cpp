/*
 * Checks that SplitLines ends a line at LF, CRLF or a lone CR, adds no empty line after a final
 * line end, and keeps NUL bytes inside a line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/page_lines.h"

namespace kazerune {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLinesTest, EndsLinesAtCrLfOrCrLf) {
  // In "a\r\r\nb" the lone CR ends "a" and the CRLF then ends an empty line, giving three lines.
  const struct {
    std::string text;
    Lines expected;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"\n\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitLines(text), expected) << "text: " << text;
}

}  // namespace
}  // namespace kazerune
