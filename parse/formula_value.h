#pragma once

#include <string>
#include <string_view>

namespace kazerune {

// Whether a spreadsheet program that opens a CSV file takes the value for a
// formula and calculates it (Excel does): a value that begins with "=", "+",
// "-" or "@", unless it is a plain number ("-5", "+1.5", "-1,000") or dashes
// alone ("-", "---"), which are read as a number or kept as text. Such values
// come from the free text of the site; the CSV file keeps them as they are.
bool IsFormulaValue(std::string_view value);

// The line on the values that Excel would calculate when it opens a CSV file
// (a run's RunFlags::formulaValues, the output of a list command), for the
// command line and the window alike.
inline std::string FormulaValuesText(int count) {
  return "Excel で CSV ファイルを開くと数式として計算される値が " + std::to_string(count) +
         " 個あります（=、+、-、@ で始まる値）。Excel ブックにすると文字列のまま表示されます。";
}

}  // namespace kazerune
