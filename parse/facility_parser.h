#pragma once

#include <string>
#include <string_view>

namespace kazerune {

struct RunContext;

// Empties the facility record, fetches the facility detail page of the
// detail link (the query string without "?") and reads its values.
void ParseFacilityDetail(RunContext& run, const std::string& link);

// The field of a facility label (5 to 13), or -1.
int FacilityLabelIndex(std::string_view label);
// The field of a corporation label (21 to 31), or -1.
int CorporationLabelIndex(std::string_view label);

}  // namespace kazerune
