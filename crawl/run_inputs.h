#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "areas/area_item.h"

namespace kazerune {

// The window's inputs to a run, read once when the run starts; they cannot
// change while the run lasts.
struct RunInputs {
  std::filesystem::path outputPath;     // FSaveFileName
  bool newInfo = false;                 // chkNew
  std::vector<bool> servicesChecked;    // clstService, one entry per service in list order
  int areaMode = 0;                     // cmbArea index: 0 all prefectures, k the k-th prefecture
  std::vector<AreaItem> areas;          // clstArea in list order
};

}  // namespace kazerune
