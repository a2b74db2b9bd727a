// ParseIniSection of an INI text and a section name, both from the input.

#include <algorithm>
#include <cctype>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_checks.h"
#include "parse/ini_text.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// Changes only the ASCII letters of the section name; the cast to unsigned char keeps bytes above
// 127 from reaching std::toupper as negative values.
std::string Uppered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool HoldsUpperCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // At most 16 bytes go to the section name, and every remaining byte is the INI text.
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::vector<std::string> lines = SplitLines(input.ConsumeRemainingBytesAsString());
  const std::map<std::string, std::string> values = ParseIniSection(lines, section);
  for (const auto& [key, value] : values) {
    Require(!HoldsUpperCase(key), "keys are in lower case");
    Require(key.find('=') == std::string::npos, "a key ends before the first equals sign");
    Require(IsTrimmed(key) && IsTrimmed(value), "keys and values are trimmed");
    // A space or tab before ";" starts a comment, so neither pair may be left in a value.
    Require(value.find(" ;") == std::string::npos && value.find("\t;") == std::string::npos,
            "a value ends before a comment");
  }
  // Upper-casing the name asked for must find the same section with the same keys, so "Main" and
  // "MAIN" give one map.
  Require(ParseIniSection(lines, Uppered(section)) == values, "section names match without regard to case");
  return 0;
}
