/*
 * Parses CSV bytes of one strict quoted form. The first constructor checks the header and fixes
 * the value count, then each Next reads a row through ReadLine and ReadValue, which share pos_ and
 * line_. Any departure from the form throws WrittenCsvError naming a line.
 */
#include "parse/written_csv_reader.h"

#include <algorithm>

#include "parse/cp932.h"

namespace kazerune {

namespace {

bool IsHeader(const FacilityFields& names, int count) {
  if (count != kCsvColumns && count != kCsvColumnsNewInfo) return false;
  for (int field = 0; field < count; ++field) {
    // Names are compared as the file's Shift-JIS bytes.
    if (names[field] != ToShiftJis(ColumnName(field))) return false;
  }
  return true;
}

}  // namespace

WrittenCsvReader::WrittenCsvReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.empty()) throw WrittenCsvError(1, "ファイルが空です");
  FacilityFields names;
  const int count = ReadLine(names);
  if (!IsHeader(names, count)) throw WrittenCsvError(1, "このプログラムが書いた CSV の見出しではありません");
  valueCount_ = count;
}

WrittenCsvReader::WrittenCsvReader(std::string_view rows, int valueCount, int firstLine)
    : bytes_(rows), line_(firstLine), rowLine_(firstLine), valueCount_(valueCount) {}

bool WrittenCsvReader::Next(FacilityFields& fields) {
  if (pos_ == bytes_.size()) return false;
  rowLine_ = line_;
  rowStart_ = pos_;
  const int count = ReadLine(fields);
  if (count != valueCount_) {
    throw WrittenCsvError(
        rowLine_, "値が " + std::to_string(count) + " 個あります (見出しは " + std::to_string(valueCount_) + " 個)");
  }
  // Clearing the rest keeps a 33-value row from carrying a 34th value left in the fields by an
  // earlier row.
  for (int field = count; field < kFacilityFieldCount; ++field) fields[field].clear();
  return true;
}

int WrittenCsvReader::ReadLine(FacilityFields& fields) {
  std::string beyondLastField;
  for (int count = 1;; ++count) {
    // Values past the last field go to a scratch string, so the count still includes them.
    ReadValue(count <= kFacilityFieldCount ? fields[count - 1] : beyondLastField);
    if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
      ++pos_;
      continue;
    }
    // Only CR LF ends a row; anything else here throws.
    if (bytes_.substr(pos_, 2) == "\r\n") {
      pos_ += 2;
      ++line_;
      return count;
    }
    if (pos_ == bytes_.size() || bytes_[pos_] == '\r' || bytes_[pos_] == '\n') {
      throw WrittenCsvError(line_, "行が CR LF で終わっていません");
    }
    throw WrittenCsvError(line_, "値の閉じる \" の後に , でも行末でもない文字があります");
  }
}

void WrittenCsvReader::ReadValue(std::string& value) {
  value.clear();
  if (pos_ == bytes_.size() || bytes_[pos_] != '"') throw WrittenCsvError(line_, "値が \" で始まっていません");
  const int startLine = line_;
  ++pos_;
  for (;;) {
    const std::size_t quote = bytes_.find('"', pos_);
    if (quote == std::string_view::npos) throw WrittenCsvError(startLine, "値の \" が閉じていません");
    const std::string_view part = bytes_.substr(pos_, quote - pos_);
    line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
    value.append(part);
    pos_ = quote + 1;
    // A quote followed by another is a doubled quote: "a""b" reads as a"b and the scan goes on.
    if (pos_ == bytes_.size() || bytes_[pos_] != '"') return;
    value.push_back('"');
    ++pos_;
  }
}

}  // namespace kazerune
