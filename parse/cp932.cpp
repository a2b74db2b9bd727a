/*
 * Converts between UTF-8 and code page 932 through two lookup tables of 65536 entries, one per
 * direction, in which 0xFFFF marks a code with no mapping. A third table holds one bit for each
 * character below 0x10000 that survives the round trip unchanged, so ThroughCp932 needs the two
 * large tables only for the others. Encoding turns each malformed UTF-8 byte and each unmappable
 * character into "?". Decoding copies ASCII runs straight and joins a lead byte with the byte
 * after it into one code.
 */
#include "parse/cp932.h"

#include "parse/utf8.h"

namespace kazerune {

namespace cp932_tables {
extern const std::uint16_t kUnicodeToCp932[65536];
extern const std::uint16_t kCp932ToUnicode[65536];
extern const std::uint64_t kComesBackUnchanged[1024];
}  // namespace cp932_tables

namespace {
constexpr std::uint16_t kNone = 0xFFFF;

void AppendCp932(std::string& out, std::uint16_t code) {
  // A code above 0xFF is written as two bytes, lead byte first; a smaller code is one byte.
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// The bytes that open a two-byte code.
bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
}  // namespace

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
    return;
  }
  // The lead byte, then six bits a byte from the last.
  char bytes[4];
  std::size_t length;
  if (ch < 0x800) {
    // U+00E9 gives lead byte 0xC3 and trail byte 0xA9.
    bytes[0] = static_cast<char>(0xC0 | (ch >> 6)), length = 2;
  } else if (ch < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (ch >> 12)), length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (ch >> 18)), length = 4;
  }
  for (std::size_t i = length - 1; i > 0; --i, ch >>= 6) bytes[i] = static_cast<char>(0x80 | (ch & 0x3F));
  out.append(bytes, length);
}

std::optional<std::uint16_t> UnicodeToCp932(char32_t ch) {
  // The tables cover only 16-bit characters, so anything higher has no code.
  if (ch > 0xFFFF) return std::nullopt;
  const std::uint16_t code = cp932_tables::kUnicodeToCp932[ch];
  if (code == kNone) return std::nullopt;
  return code;
}

std::optional<char32_t> Cp932ToUnicode(std::uint16_t code) {
  const std::uint16_t ch = cp932_tables::kCp932ToUnicode[code];
  if (ch == kNone) return std::nullopt;
  return ch;
}

// Most characters come back as they were; their bits spare the two large
// tables.
char32_t ThroughCp932(char32_t ch) {
  // Bit ch % 64 of word ch / 64: U+0041 is bit 1 of word 1.
  if (ch <= 0xFFFF && ((cp932_tables::kComesBackUnchanged[ch / 64] >> (ch % 64)) & 1) != 0) return ch;
  const auto code = UnicodeToCp932(ch);
  const auto back = code ? Cp932ToUnicode(*code) : std::nullopt;
  return back ? *back : U'?';
}

std::string ToShiftJis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t ch = 0;
    const std::size_t length = DecodeUtf8Char(utf8, ch);
    const auto code = length != 0 ? UnicodeToCp932(ch) : std::nullopt;
    AppendCp932(out, code ? *code : '?');
    // A byte that begins no valid character becomes one "?" and is skipped alone, so decoding
    // resumes at the next byte.
    utf8.remove_prefix(length != 0 ? length : 1);
  }
  return out;
}

std::string FromShiftJis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size();) {
    // Bytes below 80 are ASCII in code page 932 as well: a run at a time.
    const std::size_t runEnd = AsciiRunEnd(sjis, i);
    out.append(sjis.data() + i, runEnd - i);
    if ((i = runEnd) == sjis.size()) break;
    std::uint16_t code = static_cast<unsigned char>(sjis[i++]);
    // A lead byte at the very end of the text is looked up alone as a one-byte code.
    if (IsLeadByte(static_cast<unsigned char>(code)) && i < sjis.size()) {
      code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(sjis[i++]));
    }
    const auto ch = Cp932ToUnicode(code);
    AppendUtf8(out, ch ? *ch : U'?');
  }
  return out;
}

}  // namespace kazerune
