/*
 * Keeps one facility count per town code and service selection in T02_TOWN_FACILITIES. Reading
 * first checks that the table exists; storing creates it when needed and then replaces any row for
 * the same pair.
 */
#include "areas/town_facility_counts.h"

#include "areas/area_statements.h"

namespace kazerune {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS T02_TOWN_FACILITIES (CityID TEXT NOT NULL, Services TEXT NOT NULL, "
    "Facilities INTEGER NOT NULL, PRIMARY KEY (CityID, Services))";

// Asking the schema first lets a read made before the first store return nothing instead of
// failing on a missing table.
bool TableExists(AreaDatabase& database) {
  return !database.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'T02_TOWN_FACILITIES'")
              .empty();
}

}  // namespace

std::map<std::string, int> LastFacilityCounts(AreaDatabase& database, const std::string& services) {
  std::map<std::string, int> counts;
  if (!TableExists(database)) return counts;
  for (const AreaDatabase::Row& row : database.Query(
           "SELECT CityID, Facilities FROM T02_TOWN_FACILITIES WHERE Services = '" + QuoteSqlText(services) + "'")) {
    // std::stoi throws std::invalid_argument or std::out_of_range when a stored value is not a
    // number that fits in an int.
    counts[row.Field("CityID")] = std::stoi(row.Field("Facilities"));
  }
  return counts;
}

void StoreFacilityCount(AreaDatabase& database, const std::string& townCode, const std::string& services,
                        int facilities) {
  // Because of IF NOT EXISTS, running this before every insert costs a statement but never fails
  // on a table that is already there.
  database.Command(kCreateTable);
  // The primary key (CityID, Services) makes INSERT OR REPLACE overwrite the earlier count for the
  // same town and services.
  database.Command("INSERT OR REPLACE INTO T02_TOWN_FACILITIES (CityID, Services, Facilities) VALUES ('" +
                   QuoteSqlText(townCode) + "', '" + QuoteSqlText(services) + "', " + std::to_string(facilities) + ")");
}

}  // namespace kazerune
