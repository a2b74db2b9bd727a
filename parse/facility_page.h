#pragma once

#include <string>
#include <string_view>

#include "parse/facility_record.h"
#include "parse/page_lines.h"
#include "parse/stop_poll.h"

namespace kazerune {

// Reads the values of a facility detail page (its lines, as split from the
// body) into the record: the name, the service type, the feature box, the
// facility's labelled values and the corporation table. A field whose label
// the page lacks is left as it is. Reading ends after the corporation's
// foundation date, the page's last value, and after any line (or inside a
// value, keeping what it gathered) once `stopped` says so.
void ReadFacilityPage(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped = NeverStop);

// The field of a facility label (5 to 13), or -1.
int FacilityLabelIndex(std::string_view label);
// The field of a corporation label (21 to 31), or -1.
int CorporationLabelIndex(std::string_view label);

}  // namespace kazerune
