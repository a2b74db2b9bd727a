#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "parse/facility_columns.h"

namespace kazerune {

// The facility being written: field n is CSV column n.
using FacilityFields = std::array<std::string, kFacilityFieldCount>;

// The column name of field n (its header in the column table).
std::string_view ColumnName(int field);

// The header line of a run (without its line end): the 33 column names, each
// quoted, joined by commas; with the 34th column in new-information mode.
std::string CsvHeader(bool newInfo);

// One line (without its line end) of the values, each quoted with a double
// quote inside written doubled, joined by commas.
std::string QuotedRowText(std::span<const std::string> values);

// One row (without its line end): the first `valueCount` fields, each quoted
// with a double quote inside written doubled, joined by commas.
std::string FacilityRowText(const FacilityFields& fields, int valueCount);

// Whether the row is a hole that a run left: a facility whose pages could not
// be fetched, written with its page URL alone (and in new-information mode
// the run's date).
bool IsHoleRow(const FacilityFields& fields);

}  // namespace kazerune
