// Whether an answer is the page asked for, its title and its text: read from
// any bytes, they agree with each other and with the page's lines.

#include "fuzz/fuzz_checks.h"
#include "parse/page_recognition.h"

using namespace kazerune;
using namespace kazerune::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = InputLines(data, size);
  const PageLines page(lines);
  const bool facilityPage = IsFacilityPage(page);
  const bool servicePage = IsServicePage(page);
  Require(!(facilityPage || servicePage) || !lines.empty(), "an empty answer is no page");
  const std::string title = PageTitle(page);
  Require(title.find('\n') == std::string::npos, "a title is one line");
  const std::string text = PageText(page);
  Require(text.empty() || text.back() == '\n', "the text is whole lines");
  Require(text.find("\n\n") == std::string::npos, "no blank line in the text");
  return 0;
}
