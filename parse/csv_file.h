#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kazerune {

// The output CSV file: every line is written in Shift-JIS followed by CR LF
// and reaches the file at once (no buffering), so a crash keeps every line
// written so far. A write that fails (a full disk) cuts the file back to the
// end of its last whole line, so the file always ends with a whole row.
class CsvFile {
 public:
  // Puts bytes into the open file and returns how many of them reached it;
  // the tests put one in its place that fills up like a full disk.
  using ByteWriter = std::function<std::size_t(std::FILE* file, std::string_view bytes)>;
  // The writer of every file unless another is set: one fwrite.
  static std::size_t WriteBytes(std::FILE* file, std::string_view bytes);

  CsvFile() = default;
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;
  ~CsvFile();

  void SetWriter(ByteWriter writer) { writer_ = std::move(writer); }

  // Creates the file, or cuts an existing one to zero length. Throws
  // FileFailure (parse/file_failure.h) naming the path when it cannot be
  // opened.
  void Open(const std::filesystem::path& path);
  // Opens an existing file to go on after its first `length` bytes: whatever
  // follows them is cut off. Throws std::runtime_error naming the path when
  // the file is missing, shorter or cannot be opened.
  void OpenAt(const std::filesystem::path& path, std::uint64_t length);
  // Writes one line of program text. When the write fails, the file is cut
  // back to the end of the line before, closed, and FileFailure is
  // thrown, so that no row is lost silently and none is left half written.
  void WriteLine(std::string_view utf8Line);
  // Writes one line that is already in Shift-JIS, byte for byte.
  void WriteShiftJisLine(std::string_view sjisLine);
  // Has the lines written so far reach the disk itself (not only the
  // system's cache). Throws FileFailure when that fails.
  void Sync();
  // Bytes of the whole lines in the file.
  std::uint64_t Length() const { return length_; }
  const std::filesystem::path& Path() const { return path_; }
  void Close();

 private:
  void OpenFile(const std::filesystem::path& path, bool append);
  [[noreturn]] void FailWrite();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::uint64_t length_ = 0;
  ByteWriter writer_ = WriteBytes;
};

}  // namespace kazerune
