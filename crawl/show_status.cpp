/*
 * Builds the status-label text from the run's state and shows it through the host's Synchronize,
 * so the label changes on the user-interface thread.
 */
#include "crawl/show_status.h"

#include <string>

#include "crawl/run_context.h"

namespace kazerune {

void ShowStatus(RunContext& run) {
  const std::optional<double> secondsLeft = run.state.timeLeft.SecondsLeft();
  // Rounded to the nearest second (12.5 gives 13); -1 when there is no estimate.
  run.flags.secondsLeft = secondsLeft ? static_cast<int>(*secondsLeft + 0.5) : -1;
  run.host.Synchronize([&run] {
    const RunState& state = run.state;
    run.host.ShowStatus(state.statusCaption + " 取得中 " + std::to_string(state.facilityIndex) + "件/" +
                        std::to_string(state.facilityCount) + "件");
  });
}

void ShowStatusText(RunContext& run, const std::string& text) {
  run.host.Synchronize([&] { run.host.ShowStatus(text); });
}

}  // namespace kazerune
