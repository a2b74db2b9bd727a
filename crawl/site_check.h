#pragma once

#include <functional>
#include <string>

#include "parse/facility_record.h"

namespace kazerune {

class SiteAccess;
struct SiteConfig;

// The steps of a site check, in order.
enum class SiteCheckStage { EntryPage, Search, FacilityPages };

// How a step went: its page did not arrive (or arrived empty), or it arrived
// and what a run needs from it was, or was not, found there.
enum class SiteCheckOutcome { Understood, NotReached, NotUnderstood };

// What one step of a site check found.
struct SiteCheckStep {
  SiteCheckStage stage = SiteCheckStage::EntryPage;
  SiteCheckOutcome outcome = SiteCheckOutcome::NotReached;
  int facilitiesListed = 0;  // Search: the detail links of the result page
  FacilityFields fields{};   // FacilityPages: what the facility's two pages gave
};

using SiteCheckReport = std::function<void(const SiteCheckStep&)>;

// Tries the site as a run reads it, with one request of each kind: the search
// entry page and its token, the search of the town for every service, and the
// two detail pages of the first facility listed (understood when they give
// its name or office number). Reports each step as it ends, stops after the
// first one not understood and returns the outcome of the last step reported.
SiteCheckOutcome CheckSite(SiteAccess& site, const SiteConfig& config, const std::string& townCode,
                           const SiteCheckReport& report);

}  // namespace kazerune
