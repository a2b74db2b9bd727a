#pragma once

// Runs programs as child processes and measures each alone: its wall time,
// the CPU time it used and its peak resident memory, from wait4().
//
// Linux counts in a child's peak memory (ru_maxrss) the resident memory of
// the process that spawned it, as it was when the child started the program.
// So the children are spawned by a small launcher process, forked before the
// caller grows: their figures are then theirs.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kazerune::bench {

struct ChildUsage {
  int exitCode = -1;  // -1 when it did not start or did not exit normally
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user + system
  double peakRssMb = 0;   // ru_maxrss, in MiB
};

class ChildLauncher {
 public:
  // Forks the launcher: make it early, while this process is small and has
  // no other threads.
  ChildLauncher();
  // Ends the launcher.
  ~ChildLauncher();
  ChildLauncher(const ChildLauncher&) = delete;
  ChildLauncher& operator=(const ChildLauncher&) = delete;

  // Runs the program (arguments[0], a path) with the arguments and waits for
  // it; its standard output and standard error go to the file.
  ChildUsage Run(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile);

 private:
  pid_t launcher_ = -1;
  int toLauncher_ = -1;
  int fromLauncher_ = -1;
};

}  // namespace kazerune::bench
