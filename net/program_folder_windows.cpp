#include <windows.h>

#include <stdexcept>
#include <string>

#include "net/program_folder.h"

namespace kazerune {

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

}  // namespace kazerune
