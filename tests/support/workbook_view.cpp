/*
 * Reads an .xlsx by running an external Python reader script through popen and parsing its
 * whitespace-separated output into a WorkbookView. Each record starts with a kind word followed by
 * its fields. Texts arrive hex-encoded so that each forms one token, with '-' for an empty text.
 * Series records attach to the chart read last, and any unknown record stops the read with an
 * exception.
 */
#include "tests/support/workbook_view.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace kazerune::testing {

namespace {

std::string FromHex(const std::string& hex) {
  // Otherwise each pair of hex digits becomes one byte, so "4142" gives "AB"; an odd last digit is
  // dropped.
  if (hex == "-") return {};
  std::string text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return text;
}

std::string RunReader(const std::filesystem::path& xlsx, int sheet) {
  const std::string command = std::string(KAZERUNE_PYTHON3) + " " + KAZERUNE_READ_WORKBOOK_SCRIPT + " '" +
                              xlsx.string() + "' " + std::to_string(sheet);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, read);
  // release hands the stream to this pclose, so the deleter does not close it a second time; a
  // nonzero status means the script failed.
  if (pclose(pipe.release()) != 0) throw std::runtime_error("the workbook reader failed: " + command);
  return output;
}

}  // namespace

const WorkbookCell* WorkbookView::Cell(int row, int column) const {
  const auto found = cells.find({row, column});
  return found == cells.end() ? nullptr : &found->second;
}

WorkbookView ReadWorkbook(const std::filesystem::path& xlsx, int sheet) {
  WorkbookView view;
  std::istringstream lines(RunReader(xlsx, sheet));
  for (std::string kind; lines >> kind;) {
    if (kind == "sheet") {
      std::string name;
      lines >> name;
      view.sheets.push_back(FromHex(name));
    } else if (kind == "freeze") {
      lines >> view.freeze;
    } else if (kind == "filter") {
      lines >> view.filter;
    } else if (kind == "width") {
      int first = 0, last = 0;
      double width = 0;
      lines >> first >> last >> width;
      // One record covers a column range; for example, "2 4 12.5" sets columns 2, 3 and 4 to 12.5.
      for (int column = first; column <= last; ++column) view.widths[column] = width;
    } else if (kind == "cell") {
      int row = 0, column = 0, bold = 0;
      std::string style, text, formula, fill;
      WorkbookCell cell;
      lines >> row >> column >> cell.type >> bold >> style >> text >> formula >> fill;
      cell.bold = bold != 0;
      // Fill is not hex-encoded; '-' means no fill and is stored as empty.
      cell.fill = fill == "-" ? "" : fill;
      cell.style = FromHex(style);
      cell.text = FromHex(text);
      cell.formula = FromHex(formula);
      view.cells[{row, column}] = cell;
    } else if (kind == "rowfill") {
      int row = 0;
      // The row number is read first, so the fill text goes into that row's entry.
      lines >> row >> view.rowFills[row];
    } else if (kind == "chart") {
      WorkbookChart chart;
      std::string title;
      lines >> chart.type >> chart.direction >> title;
      chart.title = FromHex(title);
      view.charts.push_back(chart);
    } else if (kind == "series" && !view.charts.empty()) {
      std::string categories, values;
      lines >> categories >> values;
      view.charts.back().series.emplace_back(FromHex(categories), FromHex(values));
    } else {
      throw std::runtime_error("unexpected line from the workbook reader: " + kind);
    }
  }
  return view;
}

}  // namespace kazerune::testing
