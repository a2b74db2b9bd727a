#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// The bytes of a file; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

// Reads the bytes of a file into the text, which is made as large as the
// file (read at once while its size stays as it was); false, with the text
// empty, when the file does not exist or cannot be read.
bool ReadFileInto(const std::filesystem::path& file, std::string& text);

// The lines of a file (split as SplitLines splits a text); no lines when it
// does not exist or cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

// Replaces the file by the bytes so that a crash or a power cut at any moment
// leaves either the old file or the new one, never a mix: the bytes go to
// the file's name plus ".new", reach the disk, and that file is then renamed
// over the old one, the rename reaching the disk too. Throws NamedFileFailure
// (net/file_trouble.h) naming the file and the cause when it fails; the old
// file then stays as it was.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kazerune
