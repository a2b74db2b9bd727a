#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "areas/area_item.h"
#include "parse/resume_journal.h"

namespace kazerune {

// The window's inputs to a run, read once when the run starts; they cannot
// change while the run lasts.
struct RunInputs {
  std::filesystem::path outputPath;   // outputFile_
  bool newInfo = false;               // newInfoCheck
  std::vector<bool> servicesChecked;  // serviceList, one entry per service in list order
  int areaMode = 0;                   // areaCombo index: 0 all prefectures, k the k-th prefecture
  std::vector<AreaItem> areas;        // areaList in list order
  // The journal of an interrupted run that this run continues; nothing for a
  // run from the start.
  std::optional<ResumeJournal> resumeFrom;
  // The facilities that the last search of each town (by town code) with
  // these services found, for the estimate of the time left.
  std::map<std::string, int> lastFacilityCounts;
};

}  // namespace kazerune
