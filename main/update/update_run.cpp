/*
 * Decides what kind of run an update makes and builds the crawler inputs for it from the saved
 * selection. ChooseUpdateKind comes first, and the kind it returns feeds SelectionInputs and
 * UpdateRunInputs. A journalled run in the working file is continued where the continuation rules
 * allow; otherwise the working file is cleared for a fresh start.
 */
#include "main/update/update_run.h"

#include <algorithm>
#include <system_error>

#include "areas/prefectures.h"
#include "crawl/resume.h"
#include "crawl/run_continuation.h"
#include "crawl/services.h"
#include "crawl/start_over.h"
#include "parse/file_path.h"

namespace kazerune {

UpdateKindChoice ChooseUpdateKind(bool fullAsked, const UpdateSelection& selection, const UpdateFiles& files) {
  // The kind asked for needs no reason, so the reason is empty.
  if (fullAsked) return {UpdateKind::Full, ""};
  std::error_code error;
  if (!std::filesystem::exists(files.master, error)) {
    return {UpdateKind::Full, "一覧がまだないため、全件を取得して作ります: " + Utf8Path(files.master)};
  }
  if (!selection.FitsNewInformation()) {
    return {UpdateKind::Full, "新着情報は都道府県ごと、全サービスの分だけが公表されるため、この一覧 (" +
                                  SelectionText(selection) + ") は全件を取得して更新します。"};
  }
  return {UpdateKind::NewInfo, ""};
}

RunInputs SelectionInputs(const UpdateSelection& selection, UpdateKind kind, const std::filesystem::path& output) {
  RunInputs inputs;
  inputs.outputPath = output;
  inputs.newInfo = kind == UpdateKind::NewInfo;
  for (const Service& service : ServiceCodes) {
    const bool named =
        std::find(selection.services.begin(), selection.services.end(), service.code) != selection.services.end();
    // A new-information run ticks no service. Otherwise an empty list ticks every service, and a
    // named list ticks only those codes; for example {"22"} ticks just the service with code 22.
    inputs.servicesChecked.push_back(!inputs.newInfo && (selection.services.empty() || named));
  }
  inputs.areaMode = selection.prefecture;
  // For one prefecture, areaMode carries its number and the areas are its cities, all ticked.
  // Otherwise areaMode is 0 and every prefecture is listed, ticked or not.
  if (selection.prefecture != 0) {
    for (const std::string& city : selection.cities) inputs.areas.push_back({city, true});
    return inputs;
  }
  for (std::size_t index = 0; index < PrefectureNames().size(); ++index) {
    // Selection numbers start at 1: index 12 is prefecture 13.
    const bool ticked = std::find(selection.prefectures.begin(), selection.prefectures.end(),
                                  static_cast<int>(index) + 1) != selection.prefectures.end();
    inputs.areas.push_back({std::string(PrefectureNames()[index]), ticked});
  }
  return inputs;
}

RunInputs UpdateRunInputs(const UpdateFiles& files, UpdateKind kind, const UpdateSelection& selection,
                          const Clock& clock, std::string& said) {
  const std::filesystem::path run = files.Working(kind);
  RunInputs inputs = SelectionInputs(selection, kind, run);
  // The journal is continued only if it may be continued, loads and yields inputs. Any failure
  // along the way falls through to a fresh start.
  if (JournalToContinue(run, inputs, clock)) {
    if (const std::optional<ResumeJournal> journal = LoadResumeJournal(run)) {
      if (std::optional<RunInputs> resumed = ResumeInputs(*journal, run)) return *std::move(resumed);
    }
  }
  // For a fresh start, the last run is set aside first, then its journal and working file are
  // removed, so the new run begins with an empty file.
  said = SetAsideLastRun(run, clock);
  RemoveResumeJournal(run);
  std::error_code ignored;
  std::filesystem::remove(run, ignored);
  return inputs;
}

}  // namespace kazerune
