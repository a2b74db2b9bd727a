#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace kazerune::testing {

// Starts the program with the arguments (the first stands for the program's
// own name) as a child process whose standard output and standard error go
// to the log file; its process id, or -1 when it could not be started.
pid_t SpawnProcess(const std::filesystem::path& program, const std::vector<const char*>& args,
                   const std::filesystem::path& log);

}  // namespace kazerune::testing
