/*
 * Walks the site as a run would, one request per stage: the entry page and its token, the town
 * search, then the first facility's detail pages. Each stage fills the same step, reports it, and
 * ends the walk unless it was understood.
 */
#include "crawl/site_check.h"

#include <vector>

#include "crawl/detail_pages.h"
#include "crawl/search.h"
#include "parse/page_recognition.h"
#include "parse/result_list.h"

namespace kazerune {

namespace {

// Not reaching a page outranks not understanding it.
SiteCheckOutcome OutcomeOf(bool arrived, bool understood) {
  if (!arrived) return SiteCheckOutcome::NotReached;
  return understood ? SiteCheckOutcome::Understood : SiteCheckOutcome::NotUnderstood;
}

// Reports the step; true when the check goes on after it.
bool Reported(const SiteCheckStep& step, const SiteCheckReport& report) {
  report(step);
  return step.outcome == SiteCheckOutcome::Understood;
}

}  // namespace

SiteCheckOutcome CheckSite(SiteAccess& site, const SiteConfig& config, const std::string& townCode,
                           const SiteCheckReport& report) {
  // One step object is reused, so the third report still carries the search's facilitiesListed.
  SiteCheckStep step;
  const Page entry = GetEntryPage(site, config);
  const std::string token = TokenOfEntryPage(entry.lines);
  step.outcome = OutcomeOf(!entry.lines.empty(), !token.empty());
  if (!Reported(step, report)) return step.outcome;

  const Page result = PostSearch(site, token, townCode, std::string());
  const std::vector<std::string> links = DetailLinks(result.lines);
  step.stage = SiteCheckStage::Search;
  step.facilitiesListed = static_cast<int>(links.size());
  step.outcome = OutcomeOf(!result.lines.empty(), !links.empty());
  if (!Reported(step, report)) return step.outcome;

  step.stage = SiteCheckStage::FacilityPages;
  // links is not empty here, because an empty list made the search step not understood and
  // returned.
  const bool arrived = ReadFacilityDetail(site, config, links.front(), step.fields) != PageArrival::Failed;
  // Only the facility page's arrival decides whether the step was reached; the service page only
  // adds fields.
  ReadServiceDetail(site, config, links.front(), step.fields);
  step.outcome = OutcomeOf(arrived, FacilityIdentified(step.fields));
  Reported(step, report);
  return step.outcome;
}

}  // namespace kazerune
