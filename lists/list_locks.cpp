/*
 * Locks the output as a writer first, then each input as a reader, so a path named twice keeps the
 * write lock.
 */
#include "lists/list_locks.h"

#include <algorithm>
#include <stdexcept>

namespace kazerune {

ListLocks::ListLocks(const std::filesystem::path& output, std::initializer_list<std::filesystem::path> inputs) {
  Lock(output, LockKind::Write);
  for (const std::filesystem::path& input : inputs) Lock(input, LockKind::Read);
}

void ListLocks::Lock(const std::filesystem::path& file, LockKind kind) {
  const std::filesystem::path name = std::filesystem::weakly_canonical(std::filesystem::absolute(file));
  // Paths are compared after absolute and weakly_canonical, so two spellings of one file are
  // locked once.
  if (std::find(locked_.begin(), locked_.end(), name) != locked_.end()) return;
  try {
    locks_.push_back(std::make_unique<OutputLock>(file, kind));
  } catch (const OutputBusy&) {
    throw;
  } catch (const OutputPathTooLong&) {
    throw;
  } catch (const std::runtime_error&) {
    return;  // no lock file: no run writes there
  }
  locked_.push_back(name);
}

}  // namespace kazerune
