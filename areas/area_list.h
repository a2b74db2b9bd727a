#pragma once

#include <string>
#include <vector>

#include "areas/area_database.h"
#include "areas/area_item.h"

namespace kazerune {

// The texts of the area check list for a selection of the prefecture combo
// box: the 47 prefecture names for index 0 or less (all prefectures), else the
// city names of prefecture number comboIndex in town-code order. Throws
// DatabaseError.
std::vector<std::string> LoadAreaList(AreaDatabase& database, int comboIndex);

// The towns of a run, "CityID,AreaNameCityName" each, in the order prefecture
// number, town code. areaMode is the combo index: 0 or less means the items
// are the 47 prefectures (item n - 1 is prefecture n), k means they are
// cities of prefecture k. Empty when nothing is ticked. Throws DatabaseError.
std::vector<std::string> BuildTownList(AreaDatabase& database, int areaMode, const std::vector<AreaItem>& areas);

}  // namespace kazerune
