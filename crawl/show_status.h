#pragma once

#include <string>

namespace kazerune {

struct RunContext;

// Shows StatusCaption + " 取得中 " + FacilityIndex + "件/" + FacilityCount + "件"
// in the status label, through Synchronize; the counters are read there. The
// estimate of the time left goes into the run's flags first.
void ShowStatus(RunContext& run);

// Shows the text in the status label, through Synchronize.
void ShowStatusText(RunContext& run, const std::string& text);

}  // namespace kazerune
