#include "crawl/run_plan.h"

#include "crawl/hole_refetch.h"
#include "crawl/new_info.h"
#include "crawl/page_understanding.h"
#include "crawl/run_context.h"
#include "crawl/run_journal.h"
#include "crawl/search.h"
#include "crawl/services.h"
#include "crawl/site_reachability.h"

namespace kazerune {

namespace {

// The run's units in run order: the journal's for a continued run, else the
// ticked prefectures in new-information mode or the towns of the selection.
// The towns' "CityID,caption" lines are read here, once (a line without a
// comma is passed over).
std::vector<RunUnit> RunUnits(RunContext& run) {
  if (run.inputs.resumeFrom) return run.inputs.resumeFrom->units;
  if (run.inputs.newInfo) return NewInfoUnits(run.inputs);
  std::vector<std::string> towns;
  run.host.Synchronize([&] { towns = run.host.BuildTownList(run.inputs); });
  std::vector<RunUnit> units;
  for (const std::string& town : towns) {
    if (std::optional<RunUnit> unit = RunUnitOf(town, UnitKind::Town)) units.push_back(std::move(*unit));
  }
  return units;
}

// Searches one unit; true when the unit is finished and the run goes on.
bool SearchUnit(RunContext& run, const RunUnit& unit) {
  SearchUnitOnly(run, unit);
  if (GiveUpOnUnreachableSite(run) || GiveUpOnUnreadablePages(run)) return false;
  return RunGoesOn(run);
}

// The facility counts of the last searches of the units from `first` on;
// none in new-information mode, whose lists change from day to day.
std::vector<std::optional<int>> LastCounts(const RunContext& run, std::size_t first) {
  std::vector<std::optional<int>> counts;
  for (std::size_t index = first; index < run.state.units.size(); ++index) {
    const RunUnit& unit = run.state.units[index];
    const auto found = unit.kind == UnitKind::Prefecture ? run.inputs.lastFacilityCounts.end()
                                                         : run.inputs.lastFacilityCounts.find(unit.code);
    counts.push_back(found == run.inputs.lastFacilityCounts.end() ? std::nullopt : std::optional<int>(found->second));
  }
  return counts;
}

void SearchUnits(RunContext& run, RunJournal& journal) {
  RunState& state = run.state;
  WorkerHost& host = run.host;
  const std::size_t first = journal.Start(state.units);
  state.timeLeft.Plan(LastCounts(run, first));
  host.Synchronize([&] { host.InitProgress(static_cast<int>(state.units.size())); });
  if (first > 0) host.Synchronize([&] { host.ResumeProgress(static_cast<int>(first)); });
  for (std::size_t index = first; index < state.units.size(); ++index) {
    state.timeLeft.UnitStarted();
    host.Synchronize([&] { host.StepProgress(); });
    state.unitIndex = index;
    state.unitHoles.clear();
    if (!SearchUnit(run, state.units[index])) break;
    journal.UnitFinished();
  }
}

}  // namespace

bool RunGoesOn(const RunContext& run) { return !run.stop.Requested() && !run.state.stopReason; }

void SearchUnitOnly(RunContext& run, const RunUnit& unit) {
  if (unit.kind == UnitKind::Prefecture) {
    FetchNewInfoPrefecture(run, unit.code, unit.caption);
  } else {
    run.state.statusCaption = "[" + unit.caption + "] 施設情報";
    SearchTown(run, unit.code, ServiceParameter(run.inputs.servicesChecked));
  }
}

RunOutcome PlanOutcome(const RunContext& run) {
  if (run.state.stopReason) return *run.state.stopReason;
  if (run.state.holeReport.Left() > 0) return RunOutcome::Incomplete;
  return run.flags.rowWritten ? RunOutcome::RowsWritten : RunOutcome::NoFacility;
}

std::string ServiceCode(int index) {
  if (index < 0 || index >= kServiceCount) return {};
  return std::string(ServiceCodes[index].code);
}

std::string ServiceParameter(const std::vector<bool>& servicesChecked) {
  std::string parameter;
  std::size_t count = 0;
  for (std::size_t index = 0; index < servicesChecked.size(); ++index) {
    if (!servicesChecked[index]) continue;
    if (!parameter.empty()) parameter += "%2C";
    parameter += ServiceCode(static_cast<int>(index));
    ++count;
  }
  return count == servicesChecked.size() ? std::string() : parameter;
}

void RunPlan(RunContext& run) {
  RunState& state = run.state;
  state.units.clear();
  state.newInfoDate.clear();
  RunJournal journal(run);
  state.units = RunUnits(run);
  if (!state.units.empty()) SearchUnits(run, journal);
  state.csv.Close();
  if (journal.AllFinished() && RunGoesOn(run)) {
    RefetchHoles(run, journal);
    if (RunGoesOn(run) && journal.Journal().holes.empty()) journal.Remove();
  }
  state.units.clear();
}

}  // namespace kazerune
