#pragma once

namespace kazerune {

struct RunContext;

// Whether the run still understands the pages that the site sends. A page
// that did not arrive (or arrived without a body) tells nothing about its
// markup: it neither counts nor breaks a series. A single odd page, such as a
// facility without any data, is no reason to stop.
class PageUnderstanding {
 public:
  // A facility's two pages were asked for; answered: its facility page came
  // (as itself or as another page), readable: both came as themselves.
  void FacilityRead(bool answered, bool readable);
  // A search entry page was read; arrived: it came with a body.
  void EntryPageRead(bool arrived, bool tokenFound);

  // Whether the series of unreadable facilities or of entry pages without a
  // token has grown long enough to give up.
  bool Lost() const;

 private:
  int unreadableFacilities_ = 0;
  int tokenlessEntryPages_ = 0;
};

// After a town or a prefecture: when the run no longer
// understands the site's pages, records it as the run's stop reason
// and returns true, so that the run stops.
bool GiveUpOnUnreadablePages(RunContext& run);

}  // namespace kazerune
