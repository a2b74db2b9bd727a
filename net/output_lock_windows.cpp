#include <windows.h>

#include <cstddef>
#include <system_error>

#include "net/output_lock.h"

namespace kazerune {

namespace {

// Windows refuses a path of MAX_PATH characters or more to a program that is
// not marked as aware of long paths. A writer also writes files beside the
// output whose names are longer than the lock file's: the longest is the copy
// of a file that no longer matched its journal, the output's name with its
// extension replaced by ".bak-YYYYMMDD-HHMMSS.csv" (24 characters).
constexpr std::size_t kLongestNameBesideOutput = 24;

// The length of the output's path as Windows counts it, and the most it may
// have so that the lock file of `kind` (and for a writer every file beside
// the output) stays within MAX_PATH.
struct PathLength {
  std::size_t length;
  std::size_t limit;
};

PathLength LengthOf(const std::filesystem::path& output, const std::filesystem::path& lockFile, LockKind kind) {
  const std::size_t beside =
      kind == LockKind::Write ? kLongestNameBesideOutput : lockFile.native().size() - output.native().size();
  return {std::filesystem::absolute(output).native().size(), MAX_PATH - 1 - beside};
}

}  // namespace

OutputLock::OutputLock(const std::filesystem::path& output, LockKind kind)
    : lockFile_(LockFileOf(output)), kind_(kind) {
  if (const PathLength path = LengthOf(output, lockFile_, kind_); path.length > path.limit) {
    throw PathTooLong(output, path.length, path.limit);
  }
  // A writer opens it without sharing: every other open, in this process or
  // another, is refused until the handle closes. Readers open it for reading
  // shared with reading (and with the deletion that closing the last handle
  // does), so they open it side by side and refuse a writer.
  const bool reader = kind_ == LockKind::Read;
  const HANDLE file = CreateFileW(lockFile_.c_str(), reader ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                  reader ? FILE_SHARE_READ | FILE_SHARE_DELETE : 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) throw OutputBusy(output);
    throw Failure(lockFile_, std::error_code(static_cast<int>(error), std::system_category()));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

OutputLock::~OutputLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

}  // namespace kazerune
