/*
 * Reads the /proc/self/exe link, which names the running executable, and returns the folder
 * holding it.
 */
#include <stdexcept>
#include <system_error>

#include "net/program_folder.h"

namespace kazerune {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("実行ファイルの場所がわかりません");
  return executable.parent_path();
}

}  // namespace kazerune
