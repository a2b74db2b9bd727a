#include "crawl/list_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "crawl/file_replacement.h"
#include "crawl/list_file.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

constexpr char kSheetName[] = "事業所一覧";
constexpr double kWidthPadding = 2;
constexpr double kWidthCap = 50;
// Excel's limit of links on one sheet.
constexpr int kLinkLimit = 65530;
// A link's target is at most 2,079 characters after libxlsxwriter escapes
// it, which makes one character at most three.
constexpr std::size_t kLinkLengthLimit = 2079 / 3;

// The width of the text in Excel's column units: one for an ASCII or
// half-width katakana character, two for any other.
double DisplayWidth(std::string_view utf8) {
  double width = 0;
  DecodeUtf8(utf8, [&width](char32_t ch) { width += (ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F)) ? 1 : 2; });
  return width;
}

// Whether the value can be a link that opens the page it shows: plain http
// or https with printable ASCII only, short enough, and nothing libxlsxwriter
// would read as a link into a workbook.
bool CanLink(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  if (url.size() > kLinkLengthLimit) return false;
  if (url.find("internal:") != std::string_view::npos || url.find("external:") != std::string_view::npos) {
    return false;
  }
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < '\x7F'; });
}

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// The sheet being written, row by row.
class SheetWriter {
 public:
  SheetWriter(lxw_workbook* workbook, const ListFile& csv) : csv_(csv) {
    sheet_ = workbook_add_worksheet(workbook, kSheetName);
    bold_ = workbook_add_format(workbook);
    if (sheet_ == nullptr || bold_ == nullptr) throw std::runtime_error("Excel のシートを作れません");
    format_set_bold(bold_);
    widths_.fill(0);
  }

  void WriteHeader() {
    for (int column = 0; column < csv_.ValueCount(); ++column) {
      WriteText(0, column, std::string(ColumnName(column)), bold_);
    }
  }

  void WriteRow(const FacilityFields& fields) {
    ++counts_.rows;
    for (int column = 0; column < csv_.ValueCount(); ++column) {
      if (fields[column].empty()) continue;
      const std::string text = FromShiftJis(fields[column]);
      if (column == kPageUrlField) {
        WriteUrl(column, text);
      } else {
        WriteText(counts_.rows, column, text, nullptr);
      }
    }
  }

  // The filter over every row, the frozen header and the column widths.
  WorkbookCounts Finish() {
    const lxw_col_t lastColumn = static_cast<lxw_col_t>(csv_.ValueCount() - 1);
    Check(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(counts_.rows), lastColumn), "フィルター");
    worksheet_freeze_panes(sheet_, 1, 0);
    for (lxw_col_t column = 0; column <= lastColumn; ++column) {
      const double width = std::min(widths_[column] + kWidthPadding, kWidthCap);
      Check(worksheet_set_column(sheet_, column, column, width, nullptr), "列の幅");
    }
    return counts_;
  }

 private:
  void WriteUrl(int column, const std::string& url) {
    const auto row = static_cast<lxw_row_t>(counts_.rows);
    if (counts_.links < kLinkLimit && CanLink(url) &&
        worksheet_write_url_opt(sheet_, row, static_cast<lxw_col_t>(column), url.c_str(), nullptr, url.c_str(),
                                nullptr) == LXW_NO_ERROR) {
      ++counts_.links;
      Widen(column, url);
      return;
    }
    ++counts_.urlsAsText;
    WriteText(counts_.rows, column, url, nullptr);
  }

  void WriteText(int row, int column, const std::string& text, lxw_format* format) {
    const lxw_error error = worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                                   text.c_str(), format);
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
      throw std::runtime_error(
          AtRow("「" + std::string(ColumnName(column)) + "」の値が Excel のセルに入る 32,767 文字を超えています"));
    }
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
      throw std::runtime_error(AtRow("Excel のシートに入る 1,048,576 行を超えています"));
    }
    Check(error, "セル");
    Widen(column, text);
  }

  void Widen(int column, std::string_view text) { widths_[column] = std::max(widths_[column], DisplayWidth(text)); }

  std::string AtRow(const std::string& problem) const {
    return Utf8Path(csv_.Path()) + " の " + std::to_string(csv_.RowLine()) + " 行目: " + problem;
  }

  static void Check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR) {
      throw std::runtime_error(std::string("Excel ファイルの") + what + "を書けません: " + lxw_strerror(error));
    }
  }

  const ListFile& csv_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::array<double, kFacilityFieldCount> widths_;
  WorkbookCounts counts_;
};

// Writes the workbook into `file`, beside `target`, which messages name.
WorkbookCounts WriteWorkbook(ListFile& csv, const std::filesystem::path& file, const std::filesystem::path& target) {
  std::string folder = Utf8Path(file.parent_path());
  if (folder.empty()) folder = ".";
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to a scratch file in the folder, not to memory
  options.tmpdir = folder.data();
  WorkbookPtr workbook(workbook_new_opt(Utf8Path(file).c_str(), &options));
  if (!workbook) throw std::runtime_error("Excel ファイルを作れません: " + Utf8Path(target));
  SheetWriter sheet(workbook.get(), csv);
  sheet.WriteHeader();
  FacilityFields fields;
  while (csv.Next(fields)) sheet.WriteRow(fields);
  const WorkbookCounts counts = sheet.Finish();
  if (const lxw_error error = workbook_close(workbook.release()); error != LXW_NO_ERROR) {
    throw std::runtime_error("Excel ファイルを書けません: " + Utf8Path(target) + ": " + lxw_strerror(error));
  }
  return counts;
}

}  // namespace

WorkbookCounts WriteListWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx) {
  ListFile file(csv);
  WorkbookCounts counts;
  ReplaceFile(xlsx, [&](const std::filesystem::path& aside) { counts = WriteWorkbook(file, aside, xlsx); });
  return counts;
}

}  // namespace kazerune
