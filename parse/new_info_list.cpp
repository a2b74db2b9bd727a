/*
 * Recognizes new-information dates and pairs each detail link of a list page with the date line
 * last seen above it. A date is first turned into code points, with full-width digits made ASCII,
 * and it is rejected if any other character appears; it is then matched against three fixed
 * layouts. DatedDetailLinks walks the lines in order, so a date applies to every link that follows
 * until the next date, and links before any date get an empty date.
 */
#include "parse/new_info_list.h"

#include <optional>

#include "parse/result_list.h"
#include "parse/text_routines.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

// The text with full-width digits as digits, or nothing when it holds a
// character other than digits, "/", "-", "年", "月" and "日".
std::optional<std::u32string> DateCharacters(std::string_view text) {
  std::u32string chars;
  bool plain = true;
  const bool wellFormed = DecodeUtf8(text, [&](char32_t ch) {
    // Full-width digits map by their offset, so '２' becomes '2' and full-width dates match like
    // ASCII ones.
    if (ch >= U'０' && ch <= U'９') ch = U'0' + (ch - U'０');
    const bool digit = ch >= U'0' && ch <= U'9';
    if (!digit && ch != U'/' && ch != U'-' && ch != U'年' && ch != U'月' && ch != U'日') plain = false;
    chars.push_back(ch);
  });
  if (!wellFormed || !plain) return std::nullopt;
  return chars;
}

// Reads from `least` to `most` digits at pos.
bool ReadDigits(const std::u32string& chars, std::size_t& pos, std::size_t least, std::size_t most) {
  std::size_t count = 0;
  while (pos < chars.size() && count < most && chars[pos] >= U'0' && chars[pos] <= U'9') ++pos, ++count;
  return count >= least;
}

bool ReadChar(const std::u32string& chars, std::size_t& pos, char32_t expected) {
  if (pos >= chars.size() || chars[pos] != expected) return false;
  ++pos;
  return true;
}

// Year, separator, month, separator, day (and the closing character, if any).
bool MatchesDate(const std::u32string& chars, char32_t afterYear, char32_t afterMonth, char32_t afterDay) {
  std::size_t pos = 0;
  // The final pos check rejects any text after the date, and month and day take one or two digits,
  // so single-digit forms pass.
  return ReadDigits(chars, pos, 4, 4) && ReadChar(chars, pos, afterYear) && ReadDigits(chars, pos, 1, 2) &&
         ReadChar(chars, pos, afterMonth) && ReadDigits(chars, pos, 1, 2) &&
         (afterDay == 0 || ReadChar(chars, pos, afterDay)) && pos == chars.size();
}

}  // namespace

bool IsNewInfoDate(std::string_view text) {
  const auto chars = DateCharacters(text);
  if (!chars) return false;
  // afterDay 0 means no closing character in the slash and hyphen layouts; mixed separators such
  // as '/' then '-' match none of the three.
  return MatchesDate(*chars, U'/', U'/', 0) || MatchesDate(*chars, U'-', U'-', 0) ||
         MatchesDate(*chars, U'年', U'月', U'日');
}

std::vector<DatedLink> DatedDetailLinks(const PageLines& lines, const StopPoll& stopped) {
  std::vector<DatedLink> links;
  std::string date;
  for (const std::string_view line : lines) {
    // A link line is never tested as a date, and each link copies the latest date.
    if (std::optional<std::string> link = DetailLinkOfLine(line)) {
      links.push_back({std::move(*link), date});
    } else if (std::string text = LineText(line); IsNewInfoDate(text)) {
      date = std::move(text);
    }
    // The stop is checked after each line, and the links gathered so far are still returned.
    if (stopped()) break;
  }
  return links;
}

}  // namespace kazerune
