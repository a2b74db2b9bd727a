/*
 * Loads a fixture site described by a folder's routes.tsv into the fake site or the loopback site.
 * Each route line gives a method, a target, a POST body part (or '-'), and a page file relative to
 * the folder. GET routes are registered by target, which on the fake site becomes a full https URL
 * from the config. POST routes are registered by path and body part. The whole-site and
 * changing-site helpers add, on top of these routes, pages that the fixture folder does not have.
 */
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
  // getline keeps an empty field between adjacent tabs but adds none for a trailing tab, so
  // "a\t\tb" gives three fields and "a\tb\t" gives two.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<SiteRoute> ReadSiteRoutes(const std::filesystem::path& siteFolder) {
  std::vector<SiteRoute> routes;
  for (const std::string& line : SplitLines(ReadFileBytes(siteFolder / "routes.tsv"))) {
    if (line.empty() || line.starts_with('#')) continue;
    const std::vector<std::string> fields = TabFields(line);
    // A line needs exactly four fields and a known method; otherwise the whole read stops, and the
    // offending line is put in the message.
    if (fields.size() != 4 || (fields[0] != "GET" && fields[0] != "POST")) {
      throw std::runtime_error("malformed route: " + line);
    }
    // A '-' in the third field means no body part, which gives the empty bodyPart that GET routes
    // carry.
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

namespace {

constexpr const char* kLeftOutFacilityPage =
    "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

std::string StandInFacilityPage() { return ReadFileBytes(TestData("pages/site/facility_1310300015.html")); }

}  // namespace

void ServeWholeSitePages(FakeSite& site, const SiteConfig& config) {
  ServeSitePages(site, config, TestData("pages/site"));
  site.AddGet(config.HttpsUrl(kLeftOutFacilityPage), StandInFacilityPage());
  site.AddPost(kSearchPath, kNoFacilitiesPage);
}

void ServeWholeSitePages(LoopbackSite& site) {
  ServeSitePages(site, TestData("pages/site"));
  site.AddGet(kLeftOutFacilityPage, StandInFacilityPage());
  // Body-part answers from the routes come before this one, so the result page without facilities
  // only answers searches whose body matches none of their parts.
  site.AddPost(kSearchPath, kNoFacilitiesPage);
}

void ServeSiteChangingFrom(LoopbackSite& site, int listed, int changedFrom, const SiteAnswer& facilityPage,
                           const SiteAnswer& servicePage) {
  const std::filesystem::path folder = TestData("pages/site");
  site.AddGet("/sfkohyoout/COP000100E0000.do", ReadFileBytes(folder / "entry.html"));
  std::string resultPage;
  // The same anchor is repeated, so a run meets one facility `listed` times; for example, listed 3
  // gives three identical detail-button links.
  for (int i = 0; i < listed; ++i) {
    resultPage +=
        "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" + std::string(kChangingFacilityLink) + "\">\n";
  }
  // The '&' on both sides make the part match only a whole townCode field, not a longer code that
  // begins with 13101.
  site.AddPostFor("/sfkohyoout/COP000101E01.do", "&vo_headVO_townCode=13101&", resultPage);
  const auto serve = [&](const std::string& path, const std::string& file, const SiteAnswer& changed) {
    // This builds changedFrom - 1 fixture answers followed by the changed one, which Serve repeats
    // for every later request. For example, changedFrom 3 gives fixture, fixture, changed, changed
    // and so on. changedFrom must be 1 or more.
    std::vector<SiteAnswer> answers(changedFrom - 1, SiteAnswer{.body = ReadFileBytes(folder / file)});
    answers.push_back(changed);
    // The target is the path ending in '?' followed by the query of kChangingFacilityLink.
    site.Serve("GET", path + kChangingFacilityLink, answers);
  };
  serve("/sfkohyoout/COP020100E00.do?", "facility_1310100011.html", facilityPage);
  serve("/sfkohyoout/COP020202E00.do?", "service_1310100011.html", servicePage);
}

SiteAnswer RedesignedFacilityPage() { return {.body = ReadFileBytes(TestData("pages/facility_redesigned.html"))}; }
SiteAnswer RedesignedServicePage() { return {.body = ReadFileBytes(TestData("pages/service_redesigned.html"))}; }

}  // namespace kazerune::testing
