/*
 * Decides whether the CSV file's journal may be continued with the current selection.
 */
#include "crawl/run_continuation.h"

#include "crawl/resume.h"
#include "net/policy.h"

namespace kazerune {

bool JournalToContinue(const std::filesystem::path& csvFile, const RunInputs& fromSelection, const Clock& clock) {
  const std::optional<ResumeJournal> journal = LoadResumeJournal(csvFile);
  if (!journal || !ResumeInputs(*journal, csvFile) || !SameSelection(*journal, fromSelection)) return false;
  // This check can also finish an interrupted patch, replacing the CSV file.
  if (!CsvChangeSince(*journal, csvFile).empty()) return false;
  const auto age = JournalAge(*journal, csvFile, clock);
  // When all units are done, the holes age limit applies; otherwise only new-information journals
  // expire.
  if (journal->done == journal->units.size()) return age <= policy::kHolesJournalMaxAge;
  return !journal->newInfo || age <= policy::kNewInfoJournalMaxAge;
}

}  // namespace kazerune
