// The detail links of a result page and the _TOKEN of the search entry page,
// read through and stopped part way.

#include "fuzz/fuzz_checks.h"
#include "parse/result_list.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// A link is put after "?" of an address as it stands.
bool IsPlainLink(std::string_view link) {
  for (char c : link) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32 || byte == 127 || c == '#' || c == '"') return false;
  }
  return true;
}

void CheckLinks(const std::vector<std::string>& lines, std::size_t stopPoint) {
  const std::vector<std::string> links = DetailLinks(lines);
  Require(links.size() <= lines.size(), "at most one link a line");
  for (const std::string& link : links) Require(IsPlainLink(link), "every link is plain");
  Require(IsPrefixOf(DetailLinks(lines, StopAfter(stopPoint)), links), "a stopped scan gives the first links");
}

void CheckToken(const std::vector<std::string>& lines, std::size_t stopPoint) {
  const std::string token = TokenOfEntryPage(lines);
  Require(token.find('"') == std::string::npos, "the token ends before a double quote");
  const std::string stopped = TokenOfEntryPage(lines, StopAfter(stopPoint));
  Require(stopped.empty() || stopped == token, "a stopped scan gives the token or nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = InputLines(data, size);
  CheckLinks(lines, StopPointOf(size));
  CheckToken(lines, StopPointOf(size));
  return 0;
}
