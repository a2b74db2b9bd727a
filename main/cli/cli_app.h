#pragma once

#include <filesystem>
#include <ostream>

#include "main/cli/cli_options.h"

namespace kazerune {

class TMyThread;

// Exit codes of kazerune-cli.
enum CliExitCode {
  kExitRowsWritten = 0,
  kExitNoFacility = 1,
  kExitBadArguments = 2,
  kExitSiteUnreachable = 3,
  kExitCancelled = 4,
  kExitFailure = 5,
};

// Called with the worker once it has started and with nullptr once it ended,
// so that Ctrl+C can reach the run.
using WorkerWatcher = void (*)(TMyThread*);

// Carries out what the options ask for. `programFolder` holds the db folder
// (unless --db names another); `terminal` says whether standard error is one.
int RunCli(const CliOptions& options, const std::filesystem::path& programFolder, std::ostream& out,
           std::ostream& err, bool terminal, WorkerWatcher watcher);

}  // namespace kazerune
