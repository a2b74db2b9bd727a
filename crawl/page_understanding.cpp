#include "crawl/page_understanding.h"

#include "crawl/run_context.h"
#include "net/policy.h"

namespace kazerune {

namespace {

// The series after one more page: a readable page ends it, an unreadable one
// adds to it, a page that did not arrive leaves it as it is.
int Series(int series, bool arrived, bool readable) {
  if (!arrived) return series;
  return readable ? 0 : series + 1;
}

}  // namespace

void PageUnderstanding::FacilityRead(bool answered, bool readable) {
  unreadableFacilities_ = Series(unreadableFacilities_, answered, readable);
}

void PageUnderstanding::EntryPageRead(bool arrived, bool tokenFound) {
  tokenlessEntryPages_ = Series(tokenlessEntryPages_, arrived, tokenFound);
}

bool PageUnderstanding::Lost() const {
  return unreadableFacilities_ >= policy::kUnreadableFacilitiesInARow ||
         tokenlessEntryPages_ >= policy::kTokenlessEntryPagesInARow;
}

bool GiveUpOnUnreadablePages(RunContext& run) {
  if (!run.state.understanding.Lost()) return false;
  run.state.stopReason = RunOutcome::PagesUnreadable;
  return true;
}

}  // namespace kazerune
