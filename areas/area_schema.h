#pragma once

#include "areas/area_database.h"

namespace kazerune {

// Creates the tables T00_AREA (AreaID, AreaName) and T01_CITY (AreaID,
// CityID, CityName), empty, in a database that has neither. The program
// itself never creates them: the database is delivered with it.
void CreateAreaTables(AreaDatabase& database);

// Adds the 47 prefectures to T00_AREA, AreaID 1 to 47.
void InsertPrefectures(AreaDatabase& database);

}  // namespace kazerune
