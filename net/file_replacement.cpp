#include "net/file_replacement.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "net/file_sync.h"
#include "parse/file_path.h"

namespace kazerune {

void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write) {
  std::filesystem::path aside = target;
  aside += ".part";
  try {
    // Made here first, so that a folder that is missing or not writable is
    // reported with the target's name.
    if (!std::ofstream(aside, std::ios::binary)) throw std::runtime_error(Utf8Path(target) + " を作れません");
    write(aside);
    std::error_code error = SyncFileToDisk(aside);
    if (error) throw std::runtime_error(Utf8Path(target) + " を書き込めません: " + error.message());
    std::filesystem::rename(aside, target, error);
    if (error) throw std::runtime_error(Utf8Path(target) + " を置き換えられません: " + error.message());
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    throw;
  }
}

}  // namespace kazerune
