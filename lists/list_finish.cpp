/*
 * Judges whether a run's list is complete from two sources: the resume journal beside the CSV,
 * read into a ListFinish first, and the list's own rows, each passed to CountRow to tally holes.
 * JournalFinish gives the journal part alone for commands that already stream the rows, and
 * ReadListFinish does both. UnfinishedListNote then turns a ListFinish into one sentence of gaps
 * and how to finish, or nothing.
 */
#include "lists/list_finish.h"

#include "lists/list_file.h"
#include "lists/list_key_index.h"
#include "net/text_file.h"
#include "parse/file_path.h"
#include "parse/resume_journal.h"

namespace kazerune {

namespace {

// What the journal beside the list says of it; nothing when there is none.
void ReadJournal(const std::filesystem::path& csv, ListFinish& finish) {
  const std::optional<std::string> text = ReadFileText(ResumeJournalPath(csv));
  if (!text) return;
  finish.journal = true;
  const std::optional<ResumeJournal> journal = ReadResumeJournal(*text);
  if (!journal) {
    finish.journalUnreadable = true;
    return;
  }
  finish.unitKind = journal->newInfo ? UnitKind::Prefecture : UnitKind::Town;
  // Units the journal has not marked done; for example, 47 prefectures with 40 done leaves 7.
  finish.unitsLeft = journal->units.size() - journal->done;
  for (const JournalHole& hole : journal->holes) {
    // A hole is either a whole unit whose search failed, which is only counted, or one facility
    // page, which is kept by its URL key so rows can be matched to it later; the same URL twice
    // yields one key.
    if (hole.IsUnit()) {
      ++finish.unitsUnfetched;
    } else {
      finish.holeKeys.emplace(ListUrlKey(hole.url));
    }
  }
}

std::string UnitName(UnitKind kind) { return kind == UnitKind::Prefecture ? "都道府県" : "市区町村"; }

// "検索していない市区町村 3 件、取得できなかった事業所 2 件": what the list lacks.
std::string Gaps(const ListFinish& finish) {
  std::string gaps;
  // Puts 「、」 only between gaps; on a town journal with unitsLeft 3 and holeRows 2 the result is
  // 「まだ検索していない市区町村 3 件、取得できなかった事業所 2 件」.
  const auto add = [&gaps](const std::string& gap) { gaps += (gaps.empty() ? "" : "、") + gap; };
  if (finish.journalUnreadable) add("読めない取得の記録");
  const std::string unit = UnitName(finish.unitKind);
  if (finish.unitsLeft > 0) add("まだ検索していない" + unit + " " + std::to_string(finish.unitsLeft) + " 件");
  if (finish.unitsUnfetched > 0) add("検索できなかった" + unit + " " + std::to_string(finish.unitsUnfetched) + " 件");
  if (finish.holeRows > 0) add("取得できなかった事業所 " + std::to_string(finish.holeRows) + " 件");
  return gaps;
}

// How the list is finished: its run continued while its journal is there,
// else run again.
std::string HowToFinish(const ListFinish& finish, const std::filesystem::path& csv) {
  // Resuming is offered only while a readable journal exists; otherwise only a fresh run gives a
  // complete list.
  if (finish.journal && !finish.journalUnreadable) {
    return "続きは、同じ保存先で取得を始めるか kazerune-cli --resume --out \"" + Utf8Path(csv) + "\" で取得できます。";
  }
  return "取得し直すと、すべての事業所がそろった一覧になります。";
}

}  // namespace

bool ListFinish::IsHole(const FacilityFields& row) const {
  // The set holds std::string, so the key view is copied before the lookup; the empty check skips
  // that copy when the journal names no holes.
  return IsHoleRow(row) || (!holeKeys.empty() && holeKeys.contains(std::string(ListRowKey(row))));
}

ListFinish ReadListFinish(const std::filesystem::path& csv) {
  // Journal first, then every row streamed through CountRow; ListFile throws BadListFile when the
  // file is no run's CSV.
  ListFinish finish = JournalFinish(csv);
  ListFile file(csv);
  FacilityFields row;
  while (file.Next(row)) finish.CountRow(row);
  return finish;
}

ListFinish JournalFinish(const std::filesystem::path& csv) {
  ListFinish finish;
  ReadJournal(csv, finish);
  return finish;
}

std::string UnfinishedListNote(const ListFinish& finish, const std::string& role, const std::filesystem::path& csv) {
  if (finish.Finished()) return {};
  return role + " (" + Utf8Path(csv) + ") は取得が終わっていない一覧です (" + Gaps(finish) + ")。" +
         HowToFinish(finish, csv);
}

void AddUnfinishedListNote(std::string& notes, const ListFinish& finish, const std::string& role,
                           const std::filesystem::path& csv) {
  const std::string note = UnfinishedListNote(finish, role, csv);
  // A newline goes only between notes, so each note sits on its own line with none leading.
  if (!note.empty()) notes += (notes.empty() ? "" : "\n") + note;
}

}  // namespace kazerune
