/*
 * Derives the paths of the update files from the master file's path. Most sit beside the master,
 * named by its name without the extension plus an ending; kept copies go to a history folder in
 * the master's folder, named by the master's stem and a time stamp, and KeptCopies finds them
 * again by matching that exact name shape.
 */
#include "main/update/update_files.h"

#include <algorithm>
#include <system_error>

#include "crawl/start_over.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

// "20261213-162500", as FileTimeStamp writes it.
bool IsTimeStamp(std::string_view text) {
  // Fifteen characters with a dash at index 8 and a digit everywhere else; any other length fails
  // at once.
  if (text.size() != 15 || text[8] != '-') return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at != 8 && (text[at] < '0' || text[at] > '9')) return false;
  }
  return true;
}

std::string KindName(UpdateKind kind) { return kind == UpdateKind::NewInfo ? "newinfo" : "full"; }

}  // namespace

UpdateFiles::UpdateFiles(std::filesystem::path masterFile)
    : master(std::move(masterFile)), selection(Beside(".update.ini")) {}

std::filesystem::path UpdateFiles::Beside(const std::string& ending) const {
  std::filesystem::path beside = master;
  // Only the last extension is dropped: "list.csv" gives "list.update.ini", and "a.b.csv" gives
  // "a.b.update.ini".
  beside.replace_extension();
  beside += PathFromUtf8(ending);
  return beside;
}

std::filesystem::path UpdateFiles::Working(UpdateKind kind) const { return Beside("." + KindName(kind) + "-run.csv"); }

std::filesystem::path UpdateFiles::Ready(UpdateKind kind) const { return Beside("." + KindName(kind) + "-ready.csv"); }

std::filesystem::path UpdateFiles::Workbook() const { return Beside(".xlsx"); }

std::filesystem::path UpdateFiles::Batch() const { return Beside(".update.bat"); }

std::filesystem::path UpdateFiles::TaskDefinition() const { return Beside(".update-task.xml"); }

std::filesystem::path UpdateFiles::Log() const { return Beside(".update.log"); }

std::filesystem::path UpdateFiles::Changes(std::chrono::system_clock::time_point time) const {
  return Beside(".changes-" + FileTimeStamp(time) + ".csv");
}

std::filesystem::path UpdateFiles::HistoryFolder() const { return master.parent_path() / PathFromUtf8("履歴"); }

std::filesystem::path UpdateFiles::KeptCopy(std::chrono::system_clock::time_point time) const {
  return HistoryFolder() / PathFromUtf8(Utf8Path(master.stem()) + "-" + FileTimeStamp(time) + ".csv");
}

std::vector<std::filesystem::path> UpdateFiles::KeptCopies() const {
  const std::string prefix = Utf8Path(master.stem()) + "-";
  std::vector<std::filesystem::path> copies;
  std::error_code error;
  // With the error_code overload a missing history folder yields an empty list instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(HistoryFolder(), error)) {
    const std::string name = Utf8Path(entry.path().filename());
    // The length is the prefix, 15 stamp characters and the 4 of ".csv", so copies of another
    // master whose stem merely starts with this one's are left out.
    if (name.size() == prefix.size() + 15 + 4 && name.starts_with(prefix) && name.ends_with(".csv") &&
        IsTimeStamp(std::string_view(name).substr(prefix.size(), 15))) {
      copies.push_back(entry.path());
    }
  }
  // The stamps run from year to second with fixed widths, so sorting by name puts the oldest copy
  // first.
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace kazerune
