#pragma once

#include <filesystem>
#include <system_error>

namespace kazerune {

// Has the bytes of a file that was written and closed reach the disk, so that
// it can be renamed over an older one without a power cut ever leaving a
// file that is shorter or empty. The system's reason when it cannot; an
// empty code when it did.
std::error_code SyncFileToDisk(const std::filesystem::path& file);

// Has a rename into the file's folder reach the disk (the folder's entries
// are synced on POSIX; Windows' MoveFileEx needs nothing more), so that a
// power cut after it leaves the new file under its name. The system's reason
// when it cannot; an empty code when it did.
std::error_code SyncFolderOf(const std::filesystem::path& file);

}  // namespace kazerune
