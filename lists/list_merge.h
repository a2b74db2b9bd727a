#pragma once

#include <filesystem>
#include <string>

#include "net/file_replacement.h"

namespace kazerune {

// What a merge did with the rows.
struct MergeCounts {
  int kept = 0;              // rows of the full list left as they were
  int replaced = 0;          // rows of the full list replaced by a new-information row
  int added = 0;             // new-information rows appended
  int holesKept = 0;         // rows of the full list kept because the newer row is a hole
  int formulaValues = 0;     // values of the output that Excel would calculate (IsFormulaValue)
  std::string unfinished{};  // what the lists of unfinished runs lack (UnfinishedListNote), one line each

  bool operator==(const MergeCounts&) const = default;
};

// Brings a full list up to date with a later new-information run. Both are
// CSV files of runs (33 or 34 values). The key of a row is the text of its
// page URL after the first "?" (the whole URL when it has none), so that
// files fetched through different hosts match. The output has the 34 columns
// of a new-information run: every row of `base` in its order, replaced by the
// row of `newer` with the same key where there is one, then the rows of
// `newer` whose key `base` lacks, in their order. A hole of `newer` (a row
// with its page URL alone, or named a hole by its journal: ListFinish::IsHole)
// never replaces a row: the row of `base` stays as it was; a hole that `base`
// lacks is added as it is. Either list's run may be unfinished
// (ReadListFinish): `unfinished` then says so. Within
// `newer` the first row of a key counts and later ones are left out. A row of
// 33 values gets an empty 34th; values are copied byte for byte.
//
// `out` is written beside and renamed into place (see ReplaceFile), so it may
// be `base` itself. The command holds the output lock of runs on `out` and
// its inputs (ListLocks) and throws OutputBusy, with nothing written, when a
// run is writing any of them. Throws BadListFile (file name and line) when an
// input is not a CSV file of a run, with nothing written; std::runtime_error
// when the output cannot be written.
// While `out` is held open by another program (Excel), `held` decides
// whether to try again; a file failure is a NamedFileFailure.
MergeCounts MergeListFiles(const std::filesystem::path& base, const std::filesystem::path& newer,
                           const std::filesystem::path& out, const HeldFileHandling& held = {});

// The merge's summary: "そのまま: N  置き換え: N  追加: N  計: N 行", with
// "取得できなかった行: N（元の行のまま）" before the rows added when holes kept
// rows; then the lines on unfinished lists and on the values Excel would
// calculate.
std::string MergeSummary(const MergeCounts& counts);

}  // namespace kazerune
