#include "parse/csv_file.h"

#include <stdexcept>
#include <string>

#include "parse/cp932.h"

namespace kazerune {

CsvFile::~CsvFile() { Close(); }

void CsvFile::Open(const std::filesystem::path& path) {
  Close();
#ifdef _WIN32
  file_ = _wfopen(path.c_str(), L"wb");
#else
  file_ = std::fopen(path.c_str(), "wb");
#endif
  if (file_ == nullptr) throw std::runtime_error("CSVファイルを作成できません: " + path.string());
  path_ = path;
}

void CsvFile::WriteLine(std::string_view utf8Line) { WriteShiftJisLine(ToShiftJis(utf8Line)); }

void CsvFile::WriteShiftJisLine(std::string_view sjisLine) {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  const std::string bytes = std::string(sjisLine) + "\r\n";
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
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
