/*
 * Turns the state of the area check list into statements from area_statements, runs them on the
 * area database and reads the named fields of each row. In all-prefectures mode the items stand
 * for prefecture numbers by their position; in a prefecture's mode they stand for city names.
 */
#include "areas/area_list.h"

#include "areas/area_statements.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

// The prefecture numbers of the ticked items of the all-prefectures list.
std::vector<int> TickedPrefectures(const std::vector<AreaItem>& areas) {
  std::vector<int> areaIds;
  for (std::size_t position = 0; position < areas.size(); ++position) {
    // Position 0 stands for prefecture 1, so ticking items 0 and 12 gives {1, 13}.
    if (areas[position].checked) areaIds.push_back(static_cast<int>(position) + 1);
  }
  return areaIds;
}

// The trimmed names of the ticked cities.
std::vector<std::string> TickedCities(const std::vector<AreaItem>& areas) {
  std::vector<std::string> names;
  for (const AreaItem& item : areas) {
    if (item.checked) names.emplace_back(Trimmed(item.text));
  }
  return names;
}

std::string TownsStatement(int areaMode, const std::vector<AreaItem>& areas) {
  // When nothing is ticked, the statement builders return an empty text.
  if (areaMode <= 0) return PrefectureTownsStatement(TickedPrefectures(areas));
  return CityTownsStatement(TickedCities(areas), areaMode);
}

}  // namespace

std::vector<std::string> LoadAreaList(AreaDatabase& database, int comboIndex) {
  const std::string statement = comboIndex > 0 ? PrefectureCitiesStatement(comboIndex) : AllPrefecturesStatement();
  std::vector<std::string> names;
  for (const AreaDatabase::Row& row : database.Query(statement)) names.push_back(row.Field("AreaName"));
  return names;
}

std::vector<std::string> BuildTownList(AreaDatabase& database, int areaMode, const std::vector<AreaItem>& areas) {
  const std::string statement = TownsStatement(areaMode, areas);
  // Nothing ticked gives no statement, and the database is not touched.
  if (statement.empty()) return {};
  std::vector<std::string> towns;
  for (const AreaDatabase::Row& row : database.Query(statement)) {
    // For example, CityID "123", AreaName "A" and CityName "B" become "123,AB": the code, a comma,
    // then the two names with nothing between them.
    towns.push_back(row.Field("CityID") + "," + row.Field("AreaName") + row.Field("CityName"));
  }
  return towns;
}

}  // namespace kazerune
