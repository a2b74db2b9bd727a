#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// Appends the facility's row to the run's CSV file (33 values, 34 in
// new-information mode, the 34th a copy of NewInfoDate) and marks a row written.
void WriteFacilityRow(RunContext& run);

// The facility's row as WriteFacilityRow writes it (in program text); its
// values that a spreadsheet program would calculate are counted in the run's
// flags.
std::string FacilityRow(RunContext& run);

}  // namespace kazerune
