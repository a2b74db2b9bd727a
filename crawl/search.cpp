#include "crawl/search.h"

#include "crawl/run_context.h"

namespace kazerune {

std::string GetToken(RunContext&) { return {}; }

void SearchTown(RunContext&, const std::string&, const std::string&) {}

}  // namespace kazerune
