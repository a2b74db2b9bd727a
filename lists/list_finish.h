#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "parse/facility_record.h"
#include "parse/run_unit.h"

namespace kazerune {

// How far the run that wrote a list got, from the journal beside it and the
// list's own rows. A run that ended complete leaves no journal and no hole
// rows; any other run leaves its journal (until it is continued to its end or
// started over), and a list of an unfinished run must not be taken for the
// site's whole answer: a facility missing from it may still exist, and a
// hole row holds no values of the facility.
struct ListFinish {
  bool journal = false;            // a journal lies beside the list
  bool journalUnreadable = false;  // ... that cannot be read (nothing of it can be vouched for)
  UnitKind unitKind = UnitKind::Town;
  std::size_t unitsLeft = 0;       // towns (prefectures) its run has not searched yet
  std::size_t unitsUnfetched = 0;  // towns (prefectures) whose search failed: they have no rows
  int holeRows = 0;                // rows of facilities whose pages were not fetched
  // The keys (ListRowKey) of the rows the journal names as holes: rows that
  // an earlier version filled with whichever page arrived are holes too.
  std::unordered_set<std::string> holeKeys{};

  bool Finished() const { return !RowsMissing() && holeRows == 0 && holeKeys.empty(); }
  // Whether facilities of the run's selection may have no row at all: a
  // facility missing from the list is then not known to be gone.
  bool RowsMissing() const { return journalUnreadable || unitsLeft > 0 || unitsUnfetched > 0; }
  // Whether the row is a hole: its page URL alone (IsHoleRow), or named by
  // the journal as a hole.
  bool IsHole(const FacilityFields& row) const;
  // Counts the row, read from the list, in holeRows when it is a hole.
  void CountRow(const FacilityFields& row) { holeRows += IsHole(row) ? 1 : 0; }
};

// Whether the list (a CSV file of a run) is finished, and what it lacks if
// not: reads the journal beside it and every row of it (as a stream). Throws
// BadListFile when the list is no CSV file of a run.
ListFinish ReadListFinish(const std::filesystem::path& csv);

// What the journal beside the list says of it, its rows not read yet
// (holeRows 0): a command that reads the rows anyway counts them (CountRow)
// instead of reading the list twice.
ListFinish JournalFinish(const std::filesystem::path& csv);

// The note for people on an unfinished list: which list, what it lacks and
// how to finish it; empty for a finished list. `role` names the list in the
// command ("新しい一覧", "古い一覧", "一覧").
std::string UnfinishedListNote(const ListFinish& finish, const std::string& role, const std::filesystem::path& csv);
// The same note added to `notes` as a line of its own.
void AddUnfinishedListNote(std::string& notes, const ListFinish& finish, const std::string& role,
                           const std::filesystem::path& csv);

}  // namespace kazerune
