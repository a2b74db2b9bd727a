#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/page_lines.h"
#include "parse/stop_poll.h"

namespace kazerune {

// The _TOKEN of the site's search entry page, as the page gives it: from the
// first "<fo" line that names "_TOKEN"; empty when there is none, or when
// `stopped` says so after a line before the token line.
std::string TokenOfEntryPage(const PageLines& lines, const StopPoll& stopped = NeverStop);

// The detail links of a result page (the text after "?" of each detail
// button's address) in page order, duplicates kept; a link holding a blank,
// a control character or "#" is passed over. The scan ends after the line at
// which `stopped` says so.
std::vector<std::string> DetailLinks(const PageLines& lines, const StopPoll& stopped = NeverStop);

// The detail link of one raw line of a result page; nothing when the line is
// no detail line or its link is not plain.
std::optional<std::string> DetailLinkOfLine(std::string_view rawLine);

}  // namespace kazerune
