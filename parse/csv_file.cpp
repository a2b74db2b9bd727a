#include "parse/csv_file.h"

#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "parse/cp932.h"

namespace kazerune {

namespace {

bool SyncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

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
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size < length) throw std::runtime_error("CSVファイルが見つからないか、短くなっています: " + path.string());
  std::filesystem::resize_file(path, length, error);
  if (error) throw std::runtime_error("CSVファイルを元の長さに戻せません: " + path.string());
  OpenFile(path, true);
  length_ = length;
}

void CsvFile::OpenFile(const std::filesystem::path& path, bool append) {
  Close();
#ifdef _WIN32
  file_ = _wfopen(path.c_str(), append ? L"ab" : L"wb");
#else
  file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
#endif
  if (file_ == nullptr) throw std::runtime_error("CSVファイルを作成できません: " + path.string());
  std::setvbuf(file_, nullptr, _IONBF, 0);
  path_ = path;
}

void CsvFile::WriteLine(std::string_view utf8Line) {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  const std::string bytes = ToShiftJis(utf8Line) + "\r\n";
  if (writer_(file_, bytes) != bytes.size() || std::fflush(file_) != 0) FailWrite();
  length_ += bytes.size();
}

void CsvFile::FailWrite() {
  Close();
  std::error_code ignored;
  std::filesystem::resize_file(path_, length_, ignored);
  throw std::runtime_error("CSVファイルに書き込めません: " + path_.string());
}

void CsvFile::Sync() {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  if (std::fflush(file_) != 0 || !SyncToDisk(file_)) {
    throw std::runtime_error("CSVファイルに書き込めません: " + path_.string());
  }
}

void CsvFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace kazerune
