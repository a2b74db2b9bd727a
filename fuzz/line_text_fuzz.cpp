// DecodeLine, LineText and NormalizeText of one raw line of a page.

#include "fuzz/fuzz_checks.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  DecodeUtf8(utf8, [&count](char32_t) { ++count; });
  return count;
}

// Every "<" of the text has no ">" after it.
bool HoldsNoTag(std::string_view text) {
  // Looking at the first "<" is enough: a ">" after any later "<" would also lie after the first
  // one.
  const std::size_t open = text.find('<');
  return open == std::string_view::npos || text.find('>', open) == std::string_view::npos;
}

void CheckDecodeLine(std::string_view raw) {
  const std::string decoded = DecodeLine(raw);
  // The raw line is trimmed before the counts are compared because the decoded line must be
  // trimmed: " ab " and "ab" both count 2 characters.
  const std::string_view trimmed = Trimmed(raw);
  Require(IsProgramText(decoded), "DecodeLine gives program text");
  Require(IsTrimmed(decoded), "DecodeLine gives a trimmed text");
  // Running DecodeLine again on its own output must change nothing.
  Require(DecodeLine(decoded) == decoded, "DecodeLine keeps its own output");
  if (IsValidUtf8(trimmed)) {
    Require(CharacterCount(decoded) == CharacterCount(trimmed), "DecodeLine gives one character for each");
  } else {
    // Any malformed byte in the trimmed line must make the whole decoded line empty, not just drop
    // the bad part.
    Require(decoded.empty(), "DecodeLine of malformed UTF-8 is empty");
  }
}

void CheckLineText(std::string_view raw) {
  const std::string text = LineText(raw);
  Require(IsProgramText(text), "LineText gives program text");
  Require(IsTrimmed(text), "LineText gives a trimmed text");
  Require(HoldsNoTag(text), "LineText leaves no tag");
  Require(LineText(text) == text, "LineText keeps its own output");

  // NormalizeText is fed LineText's output rather than the raw bytes, so its input is already
  // tag-free, trimmed program text.
  const std::string normal = NormalizeText(text);
  Require(IsProgramText(normal), "NormalizeText gives program text");
  Require(normal.find('?') == std::string::npos, "NormalizeText leaves no question mark");
  Require(NormalizeText(normal) == normal, "NormalizeText keeps its own output");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw = InputText(data, size);
  CheckDecodeLine(raw);
  CheckLineText(raw);
  return 0;
}
