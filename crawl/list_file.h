#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "parse/facility_record.h"
#include "parse/written_csv_reader.h"

namespace kazerune {

// A file that is not a CSV file of a run, or cannot be read: the message
// names the file and, where there is one, the line.
class BadListFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A CSV file that a run wrote, read whole into memory and then row by row.
class ListFile {
 public:
  // Reads the file and its header; throws BadListFile.
  explicit ListFile(const std::filesystem::path& path);
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // 33, or 34 for a file of a new-information run.
  int ValueCount() const { return reader_.ValueCount(); }
  // The next row, as WrittenCsvReader::Next; throws BadListFile.
  bool Next(FacilityFields& fields);
  // The line on which the row read last begins.
  int RowLine() const { return reader_.RowLine(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string bytes_;
  WrittenCsvReader reader_;
};

}  // namespace kazerune
