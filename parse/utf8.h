#pragma once

#include <string>
#include <string_view>

namespace kazerune {

// Decodes UTF-8 text, calling onAscii(run) for every run of ASCII characters
// and onChar(codePoint) for every other character. Returns false at the first
// malformed sequence (truncated, overlong, an encoded surrogate, a stray
// continuation byte, a byte F5 to FF, beyond U+10FFFF).
template <typename OnAscii, typename OnChar>
bool DecodeUtf8Runs(std::string_view text, OnAscii&& onAscii, OnChar&& onChar) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      const auto* runEnd = p + 1;
      while (runEnd < end && *runEnd < 0x80) ++runEnd;
      onAscii(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(runEnd - p)));
      p = runEnd;
      continue;
    }
    int length;
    char32_t ch;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, ch = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, ch = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, ch = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (p[i] & 0x3F);
    }
    if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    onChar(ch);
    p += length;
  }
  return true;
}

// Decodes UTF-8 text, calling onChar(codePoint) for every character; false at
// the first malformed sequence.
template <typename OnChar>
bool DecodeUtf8(std::string_view text, OnChar&& onChar) {
  return DecodeUtf8Runs(
      text,
      [&onChar](std::string_view run) {
        for (char c : run) onChar(static_cast<char32_t>(c));
      },
      onChar);
}

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace kazerune
