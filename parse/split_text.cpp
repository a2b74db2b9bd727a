/*
 * Scans with find from the end of each piece; for "a,,b," and "," it appends "a" then "b", and
 * stops when start reaches the end, adding no empty tail.
 */
#include "parse/split_text.h"

namespace kazerune {

void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list) {
  if (delimiter.empty()) {
    if (!text.empty()) list.emplace_back(text);
    return;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t found = text.find(delimiter, start);
    if (found == std::string_view::npos) {
      list.emplace_back(text.substr(start));
      return;
    }
    if (found > start) list.emplace_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
}

}  // namespace kazerune
