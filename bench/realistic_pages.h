#pragma once

// Pages of the disclosure site at their real size, made from the fixture
// pages of tests/data/pages/site: the same values, surrounded by the markup
// that the real pages carry (style sheets and scripts in the head, menus,
// rows and tables of data that the parsers do not read, the footer).

#include <cstddef>
#include <string>
#include <vector>

namespace kazerune::bench {

// One facility of the fixture site whose detail pages the run repeats.
struct FixtureFacility {
  std::string code;     // JIGYOSYO_CD, e.g. "1310100011"
  std::string service;  // SERVICE_CD, e.g. "46"
  std::string name;     // as the result list shows it
};

// The three facilities of the fixture site that have both detail pages.
const std::vector<FixtureFacility>& FixtureFacilities();

// The facility and the service detail page of a fixture facility, padded to
// about `bytes` each. Every value the parsers read stays as it is; the
// padding holds labels that they do not read.
std::string RealisticFacilityPage(const FixtureFacility& facility, std::size_t bytes);
std::string RealisticServicePage(const FixtureFacility& facility, std::size_t bytes);

// One row of the result list.
struct ResultRow {
  std::string link;  // what follows "?" in the detail link
  std::string name;
};

// A search result page listing the rows, in the fixture's markup.
std::string ResultPage(const std::vector<ResultRow>& rows);

// The fixture's entry page with the _TOKEN.
std::string EntryPage();

}  // namespace kazerune::bench
