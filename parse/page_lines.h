#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// The lines of a text: a line ends at CR, LF or CR LF; the ends are dropped.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of a file; no lines when it does not exist or cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

}  // namespace kazerune
