#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace kazerune {

// The output CSV file: every line is written in Shift-JIS followed by CR LF
// and reaches the file at once, so a crash keeps every line written so far.
class CsvFile {
 public:
  CsvFile() = default;
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;
  ~CsvFile();

  // Creates the file, or cuts an existing one to zero length. Throws
  // std::runtime_error naming the path when it cannot be opened.
  void Open(const std::filesystem::path& path);
  // Writes one line of program text. Throws std::runtime_error when the
  // write fails (a full disk), so that no row is lost silently.
  void WriteLine(std::string_view utf8Line);
  // Writes one line that is already in Shift-JIS, byte for byte.
  void WriteShiftJisLine(std::string_view sjisLine);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace kazerune
