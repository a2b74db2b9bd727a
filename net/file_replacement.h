#pragma once

#include <filesystem>
#include <functional>

namespace kazerune {

// Makes a file anew without ever leaving half of it in place: `write` makes
// the new content in a file beside the target (the target's name with
// ".part" added), which reaches the disk (net/file_sync.h) and then takes
// the target's place in one rename. When
// `write` throws, the file beside is removed and the target stays as it was.
// Throws std::runtime_error naming the target when the file beside cannot be
// made or the rename fails.
void ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(const std::filesystem::path& aside)>& write);

}  // namespace kazerune
