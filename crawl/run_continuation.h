#pragma once

#include <filesystem>

#include "crawl/run_inputs.h"

namespace kazerune {

class Clock;

// For a scheduled run (--continue, and an update's run): whether the journal
// beside the CSV file is to be resumed: it can be read, records the
// selection of `fromSelection`, the CSV file is as it left it, and its run
// either has units left (in new-information mode only within
// policy::kNewInfoJournalMaxAge of its start) or finished them with holes
// within policy::kHolesJournalMaxAge of its start, by the clock's time of
// day. Otherwise the run starts over (crawl/start_over.h).
bool JournalToContinue(const std::filesystem::path& csvFile, const RunInputs& fromSelection, const Clock& clock);

}  // namespace kazerune
