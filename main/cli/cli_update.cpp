/*
 * Carries out --update on a master list. It takes a lock on the selection file beside the master,
 * chooses the selection (remembered, or taken from the options the first time), and takes in any
 * fetched list an earlier update left ready. It then chooses a new-information or full run, runs
 * the crawl through the callback with options aimed at a working file, records the selection,
 * marks the run ready and takes it in. Refusals raised before anything is fetched are
 * UpdateRefused exceptions, which RunUpdate turns into exit code 2.
 */
#include "main/cli/cli_update.h"

#include <memory>

#include "lists/list_file.h"
#include "main/update/update_finish.h"
#include "main/update/update_run.h"
#include "main/update/update_selection.h"
#include "net/file_trouble.h"
#include "net/held_file_wait.h"
#include "net/output_lock.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

// Refused before anything is fetched or written: exit code 2.
class UpdateRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

UpdateSelection SelectionOfOptions(const CliOptions& options) {
  // keptCopies keeps its default here; --keep is applied in SelectionToUse.
  UpdateSelection selection;
  selection.prefectures = options.prefectures;
  selection.prefecture = options.prefecture;
  selection.cities = options.cities;
  selection.services = options.services;
  return selection;
}

// The selection of an update, and what is still to be written of it.
struct ChosenSelection {
  UpdateSelection selection;
  bool first = false;        // taken from the options: nothing was remembered
  bool keepChanged = false;  // --keep changed the number of copies kept
};

// The selection of the update: the one remembered beside the master (which
// the options, where given, must agree with), or for a first update the
// options'.
ChosenSelection SelectionToUse(const CliOptions& options, const UpdateFiles& files) {
  const UpdateSelection given = SelectionOfOptions(options);
  std::optional<UpdateSelection> remembered;
  try {
    // A remembered selection that cannot be read refuses the update. An empty result means nothing
    // was remembered, so this is a first update.
    remembered = ReadUpdateSelection(files.selection);
  } catch (const BadUpdateSelection& error) {
    throw UpdateRefused(std::string(error.what()) + "\n書き直すか削除して、条件を指定し直してください。");
  }
  if (!remembered) {
    if (!given.SelectsAreas()) {
      throw UpdateRefused("この一覧の更新の条件がありません (" + Utf8Path(files.selection) +
                          ")。\n最初の --update には --prefectures (または --prefecture と --cities) と、必要なら "
                          "--services を指定してください。");
    }
    ChosenSelection chosen{.selection = given, .first = true};
    if (options.keep) chosen.selection.keptCopies = *options.keep;
    return chosen;
  }
  // Options that select no areas are not compared, so a later update may leave the selection out.
  if (given.SelectsAreas() && !given.SameFacilities(*remembered)) {
    throw UpdateRefused("指定した条件がこの一覧の更新の条件 (" + Utf8Path(files.selection) + ": " +
                        SelectionText(*remembered) +
                        ") と違います。\n条件を省くと記録の条件で更新します。条件を変えるにはそのファイルを削除してく"
                        "ださい。");
  }
  ChosenSelection chosen{.selection = *remembered};
  // keepChanged is set only when --keep differs from the remembered count, so Remember rewrites
  // the file only then.
  chosen.keepChanged = options.keep && *options.keep != remembered->keptCopies;
  if (options.keep) chosen.selection.keptCopies = *options.keep;
  return chosen;
}

// The options of the update's run: its working file beside the master,
// continued under the --continue rules, with the update's selection.
CliOptions RunOptions(const CliOptions& options, const UpdateFiles& files, UpdateKind kind,
                      const UpdateSelection& selection) {
  CliOptions run = options;
  run.out = Utf8Path(files.Working(kind));
  // carryOn makes the crawl resume a journal of the same selection left in the working file, or
  // start over.
  run.carryOn = true;
  run.newInfo = kind == UpdateKind::NewInfo;
  run.prefectures = selection.prefectures;
  run.prefecture = selection.prefecture;
  run.cities = selection.cities;
  run.services = selection.services;
  return run;
}

// Writes what is new of the selection beside the master, and says so.
void Remember(const ChosenSelection& chosen, const UpdateFiles& files, std::ostream& err) {
  // When nothing about the selection is new, the file is not rewritten and nothing is printed.
  if (!chosen.first && !chosen.keepChanged) return;
  WriteUpdateSelection(files.selection, chosen.selection);
  if (chosen.first) {
    err << "この一覧の更新の条件を記録しました (" << Utf8Path(files.selection)
        << "): " << SelectionText(chosen.selection) << "\n次からは --update " << Utf8Path(files.master)
        << " だけで同じ条件で更新します。\n";
  } else {
    err << "履歴に残す前の一覧の数を記録しました (" << Utf8Path(files.selection) << "): " << chosen.selection.keptCopies
        << "\n";
  }
}

