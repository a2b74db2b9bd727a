#pragma once

#include <string>

#include "crawl/run_inputs.h"
#include "main/update/update_files.h"
#include "main/update/update_selection.h"
#include "net/clock.h"

namespace kazerune {

// The kind of an update's run, and why it is not the one asked for.
struct UpdateKindChoice {
  UpdateKind kind = UpdateKind::NewInfo;
  std::string reason;  // empty when it is the kind asked for
};

// A full run when asked for, when there is no master yet, or when new
// information cannot update the master (it comes for whole prefectures and
// every service); new information otherwise.
UpdateKindChoice ChooseUpdateKind(bool fullAsked, const UpdateSelection& selection, const UpdateFiles& files);

// The inputs of a run of the kind over the selection into `output`: whole
// prefectures ticked among the 47, or the cities of one prefecture; the
// services ticked, every one when none is named (and none in
// new-information mode).
RunInputs SelectionInputs(const UpdateSelection& selection, UpdateKind kind, const std::filesystem::path& output);

// The inputs of the update's run into its working file under the
// --continue rules (JournalToContinue): the journal there continued, or a
// run from the start, for which what the last run leaves is set aside
// (SetAsideLastRun: the lines it says go to `said`), and the journal and
// the working file removed.
RunInputs UpdateRunInputs(const UpdateFiles& files, UpdateKind kind, const UpdateSelection& selection,
                          const Clock& clock, std::string& said);

}  // namespace kazerune
