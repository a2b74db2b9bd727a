// Why a file call failed, on Windows: the reason (a Windows error, or the C
// runtime's errno), the folder, the file's attributes and whether another
// program's open handle keeps the file from being replaced.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "net/file_trouble.h"

namespace kazerune {

namespace {

bool IsOneOf(DWORD code, std::initializer_list<DWORD> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The errors of a network share that went away or cannot be reached.
bool IsNetworkError(DWORD code) {
  return IsOneOf(code, {ERROR_BAD_NETPATH, ERROR_NETNAME_DELETED, ERROR_BAD_NET_NAME, ERROR_UNEXP_NET_ERR,
                        ERROR_NETWORK_UNREACHABLE, ERROR_NO_NET_OR_BAD_PATH, ERROR_DEV_NOT_EXIST, ERROR_NETWORK_BUSY,
                        ERROR_REM_NOT_LIST, ERROR_BAD_NET_RESP, ERROR_HOST_UNREACHABLE, ERROR_CONNECTION_ABORTED,
                        ERROR_NOT_CONNECTED});
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
}

// Whether the folder lies on a network share (a UNC path or a mapped drive).
bool OnShare(const std::filesystem::path& folder) {
  const std::filesystem::path root = std::filesystem::absolute(folder).root_path();
  return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

// The folder's own trouble: gone, or on a share that went away; Unknown
// when it is there.
FileTrouble FolderTrouble(const std::filesystem::path& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileTrouble::Unknown : FileTrouble::FolderGone;
  }
  const DWORD error = GetLastError();
  if (IsNetworkError(error)) return FileTrouble::ShareGone;
  if (!IsOneOf(error, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE, ERROR_NOT_READY})) {
    return FileTrouble::Unknown;
  }
  return OnShare(folder) ? FileTrouble::ShareGone : FileTrouble::FolderGone;
}

// Whether another program holds the file open without letting it be
// removed or renamed over (as Excel holds the file it shows): the file
// opened as a rename opens it meets a sharing or lock violation.
bool HeldByAnotherProgram(const std::filesystem::path& file) {
  const HANDLE handle = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return IsOneOf(GetLastError(), {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION});
}

bool ReadOnlyAttribute(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

FileTrouble TroubleOf(const std::filesystem::path& file, std::error_code reason) {
  // A Windows error from the system's calls, else the C runtime's errno.
  const bool windowsError = reason.category() == std::system_category();
  const auto code = static_cast<DWORD>(reason.value());
  if (windowsError ? IsOneOf(code, {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}) : reason.value() == ENOSPC) {
    return FileTrouble::DiskFull;
  }
  if (windowsError && IsNetworkError(code)) return FileTrouble::ShareGone;
  if (const FileTrouble trouble = FolderTrouble(FolderOf(file)); trouble != FileTrouble::Unknown) return trouble;
  if (HeldByAnotherProgram(file)) return FileTrouble::HeldOpen;
  if (ReadOnlyAttribute(file)) return FileTrouble::ReadOnlyFile;
  const bool refused = windowsError ? IsOneOf(code, {ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT})
                                    : (reason.value() == EACCES || reason.value() == EPERM || reason.value() == EROFS);
  return refused ? FileTrouble::ReadOnlyFolder : FileTrouble::Unknown;
}

}  // namespace kazerune
