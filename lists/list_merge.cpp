/*
 * Merges a full list with a new-information list in passes: the newer file is read once to build a
 * key index and count its holes, then the base is streamed with each row kept or replaced, and
 * last the newer rows never matched are appended. MergeListFiles takes the locks, builds the merge
 * before any output exists, and lets ReplaceFile write the result beside the target.
 */
#include "lists/list_merge.h"

#include <algorithm>
#include <optional>
#include <span>

#include "lists/list_file.h"
#include "lists/list_finish.h"
#include "lists/list_key_index.h"
#include "lists/list_locks.h"
#include "net/file_replacement.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"
#include "parse/formula_value.h"

namespace kazerune {

namespace {

// The merge over open files: the rows of `newer` are found again through
// their index, never held.
class ListMerge {
 public:
  ListMerge(const std::filesystem::path& base, const std::filesystem::path& newer)
      : baseFinish_(JournalFinish(base)), newerFinish_(JournalFinish(newer)), newer_(newer), index_(newer_) {
    FacilityFields fields;
    while (newer_.Next(fields)) {
      newerFinish_.CountRow(fields);
      index_.Add(fields);
    }
    base_.emplace(base);
  }

  MergeCounts Write(const std::filesystem::path& aside) {
    CsvFile file;
    file.Open(aside);
    file.WriteLine(CsvHeader(true));
    FacilityFields fields, fresh;
    while (base_->Next(fields)) {
      baseFinish_.CountRow(fields);
      ListKeyIndex::Entry* entry = index_.Find(ListRowKey(fields), fresh);
      if (entry == nullptr) {
        WriteRow(file, fields);
        ++counts_.kept;
        continue;
      }
      entry->matched = true;
      // A newer hole keeps the base row but its entry is still marked matched above, so the hole
      // is not appended again at the end.
      const bool hole = newerFinish_.IsHole(fresh);
      WriteRow(file, hole ? fields : fresh);
      ++(hole ? counts_.holesKept : counts_.replaced);
    }
    const std::filesystem::path basePath = base_->Path();
    base_.reset();  // closed before the output takes its place, which may be its name
    index_.ForEachUnmatchedRow([&](const FacilityFields& added) {
      WriteRow(file, added);
      ++counts_.added;
    });
    file.Close();
    // baseFinish_ has its hole count only now, after every base row went through CountRow in the
    // loop.
    AddUnfinishedListNote(counts_.unfinished, baseFinish_, "元の一覧", basePath);
    AddUnfinishedListNote(counts_.unfinished, newerFinish_, "新着情報の一覧", newer_.Path());
    return counts_;
  }

 private:
  void WriteRow(CsvFile& out, const FacilityFields& fields) {
    const auto values = std::span(fields).first(kCsvColumnsNewInfo);
    counts_.formulaValues += static_cast<int>(std::count_if(values.begin(), values.end(), IsFormulaValue));
    out.WriteShiftJisLine(FacilityRowText(fields, kCsvColumnsNewInfo));
  }

  ListFinish baseFinish_, newerFinish_;
  ListFile newer_;
  ListKeyIndex index_;
  std::optional<ListFile> base_;
  MergeCounts counts_;
};

}  // namespace

MergeCounts MergeListFiles(const std::filesystem::path& base, const std::filesystem::path& newer,
                           const std::filesystem::path& out, const HeldFileHandling& held) {
  const ListLocks locks(out, {base, newer});
  // Building the merge here reads the whole newer list and the base's header, so a bad newer list
  // or base header throws before ReplaceFile starts.
  std::optional<ListMerge> merge(std::in_place, base, newer);
  MergeCounts counts;
  ReplaceFile(
      out,
      [&](const std::filesystem::path& aside) {
        counts = merge->Write(aside);
        // Closes the newer list's stream before ReplaceFile moves the output into place, since out
        // may be that file's path.
        merge.reset();
      },
      {}, held);
  return counts;
}

std::string MergeSummary(const MergeCounts& counts) {
  std::string text = "そのまま: " + std::to_string(counts.kept) + "  置き換え: " + std::to_string(counts.replaced);
  if (counts.holesKept > 0) text += "  取得できなかった行: " + std::to_string(counts.holesKept) + "（元の行のまま）";
  // For example, kept 10, replaced 3, holesKept 1 and added 2 give 計: 16 行.
  const int total = counts.kept + counts.replaced + counts.holesKept + counts.added;
  text += "  追加: " + std::to_string(counts.added) + "  計: " + std::to_string(total) + " 行";
  if (!counts.unfinished.empty()) text += "\n" + counts.unfinished;
  if (counts.formulaValues > 0) text += "\n" + FormulaValuesText(counts.formulaValues);
  return text;
}

}  // namespace kazerune
