/*
 * Builds the CSV text lines from facility fields: each value goes inside double quotes with any
 * inner quote doubled, and the values are joined by commas. The header takes its names from the
 * column table in field order, and IsHoleRow finds rows that hold nothing but a page URL.
 */
#include "parse/facility_record.h"

#include <algorithm>

namespace kazerune {

namespace {

// Appends the value between double quotes, a double quote inside it doubled.
void AppendQuoted(std::string& line, std::string_view value) {
  line.push_back('"');
  // A value a"b is written as "a""b", so commas and quotes inside a value stay in one column.
  for (char c : value) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

}  // namespace

std::string_view ColumnName(int field) { return kFacilityColumns[field].header; }

std::string CsvHeader(bool newInfo) {
  std::string header;
  const int columns = newInfo ? kCsvColumnsNewInfo : kCsvColumns;
  for (int field = 0; field < columns; ++field) {
    if (field > 0) header.push_back(',');
    AppendQuoted(header, ColumnName(field));
  }
  return header;
}

std::string QuotedRowText(std::span<const std::string> values) {
  std::string row;
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (index > 0) row.push_back(',');
    AppendQuoted(row, values[index]);
  }
  return row;
}

std::string FacilityRowText(const FacilityFields& fields, int valueCount) {
  return QuotedRowText(std::span(fields).first(static_cast<std::size_t>(valueCount)));
}

bool IsHoleRow(const FacilityFields& fields) {
  // Fields 0 to 31 must be empty and field 32 filled; field 33 is not checked, so a hole row may
  // carry the new-information date.
  const auto values = std::span(fields).first(kPageUrlField);
  return !fields[kPageUrlField].empty() &&
         std::all_of(values.begin(), values.end(), [](const std::string& value) { return value.empty(); });
}

}  // namespace kazerune
