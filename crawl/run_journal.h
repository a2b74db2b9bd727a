#pragma once

#include <string>
#include <vector>

#include "crawl/sha256_digest.h"
#include "parse/resume_journal.h"

namespace kazerune {

struct RunContext;

// The resume journal of the running run, beside its CSV file. It is written
// (each time atomically) once the run's units are known and again after
// every finished unit whose last request got an answer. A unit that ended in
// failed requests may be the start of the site going away (status 9 comes
// only after several failures in a row), so it is recorded only once a later
// unit ends with an answer; a run that stops before that is continued from
// the unit after the last one that ended well. The CSV file reaches the disk
// before each write, so the journal never counts bytes that a power cut could
// still take back.
class RunJournal {
 public:
  // Opens the run's CSV file: a new file with its header, or, for a run that
  // continues a journal, the file cut back to the journal's length once its
  // bytes there match the checksum (std::runtime_error when they do not);
  // the row counter, the row flag and the count of the values Excel would
  // calculate then go on from the journal.
  explicit RunJournal(RunContext& run);

  // Records the run's units and writes the journal; returns how many of them
  // are finished (the index of the first one to search).
  std::size_t Start(const std::vector<RunUnit>& units);
  // The first unfinished unit is finished: its holes join the journal's, and
  // the journal is written when the site answered the last request.
  void UnitFinished();
  bool AllFinished() const { return finished_ == journal_.units.size(); }
  // Whether the run searched units of its own (not only a journal's holes).
  bool SearchedUnits() const { return finished_ > startedAt_; }
  const ResumeJournal& Journal() const { return journal_; }
  // Once every unit is finished and the holes were fetched again: the holes
  // left, the rows now, and the bytes of the file the CSV file is about to be
  // (the patched file beside it, or the CSV file itself when nothing was
  // filled) digested anew; written before that file takes the CSV file's
  // place, so that the journal describes the CSV file before the rename
  // (the resume then finishes it) or after it.
  void HolesPatched(std::vector<JournalHole> left, const std::filesystem::path& patchedFile);
  // Removes the journal: the run ended normally.
  void Remove() const;

 private:
  void Save();
  // The rows and the values Excel would calculate, as the run counts them.
  void RecordCounts();

  RunContext& run_;
  ResumeJournal journal_;
  std::size_t finished_ = 0;   // units finished, recorded or not
  std::size_t startedAt_ = 0;  // units finished before this run
  Sha256Digest digest_;        // of the CSV file's bytes up to the journal's length
};

}  // namespace kazerune
