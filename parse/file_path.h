#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kazerune {

// Paths between the program's text and the system. Inside the program a path
// written as text is UTF-8, on every system; on Windows the system takes
// paths as UTF-16, so narrow C calls (which would read the ANSI code page)
// are never given one.

// The path that UTF-8 text names.
std::filesystem::path PathFromUtf8(std::string_view utf8);
// The path as UTF-8 text: for SQLite, which takes file names in UTF-8, and
// for messages.
std::string Utf8Path(const std::filesystem::path& path);

// The file calls that differ by system (file_path_windows.cpp,
// file_path_posix.cpp).

// std::fopen of the path, through the wide name on Windows; mode is plain
// ASCII such as "wb". Null when the file cannot be opened.
std::FILE* OpenFile(const std::filesystem::path& path, std::string_view mode);
// Has what was written to the file reach the disk itself, not only the
// system's cache (fsync; _commit on Windows). The caller flushes first.
bool SyncToDisk(std::FILE* file);

}  // namespace kazerune
