// The dated detail links of a new-information page, read through and stopped
// part way.

#include "fuzz/fuzz_checks.h"
#include "parse/new_info_list.h"
#include "parse/result_list.h"

using namespace kazerune;
using namespace kazerune::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = InputLines(data, size);
  // Each link comes with a date that is either empty or passes IsNewInfoDate; with the dates
  // stripped, the links must be exactly the DetailLinks list, in its order.
  const std::vector<DatedLink> dated = DatedDetailLinks(lines);
  std::vector<std::string> links;
  for (const DatedLink& link : dated) {
    Require(link.date.empty() || IsNewInfoDate(link.date), "every date is a date or empty");
    Require(IsProgramText(link.date), "every date is program text");
    links.push_back(link.link);
  }
  Require(links == DetailLinks(lines), "the links are those of the result-list scan");

  const std::vector<DatedLink> stopped = DatedDetailLinks(lines, StopAfter(StopPointOf(size)));
  // The size check comes first so that indexing dated[i] below stays in range; together the two
  // checks make the stopped list a prefix of the full one.
  Require(stopped.size() <= dated.size(), "a stopped scan gives no more links");
  for (std::size_t i = 0; i < stopped.size(); ++i) {
    Require(stopped[i].link == dated[i].link && stopped[i].date == dated[i].date,
            "a stopped scan gives the first dated links");
  }
  return 0;
}
