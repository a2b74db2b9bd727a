#include "crawl/run_plan.h"

#include "crawl/new_info.h"
#include "crawl/page_understanding.h"
#include "crawl/run_context.h"
#include "crawl/search.h"
#include "crawl/services.h"
#include "crawl/site_reachability.h"

namespace kazerune {

namespace {

void SearchTowns(RunContext& run) {
  RunState& state = run.state;
  WorkerHost& host = run.host;
  host.Synchronize([&] { state.TownList = host.BuildTownList(run.inputs); });
  if (state.TownList.empty()) return;
  host.Synchronize([&] { host.InitProgress(static_cast<int>(state.TownList.size())); });
  const std::string serviceParameter = ServiceParameter(run.inputs.servicesChecked);
  for (const std::string& town : state.TownList) {
    host.Synchronize([&] { host.StepProgress(); });
    const std::size_t comma = town.find(',');
    if (comma != std::string::npos) {
      state.StatusCaption = "[" + town.substr(comma + 1) + "] 施設情報";
      SearchTown(run, town.substr(0, comma), serviceParameter);
      if (GiveUpOnUnreachableSite(run) || GiveUpOnUnreadablePages(run)) break;
    }
    if (run.stop.Requested()) break;
  }
}

}  // namespace

std::string ServiceCode(int index) {
  if (index < 0 || index >= kServiceCount) return {};
  return std::string(ServiceCodes[index].code);
}

std::string ServiceParameter(const std::vector<bool>& servicesChecked) {
  std::string parameter;
  std::size_t count = 0;
  for (std::size_t index = 0; index < servicesChecked.size(); ++index) {
    if (!servicesChecked[index]) continue;
    if (!parameter.empty()) parameter += "%2C";
    parameter += ServiceCode(static_cast<int>(index));
    ++count;
  }
  return count == servicesChecked.size() ? std::string() : parameter;
}

void RunPlan(RunContext& run) {
  RunState& state = run.state;
  state.TownList.clear();
  state.NewInfoDate.clear();
  state.CsvFile.Open(run.inputs.outputPath);
  state.CsvFile.WriteLine(CsvHeader(run.inputs.newInfo));
  if (run.inputs.newInfo) {
    FetchNewInformation(run);
  } else {
    SearchTowns(run);
  }
  state.CsvFile.Close();
  state.TownList.clear();
}

}  // namespace kazerune
