/*
 * Merges a new-information CSV file into an earlier list. Rows are matched by the query part of
 * their page URL. A matched base row is replaced in place by the new row, unmatched base rows
 * stay, and new rows that no base row matched are appended in their own order. The new file is
 * held in memory while the base file is streamed into an aside file through ReplaceFile.
 */
#include "crawl/list_merge.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "crawl/file_replacement.h"
#include "crawl/list_file.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"

namespace kazerune {

namespace {

// The key is the text after the first '?', or the whole URL when there is none; for example,
// "…/a.do?id=5" gives "id=5".
std::string RowKey(const FacilityFields& fields) {
  const std::string_view url = fields[kPageUrlField];
  const std::size_t mark = url.find('?');
  return std::string(mark == std::string_view::npos ? url : url.substr(mark + 1));
}

// The rows of the new-information file, the first of each key only.
struct NewRows {
  std::vector<FacilityFields> rows;
  std::vector<bool> inBase;
  std::unordered_map<std::string, std::size_t> byKey;
};

NewRows ReadNewRows(const std::filesystem::path& path) {
  ListFile file(path);
  NewRows fresh;
  FacilityFields fields;
  while (file.Next(fields)) {
    // emplace leaves an existing key alone, so a later row with the same key is dropped and only
    // the first is kept.
    if (fresh.byKey.emplace(RowKey(fields), fresh.rows.size()).second) fresh.rows.push_back(fields);
  }
  fresh.inBase.assign(fresh.rows.size(), false);
  return fresh;
}

void WriteRow(CsvFile& out, const FacilityFields& fields) {
  out.WriteShiftJisLine(FacilityRowText(fields, kCsvColumnsNewInfo));
}

}  // namespace

MergeCounts MergeListFiles(const std::filesystem::path& base, const std::filesystem::path& newer,
                           const std::filesystem::path& out) {
  NewRows fresh = ReadNewRows(newer);
  ListFile baseFile(base);
  MergeCounts counts;
  ReplaceFile(out, [&](const std::filesystem::path& aside) {
    CsvFile file;
    file.Open(aside);
    file.WriteLine(CsvHeader(true));
    FacilityFields fields;
    while (baseFile.Next(fields)) {
      const auto found = fresh.byKey.find(RowKey(fields));
      if (found == fresh.byKey.end()) {
        WriteRow(file, fields);
        ++counts.kept;
      } else {
        WriteRow(file, fresh.rows[found->second]);
        // Marks the new row as used so that the appending pass skips it. A second base row with
        // the same key is replaced by the same new row and counted again.
        fresh.inBase[found->second] = true;
        ++counts.replaced;
      }
    }
    for (std::size_t row = 0; row < fresh.rows.size(); ++row) {
      if (fresh.inBase[row]) continue;
      WriteRow(file, fresh.rows[row]);
      ++counts.added;
    }
    file.Close();
  });
  return counts;
}

std::string MergeSummary(const MergeCounts& counts) {
  return "そのまま: " + std::to_string(counts.kept) + "  置き換え: " + std::to_string(counts.replaced) +
         "  追加: " + std::to_string(counts.added) +
         "  計: " + std::to_string(counts.kept + counts.replaced + counts.added) + " 行";
}

}  // namespace kazerune
