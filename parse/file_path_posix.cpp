// The file calls of file_path.h on POSIX systems.
#include <unistd.h>

#include <string>

#include "parse/file_path.h"

namespace kazerune {

std::FILE* OpenFile(const std::filesystem::path& path, std::string_view mode) {
  return std::fopen(path.c_str(), std::string(mode).c_str());
}

bool SyncToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

}  // namespace kazerune
