#include "net/ini_section.h"

#include "net/text_file.h"
#include "parse/ini_text.h"

namespace kazerune {

std::map<std::string, std::string> ReadIniSection(const std::filesystem::path& file, const std::string& section) {
  return ParseIniSection(ReadLines(file), section);
}

}  // namespace kazerune
