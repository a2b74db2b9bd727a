#pragma once

#include <array>
#include <chrono>
#include <cstddef>

// Every value that decides how the program paces the disclosure site, waits
// for it, gives up on it and bounds what it takes from it, each named once
// with its default. Components read them where they are built; the ones the
// settings file or the command line can change say so.
namespace kazerune::policy {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The pause after every request ([Site] PauseMs=, --pause-ms).
inline constexpr milliseconds kPause{300};

// The waits before the second and the third attempt of a request that got no
// answer or a server error.
inline constexpr std::array<milliseconds, 2> kRetryWaits = {milliseconds(2'000), milliseconds(5'000)};

// When a request is given up: setting up the connection (TLS included), an
// answer slower than 1 byte/s for this long, the whole request with its
// redirects.
inline constexpr milliseconds kConnectTimeout{30'000};
inline constexpr seconds kLowSpeedTime{60};
inline constexpr milliseconds kRequestTimeout{300'000};

// How the program introduces itself, and how many redirects it follows.
inline constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:61.0) Gecko/20100101 Firefox/61.0";
inline constexpr long kMaxRedirects = 10;

// The largest answer the program takes (32 MB). A larger one is a failure of
// its page, never read: its transfer ends once it is known to be larger.
inline constexpr std::size_t kMaxAnswerBytes = 32 * 1024 * 1024;

// Failed requests in a row after which the site counts as unreachable.
inline constexpr int kFailuresInARowOfUnreachableSite = 10;

// Facility pages in a row that arrived but could not be read, and search entry
// pages in a row without their token, after which the site's pages count as
// no longer understood.
inline constexpr int kUnreadableFacilitiesInARow = 10;
inline constexpr int kTokenlessEntryPagesInARow = 3;

// A city table refresh is refused when a prefecture that has cities today
// comes back with fewer than this share of them (none included).
inline constexpr double kLeastShareOfCitiesKept = 0.5;

// How a run rides out a site that stops answering for a while, and how it
// deals with the pages that failed meanwhile.

// The waits before the tries of a request while the site is down, one after
// the other; after the last of them every wait is kOutageWaitAfterSeries.
inline constexpr std::array<seconds, 4> kOutageWaitSeries = {seconds(15), seconds(30), std::chrono::minutes(1),
                                                             std::chrono::minutes(2)};
inline constexpr seconds kOutageWaitAfterSeries = std::chrono::minutes(5);

// How long one outage is waited out before the run gives up on the site
// ([Site] OutageMinutes=, --max-outage), and the largest value allowed.
inline constexpr int kDefaultOutageMinutes = 30;
inline constexpr int kMaxOutageMinutes = 1440;

// The longest wait that a Retry-After header of a 429 or 503 answer gets.
inline constexpr seconds kRetryAfterCap = std::chrono::minutes(10);

// The wait before a search whose answer lists no facility is sent once more,
// so that an error page sent in place of the list is not taken for an empty
// list.
inline constexpr milliseconds kEmptyAnswerConfirmationWait{2'000};

// The pause at the end of a run before the pages that failed are fetched
// again.
inline constexpr seconds kPauseBeforeRefetch = std::chrono::minutes(1);

// How long the command line waits for a file held open by another program
// (Excel, mostly) that the end of a run or a list command must replace, and
// the pause between its tries meanwhile. The window asks the user instead.
inline constexpr seconds kHeldFileWait = std::chrono::minutes(5);
inline constexpr seconds kHeldFileRetryPause{5};

// A journal of a new-information run that started longer ago than this is
// started over by --continue instead of resumed: its news would be stale.
inline constexpr std::chrono::hours kNewInfoJournalMaxAge{24};

// A run that finished its units with holes left is resumed by --continue
// (its holes fetched again) only this long after its start; later it is
// started over, so that a facility gone from the site is not asked for
// forever.
inline constexpr std::chrono::hours kHolesJournalMaxAge{24};

// The earlier lists that an update keeps in the history folder beside the
// list it updates (KeepCopies= of the list's update settings, --keep), and
// the most it may be asked to keep.
inline constexpr int kDefaultKeptCopies = 5;
inline constexpr int kMaxKeptCopies = 100;

// The task definition that the window writes for a scheduled update: the
// day and hour of its weekly start (the user may change them in Task
// Scheduler), and how long Task Scheduler lets it run before it stops it (a
// full run over the country takes about a day, and an outage is waited out).
inline constexpr const char* kScheduledWeekday = "Monday";
inline constexpr int kScheduledHour = 6;
inline constexpr std::chrono::hours kScheduledRunLimit{72};

}  // namespace kazerune::policy
