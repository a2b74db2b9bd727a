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
  std::string style;    // the named style: "Normal", "Hyperlink", ...
  std::string text;     // the value as text, UTF-8; a formula's value as the file holds it
  std::string formula;  // as the sheet's XML holds it, without "="; empty when none
  std::string fill;     // the colour of a solid fill as RRGGBB; empty when none
};

// A chart as a spreadsheet library reads it.
struct WorkbookChart {
  std::string type;       // "barChart", ...
  std::string direction;  // of a bar chart: "bar" (horizontal) or "col"
  std::string title;
  std::vector<std::pair<std::string, std::string>> series;  // the categories' and the values' references
};

// A sheet of a workbook as a spreadsheet library (openpyxl) reads it.
struct WorkbookView {
  std::vector<std::string> sheets;                    // every sheet's name
  std::string freeze;                                 // the top left cell below and right of the frozen panes
  std::string filter;                                 // the filter's range
  std::map<std::pair<int, int>, WorkbookCell> cells;  // by (row, column), counted from 1; cells with a value
  std::map<int, std::string> rowFills;                // by row, counted from 1: the solid fill of the row's format
  std::map<int, double> widths;                       // by column, counted from 1
  std::vector<WorkbookChart> charts;

  // The cell, or nullptr when it holds no value.
  const WorkbookCell* Cell(int row, int column) const;
};

// The sheet with the index (counted from 0) of the workbook.
WorkbookView ReadWorkbook(const std::filesystem::path& xlsx, int sheet = 0);

}  // namespace kazerune::testing
