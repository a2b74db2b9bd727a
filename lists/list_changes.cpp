/*
 * Compares two lists written by runs and writes one row per facility that is new, gone, changed or
 * unfetched, to a CSV file or a workbook. CompareListFiles refuses an output that is one of the
 * inputs, takes the locks and builds a ListComparison, which indexes the newer list and then opens
 * the older one. In ReplaceFile's callback it picks ChangeCsv or ChangeWorkbook by the output's
 * extension. Write streams the older list against the index, then writes the newer rows that no
 * older row matched. The comparison is destroyed in that callback, so both lists are closed before
 * the written file takes the place of `out`.
 */
#include "lists/list_changes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "lists/list_file.h"
#include "lists/list_finish.h"
#include "lists/list_key_index.h"
#include "lists/list_locks.h"
#include "lists/workbook_file.h"
#include "net/file_replacement.h"
#include "parse/cp932.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"
#include "parse/formula_value.h"

namespace kazerune {

namespace {

constexpr char kAddedKind[] = "新規";
constexpr char kRemovedKind[] = "廃止";
constexpr char kChangedKind[] = "変更";
constexpr char kUnfetchedKind[] = "未取得";
constexpr char kChangesSheetName[] = "変更一覧";
constexpr char kColumnNameSeparator[] = "、";
constexpr char kValueSeparator = '\n';

// One row of the output: the kind, the key columns, the changed columns'
// names, their old and their new values; Shift-JIS, as the lists hold values.
constexpr int kChangeColumns = 7;
using ChangeRow = std::array<std::string, kChangeColumns>;

// The header stays UTF-8, unlike the data rows. ChangeCsv writes it with WriteLine rather than
// WriteShiftJisLine, and ChangeWorkbook passes it to the sheet without FromShiftJis.
ChangeRow ChangeHeader() {
  ChangeRow header{"種別"};
  for (std::size_t key = 0; key < std::size(kFacilityKeyColumns); ++key) {
    header[key + 1] = std::string(ColumnName(kFacilityKeyColumns[key]));
  }
  header[4] = "変更された項目";
  header[5] = "変更前";
  header[6] = "変更後";
  return header;
}

// Where the rows go: a CSV file or a workbook.
class ChangeOutput {
 public:
  virtual ~ChangeOutput() = default;
  virtual void Write(const ChangeRow& sjisRow) = 0;
  virtual void Close() = 0;
  // The values written that Excel would calculate: none in a workbook, whose
  // cells are text.
  virtual int FormulaValues() const { return 0; }
};

class ChangeCsv : public ChangeOutput {
 public:
  explicit ChangeCsv(const std::filesystem::path& file) {
    csv_.Open(file);
    const ChangeRow header = ChangeHeader();
    csv_.WriteLine(QuotedRowText(header));
  }
  void Write(const ChangeRow& sjisRow) override {
    formulaValues_ += static_cast<int>(std::count_if(sjisRow.begin(), sjisRow.end(), IsFormulaValue));
    csv_.WriteShiftJisLine(QuotedRowText(sjisRow));
  }
  void Close() override { csv_.Close(); }
  int FormulaValues() const override { return formulaValues_; }

 private:
  CsvFile csv_;
  int formulaValues_ = 0;
};

class ChangeWorkbook : public ChangeOutput {
 public:
  ChangeWorkbook(const std::filesystem::path& file, const std::filesystem::path& target)
      : target_(target),
        where_(Utf8Path(target)),
        workbook_(NewWorkbook(file, target)),
        sheet_(workbook_.get(), kChangesSheetName, kChangeColumns) {
    sheet_.WriteHeader({header_.begin(), header_.end()});
  }
  void Write(const ChangeRow& sjisRow) override {
    // rows_ is raised before the cells are written, so data rows are numbered from 1 and Close
    // hands Finish the number written. Empty cells are left unwritten.
    ++rows_;
    for (int column = 0; column < kChangeColumns; ++column) {
      if (sjisRow[column].empty()) continue;
      sheet_.WriteText(rows_, column, FromShiftJis(sjisRow[column]), nullptr, header_[column], where_);
    }
  }
  void Close() override {
    sheet_.Finish(rows_);
    CloseWorkbook(std::move(workbook_), target_);
  }

