#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A CSV file that a run wrote, read row by row as a stream: only a block of
// whole rows is in memory at a time, whatever the size of the file.
class ListFile {
 public:
  // Opens the file and reads its header; throws BadListFile.
  explicit ListFile(const std::filesystem::path& path);
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // 33, or 34 for a file of a new-information run.
  int ValueCount() const { return reader_.ValueCount(); }
  // The next row, as WrittenCsvReader::Next; throws BadListFile.
  bool Next(FacilityFields& fields);
  // The line on which the row read last begins.
  int RowLine() const { return reader_.RowLine(); }
  // Where in the file the row read last begins.
  std::uint64_t RowOffset() const { return blockOffset_ + reader_.RowStart(); }
  // Reads again a row that Next read before, from its offset and line, without
  // changing where Next goes on; throws BadListFile.
  void ReadRowAt(std::uint64_t offset, int line, FacilityFields& fields);
  const std::filesystem::path& Path() const { return path_; }

 private:
  // Gives the reader the next block of whole rows; false at the end of the file.
  bool LoadBlock();
  // Reads up to `count` more bytes of the stream onto the end of `bytes`;
  // false at its end.
  bool ReadMore(std::ifstream& in, std::string& bytes, std::size_t count);
  std::string_view FirstBlock();

  std::filesystem::path path_;
  std::ifstream in_;
  std::string buffer_;             // the block the reader has, then what follows it
  std::size_t blockSize_ = 0;      // bytes of buffer_ given to the reader
  std::uint64_t blockOffset_ = 0;  // the file offset of buffer_[0]
  WrittenCsvReader reader_;
  std::ifstream rowIn_;  // for ReadRowAt, opened when first needed
  std::string rowBytes_;
};

}  // namespace kazerune
