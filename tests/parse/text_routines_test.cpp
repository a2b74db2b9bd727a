/*
 * Checks the text routines the page parsers build on. DecodeLine is checked against the CP932
 * tables, and ThroughCp932 against a round trip through both tables. Further tests cover tag
 * stripping, normalizing, label comparison, replacement, line prefixes and markers. The last tests
 * cover CollectValue and PageValues, which gather a label's value from the lines after it.
 * PageValues is compared with CollectValue label by label, and its ValueEnd is checked against
 * each run of lines.
 */
#include <gtest/gtest.h>

#include "parse/cp932.h"
#include "parse/text_routines.h"

namespace kazerune {
namespace {

struct DecodeCase {
  const char* name;
  std::string raw;
  std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeLineTest : public ::testing::TestWithParam<DecodeCase> {};

// DecodeLine trims ASCII blanks, tabs and CR but keeps an ideographic space, and passes each
// character through CP932: the yen sign comes out as a backslash, a character with no form as a
// single ?, and any malformed UTF-8 makes the whole line empty, even after valid text.
TEST_P(DecodeLineTest, ConvertsThroughCodePage932) { EXPECT_EQ(DecodeLine(GetParam().raw), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, DecodeLineTest,
                         ::testing::Values(DecodeCase{"Trimmed", " \t<td>住所</td>\r ", "<td>住所</td>"},
                                           DecodeCase{"IdeographicSpaceKept", "\t\xE3\x80\x80 ", "\xE3\x80\x80"},
                                           DecodeCase{"YenBestFitIsBackslash",
                                                      "\xC2\xA5"
                                                      "100",
                                                      "\\100"},
                                           DecodeCase{"FullWidthTildeExact", "\xEF\xBD\x9E", "\xEF\xBD\x9E"},
                                           DecodeCase{"MinusSignUnmapped",
                                                      "1\xE2\x88\x92"
                                                      "2",
                                                      "1?2"},
                                           DecodeCase{"WaveDashUnmapped", "\xE3\x80\x9C", "?"},
                                           DecodeCase{"FourByteIsOneQuestionMark",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      "a?b"},
                                           DecodeCase{"TruncatedThreeByte", "abc\xE6\x9D", ""},
                                           DecodeCase{"Overlong", "a\xC0\xAF", ""},
                                           DecodeCase{"EncodedSurrogate", "a\xED\xA0\x80", ""},
                                           DecodeCase{"StrayContinuation",
                                                      "a\x80"
                                                      "b",
                                                      ""},
                                           DecodeCase{"ByteF5", "a\xF5\x80\x80\x80", ""},
                                           DecodeCase{"HalfWidthKatakana", "\xEF\xBD\xB1", "\xEF\xBD\xB1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The yen sign encodes to byte 0x5C and the full-width tilde to 0x81 0x60, while the minus sign
// U+2212 has no form and becomes ?.
TEST(Cp932Test, EncodesShiftJisBytes) {
  EXPECT_EQ(ToShiftJis("\xC2\xA5"), "\x5C");
  EXPECT_EQ(ToShiftJis("\xEF\xBD\x9E"), "\x81\x60");
  EXPECT_EQ(ToShiftJis("事業所名"), "\x8E\x96\x8B\xC6\x8F\x8A\x96\xBC");
  EXPECT_EQ(ToShiftJis("\xE2\x88\x92"), "?");
  EXPECT_EQ(FromShiftJis("\x8E\x96\x8B\xC6\x8F\x8A\x96\xBC"), "事業所名");
}

// Most characters take a shorter way than the two tables; every one must end
// where the tables lead.
TEST(Cp932Test, ThroughCp932IsTheWayThereAndBack) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    const auto code = UnicodeToCp932(ch);
    const auto back = code ? Cp932ToUnicode(*code) : std::nullopt;
    // Where either table has no entry the character must come out as ?; the first mismatch stops
    // the loop and prints the code point in hex.
    ASSERT_EQ(ThroughCp932(ch), back ? *back : U'?') << std::hex << static_cast<std::uint32_t>(ch);
  }
}

TEST(Cp932Test, AsciiMapsToItself) {
  for (char32_t ch = 0; ch < 0x80; ++ch) {
    // Each ASCII code point is its own CP932 code, both ways.
    ASSERT_EQ(UnicodeToCp932(ch), static_cast<std::uint16_t>(ch));
    ASSERT_EQ(Cp932ToUnicode(static_cast<std::uint16_t>(ch)), ch);
  }
}

// A tag runs from a < to the next >: in x<b<i>z the text <b<i> goes as one tag, while a < with no
// > after it or a > with no < before it stays.
TEST(StripTagsTest, RemovesEveryTagLeftToRight) {
  const std::pair<std::string, std::string> cases[] = {
      {"x<b>y<i>z", "xyz"},      {"x<b<i>z", "xz"}, {"x<y", "x<y"},     {"a>b<c>d<e", "a>bd<e"},
      {"a > b", "a > b"},        {"", ""},          {"1 < 2", "1 < 2"}, {"<a href=\"x\">link</a> text", "link text"},
      {"<td>住所</td>", "住所"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(StripTags(text), expected) << text;
}

// The trim after stripping is ASCII only, so an ideographic space inside a span is kept.
TEST(LineTextTest, StripsTagsAndTrims) {
  EXPECT_EQ(LineText("  <td class=\"tb04_td_up\">住所</td>  "), "住所");
  EXPECT_EQ(LineText("<br>"), "");
  EXPECT_EQ(LineText(" <span>\xE3\x80\x80</span> "), "\xE3\x80\x80");
}

// Full-width digits and minus become ASCII, ? becomes -, and an ideographic space becomes a blank.
TEST(NormalizeTextTest, ReplacesAtCharacterBoundaries) {
  EXPECT_EQ(NormalizeText("東京都１－２－３"), "東京都1-2-3");
  EXPECT_EQ(NormalizeText("３丁目?４"), "3丁目-4");
  EXPECT_EQ(NormalizeText("A\xE3\x80\x80"
                          "B"),
            "A B");
  EXPECT_EQ(NormalizeText("０９"), "09");
  // "ｐ" (U+FF50) shares its leading bytes with the full-width digits.
  EXPECT_EQ(NormalizeText("ｐＡ"), "ｐＡ");
}

// Case is folded for full-width Latin, Greek and Cyrillic letters, but full-width and ASCII
// letters stay different, as do an ideographic space and a blank; a prefix of a label never
// matches.
TEST(SameLabelTest, IgnoresLetterCaseOnly) {
  EXPECT_TRUE(SameLabel("fax", "FAX"));
  EXPECT_TRUE(SameLabel("ホームページ(ｕｒｌ)", "ホームページ(ＵＲＬ)"));
  EXPECT_FALSE(SameLabel("ＦＡＸ", "FAX"));
  EXPECT_FALSE(SameLabel("FAX番号", "FAX"));
  EXPECT_FALSE(SameLabel("法人等の連絡先 電話番号", "法人等の連絡先　電話番号"));
  EXPECT_TRUE(SameLabel("ΑΩ ЖЁ", "αω жё"));
  EXPECT_FALSE(SameLabel("FA", "FAX"));
  EXPECT_FALSE(SameLabel("FAX", "FA"));
  EXPECT_FALSE(SameLabel("", "FAX"));
  EXPECT_TRUE(SameLabel("", ""));
}

// The scan resumes after each replacement, so aaa with aa gives ba; an empty pattern leaves the
// text as it is.
TEST(ReplaceEveryTest, ReplacesLeftToRight) {
  EXPECT_EQ(ReplaceEvery("a??b?", "?", "-"), "a--b-");
  EXPECT_EQ(ReplaceEvery("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceEvery("x", "", "y"), "x");
}

// Leading blanks and tabs are trimmed, then at most three characters are kept; an empty line gives
// an empty prefix.
TEST(LinePrefixTest, FirstThreeCharactersOfTrimmedLine) {
  EXPECT_EQ(LinePrefix("   <td class"), "<td");
  EXPECT_EQ(LinePrefix("\t<a"), "<a");
  EXPECT_EQ(LinePrefix(""), "");
}

// The search goes on past a partial match, and an empty marker is found in any line.
TEST(ContainsMarkerTest, FindsTheMarkerAnywhereInTheLine) {
  const struct {
    std::string line;
    std::string marker;
    bool contained;
  } cases[] = {
      {"<td class=\"tb04_td_up\">", "tb04_td_up", true},
      {"<td class=\"tb04_td_down title_string\">", "tb04_td_up", false},
      {"tb04_td_do tb04_td_up", "tb04_td_up", true},  // an earlier near miss
      {"tb04_td_up", "tb04_td_up", true},
      {"tb04_td_u", "tb04_td_up", false},
      {"04_td_up", "tb04_td_up", false},  // the marker's anchor too near the start
      {"<td bgcolor=#ff8181>", "#ff8181", true},
      {"<td class=\"x\" colspan=\"2\">", "colspan=", true},
      {"<td class=\"x\">", "colspan=", false},
      {"<form>", "form", true},  // letters only
      {"<for>", "form", false},
      {"", "_TOKEN", false},
      {"anything", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsMarker(c.line, c.marker), c.contained) << c.line << " / " << c.marker;
}

// Page lines around a label at index 0; the last line is never read.
std::vector<std::string> Page(std::vector<std::string> valueLines) {
  std::vector<std::string> lines{"<label>"};
  lines.insert(lines.end(), valueLines.begin(), valueLines.end());
  lines.push_back("<last line>");
  return lines;
}

// Each variant joins the text of its lines with blanks, apart from CorporateAddress, which joins
// them with none; a line with no text, like <br>, adds nothing.
TEST(CollectValueTest, JoinsPiecesPerVariant) {
  const auto lines = Page({"a", "<br>", "b"});
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::Box), "a b");
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::FacilityLabel), "a b");
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::ServiceLabel), "a b");
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::CorporateAddress), "ab");
}

// Box takes at most 4 lines and FacilityLabel at most 19, while ServiceLabel takes all 25: 1 2 3 4
// 5 6 7 8 9 is 17 bytes, and each of the sixteen two-digit values adds a blank and two digits, 48
// more.
TEST(CollectValueTest, HonoursLineLimits) {
  std::vector<std::string> many;
  for (int k = 1; k <= 25; ++k) many.push_back(std::to_string(k));
  const auto lines = Page(many);
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::Box), "1 2 3 4");
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::FacilityLabel), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19");
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::ServiceLabel).size(),
            std::string("1 2 3 4 5 6 7 8 9").size() + 16 * 3);
}

