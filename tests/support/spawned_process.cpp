/*
 * Starts a child process with posix_spawn, with its standard output sent to a freshly truncated
 * log file and its standard error joined to that same file.
 */
#include "tests/support/spawned_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace kazerune::testing {

pid_t SpawnProcess(const std::filesystem::path& program, const std::vector<const char*>& args,
                   const std::filesystem::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order in the child, so standard error is duplicated from the log file that
  // is already open.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  // args must not be empty; its first entry is replaced by the program path.
  argv[0] = const_cast<char*>(program.c_str());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

}  // namespace kazerune::testing
