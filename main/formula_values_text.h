#pragma once

#include <string>

namespace kazerune {

// The run's summary line on the values that Excel would calculate when it
// opens the CSV file (RunFlags::formulaValues), for the command line and the
// window alike.
inline std::string FormulaValuesText(int count) {
  return "Excel で CSV ファイルを開くと数式として計算される値が " + std::to_string(count) +
         " 個あります（=、+、-、@ で始まる値）。Excel ブックにすると文字列のまま表示されます。";
}

}  // namespace kazerune
