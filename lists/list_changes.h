#pragma once

#include <filesystem>
#include <string>

#include "net/file_replacement.h"

namespace kazerune {

// What a comparison of two lists found.
struct ChangeCounts {
  int added = 0;             // facilities only in the newer list (「新規」)
  int removed = 0;           // facilities only in the older list (「廃止」)
  int changed = 0;           // facilities in both with a value changed (「変更」)
  int unchanged = 0;         // facilities in both with every value the same
  int duplicates = 0;        // rows left out: an earlier row of their list has their key
  int unfetched = 0;         // facilities that a list lacks the values of (「未取得」)
  int formulaValues = 0;     // values of a CSV output that Excel would calculate (IsFormulaValue)
  std::string unfinished{};  // what the lists of unfinished runs lack (UnfinishedListNote), one line each

  bool operator==(const ChangeCounts&) const = default;
};

// Compares two CSV files of runs (33 or 34 values each) facility by facility
// and writes what changed: one row per facility that is new, gone or
// changed, with its name, office number and address (the newer list's, the
// older one's for a gone facility), the names of the changed columns and
// their old and new values (several joined by line feeds, in column order).
// A facility is new or gone only when the list that lacks it is whole: a
// list whose run did not end complete (ReadListFinish: its journal beside it,
// hole rows) may lack the facilities of the towns it did not search. So a
// facility is 「未取得」, never changed, new nor gone, when its row in either
// list is a hole (ListFinish::IsHole), when it is missing from a list that
// may lack rows (ListFinish::RowsMissing); its row has the older list's key
// columns where that has them (else the newer one's), and the page URL as
// its new value. Such lists are named in `unfinished`, with how to finish
// them.
// Facilities are matched by the key of --merge (ListRowKey); within a list
// the first row of a key counts. The values compared are the columns both
// lists have, but for the page URL, whose key matched: so a list of 33
// columns and one of 34 are compared on 33. Rows are written in the older
// list's order (gone and changed), then the new ones in the newer list's.
//
// `out` is a CSV file (Shift-JIS, every value quoted, CR LF) or, when its
// name ends in ".xlsx", a workbook of one sheet; it is written beside and
// renamed into place (see ReplaceFile). Either list may be read as a stream
// of any length: only the keys' hashes and places are held. The command
// holds the output lock of runs on `out` and the lists (ListLocks) and throws
// OutputBusy, with nothing written, when a run is writing any of them. Throws
// BadListFile (file name and line) when an input is not a CSV file of a run
// or `out` is one of the inputs, with nothing written; std::runtime_error
// when the output cannot be written.
//
// The command line's --changes and the window call this alike, and show
// ChangeSummary of what it returns.
// While `out` is held open by another program (Excel), `held` decides
// whether to try again; a file failure is a NamedFileFailure.
ChangeCounts CompareListFiles(const std::filesystem::path& older, const std::filesystem::path& newer,
                              const std::filesystem::path& out, const HeldFileHandling& held = {});

// The counts as one line for people: 「新規: 2  廃止: 1  変更: 2  変わらず: 2」,
// the facilities not fetched and the rows left out when there are any; then
// the lines on unfinished lists and on the values Excel would calculate.
std::string ChangeSummary(const ChangeCounts& counts);

}  // namespace kazerune
