#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kazerune {

inline constexpr int kFacilityFieldCount = 34;
inline constexpr int kCsvColumns = 33;         // fields 0 to 32
inline constexpr int kCsvColumnsNewInfo = 34;  // with field 33, the new-information date
inline constexpr int kNameField = 0;
inline constexpr int kOfficeNumberField = 12;
inline constexpr int kPageUrlField = 32;
inline constexpr int kNewInfoDateField = 33;

// The facility being written: field n is CSV column n.
using FacilityFields = std::array<std::string, kFacilityFieldCount>;

// The column name of field n.
std::string_view ColumnName(int field);

// The header line of a run (without its line end): the 33 column names, each
// quoted, joined by commas; with the 34th column in new-information mode.
std::string CsvHeader(bool newInfo);

// One row (without its line end): the first `valueCount` fields, each quoted
// with a double quote inside written doubled, joined by commas.
std::string FacilityRowText(const FacilityFields& fields, int valueCount);

}  // namespace kazerune
