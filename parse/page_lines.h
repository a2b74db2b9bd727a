#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// The lines of a text: a line ends at CR, LF or CR LF; the ends are dropped.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace kazerune
