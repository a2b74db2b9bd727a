// ReadCityListLine of the first line of a prefecture's city list.

#include <algorithm>

#include "fuzz/fuzz_checks.h"
#include "parse/city_list_line.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

// A name or a town code: taken from between a ":" and a "," of one object.
void CheckValue(const std::string& value) {
  Require(!value.empty(), "a municipality has a name and a code");
  Require(IsProgramText(value), "every value is program text");
  Require(IsTrimmed(value), "every value is trimmed");
  Require(value.find_first_of("\",}") == std::string::npos, "no value holds a double quote, a comma or a brace");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = InputText(data, size);
  const std::vector<ListedCity> cities = ReadCityListLine(line);
  const auto objects = static_cast<std::size_t>(std::count(line.begin(), line.end(), '}')) + 1;
  Require(cities.size() <= objects, "at most one municipality an object");
  for (const ListedCity& city : cities) {
    CheckValue(city.cityId);
    CheckValue(city.cityName);
  }
  return 0;
}
