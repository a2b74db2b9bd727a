/*
 * Replaces a file by writing its new content to a ".part" file beside it, syncing that to disk,
 * renaming it over the target and then syncing the folder. ReplaceFile drives these steps, and
 * ReplaceByAside repeats the rename through the HeldFileHandling callbacks while the target is
 * held open. When any step fails, the file beside is removed, unless beforeRename has already run.
 */
#include "net/file_replacement.h"

#include <cerrno>
#include <fstream>
#include <string>

#include "net/file_sync.h"
#include "net/file_trouble.h"
#include "parse/file_path.h"

namespace kazerune {

std::filesystem::path AsidePath(const std::filesystem::path& target) {
  std::filesystem::path aside = target;
  aside += ".part";
  return aside;
}

std::error_code PutAsideInPlace(const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(AsidePath(target), target, error);
  // The folder is synced only after a successful rename; a rename error is returned instead.
  return error ? error : SyncFolderOf(target);
}

void ReplaceByAside(const std::filesystem::path& target, const HeldFileHandling& held) {
  while (true) {
    const std::error_code error = held.putInPlace(target);
    if (!error) return;
    const NamedFileFailure failure(FileFailure(Utf8Path(target) + " を置き換えられません", target, error));
    // A retry needs all three: the trouble is HeldOpen, tryAgain is set, and it returns true. Each
    // round names the failure anew, so TroubleOf looks at the file again every time.
    if (failure.Trouble() != FileTrouble::HeldOpen || !held.tryAgain || !held.tryAgain(failure)) throw failure;
  }
}

void CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::remove(to, error);
  // copy_file runs only once the old `to` is gone; a missing `to` is no error for remove, so a
  // first copy goes ahead.
  if (!error) std::filesystem::copy_file(from, to, error);
  if (error) throw FileFailure(Utf8Path(from) + " をコピーできません", to, error);
}

void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write,
                 const std::function<void(const std::filesystem::path& aside)>& beforeRename,
                 const HeldFileHandling& held) {
  const std::filesystem::path aside = AsidePath(target);
  bool recorded = false;
  const auto removeAside = [&] {
    std::error_code ignored;
    if (!recorded) std::filesystem::remove(aside, ignored);
  };
  try {
    // Made here first, so that a folder that is missing or not writable is
    // reported with the target's name.
    errno = 0;
    if (!std::ofstream(aside, std::ios::binary)) {
      throw NamedFileFailure(FileFailure(Utf8Path(target) + " を作れません", aside, LastErrno()));
    }
    write(aside);
    if (const std::error_code error = SyncFileToDisk(aside)) {
      throw NamedFileFailure(FileFailure(Utf8Path(target) + " を書き込めません", aside, error));
    }
    if (beforeRename) {
      beforeRename(aside);
      // Set only after beforeRename returns, so a throw from it still removes the file beside.
      recorded = true;
    }
    ReplaceByAside(target, held);
  } catch (const FileFailure& failure) {
    removeAside();
    // Named passes a failure that is already named unchanged, so a NamedFileFailure from `write`
    // or the rename is not named twice.
    throw Named(failure);
  } catch (...) {
    removeAside();
    throw;
  }
}

}  // namespace kazerune
