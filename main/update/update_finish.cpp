/*
 * Takes a finished run into the master list and reports what that did. MarkRunReady checks that
 * the working run is finished and renames it to the ready file. WaitingReadyRun finds a ready file
 * left waiting. TakeInReadyRun writes the new master aside, records the changes and keeps a dated
 * copy of the old master, all before ReplaceFile puts the new master in place; only then does it
 * remove the ready file, trim the history and remake the workbook. The reached callback hears of
 * each step in that order.
 */
#include "main/update/update_finish.h"

#include <stdexcept>
#include <system_error>

#include "lists/list_finish.h"
#include "lists/list_merge.h"
#include "net/file_replacement.h"
#include "net/file_sync.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

// Renames `from` over `to` and has the rename reach the disk.
void RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  // The rename only counts once the folder entry has reached the disk, so a failed sync is
  // reported like a failed rename.
  if (!error) error = SyncFolderOf(to);
  if (error) {
    throw std::runtime_error("ファイルの名前を変えられません: " + Utf8Path(from) + " → " + Utf8Path(to) + ": " +
                             error.message());
  }
}

// The file that `name` gives for the time, or for the first second after it
// whose file does not exist yet: a dated file is never written over.
std::filesystem::path FreeName(const std::function<std::filesystem::path(std::chrono::system_clock::time_point)>& name,
                               std::chrono::system_clock::time_point time) {
  std::error_code error;
  while (std::filesystem::exists(name(time), error)) time += std::chrono::seconds(1);
  return name(time);
}

std::filesystem::path KeepCopy(const UpdateFiles& files, std::chrono::system_clock::time_point now) {
  std::filesystem::create_directories(files.HistoryFolder());
  const std::filesystem::path copy =
      FreeName([&files](std::chrono::system_clock::time_point time) { return files.KeptCopy(time); }, now);
  // The copy is written to the path that ReplaceFile hands over, and ReplaceFile then gives it the
  // dated name.
  ReplaceFile(copy, [&files](const std::filesystem::path& aside) { CopyFileOver(files.master, aside); });
  return copy;
}

void RemoveCopiesBeyond(const UpdateFiles& files, int keptCopies) {
  const std::vector<std::filesystem::path> copies = files.KeptCopies();
  std::error_code ignored;
  // KeptCopies is oldest first, so the oldest go. Example: 7 copies with keptCopies 5 removes
  // indexes 0 and 1 (2 + 5 is not below 7). With keptCopies 0 every copy goes. Removal failures
  // are ignored.
  for (std::size_t at = 0; at + keptCopies < copies.size(); ++at) std::filesystem::remove(copies[at], ignored);
}

// Writes the new master into `aside`: the merge of the master and a
// new-information run, or a copy of the full run.
void WriteNewMaster(const UpdateFiles& files, UpdateKind kind, const std::filesystem::path& aside) {
  if (kind == UpdateKind::Full) {
    CopyFileOver(files.Ready(kind), aside);
  } else {
    MergeListFiles(files.master, files.Ready(kind), aside);
  }
}

// Replaces the master by the new one (ReplaceFile), once the changes and the
// copy of the master are written.
UpdateResult Replace(const UpdateFiles& files, UpdateKind kind, int keptCopies, const Clock& clock,
                     const HeldFileHandling& held, const UpdateStepReached& reached) {
  // One time serves both the changes file and the kept copy, so both carry the same stamp unless
  // FreeName moves one of them on.
  const auto now = clock.WallNow();
  UpdateResult result;
  // This runs once the new master is written aside but before it takes the master's place, so
  // files.master is still the earlier master for both the comparison and the kept copy.
  const auto recordChanges = [&](const std::filesystem::path& newMaster) {
    reached(UpdateStep::NewMasterWritten);
    result.changesFile =
        FreeName([&files](std::chrono::system_clock::time_point time) { return files.Changes(time); }, now);
    result.changes = CompareListFiles(files.master, newMaster, result.changesFile);
    reached(UpdateStep::ChangesWritten);
    if (keptCopies > 0) result.keptCopy = KeepCopy(files, now);
    reached(UpdateStep::CopyKept);
  };
  ReplaceFile(
      files.master, [&](const std::filesystem::path& aside) { WriteNewMaster(files, kind, aside); }, recordChanges,
      held);
  return result;
}

}  // namespace

void MarkRunReady(const UpdateFiles& files, UpdateKind kind) {
  const std::filesystem::path run = files.Working(kind);
  if (const ListFinish finish = ReadListFinish(run); !finish.Finished()) {
    throw UnfinishedRun(UnfinishedListNote(finish, "取得した一覧", run));
  }
  RenameDurably(run, files.Ready(kind));
}

std::optional<UpdateKind> WaitingReadyRun(const UpdateFiles& files) {
  // Full is checked first, so if both ready files exist, the full one is taken in.
  for (UpdateKind kind : {UpdateKind::Full, UpdateKind::NewInfo}) {
    std::error_code error;
    if (std::filesystem::exists(files.Ready(kind), error)) return kind;
  }
  return std::nullopt;
}

UpdateResult TakeInReadyRun(const UpdateFiles& files, UpdateKind kind, int keptCopies, bool makeWorkbook,
                            const Clock& clock, const HeldFileHandling& held, const UpdateStepReached& reached) {
  UpdateResult result;
  std::error_code error;
  // With no master there is nothing to compare or keep: the ready file simply becomes the master.
  if (std::filesystem::exists(files.master, error)) {
    result = Replace(files, kind, keptCopies, clock, held, reached);
  } else {
    RenameDurably(files.Ready(kind), files.master);
    result.masterMade = true;
  }
  reached(UpdateStep::MasterReplaced);
  // The ready file is removed only after the master is replaced. A stop between the two leaves it
  // for the next update to take in again. A removal error is ignored.
  std::filesystem::remove(files.Ready(kind), error);
  reached(UpdateStep::ReadyRemoved);
  // Trimming also happens when the master was just made, even though no new copy was kept then.
  RemoveCopiesBeyond(files, keptCopies);
  // The workbook is remade when it is asked for or already exists. An error from exists counts as
  // no workbook.
  if (makeWorkbook || std::filesystem::exists(files.Workbook(), error)) {
    result.workbook = WriteListWorkbook(files.master, files.Workbook(), held);
  }
  return result;
}

// Example: counts 3, 1, 2, 0 give "新規: 3  廃止: 1  変更: 2  未取得: 0".
std::string UpdateCountsText(const ChangeCounts& counts) {
  return "新規: " + std::to_string(counts.added) + "  廃止: " + std::to_string(counts.removed) +
         "  変更: " + std::to_string(counts.changed) + "  未取得: " + std::to_string(counts.unfetched);
}

std::string UpdateSummary(const UpdateFiles& files, const UpdateResult& result) {
  std::string text;
  if (result.masterMade) {
    text = "一覧を作りました: " + Utf8Path(files.master) + "\n";
  } else {
    // The counts and the changes file are reported only when an earlier master was replaced.
    text = "一覧を更新しました: " + Utf8Path(files.master) + "\n" + UpdateCountsText(result.changes) +
           "  変更の一覧: " + Utf8Path(result.changesFile) + "\n";
  }
  if (!result.keptCopy.empty()) text += "前の一覧: " + Utf8Path(result.keptCopy) + "\n";
  if (result.workbook) text += "Excel ブック: " + WorkbookSummary(*result.workbook, files.Workbook()) + "\n";
  return text;
}

}  // namespace kazerune
