#pragma once

#include <string>

#include "crawl/site_check.h"

namespace kazerune {

// What a site check says in Japanese, the same on the command line and in
// the window.

// The opening line: which site is checked.
std::string SiteCheckOpening(const SiteConfig& config);
// One line per step: the step, then what was understood, or not.
std::string SiteCheckStepText(const SiteCheckStep& step, const std::string& townCode);
// The verdict over the whole check.
std::string SiteCheckVerdict(SiteCheckOutcome outcome);

}  // namespace kazerune
