#pragma once

#include <filesystem>
#include <ostream>

#include "crawl/run_outcome.h"
#include "main/cli/cli_options.h"
#include "net/clock.h"

namespace kazerune {

class Worker;

// Exit codes of kazerune-cli.
enum CliExitCode {
  kExitRowsWritten = 0,
  kExitNoFacility = 1,
  kExitBadArguments = 2,
  kExitSiteUnreachable = 3,
  kExitCancelled = 4,
  kExitFailure = 5,
  kExitPagesUnreadable = 6,
  kExitIncomplete = 7,
};

// The exit code of a run that ended with outcome.
int ExitCodeOf(RunOutcome outcome);

// Called with the worker once it has started and with nullptr once it ended,
// so that Ctrl+C can reach the run.
using WorkerWatcher = void (*)(Worker*);

// Where the command line runs and reports.
struct CliEnvironment {
  std::filesystem::path programFolder;  // holds the db folder (unless --db names another)
  std::ostream& out;
  std::ostream& err;
  bool terminal;  // standard error is a terminal
  Clock& clock;
  WorkerWatcher watcher;
};

// Carries out what the options ask for; returns the exit code.
int RunCli(const CliOptions& options, const CliEnvironment& environment);

}  // namespace kazerune
