#pragma once

// The curl command line as the floor of a benchmark: it fetches a list of
// URLs one after another in one process, each into the same file, as a
// crawler's requests would go, and is measured as a child process alone.

#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_process.h"

namespace kazerune::bench {

// Runs curl over the URLs, trusting the certificates of caFile only, with
// every body written to outputFile; the list goes to curl in a config file in
// workFolder. exitCode is curl's: 0 only when every URL answered with a
// status below 400.
ChildUsage RunCurl(ChildLauncher& launcher, const std::string& caFile, const std::vector<std::string>& urls,
                   const std::filesystem::path& outputFile, const std::filesystem::path& workFolder);

}  // namespace kazerune::bench
