#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace kazerune {

class NamedFileFailure;

// The file beside the target in which its new content is made: its name
// with ".part" added.
std::filesystem::path AsidePath(const std::filesystem::path& target);

// Renames the file beside over the target and has the rename reach the disk;
// the system's reason when it cannot, an empty code when it did.
std::error_code PutAsideInPlace(const std::filesystem::path& target);

// What a replacement does when the target is held open by another program
// (FileTrouble::HeldOpen, net/file_trouble.h) and cannot be renamed over.
struct HeldFileHandling {
  // Asked after each failed try whether to try again: the window asks the
  // user, the command line waits a while (net/held_file_wait.h). Without
  // it, or when it says no, the failure is thrown.
  std::function<bool(const NamedFileFailure& failure)> tryAgain;
  // Puts the file beside in place; the tests give one that meets a held file.
  std::function<std::error_code(const std::filesystem::path& target)> putInPlace = PutAsideInPlace;
};

// Puts the file beside in the target's place (held.putInPlace), trying again
// while the target is held open and held.tryAgain says so. Throws
// NamedFileFailure naming the target and the cause when it cannot; the file
// beside then stays.
void ReplaceByAside(const std::filesystem::path& target, const HeldFileHandling& held);

// Copies `from` over `to`, which may exist (the file beside that ReplaceFile
// made, say). std::filesystem::copy_file cannot be used for that: on Windows
// (MinGW's library) it takes any existing target on the same drive for the
// source itself, files there having no inode numbers, and refuses with "File
// exists" whatever the options. Throws FileFailure naming `to` when it cannot.
void CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a file anew without ever leaving half of it in place: `write` makes
// the new content in the file beside the target (AsidePath), which reaches
// the disk (net/file_sync.h); `beforeRename`, when given, is then called
// with it (to record what the new file will be), and the file takes the
// target's place in one rename, whose folder entry reaches the disk too;
// while the target is held open, `held` decides whether to try again.
// Throws NamedFileFailure naming the target and the cause when the file
// beside cannot be made or written or the rename fails (a FileFailure of
// `write` is named too). When anything fails the target stays as it was, and
// the file beside is removed, but once `beforeRename` has recorded it: it is
// then kept, so that what was recorded can still be finished.
void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write,
                 const std::function<void(const std::filesystem::path& aside)>& beforeRename = {},
                 const HeldFileHandling& held = {});

}  // namespace kazerune
