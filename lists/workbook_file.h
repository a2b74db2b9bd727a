#pragma once

// What the workbooks of the list commands share: a workbook written in
// libxlsxwriter's constant-memory mode (rows in order, each row going to a
// scratch file in the workbook's folder as soon as the next begins), text
// cells with their failures named, and column widths after the text.

#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// Makes the workbook `file` (beside `target`, which messages name). Throws
// std::runtime_error when it cannot be made.
WorkbookPtr NewWorkbook(const std::filesystem::path& file, const std::filesystem::path& target);
// Writes the workbook out and closes it; throws std::runtime_error naming the target.
void CloseWorkbook(WorkbookPtr workbook, const std::filesystem::path& target);
// Throws std::runtime_error naming what could not be written, unless no error.
void CheckWorkbook(lxw_error error, const char* what);
// The width of the text in Excel's column units: one for an ASCII or
// half-width katakana character, two for any other.
double DisplayWidth(std::string_view utf8);

// A sheet of text cells written row by row, each column as wide as its
// longest text (up to a cap).
class TextSheet {
 public:
  TextSheet(lxw_workbook* workbook, const char* name, int columns);

  lxw_worksheet* Sheet() const { return sheet_; }
  lxw_format* Bold() const { return bold_; }
  // Writes the text into the cell; `where` names the place in messages
  // (a file and line) when the text or the row is beyond what a sheet holds.
  void WriteText(int row, int column, const std::string& text, lxw_format* format, std::string_view columnName,
                 const std::string& where);
  // Writes the formula into the cell with its value as text, which shows
  // until the formula is calculated; `where` as for WriteText.
  void WriteFormula(int row, int column, const std::string& formula, const std::string& value, lxw_format* format,
                    const std::string& where);
  // The header in bold on the first row.
  void WriteHeader(const std::vector<std::string>& names);
  // The filter down to the last row, the frozen header and the column widths.
  void Finish(int rows);
  // The column widths alone.
  void SetWidths();

 private:
  // Counts the text into the width of its column.
  void Widen(int column, std::string_view text);

  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::vector<double> widths_;
};

}  // namespace kazerune
