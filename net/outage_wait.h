#pragma once

#include <chrono>
#include <string>

#include "net/request_failure.h"

namespace kazerune {

// A run waiting for the site to answer again: why, and how long until the
// next try.
struct OutageWait {
  FailureCause cause = FailureCause::Other;
  std::chrono::seconds untilNextTry{0};
};

// 「サイトの応答を待っています（接続拒否）。次の再試行まで 1:45」
std::string OutageWaitText(const OutageWait& wait);

}  // namespace kazerune