// Box stops at a line starting with </td>, even with text after it, or with </div>; FacilityLabel
// goes past </div>; ServiceLabel stops at a line starting with <tr> after trimming, which Box goes
// past.
TEST(CollectValueTest, StopsAtStopPrefixesOfTheVariant) {
  const auto lines = Page({"a", "</td>b", "c"});
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::Box), "a");
  EXPECT_EQ(CollectValue(Page({"a", "</div>", "c"}), 0, ValueVariant::Box), "a");
  EXPECT_EQ(CollectValue(Page({"a", "</div>", "c"}), 0, ValueVariant::FacilityLabel), "a c");
  EXPECT_EQ(CollectValue(Page({"a", "  <tr>", "c"}), 0, ValueVariant::ServiceLabel), "a");
  EXPECT_EQ(CollectValue(Page({"a", "<tr>", "c"}), 0, ValueVariant::Box), "a c");
}

TEST(CollectValueTest, NeverReadsTheLastLine) {
  const std::vector<std::string> lines{"x", "<label>", "value", "last"};
  EXPECT_EQ(CollectValue(lines, 1, ValueVariant::ServiceLabel), "value");
  EXPECT_EQ(CollectValue(lines, 2, ValueVariant::ServiceLabel), "");
  EXPECT_EQ(CollectValue(lines, 3, ValueVariant::ServiceLabel), "");
}

