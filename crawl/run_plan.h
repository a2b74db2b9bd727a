#pragma once

#include <string>
#include <vector>

namespace kazerune {

struct RunContext;

// The body of a run: opens the CSV file and writes its header, lists the
// towns, and searches them one after another (or runs the new-information
// mode). The CSV file is closed on every path.
void RunPlan(RunContext& run);

// The site's code of the service at a position of the service list; empty for
// a negative position.
std::string ServiceCode(int index);

// The service codes of the checked services in list order, joined with "%2C";
// empty when every service is checked.
std::string ServiceParameter(const std::vector<bool>& servicesChecked);

}  // namespace kazerune
