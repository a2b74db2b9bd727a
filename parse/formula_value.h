#pragma once

#include <string_view>

namespace kazerune {

// Whether a spreadsheet program that opens a CSV file takes the value for a
// formula and calculates it (Excel does): a value that begins with "=", "+",
// "-" or "@", unless it is a plain number ("-5", "+1.5", "-1,000") or dashes
// alone ("-", "---"), which are read as a number or kept as text. Such values
// come from the free text of the site; the CSV file keeps them as they are.
bool IsFormulaValue(std::string_view value);

}  // namespace kazerune
