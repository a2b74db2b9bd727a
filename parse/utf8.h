#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kazerune {

// Decodes the character that the text begins with into ch; returns its
// length in bytes, or 0 when the text is empty or begins with a malformed
// sequence (truncated, overlong, an encoded surrogate, a stray continuation
// byte, a byte F5 to FF, beyond U+10FFFF).
inline std::size_t DecodeUtf8Char(std::string_view text, char32_t& ch) {
  if (text.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = p[0];
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    ch = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (p[i] & 0x3F);
  }
  if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

// Where the run of ASCII characters from pos ends: at the first byte of 80 or
// above, or at the end of the text. Takes eight bytes at a time.
inline std::size_t AsciiRunEnd(std::string_view text, std::size_t pos) {
  for (; pos + 8 <= text.size(); pos += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + pos, 8);
    if ((bytes & 0x8080808080808080u) != 0) break;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

// Decodes UTF-8 text, calling onAscii(run) for every run of ASCII characters
// and onChar(codePoint) for every other character. Returns false at the first
// malformed sequence.
template <typename OnAscii, typename OnChar>
bool DecodeUtf8Runs(std::string_view text, OnAscii&& onAscii, OnChar&& onChar) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      const std::size_t runEnd = AsciiRunEnd(text, pos);
      onAscii(text.substr(pos, runEnd - pos));
      pos = runEnd;
      continue;
    }
    char32_t ch = 0;
    const std::size_t length = DecodeUtf8Char(text.substr(pos), ch);
    if (length == 0) return false;
    onChar(ch);
    pos += length;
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
