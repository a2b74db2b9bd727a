/*
 * Decides from the site's request counters whether the run should stop, and records that as its
 * stop reason.
 */
#include "crawl/site_reachability.h"

#include "crawl/run_context.h"
#include "net/policy.h"
#include "net/site_access.h"

namespace kazerune {

bool SiteUnreachable(const SiteAccess& site) {
  return site.ResponsesReceived() == 0 || site.UnansweredInARow() >= policy::kFailuresInARowOfUnreachableSite ||
         site.OutageOutlasted();
}

bool GiveUpOnUnreachableSite(RunContext& run) {
  if (!SiteUnreachable(run.site)) return false;
  // Only the reason is set; the caller does the stopping.
  run.state.stopReason = RunOutcome::SiteUnreachable;
  return true;
}

}  // namespace kazerune
