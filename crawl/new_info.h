#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

struct RunContext;
class StopRequest;

// The new-information mode: for every ticked prefecture, in list order, the
// site's new-information page of that prefecture is searched with a fresh
// token, and every facility it lists is fetched and written with the date
// under which the page lists it.
void FetchNewInformation(RunContext& run);

// The form body of the new-information search of one prefecture (1 to 47).
std::string NewInfoFormBody(const std::string& token, int prefecture);

// Whether a text is a date as the new-information page writes it: YYYY/MM/DD,
// YYYY/M/D, YYYY-MM-DD or YYYY年M月D日, with half- or full-width digits.
bool IsNewInfoDate(std::string_view text);

// A detail link of the new-information page with the last date above it
// (empty when none came before it).
struct DatedLink {
  std::string link;
  std::string date;
};

// The dated detail links of a new-information page, in page order; the scan
// ends after the line at which a stop is requested.
std::vector<DatedLink> DatedDetailLinks(const std::vector<std::string>& lines, const StopRequest& stop);

}  // namespace kazerune
