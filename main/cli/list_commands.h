#pragma once

#include "main/cli/cli_app.h"
#include "main/cli/cli_options.h"

namespace kazerune {

// --merge, --xlsx and --changes, over CSV files that runs wrote: reports on standard error and
// returns the exit code (2 for an input that is not such a file, naming the
// file and line, and for a file that a run is writing, with the run's
// message). An output that another program holds open is waited for,
// policy::kHeldFileWait at most, saying so once; then its NamedFileFailure is
// thrown, as every other failure (RunCli: exit 8 for a file held open).
int RunListCommand(const CliOptions& options, const CliEnvironment& environment);

}  // namespace kazerune
