#pragma once

#include <filesystem>
#include <string>

#include "net/file_replacement.h"

namespace kazerune {

// What went into a workbook.
struct WorkbookCounts {
  int rows = 0;              // rows below the header
  int links = 0;             // page URLs written as links
  int urlsAsText = 0;        // page URLs written as plain text (see WriteListWorkbook)
  int holes = 0;             // hole rows (ListFinish::IsHole), marked with a fill
  std::string unfinished{};  // what the list lacks when its run is unfinished (UnfinishedListNote)
};

// Writes a CSV file of a run (33 or 34 values, Shift-JIS) as an Excel
// workbook: one sheet "事業所一覧" holding the header in bold, frozen and with
// a filter, and below it every value but the page URLs as a text cell with exactly the CSV's
// text (decoded from Shift-JIS), so that no value is read as a number or a
// date. The page URLs are links showing their text (HYPERLINK formulas with
// the URL as their value, in Excel's link style, as many as there are rows);
// a URL that cannot be a link (not plain http or https, or beyond the 255
// characters of a text in a formula) stays a plain text cell. A hole that the
// run left (a row with its page URL alone, or named a hole by the journal
// beside the list: ListFinish::IsHole) has a fill across the row so that it
// can be found. Columns are as wide as their longest text, up to a cap. A
// second sheet 「集計」 counts the facilities (WriteSummarySheet) and says
// what the list lacks when its run is unfinished (ReadListFinish).
//
// The workbook is written beside and renamed into place (see ReplaceFile),
// with the output lock of runs held on the workbook and the CSV file
// (ListLocks): OutputBusy, with nothing written, when a run is writing either.
// Throws BadListFile (file name and line) when the input is not a CSV file of
// a run or is the workbook's own path, with nothing written; std::runtime_error when a value or the number
// of rows is beyond what a sheet holds or the workbook cannot be written.
// While `xlsx` is held open by another program (Excel), `held` decides
// whether to try again; a file failure is a NamedFileFailure.
WorkbookCounts WriteListWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx,
                                 const HeldFileHandling& held = {});

// The workbook's summary: "行: N  リンク: N  出力: FILE", with the URLs left as
// text and the holes before the output where there are any; then the line on
// an unfinished list.
std::string WorkbookSummary(const WorkbookCounts& counts, const std::filesystem::path& xlsx);

}  // namespace kazerune
