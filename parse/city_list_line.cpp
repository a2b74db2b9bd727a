#include "parse/city_list_line.h"

#include <array>
#include <optional>

#include "parse/split_text.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

struct CityKey {
  std::string_view keyWithQuote;
  std::string ListedCity::*field;
};

// In the order they are looked for: the town keys win over the
// designated-city keys.
constexpr std::array<CityKey, 4> kCityKeys = {{
    {"designatedCityName\"", &ListedCity::cityName},
    {"prefNameTown\"", &ListedCity::cityName},
    {"designatedCityNameSelectValue\"", &ListedCity::cityId},
    {"prefNameSelectTownValue\"", &ListedCity::cityId},
}};

// The value after the key: from the first ":" after it up to the next ",",
// without double quotes, trimmed. Nothing when the key, the colon or the
// comma is missing.
std::optional<std::string> KeyValue(std::string_view text, std::string_view keyWithQuote) {
  const std::size_t key = text.find(keyWithQuote);
  if (key == std::string_view::npos) return std::nullopt;
  const std::size_t colon = text.find(':', key);
  if (colon == std::string_view::npos) return std::nullopt;
  const std::size_t comma = text.find(',', colon + 1);
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string unquoted = ReplaceEvery(std::string(text.substr(colon + 1, comma - colon - 1)), "\"", "");
  return std::string(Trimmed(unquoted));
}

ListedCity ReadPiece(std::string_view piece) {
  const std::string text = DecodeLine(piece);
  ListedCity city;
  for (const CityKey& key : kCityKeys) {
    if (auto value = KeyValue(text, key.keyWithQuote)) city.*key.field = std::move(*value);
  }
  return city;
}

}  // namespace

std::vector<ListedCity> ReadCityListLine(std::string_view firstLine) {
  std::vector<std::string> pieces;
  SplitText(firstLine, "}", pieces);
  std::vector<ListedCity> cities;
  for (const std::string& piece : pieces) {
    ListedCity city = ReadPiece(piece);
    if (!city.cityName.empty() && !city.cityId.empty()) cities.push_back(std::move(city));
  }
  return cities;
}

}  // namespace kazerune
