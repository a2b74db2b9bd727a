#include "parse/text_routines.h"

#include <algorithm>

#include "parse/cp932.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

// Lower case of the letters that code page 932 holds in two cases: ASCII,
// full-width Latin, Greek and Cyrillic.
char32_t FoldCase(char32_t ch) {
  if ((ch >= U'A' && ch <= U'Z') || (ch >= 0xFF21 && ch <= 0xFF3A) || (ch >= 0x0391 && ch <= 0x03A9) ||
      (ch >= 0x0410 && ch <= 0x042F)) {
    return ch + 0x20;
  }
  if (ch == 0x0401) return 0x0451;
  return ch;
}

struct VariantRule {
  std::size_t lineLimit;  // 0: none
  std::string_view stopPrefixes[2];
  bool joinWithSpace;
};

VariantRule RuleOf(ValueVariant variant) {
  switch (variant) {
    case ValueVariant::Box:
      return {4, {"</t", "</d"}, true};
    case ValueVariant::FacilityLabel:
      return {19, {"</t", "<tr"}, true};
    case ValueVariant::CorporateAddress:
      return {0, {"</t", "<tr"}, false};
    case ValueVariant::ServiceLabel:
      return {0, {"</t", "<tr"}, true};
    case ValueVariant::MailAddress:
      return {0, {"</t", "<tr"}, false};
  }
  return {0, {"</t", "<tr"}, true};
}

// Removes every HTML tag ("<" up to the next ">") of the text, left to right.
void RemoveTags(std::string& text) {
  std::size_t kept = 0;  // the text's length so far
  std::size_t pos = 0;
  const auto keep = [&text, &kept](std::size_t from, std::size_t to) {
    std::char_traits<char>::move(text.data() + kept, text.data() + from, to - from);
    kept += to - from;
  };
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string::npos) break;
    keep(pos, open);
    pos = close + 1;
  }
  keep(pos, text.size());
  text.resize(kept);
}

// Removes the leading and trailing characters of code 32 and below.
void Trim(std::string& text) {
  const std::string_view trimmed = Trimmed(text);
  const auto lead = static_cast<std::size_t>(trimmed.data() - text.data());
  text.erase(lead + trimmed.size());
  text.erase(0, lead);
}

// The text without its tags, trimmed.
std::string UntaggedTrimmed(std::string text) {
  RemoveTags(text);
  Trim(text);
  return text;
}

// The place of the first character of the marker that is not a letter; 0
// when all are.
std::size_t AnchorOfMarker(std::string_view marker) {
  for (std::size_t i = 0; i < marker.size(); ++i) {
    const char c = marker[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return i;
  }
  return 0;
}

// The piece a decoded value line gives in its variant.
std::string PieceOf(const std::string& line, ValueVariant variant) {
  if (variant != ValueVariant::MailAddress) return UntaggedTrimmed(line);
  if (!line.starts_with("-->") || line.find("noprint") == std::string::npos) return {};
  return UntaggedTrimmed(ReplaceEvery(ReplaceEvery(line, "-->", ""), "<!--", ""));
}

}  // namespace

// The marker is sought by one of its characters, the first that is not a
// letter (letters fill markup, "#", "_", digits and the like are rarer), so
// that memchr stops at few places that are not the marker; where it stops,
// the marker's last character is compared before the whole.
bool ContainsMarker(std::string_view rawLine, std::string_view marker) {
  if (marker.empty()) return true;
  const std::size_t anchor = AnchorOfMarker(marker);
  for (std::size_t at = rawLine.find(marker[anchor], anchor); at != std::string_view::npos;
       at = rawLine.find(marker[anchor], at + 1)) {
    const std::string_view candidate = rawLine.substr(at - anchor);
    if (candidate.size() < marker.size()) return false;
    if (candidate[marker.size() - 1] == marker.back() && candidate.starts_with(marker)) return true;
  }
  return false;
}

