#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "lists/list_changes.h"
#include "lists/list_workbook.h"
#include "main/update/update_files.h"
#include "net/clock.h"
#include "net/file_replacement.h"

namespace kazerune {

// What taking a finished run into the master did.
struct UpdateResult {
  bool masterMade = false;                 // there was no master yet: the run became it
  ChangeCounts changes;                    // between the earlier master and the new one
  std::filesystem::path changesFile;       // the dated list of the changes; empty when masterMade
  std::filesystem::path keptCopy;          // the earlier master in the history; empty when none was kept
  std::optional<WorkbookCounts> workbook;  // the master's workbook, when it was made again
};

// The steps of taking a run in, after each of which a stop may come.
enum class UpdateStep { NewMasterWritten, ChangesWritten, CopyKept, MasterReplaced, ReadyRemoved };

// Called after each step (the tests stop there as a kill would).
using UpdateStepReached = std::function<void(UpdateStep)>;

// The run's list is not finished (ReadListFinish): it is never taken in.
class UnfinishedRun : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run of an update that finished complete becomes its ready file
// (UpdateFiles::Ready), in one rename: from then on the next update takes it
// in, however this one ends. Throws UnfinishedRun, saying what the list
// lacks, when it is not finished (a journal beside it, hole rows), and
// std::runtime_error when it cannot be renamed.
void MarkRunReady(const UpdateFiles& files, UpdateKind kind);

// The kind of the ready run that waits to be taken in, if there is one.
std::optional<UpdateKind> WaitingReadyRun(const UpdateFiles& files);

// Takes the ready run of the kind into the master: a new-information run is
// merged into it (MergeListFiles), a full run takes its place. What changed
// is written to UpdateFiles::Changes (CompareListFiles: 新規, 廃止, 変更,
// 未取得), the earlier master is copied into the history folder (unless
// keptCopies is 0) and the oldest copies beyond keptCopies are removed; the
// workbook is made again when it exists or makeWorkbook asks for it. The
// master is replaced in one rename after the changes and the copy are
// written (a master held open by another program is tried again as `held`
// says, and the workbook likewise), so that a stop at any moment leaves the earlier master or the new
// one; the ready file goes after it (a new-information one taken in twice
// changes nothing). Throws BadListFile or std::runtime_error, the master as
// it was and the ready file kept, when a list cannot be read or written.
UpdateResult TakeInReadyRun(
    const UpdateFiles& files, UpdateKind kind, int keptCopies, bool makeWorkbook, const Clock& clock,
    const HeldFileHandling& held = {}, const UpdateStepReached& reached = [](UpdateStep) {});

// "新規: N  廃止: N  変更: N  未取得: N": what an update changed, for people.
std::string UpdateCountsText(const ChangeCounts& counts);

// The lines that report a finished update: the master, the counts, the
// changes file, the kept copy and the workbook.
std::string UpdateSummary(const UpdateFiles& files, const UpdateResult& result);

}  // namespace kazerune
