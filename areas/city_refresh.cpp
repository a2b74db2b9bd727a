#include "areas/city_refresh.h"

#include <algorithm>
#include <vector>

#include "areas/area_list.h"
#include "areas/area_statements.h"
#include "net/policy.h"
#include "parse/city_list_line.h"
#include "areas/prefectures.h"

namespace kazerune {

namespace {

constexpr std::string_view kCityListPath =
    "/sfkohyoout/COP000100E01.do?&_FRAMEID=root&_TOKEN=1602837465019&_FORMID=COP000100&vo_headVO_prefCode=";

struct CityRow {
  int areaId;
  ListedCity city;
};

CityRefreshResult Stopped(CityRefreshOutcome outcome, int areaId, std::string message = {},
                          std::optional<RequestFailure> failure = std::nullopt) {
  return {outcome, areaId, std::move(message), 0, std::move(failure)};
}

// A prefecture whose list did not come: the site answered it with an error
// status (after the retries), or gave no answer at all and cannot be reached.
CityRefreshResult ListMissing(int areaId, std::optional<RequestFailure> failure) {
  if (failure && failure->curlCode == 0 && failure->status >= 400) {
    return Stopped(CityRefreshOutcome::Failed, areaId, FailureText(*failure));
  }
  return Stopped(CityRefreshOutcome::SiteUnreachable, areaId, {}, std::move(failure));
}

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

std::string PrefectureName(int areaId) { return std::string(PrefectureNames().at(areaId - 1)); }

// Adds one row; false when the engine refused it. Throws when the failure
// ended the transaction, since later rows would then be committed one by one.
bool StoreCity(AreaDatabase& database, AreaTransaction& transaction, const CityRow& row,
               CityRefreshObserver& observer) {
  const std::string statement = InsertCityStatement(row.areaId, row.city.cityId, row.city.cityName);
  try {
    database.Command(statement);
    return true;
  } catch (const DatabaseError&) {
    if (!transaction.Open()) throw;
    observer.InsertFailed(statement);
    return false;
  }
}

// Puts the rows in place of the whole table, in one transaction.
CityRefreshResult ReplaceCities(AreaDatabase& database, const std::vector<CityRow>& rows,
                                CityRefreshObserver& observer) {
  int areaId = 0;  // of the row being stored
  try {
    AreaTransaction transaction(database);
    database.Command(DeleteCitiesStatement());
    int stored = 0;
    for (const CityRow& row : rows) {
      areaId = row.areaId;
      if (StoreCity(database, transaction, row, observer)) ++stored;
    }
    areaId = 0;
    transaction.Commit();
    return {CityRefreshOutcome::Replaced, 0, {}, stored, std::nullopt};
  } catch (const std::exception& error) {
    return Stopped(CityRefreshOutcome::Failed, areaId, error.what());
  }
}

// The prefectures whose new list keeps less than the least share of the
// cities they have today, as "北海道 (今 179、取得 0)", joined by "、"; empty
// when there is none. A list that arrived empty or unreadable would
// otherwise take a whole prefecture off the program.
std::string ShrunkPrefectures(AreaDatabase& database, const std::vector<CityRow>& rows) {
  std::string shrunk;
  for (int areaId = 1; areaId <= kPrefectureCount; ++areaId) {
    const std::size_t today = LoadAreaList(database, areaId).size();
    const auto fetched = static_cast<std::size_t>(
        std::ranges::count_if(rows, [areaId](const CityRow& row) { return row.areaId == areaId; }));
    if (static_cast<double>(fetched) >= policy::kLeastShareOfCitiesKept * static_cast<double>(today)) continue;
    shrunk += (shrunk.empty() ? "" : "、") + PrefectureName(areaId) + " (今 " + std::to_string(today) + "、取得 " +
              std::to_string(fetched) + ")";
  }
  return shrunk;
}

}  // namespace

std::string CityListUrl(const SiteConfig& config, int areaId) {
  return config.HttpUrl(std::string(kCityListPath) + TwoDigits(areaId));
}

CityRefreshResult RefreshCityTable(AreaDatabase& database, SiteAccess& site, const SiteConfig& config,
                                   CityRefreshObserver& observer) {
  std::vector<CityRow> rows;
  int areaId = 1;
  try {
    for (; areaId <= kPrefectureCount; ++areaId) {
      observer.PrefectureStarting(areaId);
      const Page page = site.Get(CityListUrl(config, areaId));
      if (!page.arrived) return ListMissing(areaId, site.LastFailure());
      if (!page.lines.empty()) {
        for (ListedCity& city : ReadCityListLine(page.lines.front())) rows.push_back({areaId, std::move(city)});
      }
      observer.PrefectureDone(areaId);
    }
  } catch (const std::exception& error) {
    return Stopped(CityRefreshOutcome::Failed, areaId, error.what());
  }
  // Not one municipality in 47 answers: the site's lists have changed, and
  // replacing the table would leave the program without towns.
  if (rows.empty()) return Stopped(CityRefreshOutcome::Failed, 0, "どの都道府県の一覧にも市区町村がありませんでした");
  if (const std::string shrunk = ShrunkPrefectures(database, rows); !shrunk.empty()) {
    return Stopped(CityRefreshOutcome::Failed, 0, "市区町村が今の半分に満たない都道府県があります: " + shrunk);
  }
  return ReplaceCities(database, rows, observer);
}

std::string CityRefreshFailureText(const CityRefreshResult& result) {
  constexpr std::string_view kUnchanged = "\n市区町村データは更新前のままです。";
  const std::string name = result.areaId > 0 ? PrefectureName(result.areaId) : std::string();
  if (result.outcome == CityRefreshOutcome::SiteUnreachable) {
    const std::string cause = result.failure ? "\n" + FailureText(*result.failure) : std::string();
    return name + "の市区町村一覧を取得できませんでした (公表サイトに接続できません)。" + cause +
           std::string(kUnchanged);
  }
  const std::string where = name.empty() ? std::string() : " (" + name + ")";
  return "市区町村データを更新できませんでした" + where + ": " + result.message + std::string(kUnchanged);
}

}  // namespace kazerune
