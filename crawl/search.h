#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// A fresh _TOKEN from the site's search entry page; empty when none was found.
std::string GetToken(RunContext& run);

// Searches one town for the run's services and has every facility listed on
// the result page parsed and written.
void SearchTown(RunContext& run, const std::string& townCode, const std::string& serviceParameter);

}  // namespace kazerune
