/*
 * Keeps the resume journal of a run in step with its CSV file. The constructor opens a new file or
 * reopens a checked one, Start records the units, and UnitFinished and HolesPatched move the
 * journal forward. Each write digests the CSV bytes up to the recorded length, copies the row and
 * formula counts from the run's flags, and replaces the journal beside the file atomically.
 * digest_ is extended rather than rebuilt, so each Save reads only the bytes past those already
 * digested.
 */
#include "crawl/run_journal.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "crawl/resume.h"
#include "crawl/run_context.h"
#include "net/text_file.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"

namespace kazerune {

RunJournal::RunJournal(RunContext& run) : run_(run) {
  CsvFile& csv = run.state.csv;
  const std::filesystem::path path = run.inputs.outputPath;
  // A run without a journal builds one from the selection, stamps its start with the wall clock,
  // and opens the file with the header row for its mode.
  if (!run.inputs.resumeFrom) {
    journal_ = JournalOfSelection(run.inputs);
    journal_.started = JournalTime(run.clock.WallNow());
    csv.Open(path);
    csv.WriteLine(CsvHeader(run.inputs.newInfo));
    return;
  }
  journal_ = *run.inputs.resumeFrom;
  // A journal of an earlier version gets the start it proves, before this
  // run writes the journal anew, so that it ages from then on.
  if (!journal_.started) {
    if (const auto start = JournalStart(journal_, path, run.clock)) journal_.started = JournalTime(*start);
  }
  // CsvChangeSince gives an empty string when the file matches the journal, else a message that
  // ends the run as an exception; digest_ is passed along with the journal.
  if (const std::string change = CsvChangeSince(journal_, path, digest_, run.putAsideInPlace); !change.empty()) {
    throw std::runtime_error(change);
  }
  csv.OpenAt(path, journal_.length);
  // The counters go on from the journal; a journal without a formula count starts that count at
  // zero.
  run.flags.rowCount = static_cast<int>(journal_.rows);
  run.flags.rowWritten = journal_.rows > 0;
  run.flags.formulaValues = static_cast<int>(journal_.formulaValues.value_or(0));
}

std::size_t RunJournal::Start(const std::vector<RunUnit>& units) {
  if (!run_.inputs.resumeFrom) journal_.units = units;
  // Both counters begin at the journal's done count. For example, a journal with 5 of 12 units
  // done returns 5, and SearchedUnits stays false until a sixth unit finishes.
  finished_ = journal_.done;
  startedAt_ = finished_;
  Save();
  return journal_.done;
}

void RunJournal::UnitFinished() {
  ++finished_;
  std::vector<JournalHole>& holes = run_.state.unitHoles;
  journal_.holes.insert(journal_.holes.end(), holes.begin(), holes.end());
  holes.clear();
  // While the last request is unanswered, finished_ runs ahead of journal_.done. The holes are
  // still merged, and the next answered unit saves them all with done = finished_.
  if (run_.site.UnansweredInARow() > 0) return;
  journal_.done = finished_;
  Save();
}

void RunJournal::HolesPatched(std::vector<JournalHole> left, const std::filesystem::path& patchedFile) {
  const std::filesystem::path& path = run_.inputs.outputPath;
  std::error_code error;
  // The length comes from the patched file, which may differ from the CSV file, so a fresh digest
  // reads it from byte zero.
  const std::uintmax_t length = std::filesystem::file_size(patchedFile, error);
  Sha256Digest digest;  // the file changed before the bytes digested so far
  if (error || !digest.AddFileUpTo(patchedFile, length)) {
    throw std::runtime_error("CSVファイルを読み返せません: " + Utf8Path(path));
  }
  journal_.holes = std::move(left);
  journal_.done = finished_;
  journal_.length = length;
  journal_.sha256 = digest.Hex();
  RecordCounts();
  WriteFileAtomically(ResumeJournalPath(path), ResumeJournalText(journal_));
}

void RunJournal::Remove() const { RemoveResumeJournal(run_.inputs.outputPath); }

void RunJournal::Save() {
  CsvFile& csv = run_.state.csv;
  csv.Sync();
  // errno is cleared so the message names only an error set during the read-back, falling back to
  // EIO when none was set.
  errno = 0;
  if (!digest_.AddFileUpTo(csv.Path(), csv.Length())) {
    throw std::runtime_error("CSVファイルを読み返せません: " + Utf8Path(csv.Path()) + ": " +
                             std::generic_category().message(errno != 0 ? errno : EIO));
  }
  journal_.length = csv.Length();
  journal_.sha256 = digest_.Hex();
  RecordCounts();
  WriteFileAtomically(ResumeJournalPath(csv.Path()), ResumeJournalText(journal_));
}

void RunJournal::RecordCounts() {
  journal_.rows = static_cast<std::uint64_t>(run_.flags.rowCount);
  journal_.formulaValues = static_cast<std::uint64_t>(run_.flags.formulaValues);
}

}  // namespace kazerune
