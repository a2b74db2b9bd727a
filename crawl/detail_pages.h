#pragma once

#include <string>

#include "parse/facility_record.h"
#include "parse/stop_poll.h"

namespace kazerune {

class SiteAccess;

// How a detail page came: not at all (the request failed), without a body,
// or with one.
enum class PageArrival { Failed, Empty, WithBody };
struct RunContext;
struct SiteConfig;

// Empties the record, fetches the facility detail page of the detail link
// (the query string without "?") and reads its values; field 32 gets the
// page's URL.
PageArrival ReadFacilityDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                               FacilityFields& fields, const StopPoll& stopped = NeverStop);

// Fetches the service detail page of the detail link and fills the fields
// that the facility page left empty.
PageArrival ReadServiceDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                              FacilityFields& fields, const StopPoll& stopped = NeverStop);

// ReadFacilityDetail into the run's facility record.
PageArrival ParseFacilityDetail(RunContext& run, const std::string& link);

// ReadServiceDetail into the run's facility record, then writes the
// facility's row: a hole's row (WriteHoleRow) when this page or the facility
// page (`facilityPage`, as ParseFacilityDetail returned it) did not arrive.
PageArrival ParseServiceDetail(RunContext& run, const std::string& link, PageArrival facilityPage);

}  // namespace kazerune
