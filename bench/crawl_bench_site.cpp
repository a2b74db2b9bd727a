/*
 * Builds the benchmark site from the fixture facilities. It pads one facility page and one service
 * page per fixture, and builds towns whose facility links cycle through those fixtures.
 * DetailPages turns each town and fixture pair into one target prefix shared by all of that town's
 * facilities of the fixture; both Serve and SharedPageSite answer from those prefixes. The
 * SharedPage entries point into the site's own page strings, so the CrawlBenchSite must outlive
 * every page list and SharedPageSite made from it. SharedPageSite answers GETs in memory and
 * counts answers and unanswered requests in a row.
 */
#include "bench/crawl_bench_site.h"

#include <cstdio>

#include "areas/area_database.h"
#include "areas/area_schema.h"
#include "areas/area_statements.h"
#include "bench/realistic_pages.h"
#include "parse/page_lines.h"
#include "tests/support/test_files.h"

namespace kazerune::bench {

namespace {

constexpr int kFirstTownCode = 13101;

// Only the last two digits are kept, so town names repeat after 99 towns: the 100th town is named
// 町00.
std::string TwoDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number % 100);
  return text;
}

// More than 999 facilities in a town would repeat numbers, as 1000 % 1000 gives 000.
std::string ThreeDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", number % 1000);
  return text;
}

// The facility code of the n-th facility of a town that repeats fixture
// facility `variant`: town code, "0", variant, number.
std::string FacilityCodeStart(const std::string& townCode, std::size_t variant) {
  // For town 13101, variant 1 and n = 5, the full facility code is this start, 1310101, followed
  // by ThreeDigits(6), 006.
  return townCode + "0" + std::to_string(variant);
}

std::string LinkStart(const std::string& facilityCodeStart) {
  return "PREF_CD=" + std::to_string(kBenchPrefecture) + "&JIGYOSYO_CD=" + facilityCodeStart;
}

}  // namespace

std::string FixtureLink(const FixtureFacility& facility) {
  return LinkStart(facility.code) + "&SERVICE_CD=" + facility.service;
}

CrawlBenchSite::CrawlBenchSite(int townCount, int facilitiesPerTown, std::size_t detailPageBytes) {
  const auto& fixtures = FixtureFacilities();
  for (const FixtureFacility& facility : fixtures) {
    facilityPages_.push_back(RealisticFacilityPage(facility, detailPageBytes));
    servicePages_.push_back(RealisticServicePage(facility, detailPageBytes));
  }
  for (int t = 0; t < townCount; ++t) {
    BenchTown town{std::to_string(kFirstTownCode + t), "町" + TwoDigits(t + 1), {}};
    for (int n = 0; n < facilitiesPerTown; ++n) {
      // Facilities cycle through the fixtures, so each link keeps the service code, and in Serve
      // the name, of the fixture whose pages it gets.
      const std::size_t variant = static_cast<std::size_t>(n) % fixtures.size();
      town.links.push_back(LinkStart(FacilityCodeStart(town.code, variant)) + ThreeDigits(n + 1) +
                           "&SERVICE_CD=" + fixtures[variant].service);
    }
    towns_.push_back(std::move(town));
  }
}

std::size_t CrawlBenchSite::DetailPageBytes() const {
  std::size_t bytes = 0;
  for (std::size_t v = 0; v < facilityPages_.size(); ++v) bytes += facilityPages_[v].size() + servicePages_[v].size();
  // Averaged over both pages of every fixture, since each fixture has exactly one of each.
  return bytes / (2 * facilityPages_.size());
}

std::vector<CrawlBenchSite::SharedPage> CrawlBenchSite::DetailPages() const {
  std::vector<SharedPage> pages;
  for (const BenchTown& town : towns_) {
    for (std::size_t v = 0; v < facilityPages_.size(); ++v) {
      // The prefix ends before the facility number, so this one entry answers every facility of
      // the town that repeats variant v.
      const std::string linkStart = LinkStart(FacilityCodeStart(town.code, v));
      pages.push_back({kFacilityPagePath + linkStart, &facilityPages_[v]});
      pages.push_back({kServicePagePath + linkStart, &servicePages_[v]});
    }
  }
  return pages;
}

std::vector<CrawlBenchSite::SharedPage> CrawlBenchSite::FixtureDetailPages() const {
  std::vector<SharedPage> pages;
  const auto& fixtures = FixtureFacilities();
  for (std::size_t v = 0; v < fixtures.size(); ++v) {
    pages.push_back({kFacilityPagePath + FixtureLink(fixtures[v]), &facilityPages_[v]});
    pages.push_back({kServicePagePath + FixtureLink(fixtures[v]), &servicePages_[v]});
  }
  return pages;
}

void CrawlBenchSite::Serve(kazerune::testing::LoopbackSite& site) const {
  site.AddGet(kEntryPath, EntryPage());
  const auto& fixtures = FixtureFacilities();
  for (const BenchTown& town : towns_) {
    std::vector<ResultRow> rows;
    for (std::size_t n = 0; n < town.links.size(); ++n) {
      // The name is that of the fixture whose pages the link gets, chosen by the same n modulo the
      // fixture count as in the constructor.
      rows.push_back({town.links[n], fixtures[n % fixtures.size()].name});
    }
    // The result page is tied to the search body fragment naming this town's code.
    site.AddPostFor(kSearchPath, "vo_headVO_townCode=" + town.code + "&", ResultPage(rows));
  }
  for (const SharedPage& page : DetailPages()) site.AddGetStartingWith(page.targetPrefix, *page.body);
}

void CrawlBenchSite::WriteAreaDatabase(const std::filesystem::path& file) const {
  kazerune::testing::WriteFileBytes(file, "");  // an empty file is an empty database
  AreaDatabase database(file);
  AreaTransaction transaction(database);
  CreateAreaTables(database);
  InsertPrefectures(database);
  for (const BenchTown& town : towns_) {
    database.Command(InsertCityStatement(kBenchPrefecture, town.code, town.name));
  }
  // The tables, prefectures and towns are committed together here, after all of them were written.
  transaction.Commit();
}

SharedPageSite::SharedPageSite(std::string host, std::vector<CrawlBenchSite::SharedPage> pages)
    : origin_("https://" + std::move(host)), pages_(std::move(pages)) {}

Page SharedPageSite::Get(const std::string& url, const PageTest& isThePage) {
  // URLs on another host, or not over https, fall through to the unanswered count.
  if (url.starts_with(origin_)) {
    const std::string_view target = std::string_view(url).substr(origin_.size());
    for (const CrawlBenchSite::SharedPage& page : pages_) {
      if (target.starts_with(page.targetPrefix)) {
        // A matching page counts as a response and ends the failure streak, even when the page
        // test below rejects it.
        ++responses_;
        failuresInARow_ = 0;
        Page answer{true, PageLines::OfText(*page.body)};
        if (isThePage && !isThePage(answer.lines)) return NotThePageAnswer();
        return answer;
      }
    }
  }
  ++failuresInARow_;
  return {};
}

Page SharedPageSite::Post(const std::string&, const std::string&, const PageTest&) {
  // The benchmark pages are reached only by GET, so every POST counts as unanswered.
  ++failuresInARow_;
  return {};
}

}  // namespace kazerune::bench
