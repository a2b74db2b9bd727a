#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parse/page_lines.h"
#include "parse/stop_poll.h"

namespace kazerune {

// Whether a text is a date as the new-information page writes it: YYYY/MM/DD,
// YYYY/M/D, YYYY-MM-DD or YYYY年M月D日, with half- or full-width digits.
bool IsNewInfoDate(std::string_view text);

// A detail link of the new-information page with the last date above it
// (empty when none came before it).
struct DatedLink {
  std::string link;
  std::string date;
};

// The dated detail links of a new-information page, in page order; the scan
// ends after the line at which `stopped` says so.
std::vector<DatedLink> DatedDetailLinks(const PageLines& lines, const StopPoll& stopped = NeverStop);

}  // namespace kazerune
