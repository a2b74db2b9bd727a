#include "areas/area_statements.h"

#include "parse/text_routines.h"

namespace kazerune {

namespace {

// The shared start of the town statements ends in WHERE, so each builder appends only its
// condition and the shared order.
constexpr std::string_view kTownColumns =
    "SELECT T01_CITY.CityID, T00_AREA.AreaName, T01_CITY.CityName FROM T01_CITY INNER JOIN T00_AREA ON "
    "T01_CITY.AreaID = T00_AREA.AreaID WHERE ";
constexpr std::string_view kTownOrder = " ORDER BY T00_AREA.AreaID, T01_CITY.CityID";

// The conditions joined by " OR ".
template <typename Item, typename Condition>
std::string AnyOf(const std::vector<Item>& items, Condition condition) {
  // No items give an empty text, which the builders pass on as an empty statement.
  std::string conditions;
  for (const Item& item : items) {
    if (!conditions.empty()) conditions += " OR ";
    conditions += condition(item);
  }
  return conditions;
}

std::string QuotedText(std::string_view text) { return "'" + QuoteSqlText(text) + "'"; }

}  // namespace

std::string AllPrefecturesStatement() { return "SELECT AreaName FROM T00_AREA ORDER BY AreaID"; }

std::string PrefectureCitiesStatement(int areaId) {
  return "SELECT CityName As AreaName FROM T01_CITY WHERE AreaID = " + std::to_string(areaId) +
         " ORDER BY AreaID, CityID";
}

std::string PrefectureTownsStatement(const std::vector<int>& areaIds) {
  const std::string conditions =
      AnyOf(areaIds, [](int areaId) { return "T00_AREA.AreaID = " + std::to_string(areaId); });
  if (conditions.empty()) return {};
  // For example, {1, 13} gives "…WHERE (T00_AREA.AreaID = 1 OR T00_AREA.AreaID = 13) ORDER BY
  // T00_AREA.AreaID, T01_CITY.CityID".
  return std::string(kTownColumns) + "(" + conditions + ")" + std::string(kTownOrder);
}

std::string CityTownsStatement(const std::vector<std::string>& cityNames, int areaId) {
  const std::string conditions =
      AnyOf(cityNames, [](const std::string& name) { return "T01_CITY.CityName = " + QuotedText(name); });
  if (conditions.empty()) return {};
  // The inner parentheses keep every OR inside the single AND on the prefecture, so only cities of
  // areaId can match.
  return std::string(kTownColumns) + "((" + conditions + ") AND (T00_AREA.AreaID = " + std::to_string(areaId) + "))" +
         std::string(kTownOrder);
}

std::string DeleteCitiesStatement() { return "DELETE FROM T01_CITY"; }

std::string InsertCityStatement(int areaId, std::string_view cityId, std::string_view cityName) {
  return "INSERT INTO T01_CITY (AreaID, CityID, CityName) VALUES (" + std::to_string(areaId) + ", " +
         QuotedText(cityId) + ", " + QuotedText(cityName) + ")";
}

// For example, O'Neil becomes O''Neil, which the engine reads back as O'Neil between single
// quotes.
std::string QuoteSqlText(std::string_view text) { return ReplaceEvery(std::string(text), "'", "''"); }

}  // namespace kazerune
