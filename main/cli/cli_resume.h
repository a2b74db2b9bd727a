#pragma once

#include <string>
#include <variant>

#include "crawl/run_inputs.h"
#include "main/cli/cli_options.h"
#include "net/clock.h"

namespace kazerune {

// For --resume: the inputs of the run recorded beside --out, or why it cannot
// be continued, as a message (exit code 2, nothing cut or written): no
// journal, a journal that cannot be read, a selection option given that
// differs from the journal, or a CSV file that changed since. fromOptions
// holds the selection built from the options.
std::variant<RunInputs, std::string> InputsToResume(const CliOptions& options, const RunInputs& fromOptions);

// For --continue: whether the journal beside --out is to be resumed
// (crawl/run_continuation.h).
bool JournalToContinue(const CliOptions& options, const RunInputs& fromOptions, const Clock& clock);

// For a run from the start: why it is refused (the --out file has a journal
// and --restart was not given), as a message; empty when it may start.
std::string RefusalToStartOver(const CliOptions& options);

// After a run that stopped early and kept its journal: how to continue it;
// empty when the --out file has no journal.
std::string ResumeHint(const CliOptions& options);

}  // namespace kazerune
