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

}  // namespace kazerune::testing
