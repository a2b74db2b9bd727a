/*
 * Builds the sample area database for the area tests. A new empty file in a temporary folder gets
 * the area tables and the prefectures. The fixed cities go in through the same InsertCityStatement
 * the refresh uses. PrefecturesTicked builds the matching all-prefecture selection.
 */
#include "tests/areas/sample_area_database.h"

#include "areas/area_database.h"
#include "areas/area_schema.h"
#include "areas/area_statements.h"
#include "areas/prefectures.h"

namespace kazerune::testing {

const std::vector<SampleCity>& SampleCities() {
  static const std::vector<SampleCity> cities = {
      {13, "13206", "府中市"},   {13, "13102", "中央区"},      {1, "01202", "函館市"},    {34, "34208", "府中市"},
      {13, "13101", "千代田区"}, {1, "01101", "札幌市中央区"}, {47, "47999", "O'Neil村"}, {47, "47201", "那覇市"},
  };
  return cities;
}

SampleAreaDatabase::SampleAreaDatabase() : file(dir / "zrk_data.db") {
  // Creates the file with zero bytes before the database connection opens it.
  WriteFileBytes(file, "");
  AreaDatabase database(file);
  CreateAreaTables(database);
  InsertPrefectures(database);
  for (const SampleCity& city : SampleCities()) {
    database.Command(InsertCityStatement(city.areaId, city.cityId, city.cityName));
  }
}

std::vector<AreaItem> PrefecturesTicked(const std::vector<int>& areaIds) {
  std::vector<AreaItem> items;
  for (std::string_view name : PrefectureNames()) items.push_back({std::string(name), false});
  // Numbers count from 1; at() throws for a number outside the list, so a wrong number fails the
  // test instead of writing past the end.
  for (int areaId : areaIds) items.at(areaId - 1).checked = true;
  return items;
}

}  // namespace kazerune::testing
