#pragma once

#include <functional>

#include "main/cli/cli_app.h"
#include "main/cli/cli_options.h"

namespace kazerune {

// Runs one crawl with the options (as a plain run of kazerune-cli does) and
// returns its exit code.
using CrawlRun = std::function<int(const CliOptions& options)>;

// --update MASTER: brings the list up to date in one step (main/update):
// the selection remembered beside it (the first update takes it from the
// options and says so), a run of the update's kind (--full; without it new
// information, or a full run where new information cannot update the master
// or there is no master yet, saying so) into its working file under the
// --continue rules, and once that run is complete, the master
// updated, the changes and the kept copy written and summarised on standard
// error. The master is changed only by a complete run; one that an earlier
// update left ready (stopped before the master took it) is taken in first. Returns the exit code:
// 0 updated (changed or not), 7 and the others as the run's, 2 a refusal.
int RunUpdate(const CliOptions& options, const CliEnvironment& environment, const CrawlRun& crawl);

}  // namespace kazerune
