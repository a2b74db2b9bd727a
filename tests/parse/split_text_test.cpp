/*
 * Checks that SplitText appends to a list the non-empty pieces of a text between occurrences of a
 * delimiter, treats an empty delimiter as no delimiter at all, and keeps what the list already
 * held.
 */
#include "parse/split_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kazerune {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
  const char* text;
  const char* delimiter;
  std::vector<std::string> pieces;
};

TEST(SplitTextTest, AppendsTheNonEmptyPiecesBetweenDelimiters) {
  // Runs of delimiters and delimiters at either end add no empty pieces; a blank piece is kept,
  // and a two-character delimiter matches only whole, so a<b> stays one piece.
  const SplitCase cases[] = {
      {"a}}b", "}", {"a", "b"}},
      {"abc", "}", {"abc"}},
      {"", "}", {}},
      {"a}b}", "}", {"a", "b"}},  // the piece closed by the delimiter that ends the text
      {"}a", "}", {"a"}},
      {"}}}", "}", {}},
      {" }", "}", {" "}},
      {"a<>b<><>c", "<>", {"a", "b", "c"}},
      {"a<b>", "<>", {"a<b>"}},
      {"a}b", "", {"a}b"}},
      {"", "", {}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> list;
    SplitText(c.text, c.delimiter, list);
    EXPECT_THAT(list, ElementsAreArray(c.pieces)) << "\"" << c.text << "\" at \"" << c.delimiter << "\"";
  }
}

TEST(SplitTextTest, NeverClearsTheList) {
  std::vector<std::string> list = {"kept"};
  // An empty text appends nothing.
  SplitText("", "}", list);
  SplitText("a}b", "}", list);
  SplitText("c", "}", list);
  EXPECT_THAT(list, ElementsAreArray({"kept", "a", "b", "c"}));
}

}  // namespace
}  // namespace kazerune
