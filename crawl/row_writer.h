#pragma once

namespace kazerune {

struct RunContext;

// Appends the facility's row to the run's CSV file (33 values, 34 in
// new-information mode, the 34th a copy of NewInfoDate) and marks a row written.
void WriteFacilityRow(RunContext& run);

}  // namespace kazerune
