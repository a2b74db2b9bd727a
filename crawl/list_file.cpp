#include "crawl/list_file.h"

#include <fstream>

#include "parse/file_path.h"

namespace kazerune {

namespace {

// The file's bytes, read in one piece into a string of its size (a full list
// is some hundred megabytes).
std::string ReadBytes(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);  // fails for a folder too
  std::ifstream in(path, std::ios::binary);
  if (error || !in) throw BadListFile(Utf8Path(path) + " を開けません");
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw BadListFile(Utf8Path(path) + " を読めません");
  return bytes;
}

BadListFile AtLine(const std::filesystem::path& path, const WrittenCsvError& error) {
  return BadListFile(Utf8Path(path) + " の " + std::to_string(error.Line()) + " 行目: " + error.what());
}

WrittenCsvReader OpenReader(const std::filesystem::path& path, std::string_view bytes) {
  try {
    return WrittenCsvReader(bytes);
  } catch (const WrittenCsvError& error) {
    throw AtLine(path, error);
  }
}

}  // namespace

ListFile::ListFile(const std::filesystem::path& path)
    : path_(path), bytes_(ReadBytes(path)), reader_(OpenReader(path, bytes_)) {}

bool ListFile::Next(FacilityFields& fields) {
  try {
    return reader_.Next(fields);
  } catch (const WrittenCsvError& error) {
    throw AtLine(path_, error);
  }
}

}  // namespace kazerune
