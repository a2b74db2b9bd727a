#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kazerune {

// The lines of a file (split as SplitLines splits a text); no lines when it
// does not exist or cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

}  // namespace kazerune
