#include <windows.h>

#include <system_error>

#include "net/output_lock.h"
#include "net/system_text.h"

namespace kazerune {

OutputLock::OutputLock(const std::filesystem::path& output, LockKind kind)
    : lockFile_(LockFileOf(output)), kind_(kind) {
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
    // The system's text comes in the ANSI code page.
    throw Failure(lockFile_, FromAnsiCodePage(std::system_category().message(static_cast<int>(error))));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

OutputLock::~OutputLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

}  // namespace kazerune
