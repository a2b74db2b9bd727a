#pragma once

#include <array>
#include <chrono>

namespace kazerune {

// How a run rides out a site that stops answering for a while, and how it
// deals with the pages that failed meanwhile.

// The waits before the tries of a request while the site is down, one after
// the other; after the last of them every wait is kOutageWaitAfterSeries.
inline constexpr std::array<std::chrono::seconds, 4> kOutageWaitSeries = {
    std::chrono::seconds(15), std::chrono::seconds(30), std::chrono::minutes(1), std::chrono::minutes(2)};
inline constexpr std::chrono::seconds kOutageWaitAfterSeries = std::chrono::minutes(5);

// How long one outage is waited out before the run gives up on the site
// (OutageMinutes= in [Site], --max-outage), and the largest value allowed.
inline constexpr int kDefaultOutageMinutes = 30;
inline constexpr int kMaxOutageMinutes = 1440;

// The longest wait that a Retry-After header of a 429 or 503 answer gets.
inline constexpr std::chrono::seconds kRetryAfterCap = std::chrono::minutes(10);

// Pages in a row that fail while the light request still answers, after
// which the site counts as in trouble and is waited out like an outage.
inline constexpr int kFailingPagesOfTroubledSite = 10;

// The pause at the end of a run before the pages that failed are fetched
// again.
inline constexpr std::chrono::seconds kPauseBeforeRefetch = std::chrono::minutes(1);

// A journal of a new-information run older than this is started over by
// --continue instead of resumed: its news would be stale.
inline constexpr std::chrono::hours kNewInfoJournalMaxAge{24};

}  // namespace kazerune
