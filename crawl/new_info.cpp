#include "crawl/new_info.h"

#include "crawl/run_context.h"

namespace kazerune {

void FetchNewInformation(RunContext&) {}

}  // namespace kazerune
