// ReadFacilityPage of a whole page, read through and stopped part way.

#include "fuzz/fuzz_checks.h"
#include "parse/facility_page.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// The fields the facility page fills; every other one is left as it is.
const std::set<int> kPageFields = {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = InputLines(data, size);
  FacilityFields read{};
  ReadFacilityPage(lines, read);
  CheckRecord(read, kPageFields);
  FacilityFields stopped{};
  ReadFacilityPage(lines, stopped, StopAfter(StopPointOf(size)));
  CheckRecord(stopped, kPageFields);
  return 0;
}
