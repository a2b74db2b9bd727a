#include "net/program_folder.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace kazerune {

#ifdef _WIN32

// The buffer grows until the whole name fits: a path may be longer than
// MAX_PATH.
std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) throw std::runtime_error("実行ファイルの場所がわかりません");
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

#else

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("実行ファイルの場所がわかりません");
  return executable.parent_path();
}

#endif

}  // namespace kazerune
