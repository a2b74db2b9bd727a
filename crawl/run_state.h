#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crawl/hole_report.h"
#include "crawl/page_understanding.h"
#include "crawl/run_outcome.h"
#include "crawl/time_left.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"
#include "parse/resume_journal.h"
#include "parse/run_unit.h"

namespace kazerune {

// The shared state of one run, owned by the run (never process-wide), so that
// runs can go side by side in tests.
struct RunState {
  CsvFile csv;                // the open output file
  FacilityFields fields{};    // the facility being written
  std::string newInfoDate;    // new-information date of that facility
  std::string statusCaption;  // "[" + town caption + "] 施設情報"
  // The run's units: towns, or prefectures in new-information mode.
  std::vector<RunUnit> units;
  int facilityIndex = 0;               // 1-based facility being fetched
  int facilityCount = 0;               // detail links of the current search
  PageUnderstanding understanding;     // whether the site's pages are still read
  std::size_t unitIndex = 0;           // the unit being searched, in units
  std::vector<JournalHole> unitHoles;  // the holes of that unit so far
  HoleReport holeReport;               // the holes at the run's end
  bool refetchingHoles = false;        // in the pass over the holes at the end
  std::set<std::string> listTitles;    // the titles of the search answers that listed facilities
  TimeLeftEstimate timeLeft{DefaultClock(), std::chrono::milliseconds(0)};  // the worker's, on its clock
  // Why the run gave up on the site before its end; nothing while it goes on.
  std::optional<RunOutcome> stopReason;
};

}  // namespace kazerune
