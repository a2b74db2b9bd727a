#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace kazerune {

class Clock;

// The list of the holes of a run that is not continued, beside its CSV
// file: 一覧.csv → 一覧.holes.txt.
std::filesystem::path HolesListPath(const std::filesystem::path& csvFile);

// The name under which a CSV file that no longer matches its journal is
// kept: 一覧.csv → 一覧.bak-20261213-162500.csv (the local time given).
std::filesystem::path BackupPath(const std::filesystem::path& csvFile, std::chrono::system_clock::time_point time);

// "20261213-162500": the local time as the names of the files kept beside a
// list carry it.
std::string FileTimeStamp(std::chrono::system_clock::time_point time);

// Before a run starts over instead of continuing the journal beside the CSV
// file: the holes the journal lists go to HolesListPath (one line each: the
// town, the page URL and the cause, UTF-8), a CSV file that no longer
// matches the journal (or whose journal cannot be read) is renamed to
// BackupPath, never deleted, and the journal is removed. Returns what was
// done, as lines for the user; empty when there was no journal. Throws
// std::runtime_error naming the file that could not be written or renamed.
std::string SetAsideLastRun(const std::filesystem::path& csvFile, const Clock& clock);

}  // namespace kazerune
