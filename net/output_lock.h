#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "net/file_trouble.h"

namespace kazerune {

// Another run holds the output file; the message names it.
class OutputBusy : public std::runtime_error {
 public:
  explicit OutputBusy(const std::filesystem::path& output);
};

// The output's path, with the names of the files beside it, is longer than
// the system lets the program use (Windows); the message says how long it is
// and may be.
class OutputPathTooLong : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who holds an output lock: one that writes the file, who has it alone, or
// one that reads it, who shares it with other readers and keeps writers out.
enum class LockKind { Write, Read };

// The right to write one output file, held by a run from before it touches
// the file until its last write, so that two runs, in one process or in two,
// never write the same file; a list command that reads the file holds it as
// a reader, so that no run writes it meanwhile. It is a lock file beside the
// output (the output's name plus ".lock") that the system keeps locked for
// as long as the object lives; the lock goes with the process however it
// ends, and the file goes with the object's last holder (on Windows also
// with the process).
class OutputLock {
 public:
  // Throws OutputBusy when a holder has the file that `kind` cannot share it
  // with, and NamedFileFailure naming the lock file, the cause and the
  // system's reason when it cannot be made. On Windows it throws OutputPathTooLong before
  // making anything when the file, or for a writer any file that the program
  // writes beside it, would have a path longer than Windows allows.
  explicit OutputLock(const std::filesystem::path& output, LockKind kind = LockKind::Write);
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

 private:
  static std::filesystem::path LockFileOf(const std::filesystem::path& output);
  static NamedFileFailure Failure(const std::filesystem::path& lockFile, std::error_code reason);
  static OutputPathTooLong PathTooLong(const std::filesystem::path& output, std::size_t length, std::size_t limit);

  const std::filesystem::path lockFile_;
  const LockKind kind_;
  std::intptr_t handle_ = -1;  // the open lock file: a descriptor, or on Windows a HANDLE
};

}  // namespace kazerune
