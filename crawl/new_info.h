#pragma once

#include <string>
#include <vector>

#include "crawl/run_inputs.h"

namespace kazerune {

struct RunContext;

// The units of a new-information run: the ticked prefectures in list order,
// each as "number,name" (number 1 to 47).
std::vector<std::string> NewInfoUnits(const RunInputs& inputs);

// One prefecture of the new-information mode: the site's new-information page
// of the prefecture (its number as text) is searched with a fresh token, and
// every facility it lists is fetched and written with the date under which
// the page lists it.
void FetchNewInfoPrefecture(RunContext& run, const std::string& number, const std::string& name);

// The form body of the new-information search of one prefecture (1 to 47).
std::string NewInfoFormBody(const std::string& token, int prefecture);

}  // namespace kazerune
