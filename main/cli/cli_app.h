#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "crawl/run_outcome.h"
#include "main/cli/cli_options.h"
#include "net/clock.h"
#include "net/file_replacement.h"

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
  // A file to replace stayed held open by another program (Excel) after the
  // wait; the work is kept to be finished once it is closed.
  kExitFileHeldOpen = 8,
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
  // How a file made beside its target takes its place (the patch of a run's
  // holes, the list commands' outputs); the tests meet a file held open by
  // another program with theirs.
  std::function<std::error_code(const std::filesystem::path& target)> putAsideInPlace = PutAsideInPlace;
};

// Carries out what the options ask for; returns the exit code.
int RunCli(const CliOptions& options, const CliEnvironment& environment);

}  // namespace kazerune
