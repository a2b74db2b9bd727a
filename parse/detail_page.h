#pragma once

// What the facility and the service detail page readers share: fetching a
// page, the scan over its lines with the stop poll, the cells of the site's
// label tables and the last treatment of a value before it is stored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crawl/stop_request.h"

namespace kazerune {

struct RunContext;

// The lines of the page at the URL; none when no answer arrived.
std::vector<std::string> FetchPageLines(RunContext& run, const std::string& url);

// Examines the lines in order, each by its index. The scan ends after the
// line for which `examine` returns false, and after any line once the run has
// been asked to stop. Lines that a value was read from are examined again in
// their turn.
template <typename Examine>
void ScanPageLines(const std::vector<std::string>& lines, const StopRequest& stop, Examine&& examine) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!examine(i) || stop.Requested()) return;
  }
}

// Whether the raw line is a cell of the site's label tables: a "<td" line
// marked "tb04_td_up" or "tb04_td_down".
bool IsLabelTableCell(std::string_view rawLine);

// The value as a field keeps it: every ideographic space made a space, trimmed.
std::string StoredValue(std::string_view value);

}  // namespace kazerune
