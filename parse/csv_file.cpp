/*
 * Writes CSV lines as Shift-JIS ending in CR LF into an unbuffered stdio file through a writer
 * that can be swapped, and keeps length_ as the byte count of whole lines written. Open truncates
 * the file and starts at zero, while OpenAt cuts an existing file back to a known length and
 * appends from there. When a write or flush fails, FailWrite closes the file, cuts it back to
 * length_ and throws FileFailure with the errno reason it read before closing.
 */
#include "parse/csv_file.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "parse/cp932.h"
#include "parse/file_failure.h"
#include "parse/file_path.h"

namespace kazerune {

// Element size 1 makes fwrite's return a byte count, which WriteShiftJisLine compares against the
// line's size.
std::size_t CsvFile::WriteBytes(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file);
}

CsvFile::~CsvFile() { Close(); }

void CsvFile::Open(const std::filesystem::path& path) {
  OpenFile(path, false);
  length_ = 0;
}

void CsvFile::OpenAt(const std::filesystem::path& path, std::uint64_t length) {
  Close();
  std::error_code error;
  // The error_code overloads set error instead of throwing, so a missing file and a file too short
  // (100 bytes, resumed at 120) both end in the same message.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size < length)
    throw std::runtime_error("CSVファイルが見つからないか、短くなっています: " + Utf8Path(path));
  // The file is cut before it is opened with "ab", so appended lines start exactly at length.
  std::filesystem::resize_file(path, length, error);
  if (error) throw FileFailure("CSVファイルを元の長さに戻せません: " + Utf8Path(path), path, error);
  OpenFile(path, true);
  length_ = length;
}

void CsvFile::OpenFile(const std::filesystem::path& path, bool append) {
  Close();
  // Clearing errno lets LastErrno report EIO rather than an old value if the open fails without
  // setting it.
  errno = 0;
  file_ = kazerune::OpenFile(path, append ? "ab" : "wb");
  if (file_ == nullptr) throw FileFailure("CSVファイルを作成できません: " + Utf8Path(path), path, LastErrno());
  std::setvbuf(file_, nullptr, _IONBF, 0);
  path_ = path;
}

void CsvFile::WriteLine(std::string_view utf8Line) { WriteShiftJisLine(ToShiftJis(utf8Line)); }

void CsvFile::WriteShiftJisLine(std::string_view sjisLine) {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  // A 10-byte line becomes 12 bytes, and length_ grows by 12 only after both the write and the
  // flush succeed.
  const std::string bytes = std::string(sjisLine) + "\r\n";
  errno = 0;
  if (writer_(file_, bytes) != bytes.size() || std::fflush(file_) != 0) FailWrite();
  length_ += bytes.size();
}

void CsvFile::FailWrite() {
  // The reason is read first because fclose and resize_file can change errno.
  const std::error_code reason = LastErrno();
  Close();
  std::error_code ignored;
  // Any partial line past length_ is cut off, and a failed cut is ignored so that the write
  // failure is what gets thrown.
  std::filesystem::resize_file(path_, length_, ignored);
  throw FileFailure("CSVファイルに書き込めません: " + Utf8Path(path_), path_, reason);
}

void CsvFile::Sync() {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  errno = 0;
  if (std::fflush(file_) != 0 || !SyncToDisk(file_)) {
    throw FileFailure("CSVファイルに書き込めません: " + Utf8Path(path_), path_, LastErrno());
  }
}

void CsvFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    // Setting null lets the destructor and later opens call Close again without closing twice.
    file_ = nullptr;
  }
}

}  // namespace kazerune
