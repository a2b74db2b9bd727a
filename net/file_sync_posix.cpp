#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "net/file_sync.h"

namespace kazerune {

std::error_code SyncFileToDisk(const std::filesystem::path& file) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return {errno, std::generic_category()};
  std::error_code error;
  if (fsync(descriptor) != 0) error = {errno, std::generic_category()};
  if (close(descriptor) != 0 && !error) error = {errno, std::generic_category()};
  return error;
}

}  // namespace kazerune
