// The guide's HTML page as the browser shows it: tables as tables, and
// Japanese lines joined without the space that a line break becomes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Makes the page of the Markdown, with a picture picture.png beside it; its
// exit code, and the page in `html`.
int MakeGuideHtml(const std::string& markdown, std::string& html) {
  TempDir dir;
  WriteFileBytes(dir / "guide.md", markdown);
  WriteFileBytes(dir / "picture.png", "png");
  const std::string command = "'" KAZERUNE_MAKE_GUIDE_HTML "' '" + (dir / "guide.md").string() + "' '" +
                              (dir / "guide.html").string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  if (status == 0) html = ReadFileBytes(dir / "guide.html");
  return status;
}

struct LineJoin {
  const char* markdown;
  const char* paragraph;  // as the page holds it
};

// The Markdown on one line, its line break as "|".
void PrintTo(const LineJoin& join, std::ostream* out) {
  std::string markdown = join.markdown;
  std::replace(markdown.begin(), markdown.end(), '\n', '|');
  *out << markdown;
}

class GuideLineJoinTest : public ::testing::TestWithParam<LineJoin> {};

TEST_P(GuideLineJoinTest, BreakIsASpaceOnlyWhereJapaneseHasOne) {
  std::string html;
  ASSERT_EQ(MakeGuideHtml(GetParam().markdown, html), 0);
  EXPECT_NE(html.find(std::string("<p>") + GetParam().paragraph + "</p>"), std::string::npos) << html;
}

INSTANTIATE_TEST_SUITE_P(Lines, GuideLineJoinTest,
                         ::testing::Values(LineJoin{"最新に保ったり\nする必要", "最新に保ったりする必要"},
                                           LineJoin{"書き足します。\nKazerune は", "書き足します。Kazerune は"},
                                           LineJoin{"かまいませんが、\nBOM の", "かまいませんが、BOM の"},
                                           LineJoin{"（画面）、\n`kazerune`", "（画面）、<code>kazerune</code>"},
                                           LineJoin{"例:\n「NG」", "例:「NG」"},
                                           LineJoin{"プログラムの\nKazerune", "プログラムの\nKazerune"},
                                           LineJoin{"Kazerune\nは", "Kazerune\nは"},
                                           LineJoin{"two\nwords", "two\nwords"}));

TEST(GuideHtmlTest, TableIsATable) {
  std::string html;
  ASSERT_EQ(MakeGuideHtml("| 項目 | 意味 |\n|---|---|\n| `AreaSel=` | 左上の欄 |\n", html), 0);
  EXPECT_NE(html.find("<table>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td><code>AreaSel=</code></td>"), std::string::npos) << html;
}

TEST(GuideHtmlTest, TableLeftAsTextFailsTheBuild) {
  std::string html;
  EXPECT_NE(MakeGuideHtml("| 項目 | 意味 |\n| AreaSel= | 左上の欄 |\n", html), 0);
}

// A picture shows its caption under it, its alternative text; a picture
// inside a sentence stays as it is.
TEST(GuideHtmlTest, PictureShowsItsCaption) {
  std::string html;
  ASSERT_EQ(MakeGuideHtml("![起動した画面](picture.png)\n\n文の中の ![印](picture.png) です。\n", html), 0);
  EXPECT_NE(html.find("<figure><img src=\"data:image/png;base64,cG5n\" alt=\"起動した画面\" />"
                      "<figcaption>起動した画面</figcaption></figure>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p>文の中の <img src=\"data:image/png;base64,cG5n\" alt=\"印\" /> です。</p>"),
            std::string::npos)
      << html;
}

// A long code line wraps in the page instead of running past its right edge.
TEST(GuideHtmlTest, CodeLinesWrap) {
  std::string html;
  ASSERT_EQ(
      MakeGuideHtml("```\nkazerune-cli --prefectures 13,14 --new-info --out C:\\Kazerune\\list\\new.csv\n```\n", html),
      0);
  EXPECT_NE(html.find("pre{background:#f4f4f4;padding:.8em;white-space:pre-wrap;overflow-wrap:anywhere}"),
            std::string::npos);
}

}  // namespace
}  // namespace kazerune
