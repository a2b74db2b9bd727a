#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kazerune::testing {

// A cell as a spreadsheet library reads it.
struct WorkbookCell {
  std::string type;  // "s" for text, "n" for a number, ...
  bool bold = false;
  std::string text;  // the value as text, UTF-8
  std::string link;  // the hyperlink's target; empty when none
};

// The first sheet of a workbook as a spreadsheet library (openpyxl) reads it.
struct WorkbookView {
  std::vector<std::string> sheets;                    // every sheet's name
  std::string freeze;                                 // the top left cell below and right of the frozen panes
  std::string filter;                                 // the filter's range
  std::map<std::pair<int, int>, WorkbookCell> cells;  // by (row, column), counted from 1; cells with a value
  std::map<int, double> widths;                       // by column, counted from 1

  // The cell, or nullptr when it holds no value.
  const WorkbookCell* Cell(int row, int column) const;
};

WorkbookView ReadWorkbook(const std::filesystem::path& xlsx);

}  // namespace kazerune::testing
