#include "main/window/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kazerune::gui {

namespace {

// The user's runtime folder, or a name of this user's own in the temporary
// folder when the session has none.
std::filesystem::path LockFilePath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::filesystem::path(runtime) / kInstanceName;
  return std::filesystem::temp_directory_path() / (std::string(kInstanceName) + "-" + std::to_string(getuid()));
}

}  // namespace

struct SingleInstance::Guard {
  int lockFile = -1;
};

SingleInstance::SingleInstance() : guard_(std::make_unique<Guard>()) {
  // Without a lock file (no writable runtime folder) no other copy can be
  // seen either, so the program runs.
  guard_->lockFile = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  acquired_ = guard_->lockFile < 0 || flock(guard_->lockFile, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
  if (guard_->lockFile >= 0) close(guard_->lockFile);
}

}  // namespace kazerune::gui
