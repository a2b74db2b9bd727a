#include "net/text_file.h"

#include <fstream>

#include "parse/page_lines.h"

namespace kazerune {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text;
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  return SplitLines(text);
}

}  // namespace kazerune
