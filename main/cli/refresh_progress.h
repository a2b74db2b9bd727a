#pragma once

#include <ostream>
#include <string>

#include "areas/city_refresh.h"

namespace kazerune {

// The command line's view of the city table refresh: one line per prefecture
// ("13/47 東京都") and one per failed insert ("NG: " and the statement), on
// standard error.
class RefreshProgress : public CityRefreshObserver {
 public:
  explicit RefreshProgress(std::ostream& err) : err_(err) {}

  void PrefectureStarting(int areaId) override;
  void InsertFailed(const std::string& statement) override;

 private:
  std::ostream& err_;
};

}  // namespace kazerune
