#include "crawl/holes.h"

#include "crawl/run_context.h"

namespace kazerune {

namespace {

std::string LastCause(const RunContext& run) {
  const std::optional<RequestFailure> failure = run.site.LastFailure();
  return std::string(CauseName(failure ? failure->cause : FailureCause::Other));
}

void Record(RunContext& run, std::uint64_t row, std::string url) {
  if (run.stop.Requested()) return;
  RunState& state = run.state;
  const std::string date = url.empty() ? std::string() : state.newInfoDate;
  state.unitHoles.push_back({state.unitIndex, row, std::move(url), date, LastCause(run)});
}

}  // namespace

void RecordFacilityHole(RunContext& run) {
  Record(run, static_cast<std::uint64_t>(run.flags.rowCount), run.state.fields[kPageUrlField]);
}

void RecordUnitHole(RunContext& run) { Record(run, static_cast<std::uint64_t>(run.flags.rowCount), std::string()); }

}  // namespace kazerune
