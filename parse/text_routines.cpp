#include "parse/text_routines.h"

#include "parse/cp932.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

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

// The piece a decoded value line gives in its variant.
std::string PieceOf(const std::string& line, ValueVariant variant) {
  if (variant != ValueVariant::MailAddress) return std::string(Trimmed(StripTags(line)));
  if (!line.starts_with("-->") || line.find("noprint") == std::string::npos) return {};
  std::string text = ReplaceEvery(ReplaceEvery(line, "-->", ""), "<!--", "");
  return std::string(Trimmed(StripTags(text)));
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmable(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view LinePrefix(std::string_view rawLine) { return Trimmed(rawLine).substr(0, 3); }

bool ContainsMarker(std::string_view rawLine, std::string_view marker) {
  return rawLine.find(marker) != std::string_view::npos;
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

std::string DecodeLine(std::string_view rawLine) {
  const std::string_view line = Trimmed(rawLine);
  std::string out;
  out.reserve(line.size());
  const auto appendAscii = [&out](std::string_view run) { out.append(run); };
  const bool wellFormed = DecodeUtf8Runs(line, appendAscii, [&out](char32_t ch) {
    const auto code = UnicodeToCp932(ch);
    const auto back = code ? Cp932ToUnicode(*code) : std::nullopt;
    if (back) {
      AppendUtf8(out, *back);
    } else {
      out.push_back('?');
    }
  });
  if (!wellFormed) out.clear();
  return out;
}

std::string StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    pos = close + 1;
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

std::string LineText(std::string_view rawLine) { return std::string(Trimmed(StripTags(DecodeLine(rawLine)))); }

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

std::string CollectValue(const std::vector<std::string>& lines, std::size_t labelIndex, ValueVariant variant,
                         const StopPoll& stopped) {
  const VariantRule rule = RuleOf(variant);
  std::string value;
  for (std::size_t k = 1;; ++k) {
    if (stopped()) break;
    if (rule.lineLimit != 0 && k > rule.lineLimit) break;
    if (labelIndex + k + 1 >= lines.size()) break;  // never the page's last line
    const std::string line = DecodeLine(lines[labelIndex + k]);
    const std::string_view prefix = std::string_view(line).substr(0, 3);
    if (prefix == rule.stopPrefixes[0] || prefix == rule.stopPrefixes[1]) break;
    const std::string piece = PieceOf(line, variant);
    if (rule.joinWithSpace) {
      if (piece.empty()) continue;
      if (!value.empty()) value.push_back(' ');
    }
    value += piece;
  }
  return value;
}

}  // namespace kazerune
