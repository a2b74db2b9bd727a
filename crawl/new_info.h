#pragma once

#include <string>
#include <vector>

#include "crawl/run_inputs.h"
#include "parse/run_unit.h"

namespace kazerune {

struct RunContext;

// The units of a new-information run: the ticked prefectures in list order,
// each by its number (1 to 47) and name.
std::vector<RunUnit> NewInfoUnits(const RunInputs& inputs);

// One prefecture of the new-information mode: the site's new-information page
// of the prefecture (its number as text) is searched with a fresh token, and
// every facility it lists is fetched and written with the date under which
// the page lists it.
void FetchNewInfoPrefecture(RunContext& run, const std::string& number, const std::string& name);

// The form body of the new-information search of one prefecture (1 to 47).
std::string NewInfoFormBody(const std::string& token, int prefecture);

}  // namespace kazerune
