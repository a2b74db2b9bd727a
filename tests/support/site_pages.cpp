#include "tests/support/site_pages.h"

#include <sstream>
#include <stdexcept>

#include "parse/page_lines.h"
#include "tests/support/test_files.h"

namespace kazerune::testing {

namespace {

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<SiteRoute> ReadSiteRoutes(const std::filesystem::path& siteFolder) {
  std::vector<SiteRoute> routes;
  for (const std::string& line : SplitLines(ReadFileBytes(siteFolder / "routes.tsv"))) {
    if (line.empty() || line.starts_with('#')) continue;
    const std::vector<std::string> fields = TabFields(line);
    if (fields.size() != 4 || (fields[0] != "GET" && fields[0] != "POST")) {
      throw std::runtime_error("malformed route: " + line);
    }
    routes.push_back({fields[0], fields[1], fields[2] == "-" ? std::string() : fields[2], siteFolder / fields[3]});
  }
  return routes;
}

void ServeSitePages(FakeSite& site, const SiteConfig& config, const std::filesystem::path& siteFolder) {
  for (const SiteRoute& route : ReadSiteRoutes(siteFolder)) {
    if (route.method == "GET") {
      site.AddGet(config.HttpsUrl(route.target), ReadFileBytes(route.page));
    } else {
      site.AddPostFor(route.target, route.bodyPart, ReadFileBytes(route.page));
    }
  }
}

void ServeSitePages(LoopbackSite& site, const std::filesystem::path& siteFolder) {
  for (const SiteRoute& route : ReadSiteRoutes(siteFolder)) {
    if (route.method == "GET") {
      site.AddGet(route.target, ReadFileBytes(route.page));
    } else {
      site.AddPostFor(route.target, route.bodyPart, ReadFileBytes(route.page));
    }
  }
}

}  // namespace kazerune::testing