 private:
  std::filesystem::path target_;
  std::string where_;  // the workbook's name in messages
  const ChangeRow header_ = ChangeHeader();
  WorkbookPtr workbook_;
  TextSheet sheet_;
  int rows_ = 0;
};

bool IsWorkbookName(const std::filesystem::path& path) {
  std::string extension = Utf8Path(path.extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".xlsx";
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);  // false when either is missing
}

// The row of a facility with its key columns.
ChangeRow FacilityRow(const char* kind, const FacilityFields& fields) {
  ChangeRow row{ToShiftJis(kind)};
  for (std::size_t key = 0; key < std::size(kFacilityKeyColumns); ++key)
    row[key + 1] = fields[kFacilityKeyColumns[key]];
  return row;
}

// The comparison over open lists: the newer one's rows are found again
// through its index, never held.
class ListComparison {
 public:
  // The newer list is read through here, and each row is counted for its ListFinish and indexed. A
  // repeated key only raises duplicates, so the first row of a key wins. compared_ is the smaller
  // column count, e.g. 33 for lists of 33 and 34.
  ListComparison(const std::filesystem::path& older, const std::filesystem::path& newer)
      : olderFinish_(JournalFinish(older)), newerFinish_(JournalFinish(newer)), newer_(newer), newerIndex_(newer_) {
    FacilityFields fields;
    while (newer_.Next(fields)) {
      newerFinish_.CountRow(fields);
      if (!newerIndex_.Add(fields)) ++counts_.duplicates;
    }
    older_.emplace(older);
    olderIndex_.emplace(*older_);
    compared_ = std::min(older_->ValueCount(), newer_.ValueCount());
  }

  ChangeCounts Write(ChangeOutput& output) {
    FacilityFields old, fresh;
    while (older_->Next(old)) {
      olderFinish_.CountRow(old);
      // Older rows go into their own index only to catch a repeated key; such a row is skipped
      // before any comparison.
      if (!olderIndex_->Add(old)) {
        ++counts_.duplicates;
        continue;
      }
      ListKeyIndex::Entry* entry = newerIndex_.Find(ListRowKey(old), fresh);
      if (entry == nullptr) {
        WriteGone(output, old);
        continue;
      }
      entry->matched = true;
      if (newerFinish_.IsHole(fresh) || olderFinish_.IsHole(old)) {
        // The key columns come from the older row unless that row is the hole, and the page URL
        // always comes from the newer row.
        WriteUnfetched(output, olderFinish_.IsHole(old) ? fresh : old, fresh);
      } else if (!WriteChange(output, old, fresh)) {
        ++counts_.unchanged;
      }
    }
    // The path is copied before older_ is reset, because the note on unfinished lists needs it
    // after the older list is closed.
    const std::filesystem::path olderPath = older_->Path();
    olderIndex_.reset();
    older_.reset();
    WriteAdded(output);
    output.Close();
    counts_.formulaValues = output.FormulaValues();
    AddUnfinishedListNote(counts_.unfinished, olderFinish_, "古い一覧", olderPath);
    AddUnfinishedListNote(counts_.unfinished, newerFinish_, "新しい一覧", newer_.Path());
    return counts_;
  }

 private:
  // Writes the row of a facility whose values differ; false when none does.
  bool WriteChange(ChangeOutput& output, const FacilityFields& old, const FacilityFields& fresh) {
    ChangeRow row = FacilityRow(kChangedKind, fresh);
    bool changed = false;
    // Only the columns both lists have are compared, leaving out the page URL. When several
    // columns differ, their names are joined by 、 and each side's values by a line feed, in column
    // order.
    for (int column = 0; column < compared_; ++column) {
      if (column == kPageUrlField || old[column] == fresh[column]) continue;
      if (changed) {
        row[4] += ToShiftJis(kColumnNameSeparator);
        row[5] += kValueSeparator;
        row[6] += kValueSeparator;
      }
      row[4] += ToShiftJis(ColumnName(column));
      row[5] += old[column];
      row[6] += fresh[column];
      changed = true;
    }
    if (changed) {
      output.Write(row);
      ++counts_.changed;
    }
    return changed;
  }

