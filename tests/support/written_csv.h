#pragma once

#include <map>
#include <string>
#include <vector>

#include "parse/facility_record.h"

namespace kazerune::testing {

// A row by field number; every field not named is empty.
FacilityFields Fields(const std::map<int, std::string>& values);

// The bytes of a CSV file as a run with `valueCount` columns writes it: the
// header and the rows (program text), in Shift-JIS with CR LF.
std::string WrittenCsv(int valueCount, const std::vector<FacilityFields>& rows);

}  // namespace kazerune::testing
