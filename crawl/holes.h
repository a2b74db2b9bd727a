#pragma once

#include <string>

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

// The name of the cause of the run's last failed request ("その他" when none
// is known), as a hole records it.
std::string LastFailureCause(const RunContext& run);

}  // namespace kazerune
