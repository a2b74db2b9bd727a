#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "crawl/run_inputs.h"
#include "net/file_replacement.h"
#include "parse/resume_journal.h"

namespace kazerune {

class Clock;
class Sha256Digest;

bool ResumeJournalExists(const std::filesystem::path& csvFile);

// The journal of the CSV file; nothing when there is none or when it cannot
// be read or is no journal of this program's version.
std::optional<ResumeJournal> LoadResumeJournal(const std::filesystem::path& csvFile);

// Removes the journal of the CSV file, if there is one.
void RemoveResumeJournal(const std::filesystem::path& csvFile);

// A time of day as a journal records it (ResumeJournal::started).
std::int64_t JournalTime(std::chrono::system_clock::time_point time);

// When the run of the journal started, as the clock tells the time of day:
// its start as recorded, or, for a journal of an earlier version that lacks
// it, the oldest time the journal proves (when its file was last written);
// nothing when that cannot be read either.
std::optional<std::chrono::system_clock::time_point> JournalStart(const ResumeJournal& journal,
                                                                  const std::filesystem::path& csvFile,
                                                                  const Clock& clock);

// How long ago the run of the journal started (JournalStart); the longest
// duration when that is not known.
std::chrono::system_clock::duration JournalAge(const ResumeJournal& journal, const std::filesystem::path& csvFile,
                                               const Clock& clock);

// A journal holding the selection of the inputs and nothing else yet. In
// new-information mode the services play no part and none are recorded.
ResumeJournal JournalOfSelection(const RunInputs& inputs);

// Whether the inputs select what the journal's run selected.
bool SameSelection(const ResumeJournal& journal, const RunInputs& inputs);

// The inputs of a run that continues the journal into the CSV file: its
// selection (the area list holds the ticked items only), and the journal
// itself as the point to continue from. Nothing when the journal names a
// service, a prefecture or an area mode that does not exist.
std::optional<RunInputs> ResumeInputs(const ResumeJournal& journal, const std::filesystem::path& csvFile);

// Why the CSV file cannot be continued from the journal (missing, shorter
// than the journal's length, other bytes than its checksum), as a message
// for the user; empty when it can. The digest gets the bytes of the file up
// to the journal's length, so that the run can go on digesting from there.
// A patch of the holes that was stopped after its journal was written is
// finished first: the patched file beside the CSV file (file_replacement.h),
// when it holds what the journal describes, takes the CSV file's place
// through `putInPlace`; when it cannot (the CSV file held open by another
// program), NamedFileFailure is thrown and both files stay.
using PutInPlace = std::function<std::error_code(const std::filesystem::path& target)>;
std::string CsvChangeSince(const ResumeJournal& journal, const std::filesystem::path& csvFile, Sha256Digest& digest,
                           const PutInPlace& putInPlace = PutAsideInPlace);
// The same check with a digest of its own.
std::string CsvChangeSince(const ResumeJournal& journal, const std::filesystem::path& csvFile);

}  // namespace kazerune
