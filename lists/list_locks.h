#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "net/output_lock.h"

namespace kazerune {

// The locks that a list command holds for as long as it works: the output
// lock of runs (net/output_lock.h) on its output, and as a reader on each of
// its inputs, so that it neither writes over nor reads a file that a run is
// writing, and no run writes a file while it reads it; commands that only
// read the same list go side by side. Each file is locked once, however
// often it is named (an input that is also the output: as the output). A file in a folder
// where no lock file can be made (missing, or not writable) goes unlocked: no
// run can write there, and the command's own reading or writing names the
// fault.
class ListLocks {
 public:
  // Throws OutputBusy naming the first busy file, or OutputPathTooLong naming
  // a file whose path is too long for the system, with every lock taken so far
  // let go.
  ListLocks(const std::filesystem::path& output, std::initializer_list<std::filesystem::path> inputs);

 private:
  // Locks the file unless it was locked already or no lock file can be made.
  void Lock(const std::filesystem::path& file, LockKind kind);

  std::vector<std::filesystem::path> locked_;  // as weakly_canonical gives them
  std::vector<std::unique_ptr<OutputLock>> locks_;
};

}  // namespace kazerune
