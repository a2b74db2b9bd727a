#include "parse/file_path.h"

namespace kazerune {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  const auto* begin = reinterpret_cast<const char8_t*>(utf8.data());
  return std::filesystem::path(std::u8string_view(begin, utf8.size()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::FILE* OpenFile(const std::filesystem::path& path, std::string_view mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode.begin(), mode.end());
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), std::string(mode).c_str());
#endif
}

}  // namespace kazerune
