/*
 * Builds the empty area tables and fills T00_AREA from the fixed prefecture names, one INSERT per
 * prefecture.
 */
#include "areas/area_schema.h"

#include <string>

#include "areas/area_statements.h"
#include "areas/prefectures.h"

namespace kazerune {

void CreateAreaTables(AreaDatabase& database) {
  database.Command("CREATE TABLE T00_AREA (AreaID INTEGER, AreaName TEXT)");
  database.Command("CREATE TABLE T01_CITY (AreaID INTEGER, CityID TEXT, CityName TEXT)");
}

void InsertPrefectures(AreaDatabase& database) {
  // AreaID n takes name n - 1, so the IDs run from 1 to 47 in the order of PrefectureNames.
  for (int areaId = 1; areaId <= kPrefectureCount; ++areaId) {
    database.Command("INSERT INTO T00_AREA (AreaID, AreaName) VALUES (" + std::to_string(areaId) + ", '" +
                     QuoteSqlText(PrefectureNames()[areaId - 1]) + "')");
  }
}

}  // namespace kazerune
