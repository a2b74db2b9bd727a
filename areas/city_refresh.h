#pragma once

#include <optional>
#include <string>

#include "areas/area_database.h"
#include "net/site_access.h"
#include "net/request_failure.h"
#include "net/site_config.h"

namespace kazerune {

// The plain-http address of the city list of prefecture areaId (1 to 47):
// the fixed _TOKEN and the prefecture code with two digits.
std::string CityListUrl(const SiteConfig& config, int areaId);

// What the refresh tells its caller while it works. Every call comes on the
// caller's thread, from inside RefreshCityTable.
class CityRefreshObserver {
 public:
  virtual ~CityRefreshObserver() = default;

  // Before the request for prefecture areaId (1 to 47).
  virtual void PrefectureStarting(int /*areaId*/) {}
  // After the answer for prefecture areaId has been read.
  virtual void PrefectureDone(int /*areaId*/) {}
  // An insert (its statement text) that failed; the other rows are stored
  // all the same.
  virtual void InsertFailed(const std::string& /*statement*/) {}
};

enum class CityRefreshOutcome {
  Replaced,         // all 47 prefectures answered and T01_CITY holds their municipalities
  SiteUnreachable,  // a prefecture got no answer, retries included
  Failed,           // an error answer of the site, the database or another error stopped it
};

// How a refresh ended. Unless it is Replaced, T01_CITY is as it was before.
struct CityRefreshResult {
  CityRefreshOutcome outcome = CityRefreshOutcome::Replaced;
  int areaId = 0;       // the prefecture at which it stopped; 0 when replaced or no prefecture was at fault
  std::string message;  // for Failed: the error's own message
  int townsStored = 0;  // rows now in T01_CITY (when replaced)
  std::optional<RequestFailure> failure;  // for SiteUnreachable: why the prefecture got no answer

  bool Succeeded() const { return outcome == CityRefreshOutcome::Replaced; }
};

// Rebuilds T01_CITY from the site: the city lists of the prefectures "01" to
// "47", one request after another through the site access (which pauses after
// each), the municipalities of each list's first line set aside. Only when all
// 47 have answered is the table replaced, in one transaction: "DELETE FROM
// T01_CITY", then one INSERT per municipality. A failed INSERT is reported to
// the observer and leaves the other rows in place. The refresh stops at the
// first prefecture that gets no answer (SiteUnreachable), or an error answer
// (Failed, with the site's status in the message), or at the first other
// error and then
// leaves the table untouched. It is refused as well, the table untouched and
// the prefectures named, when a prefecture that has cities today comes back
// with less than policy::kLeastShareOfCitiesKept of them (an empty or
// unreadable list among them).
CityRefreshResult RefreshCityTable(AreaDatabase& database, SiteAccess& site, const SiteConfig& config,
                                   CityRefreshObserver& observer);

// The message for the user about a refresh that did not succeed: the
// prefecture (when one was at fault), why (for an unreachable site, the
// cause of the failed request), and that the city data are unchanged.
std::string CityRefreshFailureText(const CityRefreshResult& result);

}  // namespace kazerune
