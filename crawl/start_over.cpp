/*
 * Clears the previous run's journal before a fresh start, keeping what it knew. The holes go to a
 * text file beside the CSV, a CSV the journal no longer matches is renamed aside with a timestamp,
 * and then the journal is removed.
 */
#include "crawl/start_over.h"

#include <ctime>
#include <stdexcept>
#include <system_error>

#include "crawl/holes.h"
#include "crawl/resume.h"
#include "net/clock.h"
#include "net/text_file.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

std::filesystem::path BesideWithEnding(const std::filesystem::path& csvFile, const std::string& ending) {
  std::filesystem::path beside = csvFile;
  // The .csv extension is dropped so the ending replaces it: list.csv becomes list.holes.txt.
  beside.replace_extension();
  beside += PathFromUtf8(ending);
  return beside;
}

std::string HolesListText(const ResumeJournal& journal) {
  std::string text;
  for (const JournalHole& hole : journal.holes) {
    // One line per hole, labelled with the caption of the unit that the hole's index points to.
    text += HoleLine(journal.units[hole.unit].caption, hole) + "\n";
  }
  return text;
}

// Writes the list of the journal's holes; the line for the user.
std::string KeepHolesList(const ResumeJournal& journal, const std::filesystem::path& csvFile) {
  const std::filesystem::path list = HolesListPath(csvFile);
  WriteFileAtomically(list, HolesListText(journal));
  return "前回取得できなかった事業所: " + std::to_string(journal.holes.size()) + " 件 (一覧: " + Utf8Path(list) + ")";
}

// Renames the CSV file out of the way; the line for the user.
std::string KeepChangedCsv(const std::filesystem::path& csvFile, const Clock& clock) {
  const std::filesystem::path backup = BackupPath(csvFile, clock.WallNow());
  std::error_code error;
  // The error_code form turns a failed rename into the runtime_error below, which names the file.
  std::filesystem::rename(csvFile, backup, error);
  if (error) throw std::runtime_error("ファイルの名前を変えられません: " + Utf8Path(csvFile) + ": " + error.message());
  return "出力ファイルは前回の記録と違うため、別名で残しました: " + Utf8Path(backup);
}

}  // namespace

std::filesystem::path HolesListPath(const std::filesystem::path& csvFile) {
  return BesideWithEnding(csvFile, ".holes.txt");
}

std::filesystem::path BackupPath(const std::filesystem::path& csvFile, std::chrono::system_clock::time_point time) {
  return BesideWithEnding(csvFile, ".bak-" + FileTimeStamp(time) + ".csv");
}

std::string FileTimeStamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  char stamp[32];
  // Local time, as in 20261213-162500; 32 characters is ample for the 15 that are written.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&seconds));
  return stamp;
}

std::string SetAsideLastRun(const std::filesystem::path& csvFile, const Clock& clock) {
  if (!ResumeJournalExists(csvFile)) return {};
  std::string lines =
      "前回の取得の記録 (" + Utf8Path(ResumeJournalPath(csvFile)) + ") からは再開せず、最初から取得します。";
  const std::optional<ResumeJournal> journal = LoadResumeJournal(csvFile);
  if (journal && !journal->holes.empty()) lines += "\n" + KeepHolesList(*journal, csvFile);
  std::error_code error;
  // The CSV is moved aside when it exists and either the journal could not be loaded or
  // CsvChangeSince reports a change. An error from exists counts as absent.
  if (std::filesystem::exists(csvFile, error) && (!journal || !CsvChangeSince(*journal, csvFile).empty())) {
    lines += "\n" + KeepChangedCsv(csvFile, clock);
  }
  // Removed only after the rename, so a failed rename leaves the journal in place.
  RemoveResumeJournal(csvFile);
  return lines;
}

}  // namespace kazerune
