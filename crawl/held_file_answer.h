#pragma once

#include "net/file_replacement.h"

namespace kazerune {

struct RunContext;

// How the end of a run meets its CSV file held open by another program: the
// host is asked whether to try again (the window asks the user, the command
// line waits a while), as long as the run goes on; the patched file is put
// in place as the run context says.
HeldFileHandling HeldFileAnswer(RunContext& run);

}  // namespace kazerune
