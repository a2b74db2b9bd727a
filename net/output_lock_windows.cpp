#include <windows.h>

#include <system_error>

#include "net/output_lock.h"
#include "net/system_text.h"

namespace kazerune {

OutputLock::OutputLock(const std::filesystem::path& output) : lockFile_(LockFileOf(output)) {
  // Opened without sharing: every other open, in this process or another, is
  // refused until the handle closes, which deletes the file.
  const HANDLE file = CreateFileW(lockFile_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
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
