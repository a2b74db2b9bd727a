#pragma once

#include <QString>

#include "crawl/run_outcome.h"

namespace kazerune::gui {

// The status line of a run that has ended: how it ended, and for a run with
// facilities left unfetched how many.
QString RunEndStatus(RunOutcome outcome, int holesLeft);

}  // namespace kazerune::gui
