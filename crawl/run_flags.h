#pragma once

#include <atomic>

namespace kazerune {

// What the worker tells the window while it runs. Each has one writer at a
// time; the window reads them when the user cancels and in the end-of-run
// report.
struct RunFlags {
  std::atomic<bool> running{false};
  // At least one row was written by this run or the run it continues.
  std::atomic<bool> rowWritten{false};
  // Rows written by the current run, for progress displays.
  std::atomic<int> rowCount{0};
  // Values of the rows made by the current run that a spreadsheet program
  // opening the CSV file would calculate as formulas (parse/formula_value.h).
  std::atomic<int> formulaValues{0};
  // The estimate of the seconds the run still needs (crawl/time_left.h);
  // -1 while there is none.
  std::atomic<int> secondsLeft{-1};
};

}  // namespace kazerune
