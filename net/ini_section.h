#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kazerune {

// A settings file that begins with these bytes is in UTF-8.
inline constexpr std::string_view kIniByteOrderMark = "\xEF\xBB\xBF";

// The keys of one section of an INI file and their values, both trimmed;
// keys in lower case, since section and key names are matched without regard
// to case. The first of repeated keys counts. Lines starting with ";" or "#"
// are comments, and so is the rest of a value from a ";" after a blank. A
// missing or unreadable file has empty sections. The file is in the system's
// ANSI code page (net/system_text.h), or in UTF-8 when it begins with a byte
// order mark; names and values come out in UTF-8.
std::map<std::string, std::string> ReadIniSection(const std::filesystem::path& file, const std::string& section);

}  // namespace kazerune