int TakeIn(const UpdateFiles& files, UpdateKind kind, const UpdateSelection& selection,
           const CliEnvironment& environment) {
  std::ostream& err = environment.err;
  HeldFileWait wait(environment.clock, [&err](const std::string& text) { err << text << "\n" << std::flush; });
  // tryAgain waits through HeldFileWait, and putInPlace is the environment's way of moving a
  // finished file onto its target.
  const HeldFileHandling held{.tryAgain = [&wait](const NamedFileFailure& failure) { return wait.TryAgain(failure); },
                              .putInPlace = environment.putAsideInPlace};
  try {
    err << UpdateSummary(files, TakeInReadyRun(files, kind, selection.keptCopies, false, environment.clock, held));
    return kExitRowsWritten;
  } catch (const std::exception& error) {
    err << "エラー: " << error.what() << "\n一覧 (" << Utf8Path(files.master) << ") は変えていません。取得した一覧は "
        << Utf8Path(files.Ready(kind))
        << " に残っています。\n一覧を開いていれば閉じて、もう一度 --update を実行すると反映します。\n";
    const auto* failure = dynamic_cast<const NamedFileFailure*>(&error);
    // A file held open gives exit code 8, a list file rejected as a BadListFile gives 2, and any
    // other error gives 5.
    if (failure && failure->Trouble() == FileTrouble::HeldOpen) return kExitFileHeldOpen;
    return dynamic_cast<const BadListFile*>(&error) ? kExitBadArguments : kExitFailure;
  }
}

int Update(const CliOptions& options, const CliEnvironment& environment, const CrawlRun& crawl) {
  const UpdateFiles files(options.UpdateMaster());
  std::unique_ptr<OutputLock> lock;
  try {
    // The lock is held through the unique_ptr until Update returns, so a second update of the same
    // master is refused while this one runs.
    lock = std::make_unique<OutputLock>(files.selection);
  } catch (const OutputBusy&) {
    throw UpdateRefused("この一覧は別の更新が実行中です: " + Utf8Path(files.master));
  }
  const ChosenSelection chosen = SelectionToUse(options, files);
  const UpdateSelection& selection = chosen.selection;
  // A list fetched by an earlier update but not yet taken in is applied before any new fetch. If
  // applying it fails, the update stops with that code.
  if (const std::optional<UpdateKind> waiting = WaitingReadyRun(files)) {
    environment.err << "前回の更新で取得を終えた一覧を反映します: " << Utf8Path(files.Ready(*waiting)) << "\n";
    if (const int code = TakeIn(files, *waiting, selection, environment); code != kExitRowsWritten) return code;
  }
  const UpdateKindChoice choice = ChooseUpdateKind(options.full, selection, files);
  if (!choice.reason.empty()) environment.err << choice.reason << "\n";
  const UpdateKind kind = choice.kind;
  const int code = crawl(RunOptions(options, files, kind, selection));
  // A refusal by the crawl returns before Remember, so a first selection that the crawl rejected
  // is not recorded.
  if (code == kExitBadArguments) return code;
  Remember(chosen, files, environment.err);
  // For a new-information run, no facility means nothing is new, which counts as complete. For a
  // full run, code 1 leaves the master as it was.
  const bool complete = code == kExitRowsWritten || (code == kExitNoFacility && kind == UpdateKind::NewInfo);
  if (!complete) {
    environment.err << "一覧 (" << Utf8Path(files.master) << ") は変えていません。\n";
    return code;
  }
  try {
    // MarkRunReady throws UnfinishedRun when the run cannot be marked ready; that leaves the
    // master unchanged and gives exit code 7.
    MarkRunReady(files, kind);
  } catch (const UnfinishedRun& unfinished) {
    environment.err << unfinished.what() << "\n一覧 (" << Utf8Path(files.master) << ") は変えていません。\n";
    return kExitIncomplete;
  }
  return TakeIn(files, kind, selection, environment);
}

}  // namespace

int RunUpdate(const CliOptions& options, const CliEnvironment& environment, const CrawlRun& crawl) {
  try {
    // Only UpdateRefused is caught here; any other exception passes to the caller.
    return Update(options, environment, crawl);
  } catch (const UpdateRefused& refusal) {
    environment.err << refusal.what() << "\n";
    return kExitBadArguments;
  }
}

}  // namespace kazerune
