// SplitText of a text at a delimiter, both from the input.

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_checks.h"
#include "parse/split_text.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// Moves pos past the delimiters at it.
void SkipDelimiters(std::string_view text, std::string_view delimiter, std::size_t& pos) {
  if (delimiter.empty()) return;
  while (text.substr(pos).starts_with(delimiter)) pos += delimiter.size();
}

// The pieces, in order, with nothing but delimiters between and around them,
// make up the text; none is empty or holds the delimiter.
void CheckPieces(std::string_view text, std::string_view delimiter, const std::vector<std::string>& pieces) {
  std::size_t pos = 0;
  for (const std::string& piece : pieces) {
    Require(!piece.empty(), "no piece is empty");
    Require(delimiter.empty() || piece.find(delimiter) == std::string::npos, "no piece holds the delimiter");
    SkipDelimiters(text, delimiter, pos);
    Require(text.substr(pos).starts_with(piece), "the pieces come in the text's order");
    pos += piece.size();
  }
  SkipDelimiters(text, delimiter, pos);
  Require(pos == text.size(), "only delimiters lie between and around the pieces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string delimiter = input.ConsumeRandomLengthString(8);
  const std::string text = input.ConsumeRemainingBytesAsString();
  std::vector<std::string> list = {"earlier"};
  SplitText(text, delimiter, list);
  Require(!list.empty() && list.front() == "earlier", "the list is appended to, not cleared");
  CheckPieces(text, delimiter, std::vector<std::string>(list.begin() + 1, list.end()));
  return 0;
}
