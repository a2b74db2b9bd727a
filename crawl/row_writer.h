#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// Appends the facility's row to the run's CSV file (33 values, 34 in
// new-information mode, the 34th a copy of NewInfoDate) and marks a row written.
void WriteFacilityRow(RunContext& run);

// Appends the row of a facility that is a hole (a detail page did not
// arrive): its page URL alone, with the new-information date in that mode,
// so that no half-read value stands for the facility's; the facility's
// record stays as read. Marks a row written.
void WriteHoleRow(RunContext& run);

// The facility's row as WriteFacilityRow writes it (in program text); its
// values that a spreadsheet program would calculate are counted in the run's
// flags.
std::string FacilityRow(RunContext& run);

}  // namespace kazerune
