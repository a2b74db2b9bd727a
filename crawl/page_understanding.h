#pragma once

#include "parse/facility_record.h"

namespace kazerune {

struct RunContext;

// Whether what both pages of a facility gave identifies it: its name
// (field 0) or its office number (field 12).
bool FacilityIdentified(const FacilityFields& fields);

// Whether the run still understands the pages that the site sends. A page
// that did not arrive (or arrived without a body) tells nothing about its
// markup: it neither counts nor breaks a series. A single odd page, such as a
// facility without any data, is no reason to stop.
class PageUnderstanding {
 public:
  // A facility's two pages were read into the fields; facilityPageArrived:
  // its facility page came with a body.
  void FacilityRead(bool facilityPageArrived, const FacilityFields& fields);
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
