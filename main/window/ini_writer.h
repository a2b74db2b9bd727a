#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kazerune::gui {

// Sets keys of one section of an INI file in place, as the system's profile
// functions write them: a key's line is replaced where the key exists
// (section and key names matched without regard to case, as
// net/ini_section.h reads them); a new key goes after the last entry of its
// section; a missing section is added at the end of the file with its keys
// in the given order. Every other line (comments, other sections) stays byte
// for byte as it was, and so does the file's line end. The lines written are
// in the file's encoding: the system's ANSI code page (net/system_text.h), or
// UTF-8 when the file begins with a byte order mark; names and values are
// given in UTF-8. A missing file is created. The new text is written beside
// the file, reaches the disk and is renamed over it (WriteFileAtomically), so
// that a crash or a power cut leaves the old file or the new one, whole.
// Throws std::runtime_error when the file cannot be written.
void WriteIniKeys(const std::filesystem::path& file, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace kazerune::gui
