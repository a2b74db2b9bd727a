/*
 * Syncs a file, or its folder, on POSIX by opening it read-only, calling fsync and closing it, and
 * returns the first errno met.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "net/file_sync.h"

namespace kazerune {

namespace {

std::error_code SyncOpened(const std::filesystem::path& path, int flags) {
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return {errno, std::generic_category()};
  std::error_code error;
  if (fsync(descriptor) != 0) error = {errno, std::generic_category()};
  // A close failure is reported only when fsync succeeded.
  if (close(descriptor) != 0 && !error) error = {errno, std::generic_category()};
  return error;
}

}  // namespace

std::error_code SyncFileToDisk(const std::filesystem::path& file) { return SyncOpened(file, O_RDONLY); }

std::error_code SyncFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  // A bare file name has an empty parent, so the current folder is synced instead.
  return SyncOpened(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace kazerune
