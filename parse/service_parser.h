#pragma once

#include <string>
#include <string_view>

namespace kazerune {

struct RunContext;

// Fetches the service detail page of the detail link, fills the fields the
// facility page left empty, and writes the facility's row.
void ParseServiceDetail(RunContext& run, const std::string& link);

// The field of a service label, or -1.
int ServiceLabelIndex(std::string_view label);

}  // namespace kazerune
