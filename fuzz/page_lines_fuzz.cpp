// SplitLines of a whole page.

#include "fuzz/fuzz_checks.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// The number of line ends of the text: CR, LF, and CR LF as one.
std::size_t LineEndCount(std::string_view text) {
  // A CR counts only when no LF follows it, so CR LF counts once, at its LF: "a\r\nb\rc\n" has 3
  // line ends.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  return count;
}

std::string WithoutLineEnds(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = InputText(data, size);
  const std::vector<std::string> lines = SplitLines(text);
  std::string joined;
  for (const std::string& line : lines) {
    Require(line.find_first_of("\r\n") == std::string::npos, "no line holds a line end");
    joined += line;
  }
  // Joining the lines must give back every byte but CR and LF, in order, so no other byte is
  // dropped or moved.
  Require(joined == WithoutLineEnds(text), "the lines hold every other byte in order");
  // Text that ends without a line end gives one more line: "a\nb" has 1 line end and 2 lines,
  // while empty text gives none.
  const bool openLastLine = !text.empty() && text.back() != '\r' && text.back() != '\n';
  Require(lines.size() == LineEndCount(text) + (openLastLine ? 1 : 0), "one line for each line end");
  return 0;
}
