#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/site_access.h"

namespace kazerune {

struct RunContext;

// Whether the answer of a search lists at least one facility.
using ListsFacility = std::function<bool(const PageLines& lines)>;

// The answer of the current unit's search (a town's result list, or a
// prefecture's new-information list) as the run believes it; nothing when the
// unit became a hole or a stop was requested. `post` sends the search with
// a fresh token; `townCode` is the town searched (empty for a prefecture).
//
// An answer that lists a facility is believed, and its title is what the
// run knows of the site's lists from then on. An answer that lists none may
// be the site's own empty list or an error page sent with status 200 (a busy
// system, a broken sequence of screens: their wording is the site's and may
// change), so it is believed only when a second search of the unit, after
// policy::kEmptyAnswerConfirmationWait, shows the same text (an error page
// seldom comes twice the same: it names a time or a number, or the load
// passes), and
// - in the run's own pass over its units: its title is the title of a list
//   with facilities that the run has met, and the town had no facility at
//   its last search;
// - in the pass over the holes at the end: its title is the title of a list
//   the run has met, when it has met any.
// Otherwise the unit is a hole of the cause FailureCause::NotThePage. So a
// town that is empty before the run has met a list, or that had facilities
// and shows none, is searched once more at the end, when the run knows what
// the site's lists look like; a town that really has no facility then ends
// empty, in the same run.
std::optional<PageLines> BelievedSearchAnswer(RunContext& run,
                                              const std::function<Page(const std::string& token)>& post,
                                              const ListsFacility& listsFacility, const std::string& townCode);

}  // namespace kazerune
