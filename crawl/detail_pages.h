#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// Empties the facility record, fetches the facility detail page of the
// detail link (the query string without "?") and reads its values.
void ParseFacilityDetail(RunContext& run, const std::string& link);

// Fetches the service detail page of the detail link, fills the fields the
// facility page left empty, and writes the facility's row.
void ParseServiceDetail(RunContext& run, const std::string& link);

}  // namespace kazerune
