#include "crawl/run_plan.h"

#include <array>

#include "crawl/new_info.h"
#include "crawl/run_context.h"
#include "crawl/search.h"

namespace kazerune {

namespace {

// The site's codes of the services, in the order of the service list.
constexpr std::array<const char*, 29> ServiceCodes = {
    "11", "12", "15", "13", "14", "21", "22", "24", "32", "33", "61", "41", "42", "34", "60",
    "45", "46", "62", "63", "64", "65", "66", "67", "68", "69", "53", "54", "52", "70",
};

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
    }
    if (run.stop.Requested()) break;
  }
}

}  // namespace

std::string ServiceCode(int index) {
  if (index < 0 || index >= static_cast<int>(ServiceCodes.size())) return {};
  return ServiceCodes[index];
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
