#include "parse/facility_parser.h"

#include "crawl/run_context.h"

namespace kazerune {

// The detail parse returns without acting, and both label lookups answer -1 for every label.
void ParseFacilityDetail(RunContext&, const std::string&) {}
int FacilityLabelIndex(std::string_view) { return -1; }
int CorporationLabelIndex(std::string_view) { return -1; }

}  // namespace kazerune
