#pragma once

#include <functional>

namespace kazerune {

// Asked by the page readers at the points where a run may stop reading: true
// once the run has been asked to stop. Readers used outside a run never stop.
using StopPoll = std::function<bool()>;

inline bool NeverStop() { return false; }

}  // namespace kazerune
