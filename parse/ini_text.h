#pragma once

#include <map>
#include <string>
#include <vector>

namespace kazerune {

// The keys of one section of an INI text (its lines) and their values, both
// trimmed; keys in lower case, since section and key names are matched
// without regard to case. The first of repeated keys counts. Lines starting
// with ";" or "#" are comments, and so is the rest of a value from a ";"
// after a blank. A byte order mark before the first line is passed over.
std::map<std::string, std::string> ParseIniSection(const std::vector<std::string>& lines, const std::string& section);

}  // namespace kazerune
