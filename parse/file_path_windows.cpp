// The file calls of file_path.h on Windows: the C runtime's wide calls.
#include <io.h>

#include <string>

#include "parse/file_path.h"

namespace kazerune {

std::FILE* OpenFile(const std::filesystem::path& path, std::string_view mode) {
  const std::wstring wideMode(mode.begin(), mode.end());
  return _wfopen(path.c_str(), wideMode.c_str());
}

bool SyncToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

}  // namespace kazerune
