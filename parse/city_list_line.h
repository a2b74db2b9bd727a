#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// A municipality as a prefecture's city list on the disclosure site gives it,
// in program text.
struct ListedCity {
  std::string cityId;  // the site's town code
  std::string cityName;
};

// The municipalities of the first line of a city list. The line is a run of
// objects, each closed by "}", of pairs "key":"value" separated by commas.
// In each piece the keys designatedCityName, prefNameTown (the name) and
// designatedCityNameSelectValue, prefNameSelectTownValue (the town code) are
// looked for in this order, each with its closing double quote, a later one
// overwriting an earlier value of the same kind. A value counts only when a
// comma follows it in its piece; its double quotes are removed and it is
// trimmed. A piece gives a municipality when both its name and its code are
// non-empty.
std::vector<ListedCity> ReadCityListLine(std::string_view firstLine);

}  // namespace kazerune
