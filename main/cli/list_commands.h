#pragma once

#include <ostream>

#include "main/cli/cli_options.h"

namespace kazerune {

// --merge, --xlsx and --changes, over CSV files that runs wrote: reports on `err` and
// returns the exit code (2 for an input that is not such a file, naming the
// file and line, and for a file that a run is writing, with the run's
// message). Other failures throw.
int RunListCommand(const CliOptions& options, std::ostream& err);

}  // namespace kazerune
