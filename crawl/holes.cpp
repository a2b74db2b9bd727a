/*
 * Records the holes of the unit being searched in the run state, and words them for the summary.
 * Each hole is placed at the count of rows written so far. A facility's hole carries its page URL
 * and the new information date, and a unit's hole carries neither.
 */
#include "crawl/holes.h"

#include "crawl/run_context.h"

namespace kazerune {

namespace {

void Record(RunContext& run, std::uint64_t row, std::string url, std::string cause) {
  // After a stop request no hole is kept, whatever its cause.
  if (run.stop.Requested()) return;
  RunState& state = run.state;
  // A unit's hole has no URL, so it gets no date either.
  const std::string date = url.empty() ? std::string() : state.newInfoDate;
  state.unitHoles.push_back({state.unitIndex, row, std::move(url), date, std::move(cause)});
}

std::uint64_t RowsSoFar(const RunContext& run) { return static_cast<std::uint64_t>(run.flags.rowCount); }

}  // namespace

void RecordFacilityHole(RunContext& run) {
  Record(run, RowsSoFar(run), run.state.fields[kPageUrlField], LastFailureCause(run));
}

void RecordUnitHole(RunContext& run) { Record(run, RowsSoFar(run), std::string(), LastFailureCause(run)); }

void RecordUnitHole(RunContext& run, FailureCause cause) {
  Record(run, RowsSoFar(run), std::string(), std::string(CauseName(cause)));
}

std::string HoleLine(std::string_view unitCaption, const JournalHole& hole) {
  const std::string place = hole.IsUnit() ? "(検索できませんでした)" : hole.url;
  return std::string(unitCaption) + "  " + place + "  " + hole.cause;
}

std::string HolesRowsNote(int holesLeft, int unitsLeft, UnitKind kind) {
  // With no units left, every hole is a facility row holding only its URL.
  if (unitsLeft == 0) return "出力ファイルのその行はページの URL だけです。";
  const std::string unit = kind == UnitKind::Prefecture ? "都道府県" : "市区町村";
  if (unitsLeft == holesLeft) return "検索できなかった" + unit + "は、出力ファイルにその" + unit + "の行がありません。";
  return "検索できなかった" + unit + " (" + std::to_string(unitsLeft) + " 件) は出力ファイルにその" + unit +
         "の行がなく、ほかの事業所の行はページの URL だけです。";
}

std::string LastFailureCause(const RunContext& run) {
  const std::optional<RequestFailure> failure = run.site.LastFailure();
  // When no failed request is known, the cause falls back to FailureCause::Other.
  return std::string(CauseName(failure ? failure->cause : FailureCause::Other));
}

}  // namespace kazerune
