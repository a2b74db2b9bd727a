#pragma once

#include <string>
#include <string_view>

#include "net/request_failure.h"
#include "parse/resume_journal.h"
#include "parse/run_unit.h"

namespace kazerune {

struct RunContext;

// A hole of the unit being searched, with the cause of the run's last failed
// request: the facility whose row was just written (with its page URL and
// nothing else), or the unit itself, whose search could not be fetched (at
// the place of the rows it would have written). A hole of a unit that is
// left unfinished is dropped with it: the unit is searched again on resume.
// Nothing is recorded once a stop was requested.
void RecordFacilityHole(RunContext& run);
void RecordUnitHole(RunContext& run);
// A hole of the unit with a cause of its own: its page arrived without what
// the next step needs (an entry page without its token is the page's error).
void RecordUnitHole(RunContext& run, FailureCause cause);

// "東京都千代田区  https://…  ページのエラー": the caption of the hole's unit,
// its page URL ("(検索できませんでした)" for a unit) and its cause, as the
// run's summary and the list of a run's holes give it.
std::string HoleLine(std::string_view unitCaption, const JournalHole& hole);

// What the output file holds in place of the holes left, of which
// unitsLeft are units (towns, or prefectures) whose search failed: a
// facility's row holds only its page URL, and a unit has no rows at all.
std::string HolesRowsNote(int holesLeft, int unitsLeft, UnitKind kind);

// The name of the cause of the run's last failed request ("その他" when none
// is known), as a hole records it.
std::string LastFailureCause(const RunContext& run);

}  // namespace kazerune
