/*
 * Syncs a file to disk on Windows by flushing it through a handle opened for writing; syncing the
 * folder is a no-op.
 */
#include <windows.h>

#include "net/file_sync.h"

namespace kazerune {

namespace {

std::error_code LastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

std::error_code SyncFileToDisk(const std::filesystem::path& file) {
  // FlushFileBuffers needs a handle that may write.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened for writing returns the open's error, with no flush.
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  std::error_code error;
  if (!FlushFileBuffers(handle)) error = LastError();
  // The handle is closed whatever the flush returned, and the flush's error is kept.
  CloseHandle(handle);
  return error;
}

std::error_code SyncFolderOf(const std::filesystem::path&) { return {}; }

}  // namespace kazerune
