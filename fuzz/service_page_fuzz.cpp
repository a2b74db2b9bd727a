// ReadServicePage of a whole page, into an empty record, into one the facility
// page has filled, and stopped part way.

#include "fuzz/fuzz_checks.h"
#include "parse/service_page.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// The fields the service page fills; every other one is left as it is.
const std::set<int> kPageFields = {0, 1, 4, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20};
constexpr int kPostalCodeField = 4;

// The facility page's values come first: only the postal code may change.
void CheckFilledRecordKept(const std::vector<std::string>& lines) {
  FacilityFields filled;
  filled.fill("facility");
  ReadServicePage(lines, filled);
  for (int field = 0; field < kFacilityFieldCount; ++field) {
    if (field != kPostalCodeField) Require(filled[field] == "facility", "a field that holds text keeps it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = InputLines(data, size);
  FacilityFields read{};
  ReadServicePage(lines, read);
  CheckRecord(read, kPageFields);
  CheckFilledRecordKept(lines);
  FacilityFields stopped{};
  ReadServicePage(lines, stopped, StopAfter(StopPointOf(size)));
  CheckRecord(stopped, kPageFields);
  return 0;
}
