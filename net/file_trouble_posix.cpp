// Why a file call failed, on Linux: the reason's errno, the folder and what
// the file and folder allow.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "net/file_trouble.h"

namespace kazerune {

namespace {

bool IsOneOf(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The errors of a network file system whose server went away.
bool IsNetworkError(int code) {
  return IsOneOf(code, {ENOTCONN, ESTALE, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, ENETRESET, ECONNABORTED,
                        ECONNRESET, ECOMM, EREMOTEIO});
}

bool Writable(const std::filesystem::path& path) { return access(path.c_str(), W_OK) == 0; }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The folder's own trouble: gone, or on a share that went away; Unknown
// when it is there.
FileTrouble FolderTrouble(const std::filesystem::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? FileTrouble::Unknown : FileTrouble::FolderGone;
  if (IsOneOf(errno, {ENOENT, ENOTDIR})) return FileTrouble::FolderGone;
  return IsNetworkError(errno) ? FileTrouble::ShareGone : FileTrouble::Unknown;
}

}  // namespace

FileTrouble TroubleOf(const std::filesystem::path& file, std::error_code reason) {
  const std::error_condition condition = reason.default_error_condition();
  const int code = condition.category() == std::generic_category() ? condition.value() : 0;
  if (IsOneOf(code, {ENOSPC, EDQUOT})) return FileTrouble::DiskFull;
  if (IsNetworkError(code)) return FileTrouble::ShareGone;
  const std::filesystem::path folder = FolderOf(file);
  if (const FileTrouble trouble = FolderTrouble(folder); trouble != FileTrouble::Unknown) return trouble;
  if (IsOneOf(code, {EBUSY, ETXTBSY})) return FileTrouble::HeldOpen;
  if (code == EROFS) return FileTrouble::ReadOnlyFolder;
  if (!IsOneOf(code, {EACCES, EPERM})) return FileTrouble::Unknown;
  if (!Writable(folder)) return FileTrouble::ReadOnlyFolder;
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored) && !Writable(file)) return FileTrouble::ReadOnlyFile;
  // Refused although the file and its folder allow writing: another
  // program's hold on a file of a Windows share.
  return FileTrouble::HeldOpen;
}

}  // namespace kazerune
