#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "areas/area_item.h"
#include "parse/resume_journal.h"

namespace kazerune {

// The window's inputs to a run, read once when the run starts; they cannot
// change while the run lasts.
struct RunInputs {
  std::filesystem::path outputPath;   // FSaveFileName
  bool newInfo = false;               // chkNew
  std::vector<bool> servicesChecked;  // clstService, one entry per service in list order
  int areaMode = 0;                   // cmbArea index: 0 all prefectures, k the k-th prefecture
  std::vector<AreaItem> areas;        // clstArea in list order
  // The journal of an interrupted run that this run continues; nothing for a
  // run from the start.
  std::optional<ResumeJournal> resumeFrom;
};

}  // namespace kazerune
