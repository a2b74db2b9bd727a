#pragma once

// The site of the crawl benchmark: towns of one prefecture, each listing the
// same number of facilities, whose detail pages repeat the fixture
// facilities' pages at their real size. Served over the loopback site to a
// real run, and in memory to the parsers alone.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "net/site_access.h"
#include "tests/support/loopback_site.h"

namespace kazerune::bench {

inline constexpr int kBenchPrefecture = 13;

struct BenchTown {
  std::string code;                // town code, "13101" on
  std::string name;                // "町01" on
  std::vector<std::string> links;  // what follows "?" in each detail link
};

// The entry page, the search, and where the facility and the service detail
// page of a link are.
inline constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
inline constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
inline constexpr const char* kFacilityPagePath = "/sfkohyoout/COP020100E00.do?";
inline constexpr const char* kServicePagePath = "/sfkohyoout/COP020202E00.do?";

struct FixtureFacility;

// The detail link of a fixture facility, as the fixture site lists it.
std::string FixtureLink(const FixtureFacility& facility);

class CrawlBenchSite {
 public:
  CrawlBenchSite(int townCount, int facilitiesPerTown, std::size_t detailPageBytes);

  const std::vector<BenchTown>& Towns() const { return towns_; }
  // The average size of the detail pages, in bytes.
  std::size_t DetailPageBytes() const;

  // Has the loopback site answer the entry page, each town's search and
  // every detail page.
  void Serve(kazerune::testing::LoopbackSite& site) const;
  // An area database holding the prefectures and the towns.
  void WriteAreaDatabase(const std::filesystem::path& file) const;

  // One padded page and the start of every target it answers.
  struct SharedPage {
    std::string targetPrefix;  // path and the start of the query
    const std::string* body;
  };
  // The detail pages of the towns, and those of the fixture facilities at
  // their own links (as the fixture site serves them, unpadded otherwise).
  std::vector<SharedPage> DetailPages() const;
  std::vector<SharedPage> FixtureDetailPages() const;

 private:
  std::vector<BenchTown> towns_;
  std::vector<std::string> facilityPages_, servicePages_;  // one per fixture facility
};

// The detail pages in memory: a GET of an https URL on the host whose target
// begins with a page's prefix gets that page, read as lines; anything else
// gets no answer.
class SharedPageSite final : public SiteAccess {
 public:
  SharedPageSite(std::string host, std::vector<CrawlBenchSite::SharedPage> pages);

  Page Get(const std::string& url, const PageTest& isThePage = {}) override;
  Page Post(const std::string& body, const std::string& path, const PageTest& isThePage = {}) override;
  int ResponsesReceived() const override { return responses_; }
  int UnansweredInARow() const override { return failuresInARow_; }

 private:
  const std::string origin_;
  const std::vector<CrawlBenchSite::SharedPage> pages_;
  int responses_ = 0;
  int failuresInARow_ = 0;
};

}  // namespace kazerune::bench
