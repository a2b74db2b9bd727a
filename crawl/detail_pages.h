#pragma once

#include <string>

#include "parse/facility_record.h"
#include "parse/stop_poll.h"

namespace kazerune {

class SiteAccess;
struct RunContext;
struct SiteConfig;

// Empties the record, fetches the facility detail page of the detail link
// (the query string without "?") and reads its values; field 32 gets the
// page's URL. Returns whether the page arrived with a body.
bool ReadFacilityDetail(SiteAccess& site, const SiteConfig& config, const std::string& link, FacilityFields& fields,
                        const StopPoll& stopped = NeverStop);

// Fetches the service detail page of the detail link and fills the fields
// that the facility page left empty.
void ReadServiceDetail(SiteAccess& site, const SiteConfig& config, const std::string& link, FacilityFields& fields,
                       const StopPoll& stopped = NeverStop);

// ReadFacilityDetail into the run's facility record; returns whether the
// page arrived with a body.
bool ParseFacilityDetail(RunContext& run, const std::string& link);

// ReadServiceDetail into the run's facility record, then writes the
// facility's row.
void ParseServiceDetail(RunContext& run, const std::string& link);

}  // namespace kazerune
