#include "net/ini_section.h"

#include <vector>

#include "net/system_text.h"
#include "net/text_file.h"
#include "parse/ini_text.h"

namespace kazerune {

namespace {

// The lines of the file in UTF-8: a file that starts with a byte order mark
// is UTF-8 already (the reader passes over the mark), any other is in the
// system's ANSI code page.
std::vector<std::string> IniLines(const std::filesystem::path& file) {
  std::vector<std::string> lines = ReadLines(file);
  if (lines.empty() || lines.front().starts_with(kIniByteOrderMark)) return lines;
  for (std::string& line : lines) line = FromAnsiCodePage(line);
  return lines;
}

}  // namespace

std::map<std::string, std::string> ReadIniSection(const std::filesystem::path& file, const std::string& section) {
  return ParseIniSection(IniLines(file), section);
}

}  // namespace kazerune
