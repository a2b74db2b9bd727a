#include "lists/list_workbook.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "lists/list_finish.h"
#include "lists/list_locks.h"
#include "lists/list_summary.h"
#include "lists/workbook_file.h"
#include "net/file_replacement.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

constexpr char kSheetName[] = "事業所一覧";
// Excel's limit of a text in a formula, such as the place a HYPERLINK opens.
constexpr std::size_t kLinkLengthLimit = 255;
// The fill of a hole's row: pale orange.
constexpr lxw_color_t kHoleFillColor = 0xFCE4D6;

// Whether the value can be a link that opens the page it shows: plain http
// or https with printable ASCII only, and short enough.
bool CanLink(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  if (url.size() > kLinkLengthLimit) return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < '\x7F'; });
}

// The formula of a link to the URL showing the URL, its quotes doubled:
// HYPERLINK("https://…"). Unlike a hyperlink of the sheet, which
// libxlsxwriter keeps in memory until the workbook closes and Excel allows
// 65,530 of, a formula goes out with its row.
std::string LinkFormula(std::string_view url) {
  std::string formula = "HYPERLINK(\"";
  for (const char c : url) {
    formula += c;
    if (c == '"') formula += c;
  }
  return formula + "\")";
}

// The list's sheet being written, row by row.
class ListSheetWriter {
 public:
  ListSheetWriter(lxw_workbook* workbook, const ListFile& csv, const ListFinish& finish)
      : csv_(csv),
        finish_(finish),
        sheet_(workbook, kSheetName, csv.ValueCount()),
        linkFormat_(workbook_get_default_url_format(workbook)),
        holeFormat_(HoleFormat(workbook)),
        holeLinkFormat_(HoleFormat(workbook)) {
    format_set_font_color(holeLinkFormat_, LXW_COLOR_BLUE);
    format_set_underline(holeLinkFormat_, LXW_UNDERLINE_SINGLE);
  }

  void WriteHeader() {
    std::vector<std::string> names;
    for (int column = 0; column < csv_.ValueCount(); ++column) names.emplace_back(ColumnName(column));
    sheet_.WriteHeader(names);
  }

  void WriteRow(const FacilityFields& fields) {
    ++counts_.rows;
    const std::string where = Where();
    const bool hole = finish_.IsHole(fields);
    if (hole) MarkHole();
    std::string values[kFacilityFieldCount];
    for (int column = 0; column < csv_.ValueCount(); ++column) {
      if (fields[column].empty()) continue;
      values[column] = FromShiftJis(fields[column]);
      if (column == kPageUrlField) {
        WriteUrl(column, values[column], hole, where);
      } else {
        sheet_.WriteText(counts_.rows, column, values[column], nullptr, ColumnName(column), where);
      }
    }
    if (!hole) summary_.Count(values[kMunicipalityField], values[kAddressField], values[kServiceTypeField]);
  }

  WorkbookCounts Finish() {
    sheet_.Finish(counts_.rows);
    return counts_;
  }

  const ListSummary& Summary() const { return summary_; }

 private:
  static lxw_format* HoleFormat(lxw_workbook* workbook) {
    lxw_format* format = workbook_add_format(workbook);
    if (format == nullptr) throw std::runtime_error("Excel の書式を作れません");
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, kHoleFillColor);
    return format;
  }

  // The fill across the row being written (its empty cells take the row's
  // format) and its count, here and on the summary sheet.
  void MarkHole() {
    CheckWorkbook(
        worksheet_set_row(sheet_.Sheet(), static_cast<lxw_row_t>(counts_.rows), LXW_DEF_ROW_HEIGHT, holeFormat_),
        "行の書式");
    ++counts_.holes;
    summary_.CountHole();
  }

  void WriteUrl(int column, const std::string& url, bool hole, const std::string& where) {
    if (CanLink(url)) {
      sheet_.WriteFormula(counts_.rows, column, LinkFormula(url), url, hole ? holeLinkFormat_ : linkFormat_, where);
      ++counts_.links;
    } else {
      sheet_.WriteText(counts_.rows, column, url, hole ? holeFormat_ : nullptr, ColumnName(column), where);
      ++counts_.urlsAsText;
    }
  }

  std::string Where() const { return Utf8Path(csv_.Path()) + " の " + std::to_string(csv_.RowLine()) + " 行目"; }

  const ListFile& csv_;
  const ListFinish& finish_;
  TextSheet sheet_;
  lxw_format* linkFormat_;      // blue and underlined, as Excel shows a link
  lxw_format* holeFormat_;      // the fill of a hole's row
  lxw_format* holeLinkFormat_;  // the fill with the look of a link
  WorkbookCounts counts_;
  ListSummary summary_;
};

// Writes the workbook into `file`, beside `target`, which messages name.
WorkbookCounts WriteWorkbook(ListFile& csv, const std::filesystem::path& file, const std::filesystem::path& target) {
  ListFinish finish = JournalFinish(csv.Path());
  WorkbookPtr workbook = NewWorkbook(file, target);
  ListSheetWriter sheet(workbook.get(), csv, finish);
  sheet.WriteHeader();
  FacilityFields fields;
  while (csv.Next(fields)) {
    finish.CountRow(fields);
    sheet.WriteRow(fields);
  }
  WorkbookCounts counts = sheet.Finish();
  counts.unfinished = UnfinishedListNote(finish, "一覧", csv.Path());
  WriteSummarySheet(workbook.get(), sheet.Summary(), counts.unfinished);
  CloseWorkbook(std::move(workbook), target);
  return counts;
}

}  // namespace

WorkbookCounts WriteListWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx,
                                 const HeldFileHandling& held) {
  if (std::filesystem::weakly_canonical(csv) == std::filesystem::weakly_canonical(xlsx)) {
    throw BadListFile("出力先が入力の CSV と同じです: " + Utf8Path(xlsx));
  }
  const ListLocks locks(xlsx, {csv});
  ListFile file(csv);
  WorkbookCounts counts;
  ReplaceFile(
      xlsx, [&](const std::filesystem::path& aside) { counts = WriteWorkbook(file, aside, xlsx); }, {}, held);
  return counts;
}

std::string WorkbookSummary(const WorkbookCounts& counts, const std::filesystem::path& xlsx) {
  std::string text = "行: " + std::to_string(counts.rows) + "  リンク: " + std::to_string(counts.links);
  if (counts.urlsAsText > 0) {
    text += "  リンクにできなかった URL: " + std::to_string(counts.urlsAsText) + " (文字列のまま)";
  }
  if (counts.holes > 0) text += "  取得できなかった行: " + std::to_string(counts.holes) + " (色付き)";
  text += "  出力: " + Utf8Path(xlsx);
  return counts.unfinished.empty() ? text : text + "\n" + counts.unfinished;
}

}  // namespace kazerune
