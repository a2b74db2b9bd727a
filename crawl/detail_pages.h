#pragma once

#include <string>

#include "parse/facility_record.h"
#include "parse/stop_poll.h"

namespace kazerune {

class SiteAccess;

// How a detail page came: not at all (no answer, or an error status after
// the request's tries), only as another page than the one asked for (an error
// page sent with status 200, after the same tries), or as itself, read.
enum class PageArrival { Failed, NotThePage, Read };
struct RunContext;
struct SiteConfig;

// Empties the record, fetches the facility detail page of the detail link
// (the query string without "?") and reads its values; field 32 gets the
// page's URL. A page that does not name a facility is not the facility's.
PageArrival ReadFacilityDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                               FacilityFields& fields, const StopPoll& stopped = NeverStop);

// Fetches the service detail page of the detail link and fills the fields
// that the facility page left empty. A page that gives none of a service
// page's values is not the service page.
PageArrival ReadServiceDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                              FacilityFields& fields, const StopPoll& stopped = NeverStop);

// Whether a facility's pages were understood: its facility page was read and
// its service page came as no other page (one that did not come at all tells
// nothing of the site's markup).
bool FacilityPagesRead(PageArrival facilityPage, PageArrival servicePage);

// ReadFacilityDetail into the run's facility record.
PageArrival ParseFacilityDetail(RunContext& run, const std::string& link);

// ReadServiceDetail into the run's facility record, then writes the
// facility's row: a hole's row (WriteHoleRow) unless this page and the
// facility page (`facilityPage`, as ParseFacilityDetail returned it) were
// both read.
PageArrival ParseServiceDetail(RunContext& run, const std::string& link, PageArrival facilityPage);

}  // namespace kazerune
