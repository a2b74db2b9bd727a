#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "net/output_lock.h"

namespace kazerune {

namespace {

std::error_code Reason(int error) { return std::error_code(error, std::generic_category()); }

bool SameFile(const struct stat& left, const struct stat& right) {
  return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

}  // namespace

OutputLock::OutputLock(const std::filesystem::path& output, LockKind kind)
    : lockFile_(LockFileOf(output)), kind_(kind) {
  while (true) {
    const int file = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0) throw Failure(lockFile_, Reason(errno));
    // flock: the lock belongs to this open file, so closing other
    // descriptors of the same file elsewhere in the process keeps it.
    if (flock(file, (kind_ == LockKind::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
      const int error = errno;
      close(file);
      if (error == EWOULDBLOCK) throw OutputBusy(output);
      throw Failure(lockFile_, Reason(error));
    }
    // The last holder may have removed the file between the open and the
    // lock; the lock counts only when the name still leads to the file locked.
    struct stat locked {};
    struct stat named {};
    if (fstat(file, &locked) == 0 && stat(lockFile_.c_str(), &named) == 0 && SameFile(locked, named)) {
      handle_ = file;
      return;
    }
    close(file);
  }
}

// Removed while still locked, so that no one can lock the file on its way
// out; a reader leaves it to the other readers that still hold it.
OutputLock::~OutputLock() {
  const int file = static_cast<int>(handle_);
  if (kind_ == LockKind::Write || flock(file, LOCK_EX | LOCK_NB) == 0) unlink(lockFile_.c_str());
  close(file);
}

}  // namespace kazerune
