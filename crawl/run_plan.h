#pragma once

#include <string>
#include <vector>

#include "crawl/run_outcome.h"
#include "parse/run_unit.h"

namespace kazerune {

struct RunContext;

// The body of a run: opens the CSV file and writes its header, lists the
// towns, and searches them one after another (or runs the new-information
// mode). The CSV file is closed on every path.
void RunPlan(RunContext& run);

// Whether the run goes on: no stop was requested and the site was not given up.
bool RunGoesOn(const RunContext& run);

// Searches one unit (a town, or a prefecture in new-information mode),
// writing its rows.
void SearchUnitOnly(RunContext& run, const RunUnit& unit);

// How the plan of a run that neither failed nor was cancelled ended: the
// reason it gave up on the site, else whether holes are left in its list,
// else whether it wrote rows.
RunOutcome PlanOutcome(const RunContext& run);

// The site's code of the service at a position of the service list; empty for
// a negative position.
std::string ServiceCode(int index);

// The service codes of the checked services in list order, joined with "%2C";
// empty when every service is checked.
std::string ServiceParameter(const std::vector<bool>& servicesChecked);

}  // namespace kazerune
