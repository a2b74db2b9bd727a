/*
 * Formats an outage wait as a status line with its cause and the time left.
 */
#include "net/outage_wait.h"

#include <cstdio>

namespace kazerune {

std::string OutageWaitText(const OutageWait& wait) {
  // A negative wait shows as 0:00; 105 seconds gives 1:45.
  const long long seconds = wait.untilNextTry.count() < 0 ? 0 : wait.untilNextTry.count();
  char left[32];
  std::snprintf(left, sizeof left, "%lld:%02lld", seconds / 60, seconds % 60);
  return "サイトの応答を待っています（" + std::string(CauseName(wait.cause)) + "）。次の再試行まで " + left;
}

}  // namespace kazerune
