#include "crawl/search_answer.h"

#include "crawl/holes.h"
#include "crawl/run_context.h"
#include "crawl/search.h"
#include "net/policy.h"
#include "parse/page_recognition.h"

namespace kazerune {

namespace {

// Whether the town had facilities at its last search with the run's
// services.
bool HadFacilitiesAtLastSearch(const RunContext& run, const std::string& townCode) {
  const auto found = run.inputs.lastFacilityCounts.find(townCode);
  return found != run.inputs.lastFacilityCounts.end() && found->second > 0;
}

// Whether two answers without facilities, one after the other, are taken for
// the site's own empty list (see BelievedSearchAnswer).
bool EmptyAnswerBelieved(const RunContext& run, const PageLines& first, const PageLines& second,
                         const std::string& townCode) {
  if (PageText(first) != PageText(second)) return false;
  const std::set<std::string>& titles = run.state.listTitles;
  const bool titleOfTheLists = titles.contains(PageTitle(second));
  if (run.state.refetchingHoles) return titles.empty() || titleOfTheLists;
  return titleOfTheLists && !HadFacilitiesAtLastSearch(run, townCode);
}

// The answer, believed as a list with facilities: the run learns its title.
PageLines ListWithFacilities(RunContext& run, const Page& answer) {
  run.state.listTitles.insert(PageTitle(answer.lines));
  return answer.lines;
}

}  // namespace

std::optional<PageLines> BelievedSearchAnswer(RunContext& run,
                                              const std::function<Page(const std::string& token)>& post,
                                              const ListsFacility& listsFacility, const std::string& townCode) {
  const Page first = PostWithToken(run, post);
  if (!first.arrived) return std::nullopt;
  if (listsFacility(first.lines)) return ListWithFacilities(run, first);
  run.clock.SleepUnless(policy::kEmptyAnswerConfirmationWait, run.stop.Poll());
  if (run.stop.Requested()) return std::nullopt;
  const Page second = PostWithToken(run, post);
  if (!second.arrived) return std::nullopt;
  if (listsFacility(second.lines)) return ListWithFacilities(run, second);
  if (EmptyAnswerBelieved(run, first.lines, second.lines, townCode)) return second.lines;
  RecordUnitHole(run, FailureCause::NotThePage);
  return std::nullopt;
}

}  // namespace kazerune
