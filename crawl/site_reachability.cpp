#include "crawl/site_reachability.h"

#include "crawl/site_access.h"

namespace kazerune {

bool SiteUnreachable(const SiteAccess& site) {
  return site.ResponsesReceived() == 0 || site.FailuresInARow() >= kFailuresInARowOfUnreachableSite;
}

}  // namespace kazerune
