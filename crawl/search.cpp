/*
 * Carries out the site requests of a town search. It fetches the entry page for a token, posts the
 * search form with it, reads the detail links of the believed answer, and then fetches each
 * facility in page order. A failed step records a hole of the current unit. The page understanding
 * and the time-left estimate are fed at each stage. Stop requests are checked between steps, so a
 * cancel can leave a town's list part-fetched.
 */
#include "crawl/search.h"

#include "crawl/run_context.h"
#include "crawl/show_status.h"
#include "crawl/site_reachability.h"
#include "crawl/detail_pages.h"
#include "crawl/holes.h"
#include "crawl/search_answer.h"
#include "parse/result_list.h"

namespace kazerune {

namespace {

constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

// These are the unreserved characters of RFC 3986. Every other byte is escaped, including each
// byte of a multibyte UTF-8 character.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      out.push_back(c);
    } else {
      // Each escaped byte becomes its high and low nibble in hex; for example, a space (0x20)
      // becomes %20 and '+' (0x2B) becomes %2B.
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return out;
}

std::string EntryPageUrl(const SiteConfig& config) { return config.HttpsUrl(kEntryPath); }

Page GetEntryPage(SiteAccess& site, const SiteConfig& config) { return site.Get(EntryPageUrl(config)); }

std::optional<std::string> GetToken(RunContext& run) {
  const Page entry = GetEntryPage(run.site, run.config);
  std::string token = TokenOfEntryPage(entry.lines, run.stop.Poll());
  // The understanding is told in every case, before the early return: whether any lines came and
  // whether a token was found.
  run.state.understanding.EntryPageRead(!entry.lines.empty(), !token.empty());
  // A page that did not arrive gives nothing; one that arrived without a token gives the empty
  // string, which PostWithToken treats differently.
  if (!entry.arrived) return std::nullopt;
  return token;
}

Page PostWithToken(RunContext& run, const std::function<Page(const std::string& token)>& post) {
  const std::optional<std::string> token = GetToken(run);
  if (!token || token->empty()) {
    // An empty token is recorded as a page error; a page that did not arrive takes
    // RecordUnitHole's default cause.
    token ? RecordUnitHole(run, FailureCause::PageError) : RecordUnitHole(run);
    return {};
  }
  Page answer = post(*token);
  if (!answer.arrived) RecordUnitHole(run);
  return answer;
}

std::string SearchFormBody(const std::string& token, const std::string& townCode, const std::string& serviceParameter) {
  // The town code and the service parameter are appended as they are; the parameter already
  // carries its %2C separators.
  return "&_FRAMEID=root&_TARGETID=root&_TOKEN=" + PercentEncoded(token) +
         "&_FORMID=COP000101&vo_headVO_townCode=" + townCode +
         "&vo_headVO_searchKbn=1&vo_headVO_selectService=" + serviceParameter + "&sort=_asc";
}

Page PostSearch(SiteAccess& site, const std::string& token, const std::string& townCode,
                const std::string& serviceParameter) {
  return site.Post(SearchFormBody(token, townCode, serviceParameter), kSearchPath);
}

void FetchFacility(RunContext& run, const std::string& link) {
  // The index is raised before ShowStatus, so the status shows the 1-based number of the facility
  // being fetched.
  ++run.state.facilityIndex;
  ShowStatus(run);
  const PageArrival facilityPage = ParseFacilityDetail(run, link);
  // After a stop, the service page is not requested, and no hole or understanding update is
  // recorded for this facility.
  if (run.stop.Requested()) return;
  const PageArrival servicePage = ParseServiceDetail(run, link, facilityPage);
  if (facilityPage != PageArrival::Read || servicePage != PageArrival::Read) RecordFacilityHole(run);
  run.state.understanding.FacilityRead(facilityPage != PageArrival::Failed,
                                       FacilityPagesRead(facilityPage, servicePage));
  run.state.timeLeft.FacilityDone();
}

bool FacilitiesShouldStop(const RunContext& run) {
  return run.stop.Requested() || SiteUnreachable(run.site) || run.state.understanding.Lost();
}

void SearchTown(RunContext& run, const std::string& townCode, const std::string& serviceParameter) {
  RunState& state = run.state;
  state.facilityIndex = 0;
  state.facilityCount = 0;
  // A first answer is taken at once only when it has detail links; otherwise BelievedSearchAnswer
  // searches again once.
  const std::optional<PageLines> result = BelievedSearchAnswer(
      run, [&](const std::string& token) { return PostSearch(run.site, token, townCode, serviceParameter); },
      [](const PageLines& lines) { return !DetailLinks(lines).empty(); }, townCode);
  const std::vector<std::string> links = result ? DetailLinks(*result, run.stop.Poll()) : std::vector<std::string>();
  state.timeLeft.UnitListed(static_cast<int>(links.size()));
  // Only a believed answer without a stop reaches the host, so a hole or a cancel reports no count
  // for the town.
  if (result && !run.stop.Requested()) {
    run.host.Synchronize([&] { run.host.TownSearched(townCode, serviceParameter, static_cast<int>(links.size())); });
  }
  if (links.empty() || run.stop.Requested()) {
    ShowStatus(run);
    return;
  }
  // This is set after the early return, so an empty list leaves facilityCount at 0.
  state.facilityCount = static_cast<int>(links.size());
  for (const std::string& link : links) {
    FetchFacility(run, link);
    // The check follows each facility, so the facility under way always completes before the loop
    // stops.
    if (FacilitiesShouldStop(run)) break;
  }
}

}  // namespace kazerune