std::string ReplaceEvery(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::size_t pos = text.find(from);
  if (pos == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (; pos != std::string::npos; pos = text.find(from, start)) {
    out.append(text, start, pos - start).append(to);
    start = pos + from.size();
  }
  out.append(text, start);
  return out;
}

// Most characters come back from the code page as they were: their bytes are
// copied in runs, and only a character that changes is encoded anew.
std::string DecodeLine(std::string_view rawLine) {
  const std::string_view line = Trimmed(rawLine);
  std::string out;
  std::size_t copied = 0;  // the bytes of the line before this are in out
  for (std::size_t pos = AsciiRunEnd(line, 0); pos < line.size(); pos = AsciiRunEnd(line, pos)) {
    char32_t ch = 0;
    const std::size_t length = DecodeUtf8Char(line.substr(pos), ch);
    if (length == 0) return {};
    const char32_t shown = ThroughCp932(ch);
    if (shown != ch) {
      out.append(line.substr(copied, pos - copied));
      AppendUtf8(out, shown);
      copied = pos + length;
    }
    pos += length;
  }
  out.append(line.substr(copied));
  return out;
}

std::string StripTags(std::string_view text) {
  std::string out(text);
  RemoveTags(out);
  return out;
}

std::string LineText(std::string_view rawLine) { return UntaggedTrimmed(DecodeLine(rawLine)); }

std::string NormalizeText(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (byte == '?') {
      out.push_back('-');
    } else if (byte == 0xE3 && i + 2 < text.size() && next(1) == 0x80 && next(2) == 0x80) {
      out.push_back(' ');  // U+3000 ideographic space
      i += 2;
    } else if (byte == 0xEF && i + 2 < text.size() && next(1) == 0xBC && next(2) == 0x8D) {
      out.push_back('-');  // U+FF0D full-width hyphen-minus
      i += 2;
    } else if (byte == 0xEF && i + 2 < text.size() && next(1) == 0xBC && next(2) >= 0x90 && next(2) <= 0x99) {
      out.push_back(static_cast<char>('0' + (next(2) - 0x90)));  // U+FF10 to U+FF19
      i += 2;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

// Compares character by character, up to the first malformed sequence of
// either text, without copying them: labels are compared with every entry of
// a label table, for every label cell of a page.
bool SameLabel(std::string_view a, std::string_view b) {
  if (a == b) return true;
  while (true) {
    char32_t charA = 0, charB = 0;
    const std::size_t lengthA = DecodeUtf8Char(a, charA);
    const std::size_t lengthB = DecodeUtf8Char(b, charB);
    if (lengthA == 0 || lengthB == 0) return lengthA == lengthB;
    if (FoldCase(charA) != FoldCase(charB)) return false;
    a.remove_prefix(lengthA);
    b.remove_prefix(lengthB);
  }
}

std::string CollectValue(const PageLines& lines, std::size_t labelIndex, ValueVariant variant,
                         const StopPoll& stopped) {
  return std::string(PageValues(lines, variant, stopped).ValueOf(labelIndex));
}

PageValues::PageValues(const PageLines& lines, ValueVariant variant, const StopPoll& stopped)
    : lines_(lines), variant_(variant), stopped_(stopped) {}

std::string_view PageValues::ValueOf(std::size_t labelIndex) {
  const std::size_t first = labelIndex + 1;
  const bool gathered = first >= first_ && first < end_ && RuleOf(variant_).lineLimit == 0;
  if (!gathered) GatherFrom(first);
  return std::string_view(text_).substr(starts_[first - first_]);
}

// A line whose piece is empty starts its value where the next piece does:
// its place is set once that piece comes, or the end.
void PageValues::GatherFrom(std::size_t first) {
  const VariantRule rule = RuleOf(variant_);
  first_ = first;
  text_.clear();
  starts_.clear();
  std::size_t placed = 0;  // the lines whose value's start is known
  const auto place = [&](std::size_t start) {
    std::fill(starts_.begin() + static_cast<std::ptrdiff_t>(placed), starts_.end(), start);
    placed = starts_.size();
  };
  std::size_t line = first;
  for (;; ++line) {
    if (stopped_()) break;
    if (rule.lineLimit != 0 && line - first >= rule.lineLimit) break;
    if (line + 1 >= lines_.size()) break;  // never the page's last line
    const std::string decoded = DecodeLine(lines_[line]);
    const std::string_view prefix = std::string_view(decoded).substr(0, 3);
    if (prefix == rule.stopPrefixes[0] || prefix == rule.stopPrefixes[1]) break;
    starts_.push_back(0);
    const std::string piece = PieceOf(decoded, variant_);
    if (piece.empty()) continue;
    if (rule.joinWithSpace && !text_.empty()) text_.push_back(' ');
    place(text_.size());
    text_ += piece;
  }
  end_ = line;
  starts_.push_back(0);  // from where the gathering ended: nothing
  place(text_.size());
}

}  // namespace kazerune
