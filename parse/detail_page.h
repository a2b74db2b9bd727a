#pragma once

// What the facility and the service detail page readers share: the cells of
// the site's label tables and the last treatment of a value before it is
// stored.

#include <string>
#include <string_view>

namespace kazerune {

// Whether the raw line is a cell of the site's label tables: a "<td" line
// marked "tb04_td_up" or "tb04_td_down".
bool IsLabelTableCell(std::string_view rawLine);

// The value as a field keeps it: every ideographic space made a space, trimmed.
std::string StoredValue(std::string_view value);

}  // namespace kazerune
