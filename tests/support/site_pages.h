#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "net/site_config.h"
#include "tests/support/fake_site.h"
#include "tests/support/loopback_site.h"

namespace kazerune::testing {

// One request that a fixture site answers, from its routes.tsv.
struct SiteRoute {
  std::string method;    // "GET" or "POST"
  std::string target;    // path with query
  std::string bodyPart;  // POST: a text the form body contains; empty for a GET
  std::filesystem::path page;
};

// The routes of a fixture site folder (tests/data/pages/site); page paths are
// full paths. Throws std::runtime_error for a malformed line.
std::vector<SiteRoute> ReadSiteRoutes(const std::filesystem::path& siteFolder);

// Has the fake site answer every route of the folder, the GETs at their
// https:// URLs on the configured host.
void ServeSitePages(FakeSite& site, const SiteConfig& config, const std::filesystem::path& siteFolder);

// Has the loopback site answer every route of the folder.
void ServeSitePages(LoopbackSite& site, const std::filesystem::path& siteFolder);

// The fixture site with nothing left out, for the runs that should have no
// hole: besides its routes, the facility page of 1310300023 (as the page of
// 1310300015) and, for the towns it has no page of, a search without facilities.
void ServeWholeSitePages(FakeSite& site, const SiteConfig& config);
void ServeWholeSitePages(LoopbackSite& site);

// The site's answer to a search that finds nothing: its result page (with the
// title of the fixture's result pages) without a facility.
inline constexpr const char* kNoFacilitiesPage =
    "<html><head><title>検索結果｜障害福祉サービス等情報検索</title></head>\n"
    "<body><p class=\"count\">該当する事業所はありませんでした。</p></body></html>";

// The detail link of the fixture site's facility 1310100011.
inline constexpr const char* kChangingFacilityLink = "PREF_CD=13&JIGYOSYO_CD=1310100011&SERVICE_CD=46";

// A site whose answers change during a run: the fixture site's entry page,
// and for 千代田区 (13101) a result page that lists kChangingFacilityLink
// `listed` times. The facility's two detail pages come as in the fixture site
// up to the (changedFrom - 1)-th request of each, and from then on as
// `facilityPage` and `servicePage`.
void ServeSiteChangingFrom(LoopbackSite& site, int listed, int changedFrom, const SiteAnswer& facilityPage,
                           const SiteAnswer& servicePage);

// The two detail pages of the fixture's facility in the markup of a redesign
// (other colours and class names): they arrive, and nothing can be read.
SiteAnswer RedesignedFacilityPage();
SiteAnswer RedesignedServicePage();

}  // namespace kazerune::testing
