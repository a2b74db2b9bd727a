#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/site_access.h"

namespace kazerune {

struct RunContext;
struct SiteConfig;

// The URL of the site's search entry page: the light request that tells
// whether the site answers at all.
std::string EntryPageUrl(const SiteConfig& config);

// The site's search entry page.
Page GetEntryPage(SiteAccess& site, const SiteConfig& config);

// The result page of the search of one town for the services of the
// parameter (empty: every service).
Page PostSearch(SiteAccess& site, const std::string& token, const std::string& townCode,
                const std::string& serviceParameter);

// A fresh _TOKEN from the site's search entry page, as the page gives it;
// empty when none was found, nothing when the page could not be fetched. The
// run's page understanding learns whether the page arrived and held one.
std::optional<std::string> GetToken(RunContext& run);

// The answer of a search form (a town's or a prefecture's) posted with a
// fresh token. The unit being searched becomes a hole when the entry page
// did not arrive, arrived without a token (a hole of the page's error, and
// nothing is posted) or the answer did not arrive.
Page PostWithToken(RunContext& run, const std::function<Page(const std::string& token)>& post);

// Searches one town for the run's services and has every facility listed on
// the result page parsed and written, in page order. A town whose search
// could not be fetched, or whose answer is not believed to be its result list
// (crawl/search_answer.h), becomes a hole of its unit.
void SearchTown(RunContext& run, const std::string& townCode, const std::string& serviceParameter);

// The text percent-encoded where it holds anything but letters, digits and
// "-._~" (the site's tokens are digits and pass unchanged).
std::string PercentEncoded(std::string_view text);

// The search form body; the token is percent-encoded where it holds anything
// but letters, digits and "-._~".
std::string SearchFormBody(const std::string& token, const std::string& townCode, const std::string& serviceParameter);

// Fetches one facility of the current list: counts it, shows the status, and
// has its two pages parsed and its row written (the service page only when no
// stop was requested meanwhile); the run's page understanding learns whether
// the pages could be read. A facility with a page that could not be fetched
// becomes a hole of its unit.
void FetchFacility(RunContext& run, const std::string& link);

// Whether the facilities of a list should stop: a stop was requested, the
// site no longer answers or its pages are no longer understood.
bool FacilitiesShouldStop(const RunContext& run);

}  // namespace kazerune
