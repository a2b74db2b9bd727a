/*
 * Prints a site check as it runs: the opening, one flushed line for each step from CheckSite's
 * callback, then the verdict. The final outcome is mapped to the exit code.
 */
#include "main/cli/site_check_printout.h"

#include <string_view>

#include "crawl/site_check.h"
#include "crawl/site_check_text.h"
#include "main/cli/cli_app.h"

namespace kazerune {

namespace {

// A search without facility links most often means a town without
// facilities; the command line can name another one.
constexpr const char* kOtherTownHint = " (施設のある市区町村を --town で指定してください)";

int ExitCodeOf(SiteCheckOutcome outcome) {
  switch (outcome) {
    case SiteCheckOutcome::Understood:
      return kExitRowsWritten;
    case SiteCheckOutcome::NotReached:
      return kExitSiteUnreachable;
    case SiteCheckOutcome::NotUnderstood:
      break;
  }
  // NotUnderstood, and any value the switch does not name, ends here with the unreadable-pages
  // code.
  return kExitPagesUnreadable;
}

}  // namespace

int PrintSiteCheck(SiteAccess& site, const SiteConfig& config, const std::string& townCode, std::ostream& out) {
  out << SiteCheckOpening(config) << "\n" << std::flush;
  const SiteCheckOutcome outcome = CheckSite(site, config, townCode, [&](const SiteCheckStep& step) {
    std::string line = SiteCheckStepText(step, townCode);
    if (step.stage == SiteCheckStage::Search && step.outcome == SiteCheckOutcome::NotUnderstood) {
      // The hint is inserted just before the closing 。, whose length is counted in UTF-8 bytes, so
      // the step text must end with that character.
      line.insert(line.size() - std::string_view("。").size(), kOtherTownHint);
    }
    out << line << "\n" << std::flush;
  });
  out << SiteCheckVerdict(outcome) << "\n";
  return ExitCodeOf(outcome);
}

}  // namespace kazerune
