#include "crawl/new_info.h"

#include <cstdio>

#include "crawl/page_understanding.h"
#include "crawl/run_context.h"
#include "crawl/search.h"
#include "crawl/show_status.h"
#include "crawl/site_reachability.h"
#include "parse/new_info_list.h"

namespace kazerune {

namespace {

constexpr const char* kNewInfoPath = "/sfkohyoout/COP000102E01.do";

std::vector<int> TickedPrefectures(const RunInputs& inputs) {
  std::vector<int> numbers;
  for (std::size_t index = 0; index < inputs.areas.size(); ++index) {
    if (inputs.areas[index].checked) numbers.push_back(static_cast<int>(index) + 1);
  }
  return numbers;
}

// Fetches and writes the facilities of one prefecture's new-information page.
void FetchPrefecture(RunContext& run, int prefecture) {
  RunState& state = run.state;
  state.StatusCaption = "[" + run.inputs.areas[prefecture - 1].text + "] 新着情報";
  state.FacilityIndex = 0;
  state.FacilityCount = 0;
  const std::string token = GetToken(run);
  const Page page = run.site.Post(NewInfoFormBody(token, prefecture), kNewInfoPath);
  const std::vector<DatedLink> links = DatedDetailLinks(page.lines, run.stop.Poll());
  if (links.empty() || run.stop.Requested()) {
    ShowStatus(run);
    return;
  }
  state.FacilityCount = static_cast<int>(links.size());
  for (const DatedLink& link : links) {
    state.NewInfoDate = link.date;
    FetchFacility(run, link.link);
    if (FacilitiesShouldStop(run)) break;
  }
  state.NewInfoDate.clear();
}

}  // namespace

std::string NewInfoFormBody(const std::string& token, int prefecture) {
  char code[8];
  std::snprintf(code, sizeof code, "%02d", prefecture);
  return "&_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=" + PercentEncoded(token) +
         "&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=" + code;
}

void FetchNewInformation(RunContext& run) {
  const std::vector<int> prefectures = TickedPrefectures(run.inputs);
  if (prefectures.empty()) return;
  run.host.Synchronize([&] { run.host.InitProgress(static_cast<int>(prefectures.size())); });
  for (const int prefecture : prefectures) {
    run.host.Synchronize([&] { run.host.StepProgress(); });
    FetchPrefecture(run, prefecture);
    if (GiveUpOnUnreachableSite(run) || GiveUpOnUnreadablePages(run) || run.stop.Requested()) break;
  }
}

}  // namespace kazerune
