#pragma once

#include "crawl/run_flags.h"
#include "crawl/run_inputs.h"
#include "crawl/run_state.h"
#include "net/site_access.h"
#include "net/stop_request.h"
#include "crawl/worker_host.h"
#include "net/clock.h"
#include "net/file_replacement.h"
#include "net/site_config.h"

namespace kazerune {

// Everything the run plan, the search and the parsers work with during one run.
struct RunContext {
  RunState& state;
  const RunInputs& inputs;
  RunFlags& flags;
  WorkerHost& host;
  SiteAccess& site;
  const SiteConfig& config;
  const StopRequest& stop;
  Clock& clock = DefaultClock();  // the pause before the holes are fetched again
  // How the patched file takes the CSV file's place; the tests meet a file
  // held open with theirs.
  std::function<std::error_code(const std::filesystem::path& target)> putAsideInPlace = PutAsideInPlace;
};

}  // namespace kazerune
