#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// The new-information mode: for every ticked prefecture, in list order, the
// site's new-information page of that prefecture is searched with a fresh
// token, and every facility it lists is fetched and written with the date
// under which the page lists it.
void FetchNewInformation(RunContext& run);

// The form body of the new-information search of one prefecture (1 to 47).
std::string NewInfoFormBody(const std::string& token, int prefecture);

}  // namespace kazerune
