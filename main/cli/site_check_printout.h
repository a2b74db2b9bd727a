#pragma once

#include <ostream>
#include <string>

namespace kazerune {

class SiteAccess;
struct SiteConfig;

// Checks the site (crawl/site_check.h) for the town, printing what each step
// understood as it ends and a verdict; returns the exit code: 0 all
// understood, 3 a page did not arrive, 6 a page was not understood.
int PrintSiteCheck(SiteAccess& site, const SiteConfig& config, const std::string& townCode, std::ostream& out);

}  // namespace kazerune
