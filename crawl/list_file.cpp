#include "crawl/list_file.h"

#include <fstream>
#include <iterator>

namespace kazerune {

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BadListFile(path.string() + " を開けません");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw BadListFile(path.string() + " を読めません");
  return bytes;
}

BadListFile AtLine(const std::filesystem::path& path, const WrittenCsvError& error) {
  return BadListFile(path.string() + " の " + std::to_string(error.Line()) + " 行目: " + error.what());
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
