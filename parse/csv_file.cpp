#include "parse/csv_file.h"

#include <stdexcept>
#include <string>

#include "parse/cp932.h"
#include "parse/file_path.h"

namespace kazerune {

CsvFile::~CsvFile() { Close(); }

void CsvFile::Open(const std::filesystem::path& path) {
  Close();
  file_ = OpenFile(path, "wb");
  if (file_ == nullptr) throw std::runtime_error("CSVファイルを作成できません: " + Utf8Path(path));
  path_ = path;
}

void CsvFile::WriteLine(std::string_view utf8Line) { WriteShiftJisLine(ToShiftJis(utf8Line)); }

void CsvFile::WriteShiftJisLine(std::string_view sjisLine) {
  if (file_ == nullptr) throw std::runtime_error("CSVファイルが開かれていません");
  const std::string bytes = std::string(sjisLine) + "\r\n";
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
    throw std::runtime_error("CSVファイルに書き込めません: " + Utf8Path(path_));
  }
}

void CsvFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace kazerune