// Only lines that begin with --> and hold a noprint piece are taken, and their pieces are joined
// with no blank; a bare --> and plain text add nothing.
TEST(CollectValueTest, MailAddressTakesNoprintCommentLinesOnly) {
  const auto lines = Page(
      {"-->", "--><span class=\"noprint\">abc</span><!--", "plain text", "--><span class=\"noprint\">def</span><!--"});
  EXPECT_EQ(CollectValue(lines, 0, ValueVariant::MailAddress), "abcdef");
}

// The stop callback is polled before the first value line, so a stop that is already requested
// leaves the value empty.
TEST(CollectValueTest, StopRequestEndsTheValue) {
  EXPECT_EQ(CollectValue(Page({"a", "b"}), 0, ValueVariant::ServiceLabel, [] { return true; }), "");
}

// Asked for label after label down the page, the values are those gathered
// for each label on its own, whatever runs the lines form.
TEST(PageValuesTest, GivesEachLabelItsOwnValue) {
  // The pages put labels inside other labels' values, empty and blank lines, near-miss stop
  // prefixes, a single line and no lines at all in the way of each run.
  const std::vector<std::vector<std::string>> pages = {
      {"<label>", "a", "<br>", "<td>L</td>", "b", "<td>c</td>", "</td>", "<label>", "d", "last"},
      {"<td>L</td>", "<td>L</td>", "", "e f", "<tr>", "<label>", "<tr>", "g", "last"},
      {"<label>", "--><span class=\"noprint\">ab</span><!--", "<label>", "x", "-->noprint cd", "<label>", "last"},
      {"<label>", "\xE3\x80\x80", "-->noprint\xE3\x80\x80", "</div>", "h", "<label>", "</t", "i", "last"},
      {"only"},
      {},
  };
  const ValueVariant variants[] = {ValueVariant::Box, ValueVariant::FacilityLabel, ValueVariant::CorporateAddress,
                                   ValueVariant::ServiceLabel, ValueVariant::MailAddress};
  for (const std::vector<std::string>& page : pages) {
    const PageLines lines(page);
    for (const ValueVariant variant : variants) {
      PageValues values(lines, variant);
      // Every line is asked for in turn as a label, including the last and those inside an earlier
      // value.
      for (std::size_t label = 0; label < lines.size(); ++label) {
        EXPECT_EQ(values.ValueOf(label), CollectValue(lines, label, variant))
            << "variant " << static_cast<int>(variant) << ", label on line " << label << " of " << page.front();
      }
    }
  }
}

TEST(PageValuesTest, ValueEndsWhereItsRunStops) {
  const PageLines lines({"<td>L</td>", "a", "<td>L</td>", "b", "<tr>", "<td>L</td>", "c", "last"});
  PageValues values(lines, ValueVariant::ServiceLabel);
  EXPECT_EQ(values.ValueOf(0), "a L b");
  EXPECT_EQ(values.ValueEnd(), 4u);
  EXPECT_EQ(values.ValueOf(2), "b");
  EXPECT_EQ(values.ValueEnd(), 4u);
  EXPECT_EQ(values.ValueOf(5), "c");
  EXPECT_EQ(values.ValueEnd(), 7u);
}

}  // namespace
}  // namespace kazerune
