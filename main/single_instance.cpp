#include "main/single_instance.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#endif

namespace kazerune::gui {

namespace {

constexpr const char* kInstanceName = "zorvik_to_csv";

#ifndef _WIN32
// The user's runtime folder, or a name of this user's own in the temporary
// folder when the session has none.
std::filesystem::path LockFilePath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::filesystem::path(runtime) / kInstanceName;
  return std::filesystem::temp_directory_path() / (std::string(kInstanceName) + "-" + std::to_string(getuid()));
}
#endif

}  // namespace

#ifdef _WIN32

// Another copy holds the name when the call leaves any error code behind.
SingleInstance::SingleInstance() {
  SetLastError(ERROR_SUCCESS);
  mutex_ = CreateMutexA(nullptr, TRUE, kInstanceName);
  acquired_ = mutex_ && GetLastError() == ERROR_SUCCESS;
}

// The handle of a copy that lost the race is left to the system.
SingleInstance::~SingleInstance() {
  if (acquired_) ReleaseMutex(static_cast<HANDLE>(mutex_));
}

#else

SingleInstance::SingleInstance() {
  // Without a lock file (no writable runtime folder) no other copy can be
  // seen either, so the program runs.
  lockFile_ = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  acquired_ = lockFile_ < 0 || flock(lockFile_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
  if (lockFile_ >= 0) close(lockFile_);
}

#endif

}  // namespace kazerune::gui
