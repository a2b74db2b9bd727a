#pragma once

#include <xlsxwriter.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "areas/prefectures.h"

namespace kazerune {

// The facilities of a list counted by prefecture and by service type, as the
// summary sheet of its workbook shows them.
class ListSummary {
 public:
  // Counts one facility from its values (UTF-8): the prefecture that its
  // municipality, or else its address after the postal code, begins with.
  void Count(std::string_view municipality, std::string_view address, const std::string& serviceType);
  // Counts a hole of the run (a row with its page URL alone), which names no
  // prefecture nor service type.
  void CountHole() { ++holes_; }

  // By prefecture number less one; the last entry counts the facilities of
  // no known prefecture.
  const std::array<int, kPrefectureCount + 1>& ByPrefecture() const { return byPrefecture_; }
  // By service type (an empty one for facilities without).
  const std::map<std::string, int>& ByServiceType() const { return byServiceType_; }
  int Holes() const { return holes_; }

 private:
  std::array<int, kPrefectureCount + 1> byPrefecture_{};
  std::map<std::string, int> byServiceType_;
  int holes_ = 0;
};

// Adds the sheet 「集計」 to the workbook: the facilities per prefecture (in
// prefecture order, those with any) and per service type (most first) as two
// tables side by side, below them the rows not fetched
// (「取得できなかった行」) and, for a list of an unfinished run, the note on
// what it lacks (UnfinishedListNote; none when empty), and a bar chart of the
// facilities per prefecture. Throws std::runtime_error when the sheet cannot
// be written.
void WriteSummarySheet(lxw_workbook* workbook, const ListSummary& summary, const std::string& unfinished);

}  // namespace kazerune
