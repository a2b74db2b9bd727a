// The header and one facility row written to a CSV file in Shift-JIS, then
// read back by a plain CSV reader: every row keeps its number of values, and a
// value that is program text comes back unchanged.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_checks.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"

using namespace kazerune;
using namespace kazerune::fuzz;

namespace {

using Record = std::vector<std::string>;

// Reads one record at pos: quoted values, a double quote inside written
// doubled, separated by commas, ended by CR LF. Nothing when the text is not
// such a record.
std::optional<Record> ReadRecord(std::string_view text, std::size_t& pos) {
  Record record;
  while (true) {
    if (pos >= text.size() || text[pos] != '"') return std::nullopt;
    std::string value;
    for (++pos;; ++pos) {
      if (pos >= text.size()) return std::nullopt;
      if (text[pos] != '"') {
        value.push_back(text[pos]);
      } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
        value.push_back('"');
        ++pos;
      } else {
        break;
      }
    }
    record.push_back(std::move(value));
    ++pos;
    if (text.substr(pos).starts_with("\r\n")) {
      pos += 2;
      return record;
    }
    if (pos >= text.size() || text[pos] != ',') return std::nullopt;
    ++pos;
  }
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file every input is written to, removed when the fuzzer ends.
struct ScratchCsv {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kazerune_csv_row_fuzz_" + std::to_string(getpid()) + ".csv");
  ~ScratchCsv() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::filesystem::path& CsvPath() {
  static const ScratchCsv scratch;
  return scratch.path;
}

// Writes the header and the row as a run does; returns the file as program text.
std::string WrittenFile(const FacilityFields& fields, bool newInfo) {
  CsvFile file;
  file.Open(CsvPath());
  file.WriteLine(CsvHeader(newInfo));
  file.WriteLine(FacilityRowText(fields, newInfo ? kCsvColumnsNewInfo : kCsvColumns));
  file.Close();
  return FromShiftJis(FileBytes(CsvPath()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool newInfo = input.ConsumeBool();
  FacilityFields fields{};
  for (std::string& field : fields) field = input.ConsumeRandomLengthString(64);

  const std::string text = WrittenFile(fields, newInfo);
  const int columns = newInfo ? kCsvColumnsNewInfo : kCsvColumns;
  std::size_t pos = 0;
  const std::optional<Record> header = ReadRecord(text, pos);
  Require(header && header->size() == static_cast<std::size_t>(columns), "the header has a value for each column");
  for (int field = 0; field < columns; ++field)
    Require((*header)[field] == ColumnName(field), "the header names the columns");

  const std::optional<Record> row = ReadRecord(text, pos);
  Require(row && row->size() == static_cast<std::size_t>(columns), "the row has a value for each column");
  Require(pos == text.size(), "the file ends with the row");
  for (int field = 0; field < columns; ++field) {
    if (IsProgramText(fields[field]))
      Require((*row)[field] == fields[field], "a value in program text comes back unchanged");
  }
  return 0;
}
