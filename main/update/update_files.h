#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kazerune {

// The two ways of bringing a list (the master) up to date: a new-information
// run merged into it (weekly: new and changed facilities), or a full run
// that takes its place (now and then: closed facilities too).
enum class UpdateKind { NewInfo, Full };

// The files that an update of the master keeps beside it (一覧.csv):
struct UpdateFiles {
  explicit UpdateFiles(std::filesystem::path masterFile);

  std::filesystem::path master;
  // 一覧.update.ini: what the master selects and how many earlier masters are
  // kept; its lock file (plus ".lock") keeps a second update off the master.
  std::filesystem::path selection;
  // 一覧.newinfo-run.csv or 一覧.full-run.csv: the run of an update, with its
  // journal while it is unfinished.
  std::filesystem::path Working(UpdateKind kind) const;
  // 一覧.newinfo-ready.csv or 一覧.full-ready.csv: the run once it has
  // finished complete, until the master has taken it in.
  std::filesystem::path Ready(UpdateKind kind) const;
  // 一覧.update.bat, 一覧.update-task.xml and 一覧.update.log: the batch file
  // of a scheduled update, the task definition that starts it and the log
  // it keeps.
  std::filesystem::path Batch() const;
  std::filesystem::path TaskDefinition() const;
  std::filesystem::path Log() const;
  // 一覧.xlsx: the master's workbook, made again after each update when the
  // user keeps one.
  std::filesystem::path Workbook() const;
  // 一覧.changes-YYYYMMDD-HHMMSS.csv (local time): what an update changed.
  std::filesystem::path Changes(std::chrono::system_clock::time_point time) const;
  // 履歴/: the earlier masters, 履歴/一覧-YYYYMMDD-HHMMSS.csv each.
  std::filesystem::path HistoryFolder() const;
  std::filesystem::path KeptCopy(std::chrono::system_clock::time_point time) const;
  // The kept copies of this master in the history folder, oldest first
  // (copies of other masters in the folder are not among them).
  std::vector<std::filesystem::path> KeptCopies() const;

 private:
  std::filesystem::path Beside(const std::string& ending) const;
};

}  // namespace kazerune
