/*
 * Builds the new-information run: one unit per ticked prefecture. For each prefecture, its
 * new-information form is posted with a fresh token, and the listed detail links are fetched one
 * by one. Each facility carries its listing date through the run state.
 */
#include "crawl/new_info.h"

#include <cstdio>

#include "crawl/run_context.h"
#include "crawl/search.h"
#include "crawl/search_answer.h"
#include "crawl/show_status.h"
#include "parse/new_info_list.h"

namespace kazerune {

namespace {

constexpr const char* kNewInfoPath = "/sfkohyoout/COP000102E01.do";

}  // namespace

std::string NewInfoFormBody(const std::string& token, int prefecture) {
  char code[8];
  // Zero-padded to two digits: 7 becomes "07", 13 stays "13".
  std::snprintf(code, sizeof code, "%02d", prefecture);
  return "&_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=" + PercentEncoded(token) +
         "&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=" + code;
}

std::vector<RunUnit> NewInfoUnits(const RunInputs& inputs) {
  std::vector<RunUnit> units;
  for (std::size_t index = 0; index < inputs.areas.size(); ++index) {
    if (inputs.areas[index].checked) {
      // The unit's number is the area's one-based position in the list.
      units.push_back({UnitKind::Prefecture, std::to_string(index + 1), inputs.areas[index].text});
    }
  }
  return units;
}

void FetchNewInfoPrefecture(RunContext& run, const std::string& number, const std::string& name) {
  RunState& state = run.state;
  state.statusCaption = "[" + name + "] 新着情報";
  state.facilityIndex = 0;
  state.facilityCount = 0;
  const std::optional<PageLines> page = BelievedSearchAnswer(
      run,
      [&](const std::string& token) { return run.site.Post(NewInfoFormBody(token, std::stoi(number)), kNewInfoPath); },
      [](const PageLines& lines) { return !DatedDetailLinks(lines).empty(); }, std::string());
  const std::vector<DatedLink> links = page ? DatedDetailLinks(*page, run.stop.Poll()) : std::vector<DatedLink>();
  state.timeLeft.UnitListed(static_cast<int>(links.size()));
  if (links.empty() || run.stop.Requested()) {
    ShowStatus(run);
    return;
  }
  state.facilityCount = static_cast<int>(links.size());
  for (const DatedLink& link : links) {
    state.newInfoDate = link.date;
    FetchFacility(run, link.link);
    if (FacilitiesShouldStop(run)) break;
  }
  // Cleared so that rows written after this prefecture do not carry its last date.
  state.newInfoDate.clear();
}

}  // namespace kazerune