  // A facility whose values a list lacks, named by the key columns of a row
  // that has them (a hole has none) and by its page URL.
  void WriteUnfetched(ChangeOutput& output, const FacilityFields& named, const FacilityFields& hole) {
    ChangeRow row = FacilityRow(kUnfetchedKind, named);
    // The page URL goes in the new-value column; the changed-column and old-value cells stay
    // empty.
    row[6] = hole[kPageUrlField];
    output.Write(row);
    ++counts_.unfetched;
  }

  // A facility of the older list that the newer one lacks: gone only when
  // the newer list holds every facility its run selected.
  void WriteGone(ChangeOutput& output, const FacilityFields& old) {
    // When the newer list may lack rows, a facility's absence from it proves nothing, and a hole
    // in the older list names nothing. Both count as unfetched, named and addressed by the older
    // row.
    if (newerFinish_.RowsMissing() || olderFinish_.IsHole(old)) return WriteUnfetched(output, old, old);
    output.Write(FacilityRow(kRemovedKind, old));
    ++counts_.removed;
  }

  void WriteAdded(ChangeOutput& output) {
    newerIndex_.ForEachUnmatchedRow([&](const FacilityFields& added) {
      // The same rule in reverse: an unmatched newer row is new only when the older list cannot
      // lack rows and the row is no hole.
      if (newerFinish_.IsHole(added) || olderFinish_.RowsMissing()) return WriteUnfetched(output, added, added);
      output.Write(FacilityRow(kAddedKind, added));
      ++counts_.added;
    });
  }

  // Members are built in declaration order, and newerIndex_ is constructed over newer_, so newer_
  // must be declared before it.
  ListFinish olderFinish_, newerFinish_;
  ListFile newer_;
  ListKeyIndex newerIndex_;
  // These are optional so the older list can be opened after the newer one is indexed, and closed
  // again before WriteAdded runs.
  std::optional<ListFile> older_;
  std::optional<ListKeyIndex> olderIndex_;
  int compared_ = 0;
  ChangeCounts counts_;
};

}  // namespace

ChangeCounts CompareListFiles(const std::filesystem::path& older, const std::filesystem::path& newer,
                              const std::filesystem::path& out, const HeldFileHandling& held) {
  for (const auto& input : {older, newer}) {
    // SameFile is false when `out` does not exist yet, so only an existing file that is one of the
    // lists is refused.
    if (SameFile(out, input)) throw BadListFile("出力先が入力の CSV と同じです: " + Utf8Path(out));
  }
  const ListLocks locks(out, {older, newer});
  // The comparison is built before ReplaceFile, so a newer list that cannot be read throws before
  // any output is begun.
  std::optional<ListComparison> comparison(std::in_place, older, newer);
  ChangeCounts counts;
  ReplaceFile(
      out,
      [&](const std::filesystem::path& aside) {
        std::unique_ptr<ChangeOutput> output;
        if (IsWorkbookName(out)) {
          output = std::make_unique<ChangeWorkbook>(aside, out);
        } else {
          output = std::make_unique<ChangeCsv>(aside);
        }
        counts = comparison->Write(*output);
        output.reset();
        comparison.reset();  // the lists closed before the output takes its place
      },
      {}, held);
  return counts;
}

// The first four counts always appear. Unfetched facilities and duplicate rows appear only when
// above zero, and the unfinished-list and formula notes follow on lines of their own.
std::string ChangeSummary(const ChangeCounts& counts) {
  std::string text = "新規: " + std::to_string(counts.added) + "  廃止: " + std::to_string(counts.removed) +
                     "  変更: " + std::to_string(counts.changed) + "  変わらず: " + std::to_string(counts.unchanged);
  if (counts.unfetched > 0) text += "  未取得: " + std::to_string(counts.unfetched);
  if (counts.duplicates > 0) text += "  同じ事業所の 2 行目以降 (読み飛ばし): " + std::to_string(counts.duplicates);
  if (!counts.unfinished.empty()) text += "\n" + counts.unfinished;
  if (counts.formulaValues > 0) text += "\n" + FormulaValuesText(counts.formulaValues);
  return text;
}

}  // namespace kazerune
