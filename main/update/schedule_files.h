#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "main/update/update_files.h"

namespace kazerune {

// A path that a batch file cannot name: a character that the system's code
// page (932) lacks. The message names the path.
class UnschedulablePath : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The batch file of a scheduled update of the master, as the bytes of a file
// in code page 932 with CR LF line ends: it goes to the program's folder,
// runs `kazerune-cli.exe --update MASTER` there, adds what it says to the log
// beside the master (UpdateFiles::Log) and ends with its exit code, which
// Task Scheduler shows as the last result. Paths are quoted and "%" doubled.
// Throws UnschedulablePath for a path that code page 932 cannot hold.
std::string ScheduleBatchBytes(const UpdateFiles& files, const std::filesystem::path& programFolder);

// The task definition that Task Scheduler imports (UTF-16 with its byte order
// mark, as Task Scheduler exports one): weekly on policy::kScheduledWeekday at
// policy::kScheduledHour from the day of `today` (local time), the batch file
// run in the program's folder whether the user is logged on or not (Task
// Scheduler asks for the password when it is imported), the computer woken
// for it, a start missed while it was off made up as soon as it can, on
// battery too, no second instance while one runs, and stopped after
// policy::kScheduledRunLimit.
std::string ScheduleTaskBytes(const UpdateFiles& files, const std::filesystem::path& programFolder,
                              std::chrono::system_clock::time_point today);

// The task definition's text, before its encoding (for the tests and the
// messages).
std::string ScheduleTaskText(const UpdateFiles& files, const std::filesystem::path& programFolder,
                             std::chrono::system_clock::time_point today);

// Writes the batch file and the task definition beside the master
// (UpdateFiles::Batch, UpdateFiles::TaskDefinition), each in one
// replacement. Throws UnschedulablePath, or std::runtime_error when a file
// cannot be written.
void WriteScheduleFiles(const UpdateFiles& files, const std::filesystem::path& programFolder,
                        std::chrono::system_clock::time_point today);

}  // namespace kazerune
