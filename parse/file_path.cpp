/*
 * Converts between paths and UTF-8 text by reading the same bytes as char8_t, so no locale or code
 * page takes part in either direction.
 */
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

}  // namespace kazerune
