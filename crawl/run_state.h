#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "crawl/page_understanding.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"

namespace kazerune {

// The shared state of one run, owned by the run (never process-wide), so that
// runs can go side by side in tests.
struct RunState {
  std::filesystem::path TempFileName;         // full path of the scratch download file
  kazerune::CsvFile CsvFile;                  // the open output file
  kazerune::FacilityFields FacilityFields{};  // the facility being written
  std::string NewInfoDate;                    // new-information date of that facility
  std::string StatusCaption;                  // "[" + town caption + "] 施設情報"
  // The run's units: "CityID,caption" per town; "number,name" per
  // prefecture in new-information mode.
  std::vector<std::string> TownList;
  int FacilityIndex = 0;            // 1-based facility being fetched
  int FacilityCount = 0;            // detail links of the current search
  PageUnderstanding Understanding;  // whether the site's pages are still read
};

}  // namespace kazerune
