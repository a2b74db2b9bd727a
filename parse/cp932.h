#pragma once

// Program text.
//
// The program keeps every text as UTF-8 restricted to the characters that
// Windows code page 932 (Shift-JIS) holds: page lines are converted from UTF-8
// to code page 932 with the Windows best-fit mapping and back (so a character
// the code page lacks is "?"), and the CSV file is encoded to Shift-JIS bytes.
// Trimming, prefixes, markers and replacements then work on UTF-8, where a
// match always falls on character boundaries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kazerune {

// The code page 932 code of a character (one byte, or lead byte << 8 | trail
// byte), best fit included; nothing for a character it cannot hold.
std::optional<std::uint16_t> UnicodeToCp932(char32_t ch);

// The character of a code page 932 code; nothing for an unused code.
std::optional<char32_t> Cp932ToUnicode(std::uint16_t code);

// The character as it comes back from code page 932: itself, its best fit,
// or "?" when the code page cannot hold it.
char32_t ThroughCp932(char32_t ch);

// UTF-8 text to Shift-JIS bytes: "?" for a character the code page lacks and
// for each byte that begins no well-formed UTF-8 character (a value holding
// bytes of a page as they came), the rest converted as usual.
std::string ToShiftJis(std::string_view utf8);

// Shift-JIS bytes to UTF-8 ("?" for an unused code).
std::string FromShiftJis(std::string_view sjis);

}  // namespace kazerune
