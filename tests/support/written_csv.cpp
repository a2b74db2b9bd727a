/*
 * Builds the bytes a test expects in a written CSV file: Fields fills a row by field number, and
 * WrittenCsv converts the header and each row to Shift-JIS, ending each with CR LF.
 */
#include "tests/support/written_csv.h"

#include "parse/cp932.h"

namespace kazerune::testing {

FacilityFields Fields(const std::map<int, std::string>& values) {
  FacilityFields fields{};
  for (const auto& [field, value] : values) fields[field] = value;
  return fields;
}

std::string WrittenCsv(int valueCount, const std::vector<FacilityFields>& rows) {
  // Only a count equal to kCsvColumnsNewInfo selects that header; any other count gets the other
  // one.
  std::string bytes = ToShiftJis(CsvHeader(valueCount == kCsvColumnsNewInfo)) + "\r\n";
  for (const FacilityFields& row : rows) bytes += ToShiftJis(FacilityRowText(row, valueCount)) + "\r\n";
  return bytes;
}

}  // namespace kazerune::testing
