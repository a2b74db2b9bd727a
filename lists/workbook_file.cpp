/*
 * Makes libxlsxwriter workbooks in constant-memory mode, with the scratch folder given in the
 * system code page, closes them, and turns the library's error codes into messages. TextSheet
 * writes string and formula cells through CheckCell, which names the CSV line when a cell is too
 * long or the rows run out. It also keeps, per column, the widest display width seen so far. A
 * caller makes the workbook with NewWorkbook, then builds the TextSheet and calls WriteHeader,
 * then the rows in order, then Finish (which sets the filter, frozen header and widths), and
 * closes with CloseWorkbook.
 */
#include "lists/workbook_file.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "net/system_text.h"
#include "parse/file_path.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

// Added to a column's widest text so the text does not touch the column's edge.
constexpr double kWidthPadding = 2;
// The widest a column gets, padding included.
constexpr double kWidthCap = 50;

// Throws std::runtime_error naming the place unless the cell was written.
void CheckCell(lxw_error error, std::string_view columnName, const std::string& where) {
  // The library refuses a string beyond Excel's cell limit; the message names the CSV place and
  // column rather than a bare library error.
  if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
    throw std::runtime_error(where + ": 「" + std::string(columnName) +
                             "」の値が Excel のセルに入る 32,767 文字を超えています");
  }
  // The library's range error on a cell is reported as the sheet running out of rows.
  if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
    throw std::runtime_error(where + ": Excel のシートに入る 1,048,576 行を超えています");
  }
  // Any other failure gets the generic message of CheckWorkbook.
  CheckWorkbook(error, "セル");
}

// The folder of the library's scratch file as its narrow file calls take it:
// in the system's code page (on Windows the ANSI one; UTF-8 elsewhere). A
// folder whose name the code page cannot hold gives way to the system's
// temporary folder (nullptr).
std::optional<std::string> ScratchFolderName(const std::filesystem::path& folder) {
  // A file in the current folder has an empty parent path, which becomes ".".
  const std::string utf8 = folder.empty() ? std::string(".") : Utf8Path(folder);
  std::string system = ToAnsiCodePage(utf8);
  // A round trip that does not give back the same UTF-8 means the code page lost characters, so
  // the library would get a wrong folder name.
  if (FromAnsiCodePage(system) != utf8) return std::nullopt;
  return system;
}

}  // namespace

WorkbookPtr NewWorkbook(const std::filesystem::path& file, const std::filesystem::path& target) {
  std::optional<std::string> folder = ScratchFolderName(file.parent_path());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to a scratch file in the folder, not to memory
  // The pointer points into `folder`, which lives until this function returns.
  options.tmpdir = folder ? folder->data() : nullptr;
  WorkbookPtr workbook(workbook_new_opt(Utf8Path(file).c_str(), &options));
  if (!workbook) throw std::runtime_error("Excel ファイルを作れません: " + Utf8Path(target));
  return workbook;
}

void CloseWorkbook(WorkbookPtr workbook, const std::filesystem::path& target) {
  // release() hands the workbook to workbook_close so that WorkbookCloser does not close it a
  // second time.
  if (const lxw_error error = workbook_close(workbook.release()); error != LXW_NO_ERROR) {
    throw std::runtime_error("Excel ファイルを書けません: " + Utf8Path(target) + ": " + lxw_strerror(error));
  }
}

void CheckWorkbook(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) {
    throw std::runtime_error(std::string("Excel ファイルの") + what + "を書けません: " + lxw_strerror(error));
  }
}

// Example: "ab東" is 1 + 1 + 2 = 4; a half-width katakana in U+FF61–U+FF9F counts 1 like ASCII.
double DisplayWidth(std::string_view utf8) {
  double width = 0;
  DecodeUtf8(utf8, [&width](char32_t ch) { width += (ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F)) ? 1 : 2; });
  return width;
}

// One width per column, all starting at 0; Widen indexes widths_ by column without a check, so
// cells must stay below `columns`.
TextSheet::TextSheet(lxw_workbook* workbook, const char* name, int columns) : widths_(columns, 0) {
  sheet_ = workbook_add_worksheet(workbook, name);
  bold_ = workbook_add_format(workbook);
  if (sheet_ == nullptr || bold_ == nullptr) throw std::runtime_error("Excel のシートを作れません");
  format_set_bold(bold_);
}

void TextSheet::WriteText(int row, int column, const std::string& text, lxw_format* format, std::string_view columnName,
                          const std::string& where) {
  CheckCell(
      worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.c_str(), format),
      columnName, where);
  // The width counts only text that was written, because CheckCell throws first on a failure.
  Widen(column, text);
}

void TextSheet::WriteFormula(int row, int column, const std::string& formula, const std::string& value,
                             lxw_format* format, const std::string& where) {
  CheckCell(worksheet_write_formula_str(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                        formula.c_str(), format, value.c_str()),
            "", where);
  Widen(column, value);
}

void TextSheet::Widen(int column, std::string_view text) {
  // A text is never wider than its bytes, and a column at its cap widens no more.
  double& width = widths_[column];
  // Example: at width 10, "東京都" is 9 bytes and is skipped without decoding; at width 48, 48 + 2
  // reaches the cap of 50, so nothing widens it further.
  if (width + kWidthPadding >= kWidthCap || static_cast<double>(text.size()) <= width) return;
  width = std::max(width, DisplayWidth(text));
}

void TextSheet::WriteHeader(const std::vector<std::string>& names) {
  for (std::size_t column = 0; column < names.size(); ++column) {
    // The header goes on row 0 with an empty `where`, and its names widen their columns like any
    // text.
    WriteText(0, static_cast<int>(column), names[column], bold_, names[column], "");
  }
}

void TextSheet::Finish(int rows) {
  const auto lastColumn = static_cast<lxw_col_t>(widths_.size() - 1);
  // `rows` counts the rows below the header, so the filter runs from the header on row 0 down to
  // the last data row, row `rows`.
  CheckWorkbook(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(rows), lastColumn), "フィルター");
  // Freezes everything above row 1, which keeps the header in view while scrolling.
  worksheet_freeze_panes(sheet_, 1, 0);
  SetWidths();
}

void TextSheet::SetWidths() {
  const auto lastColumn = static_cast<lxw_col_t>(widths_.size() - 1);
  for (lxw_col_t column = 0; column <= lastColumn; ++column) {
    // Example: a widest text of 30 gives 32; one of 60 gives 50.
    const double width = std::min(widths_[column] + kWidthPadding, kWidthCap);
    CheckWorkbook(worksheet_set_column(sheet_, column, column, width, nullptr), "列の幅");
  }
}

}  // namespace kazerune
