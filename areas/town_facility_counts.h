#pragma once

#include <map>
#include <string>

#include "areas/area_database.h"

namespace kazerune {

// The number of facilities that the last search of each town found, per
// service selection (the search's service parameter; empty for every
// service), kept in the table T02_TOWN_FACILITIES of the area database. A run
// stores each town it searched; the next run's estimate of the time left
// reads them.

// The counts by town code of the searches with these services; empty when
// none is kept (also when the table is not there yet).
std::map<std::string, int> LastFacilityCounts(AreaDatabase& database, const std::string& services);

// Keeps the count of one town's search, replacing the one kept before. The
// table is made at the first store.
void StoreFacilityCount(AreaDatabase& database, const std::string& townCode, const std::string& services,
                        int facilities);

}  // namespace kazerune
