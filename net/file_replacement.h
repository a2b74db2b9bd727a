#pragma once

#include <filesystem>
#include <functional>

namespace kazerune {

// The file beside the target in which its new content is made: its name
// with ".part" added.
std::filesystem::path AsidePath(const std::filesystem::path& target);

// Makes a file anew without ever leaving half of it in place: `write` makes
// the new content in the file beside the target (AsidePath), which reaches
// the disk (net/file_sync.h); `beforeRename`, when given, is then called
// with it (to record what the new file will be), and the file takes the
// target's place in one rename, whose folder entry reaches the disk too.
// When `write` or `beforeRename` throws, the file beside is removed and the
// target stays as it was. Throws std::runtime_error naming the target when
// the file beside cannot be made or the rename fails.
void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write,
                 const std::function<void(const std::filesystem::path& aside)>& beforeRename = {});

// Renames the file beside over the target and has the rename reach the disk;
// the system's reason when it cannot, an empty code when it did.
std::error_code PutAsideInPlace(const std::filesystem::path& target);

}  // namespace kazerune
