#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "crawl/run_inputs.h"
#include "tests/support/test_files.h"

namespace kazerune::testing {

struct SampleCity {
  int areaId;
  std::string cityId;
  std::string cityName;
};

// The cities of the sample database, deliberately not in town-code order:
// 府中市 exists in 東京都 and 広島県, one name holds a single quote, and most
// prefectures have no city.
const std::vector<SampleCity>& SampleCities();

// A database file in a fresh folder with the 47 prefectures and the sample
// cities.
struct SampleAreaDatabase {
  SampleAreaDatabase();
  TempDir dir;
  std::filesystem::path file;
};

// The all-prefectures area list with the prefectures of the given numbers
// ticked.
std::vector<AreaItem> PrefecturesTicked(const std::vector<int>& areaIds);

}  // namespace kazerune::testing
