#include "crawl/holes.h"

#include "crawl/run_context.h"

namespace kazerune {

namespace {

void Record(RunContext& run, std::uint64_t row, std::string url) {
  if (run.stop.Requested()) return;
  RunState& state = run.state;
  const std::string date = url.empty() ? std::string() : state.newInfoDate;
  state.unitHoles.push_back({state.unitIndex, row, std::move(url), date, LastFailureCause(run)});
}

}  // namespace

void RecordFacilityHole(RunContext& run) {
  Record(run, static_cast<std::uint64_t>(run.flags.rowCount), run.state.fields[kPageUrlField]);
}

void RecordUnitHole(RunContext& run) { Record(run, static_cast<std::uint64_t>(run.flags.rowCount), std::string()); }

std::string LastFailureCause(const RunContext& run) {
  const std::optional<RequestFailure> failure = run.site.LastFailure();
  return std::string(CauseName(failure ? failure->cause : FailureCause::Other));
}

}  // namespace kazerune
