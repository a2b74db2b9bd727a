#include "lists/list_summary.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "lists/workbook_file.h"

namespace kazerune {

namespace {

constexpr char kSummarySheetName[] = "集計";
constexpr char kUnknownPrefecture[] = "不明";
constexpr char kNoServiceType[] = "(なし)";
constexpr char kOtherServiceTypes[] = "(その他)";
constexpr char kHolesName[] = "取得できなかった行";
constexpr std::size_t kServiceTypeLimit = 100;  // the site has 29
constexpr lxw_col_t kServiceTableColumn = 3;    // D, one empty column after the prefectures
constexpr lxw_col_t kChartColumn = 6;           // G
constexpr double kChartRowPixels = 26;          // the chart's height per prefecture
constexpr double kChartDefaultHeight = 288;     // libxlsxwriter's default chart height in pixels

// The prefecture number less one that the text begins with; kPrefectureCount when none.
int PrefectureAtStart(std::string_view text) {
  const auto& names = PrefectureNames();
  for (int index = 0; index < kPrefectureCount; ++index) {
    if (text.starts_with(names[index])) return index;
  }
  return kPrefectureCount;
}

// The address without its postal code ("〒101-0021 東京都…" → "東京都…").
std::string_view WithoutPostalCode(std::string_view address) {
  if (!address.starts_with("〒")) return address;
  const std::size_t space = address.find(' ');
  return space == std::string_view::npos ? std::string_view() : address.substr(space + 1);
}

using Table = std::vector<std::pair<std::string, int>>;

Table PrefectureTable(const ListSummary& summary) {
  Table table;
  for (int index = 0; index <= kPrefectureCount; ++index) {
    const int count = summary.ByPrefecture()[index];
    if (count == 0) continue;
    table.emplace_back(index < kPrefectureCount ? std::string(PrefectureNames()[index]) : kUnknownPrefecture, count);
  }
  return table;
}

Table ServiceTypeTable(const ListSummary& summary) {
  Table table;
  for (const auto& [type, count] : summary.ByServiceType())
    table.emplace_back(type.empty() ? kNoServiceType : type, count);
  std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return table;
}

// The summary sheet, written row by row as the workbook's constant-memory mode requires.
class SummarySheetWriter {
 public:
  explicit SummarySheetWriter(lxw_workbook* workbook) : workbook_(workbook), sheet_(workbook, kSummarySheetName, 5) {}

  void Write(const Table& prefectures, const Table& serviceTypes, int holes, const std::string& unfinished) {
    WriteHeaderRow();
    const std::size_t rows = std::max(prefectures.size(), serviceTypes.size());
    for (std::size_t row = 0; row < rows; ++row) {
      if (row < prefectures.size()) WriteEntry(row, 0, prefectures[row]);
      if (row < serviceTypes.size()) WriteEntry(row, kServiceTableColumn, serviceTypes[row]);
    }
    WriteEntry(rows + 1, 0, {kHolesName, holes});  // one empty row below the tables
    sheet_.SetWidths();
    if (!unfinished.empty()) WriteUnfinishedNote(static_cast<lxw_row_t>(rows + 4), unfinished);  // an empty row between
    if (!prefectures.empty()) InsertChart(static_cast<lxw_row_t>(prefectures.size()));
  }

 private:
  void WriteHeaderRow() {
    const char* names[] = {"都道府県", "事業所数", "", "サービスの種類", "事業所数"};
    for (int column = 0; column < 5; ++column) {
      if (*names[column] != '\0')
        sheet_.WriteText(0, column, names[column], sheet_.Bold(), names[column], kSummarySheetName);
    }
  }

  void WriteEntry(std::size_t index, lxw_col_t column, const std::pair<std::string, int>& entry) {
    const auto row = static_cast<lxw_row_t>(index + 1);
    sheet_.WriteText(static_cast<int>(row), column, entry.first, nullptr, "", kSummarySheetName);
    CheckWorkbook(worksheet_write_number(sheet_.Sheet(), row, column + 1, entry.second, nullptr), "セル");
  }

  // The note on an unfinished list in bold, below the rows not fetched; the
  // columns keep the widths of the tables.
  void WriteUnfinishedNote(lxw_row_t row, const std::string& note) {
    CheckWorkbook(worksheet_write_string(sheet_.Sheet(), row, 0, note.c_str(), sheet_.Bold()), "セル");
  }

  // A bar per prefecture of the table in A and B, the first at the top.
  void InsertChart(lxw_row_t lastRow) {
    lxw_chart* chart = workbook_add_chart(workbook_, LXW_CHART_BAR);
    if (chart == nullptr) throw std::runtime_error("Excel のグラフを作れません");
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, kSummarySheetName, 1, 0, lastRow, 0);
    chart_series_set_values(series, kSummarySheetName, 1, 1, lastRow, 1);
    chart_title_set_name(chart, "都道府県別の事業所数");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    // The prefectures down the vertical axis from the top (a bar chart's
    // categories run upwards), every one named, the counts along the bottom.
    chart_axis_set_reverse(chart->y_axis);
    chart_axis_set_crossing_max(chart->y_axis);
    chart_axis_set_interval_unit(chart->y_axis, 1);
    chart_set_series_gap(chart, 50);
    lxw_chart_options options{};
    options.y_scale = std::max(1.0, static_cast<double>(lastRow) * kChartRowPixels / kChartDefaultHeight);
    options.x_scale = 1.5;
    CheckWorkbook(worksheet_insert_chart_opt(sheet_.Sheet(), 1, kChartColumn, chart, &options), "グラフ");
  }

  lxw_workbook* workbook_;
  TextSheet sheet_;
};

}  // namespace

void ListSummary::Count(std::string_view municipality, std::string_view address, const std::string& serviceType) {
  int prefecture = PrefectureAtStart(municipality);
  if (prefecture == kPrefectureCount) prefecture = PrefectureAtStart(WithoutPostalCode(address));
  ++byPrefecture_[prefecture];
  // A list that is no list of the site could name a type on every row: past
  // a limit, new names are counted together.
  const bool known = byServiceType_.size() < kServiceTypeLimit || byServiceType_.contains(serviceType);
  ++byServiceType_[known ? serviceType : kOtherServiceTypes];
}

void WriteSummarySheet(lxw_workbook* workbook, const ListSummary& summary, const std::string& unfinished) {
  SummarySheetWriter(workbook).Write(PrefectureTable(summary), ServiceTypeTable(summary), summary.Holes(), unfinished);
}

}  // namespace kazerune
