#pragma once

namespace kazerune {

class SiteAccess;
struct RunContext;

// Whether the run should give up on the site, asked after a town or a
// facility: no request of the run has had a response yet (so the first town
// got none), the last policy::kFailuresInARowOfUnreachableSite requests all
// failed, or an outage outlasted its budget.
bool SiteUnreachable(const SiteAccess& site);

// After a town or prefecture: when the site is unreachable, records it as
// the run's stop reason and returns true, so that the run stops.
bool GiveUpOnUnreachableSite(RunContext& run);

}  // namespace kazerune
