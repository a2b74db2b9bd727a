#include "net/file_replacement.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "net/file_sync.h"
#include "parse/file_path.h"

namespace kazerune {

std::filesystem::path AsidePath(const std::filesystem::path& target) {
  std::filesystem::path aside = target;
  aside += ".part";
  return aside;
}

std::error_code PutAsideInPlace(const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(AsidePath(target), target, error);
  return error ? error : SyncFolderOf(target);
}

void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write,
                 const std::function<void(const std::filesystem::path& aside)>& beforeRename) {
  const std::filesystem::path aside = AsidePath(target);
  try {
    // Made here first, so that a folder that is missing or not writable is
    // reported with the target's name.
    if (!std::ofstream(aside, std::ios::binary)) throw std::runtime_error(Utf8Path(target) + " を作れません");
    write(aside);
    std::error_code error = SyncFileToDisk(aside);
    if (error) throw std::runtime_error(Utf8Path(target) + " を書き込めません: " + error.message());
    if (beforeRename) beforeRename(aside);
    error = PutAsideInPlace(target);
    if (error) throw std::runtime_error(Utf8Path(target) + " を置き換えられません: " + error.message());
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    throw;
  }
}

}  // namespace kazerune
