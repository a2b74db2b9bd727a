#pragma once

#include <string>
#include <string_view>

#include "parse/facility_record.h"
#include "parse/page_lines.h"
#include "parse/stop_poll.h"

namespace kazerune {

// Reads the values of a service detail page (its lines) into the record. The
// facility page's values come first: a field that already holds text keeps
// it; the location gives only the postal code. Reading ends after any line
// (or inside a value, keeping what it gathered) once `stopped` says so.
void ReadServicePage(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped = NeverStop);

// The field of a service label, or -1.
int ServiceLabelIndex(std::string_view label);

}  // namespace kazerune
