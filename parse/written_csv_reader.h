#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "parse/facility_record.h"

namespace kazerune {

// Bytes that are not a CSV file as a run writes it: the line where that shows
// and what is wrong there (program text).
class WrittenCsvError : public std::runtime_error {
 public:
  WrittenCsvError(int line, const std::string& problem) : std::runtime_error(problem), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Reads a CSV file as a run writes it: the header of the 33 column names (34
// in new-information mode), then rows of as many values; every value between
// double quotes with a double quote inside it doubled, values joined by
// commas, every line ended by CR LF. Values keep the file's bytes (Shift-JIS)
// with only the quoting taken off, so writing a row back with FacilityRowText
// gives the bytes it was read from. Lines are counted from 1; a value may run
// over line ends. The bytes may come in pieces, each cut after the line end
// of a row (see Continue).
class WrittenCsvReader {
 public:
  // Reads the header; throws WrittenCsvError when it is not one of the two.
  explicit WrittenCsvReader(std::string_view bytes);
  // Reads rows of `valueCount` values from bytes that begin with a row on
  // line `firstLine` of a file (one whose header was read before).
  WrittenCsvReader(std::string_view rows, int valueCount, int firstLine);

  // Goes on with the bytes that follow those given so far, which ended after
  // a row's line end (or the header's); the bytes must stay alive while read.
  void Continue(std::string_view bytes) {
    bytes_ = bytes;
    pos_ = 0;
  }
  // Whether every byte given so far is read.
  bool AtEnd() const { return pos_ == bytes_.size(); }

  // 33, or 34 for a file of a new-information run.
  int ValueCount() const { return valueCount_; }

  // Reads the next row into the first ValueCount() fields and empties the
  // others; false at the end of the bytes given so far. Throws WrittenCsvError at a row
  // that is broken or has another number of values than the header.
  bool Next(FacilityFields& fields);

  // The line on which the row read last begins.
  int RowLine() const { return rowLine_; }
  // Where the row read last begins in the bytes given last.
  std::size_t RowStart() const { return rowStart_; }

 private:
  // Reads one line's values into fields (those beyond the last field are
  // counted only); returns their number.
  int ReadLine(FacilityFields& fields);
  // Reads one quoted value at the position, leaving it after the closing quote.
  void ReadValue(std::string& value);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int rowLine_ = 1;
  std::size_t rowStart_ = 0;
  int valueCount_ = 0;
};

}  // namespace kazerune
