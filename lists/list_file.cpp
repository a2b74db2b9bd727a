#include "lists/list_file.h"

#include "parse/file_path.h"

namespace kazerune {

namespace {

// Bytes read from the file at a time.
constexpr std::size_t kReadBytes = 64 * 1024;
// Bytes read at a time for one row read again (a row is about a kilobyte).
constexpr std::size_t kRowReadBytes = 4 * 1024;

// Finds the ends of whole rows in bytes that begin at a row's start: the
// position after a CR LF outside any quoted value. Every value is quoted and
// a quote inside one is doubled, so a value is open exactly while an odd
// number of quotes was seen.
class RowEndScanner {
 public:
  // Scans the bytes not scanned before; returns the end of the last whole
  // row in them (or of the first, with `firstOnly`), 0 when there is none.
  std::size_t Scan(std::string_view bytes, bool firstOnly) {
    std::size_t end = 0;
    for (; scanned_ + 1 < bytes.size(); ++scanned_) {
      const char c = bytes[scanned_];
      if (c == '"') {
        open_ = !open_;
      } else if (c == '\r' && !open_ && bytes[scanned_ + 1] == '\n') {
        end = scanned_ + 2;
        if (firstOnly) return end;
      }
    }
    return end;
  }

 private:
  std::size_t scanned_ = 0;
  bool open_ = false;
};

BadListFile AtLine(const std::filesystem::path& path, const WrittenCsvError& error) {
  return BadListFile(Utf8Path(path) + " の " + std::to_string(error.Line()) + " 行目: " + error.what());
}

void Open(std::ifstream& in, const std::filesystem::path& path) {
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);  // a folder opens on some systems
  in.open(path, std::ios::binary);
  if (error || !regular || !in) throw BadListFile(Utf8Path(path) + " を開けません");
}

WrittenCsvReader OpenReader(const std::filesystem::path& path, std::string_view bytes) {
  try {
    return WrittenCsvReader(bytes);
  } catch (const WrittenCsvError& error) {
    throw AtLine(path, error);
  }
}

}  // namespace

ListFile::ListFile(const std::filesystem::path& path) : path_(path), reader_(OpenReader(path, FirstBlock())) {}

std::string_view ListFile::FirstBlock() {
  Open(in_, path_);
  LoadBlock();
  return std::string_view(buffer_).substr(0, blockSize_);
}

bool ListFile::ReadMore(std::ifstream& in, std::string& bytes, std::size_t count) {
  const std::size_t had = bytes.size();
  bytes.resize(had + count);
  in.read(bytes.data() + had, static_cast<std::streamsize>(count));
  bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw BadListFile(Utf8Path(path_) + " を読めません");
  return bytes.size() > had;
}

bool ListFile::LoadBlock() {
  buffer_.erase(0, blockSize_);
  blockOffset_ += blockSize_;
  RowEndScanner scanner;
  std::size_t end = scanner.Scan(buffer_, false);
  while (end == 0) {
    if (!ReadMore(in_, buffer_, kReadBytes)) {
      end = buffer_.size();  // the rest, whole or broken, for the reader to judge
      break;
    }
    end = scanner.Scan(buffer_, false);
  }
  blockSize_ = end;
  return blockSize_ > 0;
}

bool ListFile::Next(FacilityFields& fields) {
  try {
    while (reader_.AtEnd()) {
      if (!LoadBlock()) return false;
      reader_.Continue(std::string_view(buffer_).substr(0, blockSize_));
    }
    return reader_.Next(fields);
  } catch (const WrittenCsvError& error) {
    throw AtLine(path_, error);
  }
}

void ListFile::ReadRowAt(std::uint64_t offset, int line, FacilityFields& fields) {
  if (!rowIn_.is_open()) Open(rowIn_, path_);
  rowIn_.clear();
  rowIn_.seekg(static_cast<std::streamoff>(offset));
  rowBytes_.clear();
  RowEndScanner scanner;
  std::size_t end = 0;
  while (end == 0 && ReadMore(rowIn_, rowBytes_, kRowReadBytes)) end = scanner.Scan(rowBytes_, true);
  try {
    WrittenCsvReader row(std::string_view(rowBytes_).substr(0, end == 0 ? rowBytes_.size() : end), ValueCount(), line);
    if (!row.Next(fields)) throw WrittenCsvError(line, "行がありません");
  } catch (const WrittenCsvError& error) {
    throw AtLine(path_, error);
  }
}

}  // namespace kazerune
