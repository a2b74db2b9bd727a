#include "net/ini_section.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "net/system_text.h"
#include "parse/page_lines.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The section name of a "[name]" line, lowered; nothing for other lines.
bool SectionHeader(std::string_view line, std::string& name) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = Lowered(Trimmed(line.substr(1, line.size() - 2)));
  return true;
}

// The value without a comment after it: from a ";" that follows a blank.
std::string_view WithoutComment(std::string_view value) {
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) return Trimmed(value.substr(0, i));
  }
  return value;
}

// The lines of the file in UTF-8, without a byte order mark.
std::vector<std::string> IniLines(const std::filesystem::path& file) {
  std::vector<std::string> lines = ReadLines(file);
  if (!lines.empty() && lines.front().starts_with(kIniByteOrderMark)) {
    lines.front().erase(0, kIniByteOrderMark.size());
  } else {
    for (std::string& line : lines) line = FromAnsiCodePage(line);
  }
  return lines;
}

}  // namespace

std::map<std::string, std::string> ReadIniSection(const std::filesystem::path& file, const std::string& section) {
  std::map<std::string, std::string> values;
  const std::string wanted = Lowered(section);
  std::string current;
  for (const std::string& text : IniLines(file)) {
    const std::string_view line = Trimmed(text);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (SectionHeader(line, current) || current != wanted) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    values.try_emplace(Lowered(Trimmed(line.substr(0, equals))), WithoutComment(Trimmed(line.substr(equals + 1))));
  }
  return values;
}

}  // namespace kazerune
