#include "crawl/show_status.h"

#include <string>

#include "crawl/run_context.h"

namespace kazerune {

void ShowStatus(RunContext& run) {
  run.host.Synchronize([&run] {
    const RunState& state = run.state;
    run.host.ShowStatus(state.StatusCaption + " 取得中 " + std::to_string(state.FacilityIndex) + "件/" +
                        std::to_string(state.FacilityCount) + "件");
  });
}

}  // namespace kazerune
